// Draws lists of UI triangles with one shader and one vertex buffer, and keeps the GL copies of UI
// textures. Draw creates the GL objects on first use, frees textures whose owners are gone, sets
// the blend and depth state, then uploads each list and issues one call per non-empty batch.
// Textures are resolved during that loop, so an upload can happen between two draw calls. A GL
// context must be current whenever Draw runs.
#define GL_GLEXT_PROTOTYPES 1
#include "platform/ui/UiRenderer.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/gl.h>
#include <GL/glext.h>
#endif
#include <SDL2/SDL.h>

#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/Log.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Graphics.h"
#include "platform/ui/UiSprite.h"

namespace platform {
namespace {

// Locations 0, 1 and 2 must match the attribute pointers set up in Init.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

// The texture is always sampled; plain colour comes out unchanged because the white texture
// multiplies by 1.
const char* kFragmentShader = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

}  // namespace

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    if (!ready_ || !ContextCurrent()) return;  // the context went first and took the objects with it
    // The map holds only names generated by TextureFor. External handles and those of the render
    // layer are returned before reaching it, so they are not deleted here.
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.name);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

bool UiRenderer::ContextCurrent() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

bool UiRenderer::Init() {
    if (ready_) return true;
    // A failed build is remembered, so the shader is not compiled again on every frame.
    if (failed_) return false;
    program_ = BuildGlProgram(kVertexShader, kFragmentShader, "UI");
    if (!program_) {
        failed_ = true;
        return false;
    }
    matrixLocation_ = glGetUniformLocation(program_, "u_matrix");
    samplerLocation_ = glGetUniformLocation(program_, "u_texture");

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this moment, so vbo_ has to be bound first.
    // Giving that buffer new storage later leaves these pointers valid.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ready_ = true;
    return true;
}

unsigned UiRenderer::TextureFor(const std::shared_ptr<UiTexture>& texture) {
    if (!texture) return white_;
    if (texture->externalHandle()) return texture->externalHandle();
    const std::shared_ptr<Texture2D>& shared = texture->shared();
    // A render texture: the renderer's own GL texture when it runs, so both layers hold one copy.
    if (shared)
        if (Graphics* g = Graphics::Current()) return g->TextureHandle(shared);
    // A new entry starts with name 0 and version 0. The UI's own textures start at version 1, so
    // their first use uploads.
    GpuTexture& t = textures_[texture->id()];
    if (!t.name) {
        glGenTextures(1, &t.name);
        glBindTexture(GL_TEXTURE_2D, t.name);
        // The default minifying filter reads mipmaps, and only level 0 is uploaded; without this
        // line a larger texture would be incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Held weakly, so the cache does not keep the texture alive and DropUnusedTextures can see
        // when it is gone.
        t.source = texture;
    }
    if (t.version != texture->version()) {
        glBindTexture(GL_TEXTURE_2D, t.name);
        // Rows are tightly packed. With an alignment of 8 left by other code, a row of 3 pixels
        // (12 bytes) would be read as 16.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up in stored order, the first at v = 0, so a sprite's texture coordinates have
        // to allow for shared pixels being bottom-up. Calling pixels() also paints a deferred
        // texture that is still waiting.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, shared ? shared->data().data() : texture->pixels().data());
        t.version = texture->version();
    }
    return t.name;
}

void UiRenderer::DropUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiRenderer::Draw(const std::vector<UiDrawList>& lists, int width, int height) {
    // Reset before Init, so a failed start reports zero calls and not an old count.
    lastDrawCalls_ = 0;
    if (!Init()) return;
    DropUnusedTextures();

    // Keep the state the scene renderer relies on.
#ifdef __EMSCRIPTEN__
    // WebGL answers a state query only once the GPU has done all the work queued before it (the
    // whole 3D pass, a long wait on a software GPU): the state the scene renderer leaves is put
    // back instead.
    const GLboolean depthWas = GL_TRUE, blendWas = GL_FALSE, cullWas = GL_FALSE, depthMaskWas = GL_TRUE;
#else
    const GLboolean depthWas = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean blendWas = glIsEnabled(GL_BLEND);
    const GLboolean cullWas = glIsEnabled(GL_CULL_FACE);
    GLboolean depthMaskWas = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMaskWas);
#endif

    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that an opaque target stays opaque: 0.5 over 1 gives 0.5
    // + 0.5 = 1, while GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // AddRect's corners run clockwise, which GL by default counts as back-facing, and a mirrored
    // matrix reverses the winding.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(program_);
    glUniform1i(samplerLocation_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);

    for (const UiDrawList& list : lists) {
        if (list.vertices.empty()) continue;
        if (list.depthTest) {
            glEnable(GL_DEPTH_TEST);
            // Depth equal to the scene's still passes. As nothing here writes depth, elements of a
            // canvas cover one another by list order alone.
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glUniformMatrix4fv(matrixLocation_, 1, GL_FALSE, glm::value_ptr(list.viewProjection));
        const std::size_t bytes = list.vertices.size() * sizeof(UiVertex);
        // Fresh storage for every list: writing into storage that draws still queued read (the list
        // before, on a software rasteriser the whole frame so far) would wait for them to finish.
        if (bytes > vboCapacity_) vboCapacity_ = bytes * 2;
        // The capacity only grows: a list of 30000 bytes makes it 60000, one of 50000 then keeps
        // it, and one of 70000 raises it to 140000.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());
        for (const UiBatch& b : list.batches) {
            if (!b.count) continue;
            // Bound after TextureFor returns, because that may bind another texture while
            // uploading or return a handle without binding it.
            glBindTexture(GL_TEXTURE_2D, TextureFor(b.texture));
            // b.first counts from the start of this list, which fits because each list is written
            // at offset 0.
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            ++lastDrawCalls_;
        }
    }

    // Unbound so that later attribute setup elsewhere cannot alter this vertex array.
    glBindVertexArray(0);
    glUseProgram(0);
    if (depthWas)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (blendWas)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    if (cullWas)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glDepthMask(depthMaskWas);
}

}  // namespace platform
