#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/storage/Files.h"
#include "platform/text/Json.h"
#include "services/config/GameConfig.h"
#include "services/config/GameConfigGroup.h"

// The first configuration of the sample remote document the dev server serves. Fails the test
// (and leaves `out` as it was) when the document is missing, unreadable or empty.
inline void ReadSampleConfig(GameConfig& out) {
    const auto text =
        platform::Files::ReadAllText(std::string(PUSHRUN_SOURCE_DIR) + "/resources/Remote/GameConfig.json");
    ASSERT_TRUE(text.has_value());
    VantoGames::Config::GameConfigGroup<GameConfig> group;
    ASSERT_TRUE(platform::Json::ReadInto(*text, group, "sample remote document"));
    ASSERT_FALSE(group.configs.empty());
    out = group.configs[0];
}
