#pragma once
// The pixel bytes of a texture that may be painted on first use: made with a painter, it holds no
// bytes until something reads or writes them; then the painter fills a zeroed buffer once and is
// dropped. Used by the render layer's textures and the UI's.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

class LazyPixels {
public:
    using Painter = std::function<void(std::uint8_t* bytes)>;

    LazyPixels() = default;
    explicit LazyPixels(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // `size` bytes that `paint` fills the first time they are used; none are held until then.
    void Defer(std::size_t size, Painter paint) {
        bytes_ = {};
        size_ = size;
        painter_ = std::move(paint);
    }
    // False while the painting waits.
    bool painted() const { return !painter_; }
    // The bytes, painted now if they were waiting.
    std::vector<std::uint8_t>& get() const {
        if (painter_) PaintNow();
        return bytes_;
    }
    // Every byte given anew: a waiting painting is dropped.
    void Replace(std::vector<std::uint8_t> bytes) {
        painter_ = nullptr;
        bytes_ = std::move(bytes);
    }

private:
    void PaintNow() const {
        // The painter goes first: whatever it reads of its texture is then its own fresh bytes.
        Painter paint = std::move(painter_);
        painter_ = nullptr;
        bytes_.assign(size_, 0);
        if (paint) paint(bytes_.data());
    }

    mutable std::vector<std::uint8_t> bytes_;
    mutable Painter painter_;
    std::size_t size_ = 0;
};

}  // namespace platform
