#pragma once
// Canvas: the root of a UI tree.
//
// A screen-space canvas covers the screen and scales with it from a reference resolution: its
// scale factor blends (in log space) between matching the screen's width and its height, so with
// the reference 1080x1920 a 720x1280 screen shows the same layout at 2/3 scale. Its units are
// reference pixels and its world space is screen pixels (origin bottom-left), which is also where
// the pointer is reported.
// A world-space canvas is placed in the 3D scene by its Transform (its rectangle is its own size
// delta, scaled by the Transform); it is drawn with the scene's view-projection, which the UI
// system gets from a provider (see UiSystem).
//
// Canvases draw in the order world canvases, then screen canvases, each by sorting order and then
// by creation; inside a canvas, parents before children and children in sibling order, so the last
// sibling is on top.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

class RectTransform;

class Canvas final : public ComponentT<Canvas> {
public:
    Canvas() = default;
    explicit Canvas(RenderMode mode) : renderMode(mode) {}

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // Screen scaling.
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;  // 0: match the width, 1: match the height
    // Fit: the reference rectangle, turned to the screen's orientation (1920x1080 on a screen wider
    // than tall), fits inside the screen whole; the longer free side gets the extra units. Every
    // screen shape then shows the whole reference layout at the largest scale that keeps it in view.
    enum class ScaleMode { MatchWidthOrHeight, Fit };
    ScaleMode scaleMode = ScaleMode::MatchWidthOrHeight;
    // Pixels of glyph raster per canvas unit on a world canvas.
    float dynamicPixelsPerUnit = 1;
    // Canvas units per sprite unit (a sprite of 100 pixels per unit shows at its pixel size).
    float referencePixelsPerUnit = 100;

    bool isScreenSpace() const { return renderMode == RenderMode::ScreenSpaceOverlay; }
    // No canvas above it in the hierarchy.
    bool isRootCanvas() const;
    // The canvas this one belongs to for drawing (itself when it is a root).
    Canvas* rootCanvas() const;
    // Screen pixels per canvas unit (screen space), 1 on a world canvas.
    float scaleFactor() const;
    // Pixels per unit of the Fit mode for a `width` x `height` screen and a reference (portrait)
    // rectangle.
    static float FitScale(float width, float height, Vec2 reference);
    // Glyph raster pixels per canvas unit.
    float rasterScale() const;
    // The canvas rectangle's size in canvas units (the screen divided by the scale factor).
    Vec2 size() const;
    RectTransform* rectTransform() const;

    // Places a screen canvas over the screen (position, scale) and brings every RectTransform of
    // the tree in line. The UI system calls it before hit testing and drawing.
    void UpdateLayout();

    void Awake() override;
    void OnEnable() override;
};

}  // namespace platform
