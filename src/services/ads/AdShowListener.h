#pragma once
// AdShowListener: the callbacks that travel with one show request. Every field may be empty.
//
// For a rewarded ad, onClose is the reward signal: the mediation adapter calls it (with the
// network's placement name) when the viewer earned the reward, and calls none of the other five.
// For an interstitial none of the six is called, so screens never wait on an interstitial.
//
//   auto listener = std::make_shared<AdShowListener>();
//   listener->onCloseListener = [this](const std::string&) { GiveReward(); };
//   AdUtils::ShowAD(listener, "ReviveInLevel", false, [this] { ShowNoAdNotice(); }, "pos2", nullptr);
#include <memory>
#include <string>

#include "services/ads/AdListeners.h"

namespace VantoGames::ad {

class AdShowListener {
public:
    TTListenerParams1 onAdClickedListener;
    TTListenerParams1 onAdShowListener;
    TTListenerParams1 onDissmissListener;
    TTListenerParams2 onErrorListener;
    TTListenerParams1 onCompleteListener;
    TTListenerParams1 onCloseListener;

    // The state of the request this listener travels with.
    // Abandon(): the request is given up (the screen that asked was left, or no answer came within
    // the ad load limit). A game-centre answer that arrives afterwards shows no ad, and a reward
    // that still arrives (a video that opened anyway) is dropped with one log line instead of
    // reaching onCloseListener.
    void Abandon() { abandoned_ = true; }
    bool abandoned() const { return abandoned_; }
    // Set by the game centre's route once its answer arrived and the request went on to the ad
    // manager (which then shows the ad or calls the failure callback at once).
    void MarkAnswered() { answered_ = true; }
    bool answered() const { return answered_; }

    // Each writes a debug line, then invokes its field when it is set.
    void onAdClicked(const std::string& codeID);
    void onAdShow(const std::string& codeID);
    void onDissmiss(const std::string& codeID);
    void onError(const std::string& codeID, const std::string& message);
    void onComplete(const std::string& codeID);
    void onClose(const std::string& codeID);

private:
    bool abandoned_ = false;
    bool answered_ = false;
    bool dropLogged_ = false;
};

}  // namespace VantoGames::ad
