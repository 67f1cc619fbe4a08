#pragma once
// UiRenderer: draws UI geometry with OpenGL 3.3 core into the current context. One shader, one
// dynamic vertex buffer, textures uploaded from UiTexture pixels when their version changes (a
// shared render texture uses the render layer's GL texture when that layer is drawing).
// Screen canvases draw with no depth test over everything; world canvases test against the
// depth the 3D scene left, without writing it.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/UiMesh.h"

namespace platform {

class UiTexture;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Whether a GL context is current on this thread.
    static bool ContextCurrent();

    void Draw(const std::vector<UiDrawList>& lists, int viewportWidth, int viewportHeight);
    // Draw calls of the last Draw (one per batch).
    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    struct GpuTexture {
        unsigned name = 0;
        std::uint64_t version = 0;
        std::weak_ptr<UiTexture> source;
    };
    bool Init();
    unsigned TextureFor(const std::shared_ptr<UiTexture>& texture);
    void DropUnusedTextures();

    bool ready_ = false;
    bool failed_ = false;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int matrixLocation_ = -1, samplerLocation_ = -1;
    std::size_t vboCapacity_ = 0;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    int lastDrawCalls_ = 0;
};

}  // namespace platform
