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

void GameReport2(bool, int, std::function<void(bool)> reportCallback) {
    if (reportCallback) reportCallback(true);
}

void ShowVesk() {}

}  // namespace ui_detail
