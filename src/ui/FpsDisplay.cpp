/*
 * Counts frames between readings of the real-time clock and shows their average rate in the Text
 * on the same object.
 */
#include "ui/FpsDisplay.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

void FpsDisplay::Start() {
    text = GetComponent<platform::Text>();
    lastInterval = platform::Time::realtimeSinceStartup();
    frames = 0;
}

void FpsDisplay::Update() {
    ++frames;
    const double now = platform::Time::realtimeSinceStartup();
    if (lastInterval + updateInterval < now) {
        // 30 frames in 0.51 s give 58.8, shown as 58.
        fps = static_cast<float>(frames / (now - lastInterval));
        if (text) text->SetText("FPS\xEF\xBC\x9A" + std::to_string(static_cast<int>(fps)));
        frames = 0;
        lastInterval = now;
    }
}
