#pragma once
// RewardLib: tells the maker's native reward library when the game starts and each time a
// finished level has been saved.
namespace NewLogic {

class RewardLib {
public:
    RewardLib() = delete;

    static constexpr const char* kPluginClass = "cn.vanto.game.android.RewardLibPlugin";

    static void Init();
    static void ShowReward();
};

}  // namespace NewLogic
