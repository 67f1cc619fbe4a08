#pragma once
// Stand-ins for the screens the flow opens, fills and closes: each keeps whether it is shown, what
// it displays that the flow decides (progress icons, the jump button, the offer) and the callbacks
// the flow hands it, which a player's press would call.
#include <optional>

#include "platform/engine/Callback.h"
#include "platform/engine/Engine.h"

// The in-game screen.
struct GameScreenSeam {
    bool open = false;  // the screen object is active
    bool elementsShown = false;
    int starCount = 0;  // progress icons lit
    bool allStars = false;
    bool jumpButton = false;  // the skip button is shown
    int slogans = 0;
    int levelDisplays = 0;

    void HideAll() { elementsShown = false; }
    void DisplayAll() { elementsShown = true; }
    void DisplayScore() {}
    void ResetLevel() {
        starCount = 0;
        allStars = false;
    }
    void PassLevel() { ++starCount; }
    void SetAllStar(bool on) { allStars = on; }
    void SloganAnimation() { ++slogans; }
    void DisplayLevel() { ++levelDisplays; }
};

struct MainMenuSeam {
    bool open = false;
    bool titleHidden = false;
    void HideMainTitle() { titleHidden = true; }
};

struct FailScreenSeam {
    bool open = false;
    platform::Action reviveWithOutAd;
    platform::Action reviveWithAd;
    platform::Action onClose;
};

struct SuccessScreenSeam {
    bool open = false;
    bool progressHidden = false;
    platform::Action onClose;
};

struct RewardScreenSeam {
    bool open = false;
    std::optional<int> offer;
    platform::Action continuePlay;
};

class ScreenSeams : public platform::EngineService {
public:
    static ScreenSeams& Get();

    GameScreenSeam game;
    MainMenuSeam mainMenu;
    FailScreenSeam fail;
    SuccessScreenSeam successNormal;
    RewardScreenSeam successReward;
    int scoreRefreshes = 0;  // the floating score display was refreshed
    int ratingPrompts = 0;   // the rating prompt was shown

    GameScreenSeam* OpenGame() {
        game.open = true;
        return &game;
    }
    MainMenuSeam* OpenMainMenu() {
        mainMenu.open = true;
        return &mainMenu;
    }
    FailScreenSeam* OpenFail() {
        fail.open = true;
        return &fail;
    }
    SuccessScreenSeam* OpenSuccessNormal() {
        successNormal.open = true;
        return &successNormal;
    }
    RewardScreenSeam* OpenSuccessReward() {
        successReward.open = true;
        return &successReward;
    }
    void RefreshScore() { ++scoreRefreshes; }
    void ShowRatingPrompt() { ++ratingPrompts; }
};
