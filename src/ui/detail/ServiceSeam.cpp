#include "ui/detail/ServiceSeam.h"

#include "services/ads/AdUtils.h"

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
    // The game's ad front door; the reward arrives as the listener's onCloseListener.
    std::shared_ptr<VantoGames::ad::AdShowListener> adListener;
    if (listener) {
        adListener = std::make_shared<VantoGames::ad::AdShowListener>();
        adListener->onCloseListener = [listener](const std::string& codeID) {
            if (listener->onCloseListener) listener->onCloseListener(codeID);
        };
    }
    VantoGames::ad::AdUtils::ShowAD(std::move(adListener), position, interstitial, std::move(failCallback),
                                    veskPos, std::move(adWillShowCallback));
}

void SetAdAnswer(std::function<void(const AdRequest&)> answer) {
    Answer() = std::move(answer);
}

}  // namespace ui_detail
