#pragma once
// Helpers of the screen templates:
// - TextShadow: a label that repeats another one (text, font, size, layout) a few units lower, in a
//   dark colour, so the text reads on any background.
// - AlphaFollow: an image whose alpha follows a text's (a notice's backing fades with its text).
// - WorldCanvasFit: keeps a world-space canvas in front of the main camera, filling its view, so a
//   screen on it reads like a screen; labels placed in the world on it (the score label) keep their
//   world position while the canvas follows the camera.
// - WideScreenPlace: an element that moves to another corner when the screen is wider than tall
//   (the level bar leaves the top middle in landscape, where it would hide the goal).
// - SafeArea: a rectangle that fills its parent less the screen's safe-area insets (notch, rounded
//   corners, system bars), so that what is laid out in it stays clear of them.
// - FitInside: a group of a fixed design size that shrinks (never grows) to fit its parent with a
//   margin: a tall panel keeps its layout on a short landscape screen.
// - GridFit: lays its first child's children out as a grid of equal cells with as many columns as
//   fit its rectangle (never more than there are cells), shrunk as a whole when the rows do not fit.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <utility>
#include <vector>

class UiScore;

class TextShadow : public platform::ComponentT<TextShadow> {
public:
    platform::Ref<platform::Text> source;
    float alpha = 0.45f;
    void LateUpdate() override;
};

class AlphaFollow : public platform::ComponentT<AlphaFollow> {
public:
    platform::Ref<platform::Text> source;
    float factor = 0.85f;
    void LateUpdate() override;
};

class WorldCanvasFit : public platform::ComponentT<WorldCanvasFit> {
public:
    float distance = 3.0f;      // in front of the camera
    float unitsHigh = 1920.0f;  // canvas units across the view's height
    void LateUpdate() override;

private:
    // Kept from frame to frame for their storage only (filled and used within one LateUpdate).
    std::vector<UiScore*> labels_;
    std::vector<std::pair<platform::Transform*, platform::Vec3>> anchored_;
};

class SafeArea : public platform::ComponentT<SafeArea> {
public:
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    // Screen pixels per unit of the canvas `go` lies on (1 when it lies on none).
    static float PixelsPerUnit(const platform::GameObject* go);

private:
    void Apply();
    platform::Vec4 applied_{-1, -1, -1, -1};
};

class FitInside : public platform::ComponentT<FitInside> {
public:
    platform::Vec2 margin{30, 30};  // kept free on each side, in the parent's units
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();
};

class GridFit : public platform::ComponentT<GridFit> {
public:
    platform::Vec2 cell{300, 300};
    float gap = 30;
    int maxColumns = 6;
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();
    int columns() const { return columns_; }

private:
    int columns_ = 0;
    platform::Vec2 laidFor_{-1, -1};
};

// CountUp: a label that counts up to the player's gold over `duration` when it is shown, from the
// amount it showed the time before (from 0 the first time; never down from more than it shows).
class CountUp : public platform::ComponentT<CountUp> {
public:
    platform::Ref<platform::Text> text;
    float duration = 0.5f;
    void OnEnable() override;
    void Update() override;

private:
    int from_ = 0, to_ = 0;
    float elapsed_ = 0;
};

// ShownWithScreen: a group that shows only while a given screen is open (the game-centre corner
// buttons belong to the main menu: over the shop or the play view they hide what matters). It
// hides by scale, so whatever shows and hides its children keeps doing so.
class ShownWithScreen : public platform::ComponentT<ShownWithScreen> {
public:
    int screenTag = 0;      // a Tarvel2::Ui::UiTag
    int hiddenByTag = -1;   // a screen over it that hides it while open (-1: none)
    void LateUpdate() override;
};

class WideScreenPlace : public platform::ComponentT<WideScreenPlace> {
public:
    platform::Vec2 tallAnchor{0.5f, 1}, tallPosition{0, 0};
    platform::Vec2 wideAnchor{0, 1}, widePosition{0, 0};
    float tallScale = 1, wideScale = 1;
    void LateUpdate() override;

private:
    int placed_ = -1;  // 0 tall, 1 wide, -1 not yet
};
