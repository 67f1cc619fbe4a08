#pragma once
// Settings of the screens, read from the text resource "Ui/Settings":
//   "storePageUrl"   the app's page in the store, opened by the rating panel;
//   "developerAids"  whether the frame-rate readout and the screenshot tool are in the scene.
// A missing or damaged file is one warning and the defaults (no address, no aids).
#include <string>

struct UiSettings {
    std::string storePageUrl;
    bool developerAids = false;

    static UiSettings Load();
};
