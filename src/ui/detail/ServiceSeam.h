#pragma once
// The ad front door (AdUtils::ShowAD) as the screens call it; a test may answer requests itself
// through SetAdAnswer.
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

}  // namespace ui_detail
