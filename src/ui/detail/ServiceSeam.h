#pragma once
// The maker's services as the screens call them, until they join the build:
// - the ad front door (AdUtils::ShowAD); a test may answer requests itself through SetAdAnswer;
// - the web game centre (its report answers "show your ad", opening it does nothing).
#include <functional>
#include <memory>
#include <string>

namespace ui_detail {

struct AdListener {
    std::function<void(const std::string&)> onCloseListener;  // the reward signal of a rewarded ad
};

struct AdRequest {
    std::shared_ptr<AdListener> listener;
    std::string position;
    bool interstitial = false;
    std::function<void()> failCallback;
    std::string veskPos;
    std::function<void()> adWillShowCallback;
};

void ShowAd(std::shared_ptr<AdListener> listener, const std::string& position, bool interstitial,
            std::function<void()> failCallback, const std::string& veskPos,
            std::function<void()> adWillShowCallback);
void SetAdAnswer(std::function<void(const AdRequest&)> answer);

void GameReport2(bool success, int level, std::function<void(bool)> reportCallback);
void ShowVesk();

}  // namespace ui_detail
