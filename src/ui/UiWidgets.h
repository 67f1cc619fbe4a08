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

class WideScreenPlace : public platform::ComponentT<WideScreenPlace> {
public:
    platform::Vec2 tallAnchor{0.5f, 1}, tallPosition{0, 0};
    platform::Vec2 wideAnchor{0, 1}, widePosition{0, 0};
    void LateUpdate() override;

private:
    int placed_ = -1;  // 0 tall, 1 wide, -1 not yet
};
