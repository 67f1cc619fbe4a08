/*
 * Checks the two sources of GameConfig values: the initial values of the struct, and the JSON
 * document shipped under resources. The document is read from the source tree and parsed with the
 * same group type that holds its variants.
 */
#include <gtest/gtest.h>

#include "platform/storage/Files.h"
#include "platform/text/Json.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"

using VantoGames::Config::ConfigManager;
using VantoGames::Config::GameConfigGroup;

// Relies on the shared ConfigManager instance having received no configuration yet.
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

// The ratios add up to 100. The variants must differ in their tuning values too, otherwise drawing
// between them would change nothing.
TEST(GameConfig, TheShippedDocumentHoldsTwoVariantsDrawn30To70) {
    const auto text =
        platform::Files::ReadAllText(std::string(PUSHRUN_SOURCE_DIR) + "/resources/Remote/GameConfig.json");
    ASSERT_TRUE(text.has_value());
    GameConfigGroup<GameConfig> doc;
    ASSERT_TRUE(platform::Json::ReadInto(*text, doc, "shipped document"));
    ASSERT_EQ(doc.configs.size(), 2u);
    const GameConfig& a = doc.configs[0];
    const GameConfig& b = doc.configs[1];
    EXPECT_EQ(a.labelRatio, 30);
    EXPECT_EQ(b.labelRatio, 70);
    EXPECT_NE(a.userLabel, b.userLabel);
    EXPECT_NE(a.HorizontalSpeed, b.HorizontalSpeed);
    EXPECT_NE(a.ItemProbability, b.ItemProbability);
    EXPECT_NE(a.adLoadInterval, b.adLoadInterval);
    for (const GameConfig* c : {&a, &b}) {
        ASSERT_EQ(c->adConfigs.size(), 1u);
        EXPECT_EQ(c->adConfigs[0].adID, "mediation");
    }
    EXPECT_NE(a.enableVesk, b.enableVesk);
    // The check above makes sure that exactly one variant enables the centre, so this finds it
    // whichever comes first.
    const GameConfig& vesk = a.enableVesk ? a : b;
    ASSERT_TRUE(vesk.veskConfig.has_value());
    EXPECT_FALSE(vesk.veskConfig->veskApiURL.empty());
    EXPECT_FALSE(vesk.veskConfig->veskChannel.empty());
    EXPECT_FALSE(vesk.veskConfig->veskKey.empty());
    EXPECT_FALSE(vesk.veskConfig->veskPositions.empty());
}
