// The screens' layout through a whole run of the bot (every screen: menu, play, shop, failure and
// revive, success, the reward screen with the rating prompt over it, the reward map), as the
// --ui-dump lines describe it, on phone shapes upright and on their side, with and without a
// notch: one modal at a time, nothing outside the window or its safe area, nothing over the goal
// line or its score while playing, no control or text too small to use.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "TempDir.h"
#include "bot/Autoplay.h"
#include "content/GameScene.h"
#include "content/ui/UiDump.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Screen.h"
#include "platform/text/Culture.h"
#include "services/config/GameConfigManager.h"
#include "ui/Lang.h"

namespace {

using json = nlohmann::json;

struct Shape {
    const char* name;
    int width, height;
    platform::ScreenInsets safe;
    const char* culture;
    friend void PrintTo(const Shape& s, std::ostream* os) {
        *os << s.name << " " << s.width << "x" << s.height << " " << s.culture;
    }
};

struct R {
    float x, y, w, h;
    static R Of(const json& a) { return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()}; }
    bool Inside(const R& o, float slack) const {
        return x >= o.x - slack && y >= o.y - slack && x + w <= o.x + o.w + slack && y + h <= o.y + o.h + slack;
    }
    bool Overlaps(const R& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

std::string Show(const json& item) {
    return fmt::format("{} on {} at {}", item.value("name", "?"), item.value("screen", "?"), item["rect"].dump());
}

class UiDumpTest : public ::testing::TestWithParam<Shape> {
protected:
    // Runs the bot through five maps (level 2 failed once and revived) on the shape and returns
    // the dump's lines.
    std::vector<json> Run(const Shape& s) {
        platform::Resources::SetRoot(std::filesystem::path(PUSHRUN_SOURCE_DIR) / "resources");
        platform::Culture::SetCurrent(s.culture);
        VantoGames::i18n::Lang::Reset();
        GameConfigManager::SetConfigUrlOverride("http://127.0.0.1:9/{0}/{1}");
        platform::Random::Seed(2);
        const std::string file = dir.path() + "/ui.jsonl";
        {
            platform::EngineOptions options;
            options.headless = true;
            options.dataDir = dir.path();
            platform::Engine engine(options);
            platform::Screen::SetSize(s.width, s.height);
            platform::Screen::SetSafeInsets(s.safe);
            BuildGameScene();
            Autoplay& bot = Autoplay::Start(5);
            bot.SetSkill(0.5f, 2);
            bot.failLevel = 2;
            EXPECT_TRUE(StartUiDump(file));
            engine.Run(20000);
            EXPECT_EQ(bot.mapsCompleted + bot.mapsFailed, 5) << "the bot did not get through its maps";
        }
        platform::Screen::SetSafeInsets({});
        platform::Screen::SetSize(720, 1280);
        platform::Culture::SetCurrent("");
        VantoGames::i18n::Lang::Reset();
        GameConfigManager::SetConfigUrlOverride("");
        std::vector<json> lines;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }

    TempDir dir;
};

TEST_P(UiDumpTest, EveryScreenKeepsToTheWindowTheSafeAreaAndTheGoalAndIsBigEnough) {
    const Shape s = GetParam();
    const std::vector<json> lines = Run(s);
    ASSERT_FALSE(lines.empty());

    // Sizes are given for 1280x720; other screens scale them by their shorter side.
    const float k = static_cast<float>(std::min(s.width, s.height)) / 720.0f;
    const float minControl = 44 * k, minText = 16 * k;
    const R window{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    std::set<std::string> seen;
    bool playChecked = false;
    for (const json& line : lines) {
        const std::string at = fmt::format("frame {} ({}, {})", line["frame"].get<long long>(),
                                           line["state"].get<std::string>(), line["screens"].dump());
        for (const auto& screen : line["screens"]) seen.insert(screen.get<std::string>());
        int modals = 0;
        for (const json& p : line["panels"]) modals += p["modal"].get<bool>() ? 1 : 0;
        if (modals > 0) seen.insert("modal");
        EXPECT_LE(modals, 1) << at << ": " << modals << " modal panels in view";
        if (line["event"] != "settled") continue;  // entrances still playing

        const R safe = R::Of(line["safe"]);
        std::vector<const json*> items;
        for (const char* kind : {"panels", "buttons", "texts"})
            for (const json& item : line[kind])
                if (item["screen"] != "Score") items.push_back(&item);  // the score stands in the scene
        for (const json* item : items) {
            const R r = R::Of((*item)["rect"]);
            EXPECT_TRUE(r.Inside(window, 1)) << at << ": " << Show(*item) << " leaves the window";
            EXPECT_TRUE(r.Inside(safe, 1)) << at << ": " << Show(*item) << " leaves the safe area " << line["safe"];
        }
        for (const json& b : line["buttons"]) {
            const R r = R::Of(b["rect"]);
            EXPECT_GE(std::min(r.w, r.h), minControl) << at << ": " << Show(b) << " is too small to tap";
        }
        for (const json& t : line["texts"])
            EXPECT_GE(t["px"].get<float>(), minText)
                << at << ": \"" << t["text"].get<std::string>() << "\" (" << Show(t) << ") at " << t["px"] << " px";

        // While playing (no modal up), nothing of the interface lies on the goal line or its score.
        if (line["state"] != "Play" || modals > 0) continue;
        for (const char* target : {"goal", "score"}) {
            ASSERT_FALSE(line[target].is_null()) << at << ": no " << target << " in view";
            const R g = R::Of(line[target]);
            EXPECT_TRUE(g.Inside(safe, 1)) << at << ": the " << target << " " << line[target] << " is out of view";
            for (const json* item : items)
                EXPECT_FALSE(R::Of((*item)["rect"]).Overlaps(g))
                    << at << ": " << Show(*item) << " covers the " << target << " " << line[target];
        }
        playChecked = true;
    }
    EXPECT_TRUE(playChecked);
    for (const char* screen : {"Main", "Game", "Shop", "Fail", "SuccessNormal", "SuccessReward", "modal"})
        EXPECT_TRUE(seen.count(screen)) << "the run never showed " << screen;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, UiDumpTest,
    ::testing::Values(Shape{"Portrait", 720, 1280, {}, "en-US"}, Shape{"Landscape", 1280, 720, {}, "zh-CN"},
                      // 19.5:9 upright, with a notch at the top and a home indicator at the bottom.
                      Shape{"TallPortraitNotch", 720, 1560, {0, 90, 0, 50}, "zh-CN"},
                      // The same phone on its side: the notch on the left, the indicator below.
                      Shape{"WideLandscapeNotch", 2532, 1170, {140, 0, 60, 63}, "en-US"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
