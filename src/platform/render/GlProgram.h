#pragma once
// Compiling and linking a GL program from a vertex and a fragment shader, shared by the 3D and the
// UI renderers. Needs a current GL context.
namespace platform {

// The linked program, or 0 when a stage does not compile or the program does not link (one error
// line each, naming `what` and carrying the driver's log).
unsigned BuildGlProgram(const char* vertexSource, const char* fragmentSource, const char* what);

}  // namespace platform
