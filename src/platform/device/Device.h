#pragma once
// Device services: a one-shot vibration and opening an address with the system.
//
// Vibration rumbles the first connected game controller (SDL) when there is one, and in a page
// asks the browser to vibrate (navigator.vibrate, which phones honour); SDL's
// game-controller subsystem starts on the first vibration of a windowed run, and a failure to
// start it only means no rumble. Every vibration is recorded, with or without a controller.
//
// Opening an address hands http and https addresses to the system browser (windowed runs) or only
// records them (headless runs); any other address is refused with a log line, so data from a
// configuration can never start an arbitrary program or open a local file.
//
// Records live as long as the engine and are also appended to "device-calls.jsonl" in the data
// folder. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace platform {

struct VibrationRecord {
    int milliseconds = 0;
    bool rumbled = false;  // a game controller was asked to rumble, or the browser took a vibration
    long long frame = 0;
};

struct OpenUrlRecord {
    std::string url;
    bool allowed = false;  // an http or https address
    bool opened = false;   // handed to the system (never when headless or refused)
    long long frame = 0;
};

class Device {
public:
    static void Vibrate(int milliseconds);
    // True when the address was accepted (opened, or recorded in a headless run).
    static bool OpenURL(const std::string& url);

    static std::vector<VibrationRecord> vibrations();
    static std::vector<OpenUrlRecord> openedUrls();
    // Whether `url` is an address the system may open (http or https with a host).
    static bool IsOpenableUrl(const std::string& url);
};

}  // namespace platform
