# Browser build with emscripten (scripts/web): the libraries come from the prefix scripts/web builds
# (PUSHRUN_WEB_PREFIX), the header-only ones from small package files made here, and nothing is
# looked up on the host. The native build never includes this file.
if(NOT PUSHRUN_WEB_PREFIX)
  message(FATAL_ERROR "PUSHRUN_WEB_PREFIX must name the web library prefix (run scripts/web)")
endif()

set(ENV{PKG_CONFIG_LIBDIR} "${PUSHRUN_WEB_PREFIX}/lib/pkgconfig:${PUSHRUN_WEB_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/web)
list(APPEND CMAKE_FIND_ROOT_PATH ${PUSHRUN_WEB_PREFIX})

# C++ exceptions are on (the JSON parser throws); threads are off. Clang 14 over LLVM 13's libc++
# warns that its experimental coroutines (the only ones that library has) will go away, and does
# not know GCC's warning names that some files switch off.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine -Wno-unknown-warning-option)
add_link_options(-fexceptions)

# The header-only libraries as interface targets, found through package files of our own.
set(_web_packages ${CMAKE_BINARY_DIR}/web-packages)
function(pushrun_web_package name target defines)
  file(WRITE ${_web_packages}/${name}/${name}Config.cmake
"if(NOT TARGET ${target})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${PUSHRUN_WEB_PREFIX}/include\"
    INTERFACE_COMPILE_DEFINITIONS \"${defines}\")
endif()
set(${name}_FOUND TRUE)
")
  set(${name}_DIR ${_web_packages}/${name} CACHE PATH "" FORCE)
endfunction()
# fmt is the compiled library scripts/web builds (its header-only form makes every file compile
# the formatter again); its own package file comes with it.
set(fmt_DIR ${PUSHRUN_WEB_PREFIX}/lib/cmake/fmt CACHE PATH "" FORCE)
pushrun_web_package(spdlog spdlog::spdlog "SPDLOG_HEADER_ONLY;SPDLOG_FMT_EXTERNAL;SPDLOG_NO_THREAD_ID")
pushrun_web_package(nlohmann_json nlohmann_json::nlohmann_json "")
pushrun_web_package(CLI11 CLI11::CLI11 "")
pushrun_web_package(glm glm::glm "")
include_directories(SYSTEM ${PUSHRUN_WEB_PREFIX}/include)

# The page: our own template, the resources as preloaded data, WebGL 2, IndexedDB for the save
# file, emscripten_fetch for HTTP. The frame loop yields to the browser after every frame through
# asyncify, which instruments only the few functions on the stack at that point (main, the run,
# the engine's loop): instrumenting the whole program (every function that makes an indirect call
# or one that may throw) made each frame several times slower.
#
# The fonts the text layer looks for by path, cut at build time to the characters the game uses
# (tools/web/fonts.py). The Latin faces (regular and the bold the labels ask for) are preloaded at
# their paths; the CJK face is a file of its own that the page fetches only for a Chinese player.
find_program(PUSHRUN_HOST_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(PUSHRUN_HOST_PYTHON NAMES python3)
set(_web_font_dir ${CMAKE_BINARY_DIR}/web-fonts)
set(_web_latin)
set(_web_fonts)
set(_web_font_outputs)
foreach(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  if(EXISTS ${font})
    get_filename_component(_name ${font} NAME)
    list(APPEND _web_latin --latin ${font})
    list(APPEND _web_fonts "SHELL:--preload-file ${_web_font_dir}/${_name}@${font}")
    list(APPEND _web_font_outputs ${_web_font_dir}/${_name})
  else()
    message(WARNING "font ${font} not found: text will fall back in the browser build")
  endif()
endforeach()
set(_web_cjk_font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(_web_cjk)
if(EXISTS ${_web_cjk_font})
  set(_web_cjk --cjk ${_web_cjk_font})
  list(APPEND _web_font_outputs ${_web_font_dir}/wqy-microhei.ttc)
else()
  message(WARNING "font ${_web_cjk_font} not found: Chinese text will not show in the browser build")
endif()
file(GLOB_RECURSE _web_texts CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*.json)
add_custom_command(OUTPUT ${_web_font_outputs}
  COMMAND ${PUSHRUN_HOST_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/fonts.py --out ${_web_font_dir}
          --texts ${PROJECT_SOURCE_DIR}/resources --texts ${PROJECT_SOURCE_DIR}/src ${_web_latin} ${_web_cjk}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/web/fonts.py ${_web_texts}
  COMMENT "Cutting the browser build's fonts to the game's characters" VERBATIM)
add_custom_target(pushrun_web_fonts DEPENDS ${_web_font_outputs})

# Function names kept in the .wasm (stack traces in the browser's console name the functions).
option(PUSHRUN_WEB_NAMES "keep function names in the browser build" OFF)

function(pushrun_web_executable target)
  set(exported ${CMAKE_BINARY_DIR}/web-library-funcs.json)
  file(WRITE ${exported} "[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
  # The functions that are on the stack when a frame hands the page back to the browser. Names as
  # the wasm name section has them ("." for a space, "*" for any text). Calls that may throw go
  # through the page's invoke_ helpers, so those count as calls that may hand the page back.
  set(asyncify ${CMAKE_BINARY_DIR}/web-asyncify-only.txt)
  file(WRITE ${asyncify} "main\n__main_argc_argv\n__original_main\n(anonymous.namespace)::Play*\nplatform::Engine::Run*\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_dependencies(${target} pushrun_web_fonts)
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sASYNCIFY_IGNORE_INDIRECT=1 -sASYNCIFY_ONLY=@${asyncify}
    "-sASYNCIFY_IMPORTS=[\"invoke_*\"]"
    -sMINIFY_HTML=0 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${exported}
    "-sEXPORTED_RUNTIME_METHODS=[\"callMain\",\"FS\",\"IDBFS\"]"
    "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/resources@/resources"
    ${_web_fonts})
  if(PUSHRUN_WEB_NAMES)
    target_link_options(${target} PRIVATE --profiling-funcs -sASYNCIFY_ADVISE=1)
  endif()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html
               ${_web_font_outputs})
  # The page's other files and the compressed copies the server sends.
  set(_pack_cjk)
  if(EXISTS ${_web_font_dir}/wqy-microhei.ttc OR _web_cjk)
    set(_pack_cjk --cjk ${_web_font_dir}/wqy-microhei.ttc)
  endif()
  # (scripts/web builds this target, which links the game first.)
  set(stamp ${CMAKE_BINARY_DIR}/web-page.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${PUSHRUN_HOST_PYTHON} ${PROJECT_SOURCE_DIR}/tools/web/pack.py ${CMAKE_BINARY_DIR} ${_pack_cjk}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${target} ${PROJECT_SOURCE_DIR}/tools/web/pack.py ${PROJECT_SOURCE_DIR}/tools/web/sw.js
            ${_web_font_outputs}
    COMMENT "The page's icons, manifest, service worker and compressed copies" VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS ${stamp})
endfunction()
