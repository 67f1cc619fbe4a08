#pragma once
// Helpers of the screen templates:
// - TextShadow: a label that repeats another one (text, font, size, layout) a few units lower, in a
//   dark colour, so the text reads on any background.
// - AlphaFollow: an image whose alpha follows a text's (a notice's backing fades with its text).
// - WorldCanvasFit: keeps a world-space canvas in front of the main camera, filling its view, so a
//   screen on it reads like a screen; labels placed in the world on it (the score label) keep their
//   world position while the canvas follows the camera.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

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
};
