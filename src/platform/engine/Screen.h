#pragma once
// The size of the screen (the window's drawable area) in pixels. The window layer keeps it up to
// date; headless runs keep the size they were given (720x1280, a phone held upright, by default).
//
// The safe area is the part of that screen that no notch, rounded corner or system bar covers,
// given as insets in window pixels from each edge (all 0 on a desktop window). The browser page
// hands in what the phone reports; layouts keep their controls inside it.
namespace platform {

struct ScreenInsets {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

    static ScreenInsets safeInsets() { return insets_; }
    // Negative insets count as 0; insets that would leave less than half the screen are ignored.
    static void SetSafeInsets(ScreenInsets insets) {
        auto clamp = [](int v) { return v > 0 ? v : 0; };
        insets = {clamp(insets.left), clamp(insets.top), clamp(insets.right), clamp(insets.bottom)};
        if ((insets.left + insets.right) * 2 > width_ || (insets.top + insets.bottom) * 2 > height_) return;
        insets_ = insets;
    }

private:
    static inline int width_ = 720;
    static inline int height_ = 1280;
    static inline ScreenInsets insets_{};
};

}  // namespace platform
