#include <gtest/gtest.h>

#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"

using VantoGames::Config::ConfigManager;

TEST(GameConfig, GetConfigBeforeLoadingHasTheInitialValues) {
    const GameConfig c = ConfigManager<GameConfig>::Instance()->GetConfig();
    EXPECT_EQ(c.ItemProbability, 95);
    EXPECT_FLOAT_EQ(c.HorizontalSpeed, 3.3f);
    EXPECT_EQ(c.VibrateTime, 25);
    EXPECT_FLOAT_EQ(c.LimitVibrateTime, 0.025f);
    EXPECT_EQ(c.getAdLoadInterval(), 30);
    EXPECT_FALSE(c.enableVesk);
    EXPECT_FALSE(c.veskConfig.has_value());
    EXPECT_EQ(c.getUserLabel(), "_Default");
    EXPECT_EQ(c.getLabelRatio(), 100);
}
