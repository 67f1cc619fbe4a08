// Compiles a vertex and a fragment shader and links them into an OpenGL program, on desktop GL or
// WebGL 2. Failures at either stage are logged under the caller's label and come back as 0, with
// the GL objects made so far deleted. The define above the includes must stay first, because
// glext.h declares the GL functions only when it is set.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/render/GlProgram.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/gl.h>
#include <GL/glext.h>
#endif

#include <string>
#include <string_view>

#include "platform/engine/Log.h"

namespace platform {
namespace {

GLuint CompileStage(GLenum type, const char* source, const char* what) {
#ifdef __EMSCRIPTEN__
    // WebGL 2 speaks GLSL ES 3.00: the shaders' desktop version line becomes the ES one, with the
    // precisions desktop GLSL leaves implicit. A browser's GPU is often a software one: the shadow
    // lookup takes one filtered tap instead of four.
    std::string text = source;
    constexpr std::string_view kDesktop = "#version 330 core\n";
    // The match includes the newline; a source that starts differently passes through unchanged.
    // The version line has to stay first in the new text too.
    if (text.starts_with(kDesktop))
        text =
            "#version 300 es\nprecision highp float;\nprecision highp int;\n"
            "precision highp sampler2DShadow;\n#define ONE_SHADOW_TAP\n" +
            text.substr(kDesktop.size());
    // The pointer is valid only while text lives, which is enough because glShaderSource copies
    // the string.
    source = text.c_str();
#endif
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("shader {} ({}) does not compile: {}", what,
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

unsigned BuildGlProgram(const char* vertexSource, const char* fragmentSource, const char* what) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, what);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, what);
    // Both stages are compiled before this check, so one run logs the errors of both.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error("shader {} does not link: {}", what, log);
        glDeleteProgram(program);
        return 0;
    }
    // The caller owns the program and must delete it.
    return program;
}

}  // namespace platform
