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
# file, emscripten_fetch for HTTP. The frame loop yields to the browser after every frame
# (asyncify), so the engine's loop stays as it is.
# The fonts the text layer looks for by path, preloaded at those same paths.
set(_web_fonts)
foreach(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
  if(EXISTS ${font})
    list(APPEND _web_fonts "SHELL:--preload-file ${font}@${font}")
  else()
    message(WARNING "font ${font} not found: text in its scripts will not show in the browser build")
  endif()
endforeach()

function(pushrun_web_executable target)
  set(exported ${CMAKE_BINARY_DIR}/web-library-funcs.json)
  file(WRITE ${exported} "[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536
    -sMINIFY_HTML=0 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${exported}
    "-sEXPORTED_RUNTIME_METHODS=[\"callMain\",\"FS\",\"IDBFS\"]"
    "SHELL:--shell-file ${PROJECT_SOURCE_DIR}/web/shell.html"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/resources@/resources"
    ${_web_fonts})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/shell.html)
endfunction()
