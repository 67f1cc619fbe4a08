#pragma once
// The size of the screen (the window's drawable area) in pixels. The window layer keeps it up to
// date; headless runs keep the size they were given (720x1280, a phone held upright, by default).
namespace platform {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

private:
    static inline int width_ = 720;
    static inline int height_ = 1280;
};

}  // namespace platform
