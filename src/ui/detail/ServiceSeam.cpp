#include "ui/detail/ServiceSeam.h"

namespace ui_detail {
namespace {
std::function<void(const AdRequest&)>& Answer() {
    static std::function<void(const AdRequest&)> answer;
    return answer;
}
}  // namespace

void ShowAd(std::shared_ptr<AdListener> listener, const std::string& position, bool interstitial,
            std::function<void()> failCallback, const std::string& veskPos,
            std::function<void()> adWillShowCallback) {
    if (Answer()) {
        Answer()({std::move(listener), position, interstitial, std::move(failCallback), veskPos,
                  std::move(adWillShowCallback)});
        return;
    }
    if (!interstitial && failCallback) failCallback();
}

void SetAdAnswer(std::function<void(const AdRequest&)> answer) {
    Answer() = std::move(answer);
}

bool EnableVesk() {
    return false;
}

void GameReport2(bool, int, std::function<void(bool)> reportCallback) {
    if (reportCallback) reportCallback(true);
}

void ShowVesk() {}

namespace {
std::function<void()>& Vibrator() {
    static std::function<void()> vibrate;
    return vibrate;
}
}  // namespace

void PickerVibrate() {
    if (Vibrator()) Vibrator()();
}

void SetPickerVibrate(std::function<void()> vibrate) {
    Vibrator() = std::move(vibrate);
}

}  // namespace ui_detail
