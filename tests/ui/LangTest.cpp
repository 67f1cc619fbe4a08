// The localisation lookup and the label component, over language files written by the test.
#include <fstream>
#include <map>
#include <set>

#include "ScreenFixture.h"
#include "platform/engine/Log.h"

namespace {

using VantoGames::i18n::Lang;
using VantoGames::i18n::LangText;
using VantoGames::i18n::LangTextConfig;

// Lang is a process-wide object that reads its files by the current culture, so these tests set
// the culture or resource root first, then call Lang::Reset, and only then look anything up. The
// next Lang::Instance works from the new state. Tests of the shipped files keep the source tree's
// resources; the others write small JSON files through UseFiles.
class LangTest : public ScreenFixture {
protected:
    // A resources folder of the test's own with the given language files.
    void UseFiles(const std::map<std::string, std::string>& files) {
        // The map keys are resource paths without the extension: "Lang/name/en" becomes
        // resources/Lang/name/en.json, with its folders created on the way.
        const auto root = dataDir_ / "resources";
        for (const auto& [path, text] : files) {
            std::filesystem::create_directories((root / path).parent_path());
            // The stream is a temporary, closed at the end of the statement, so the text is on
            // disk before anything loads it.
            std::ofstream(root / (path + ".json")) << text;
        }
        platform::Resources::SetRoot(root);
        Lang::Reset();
    }
    // The base TearDown deletes dataDir_ but leaves the resource root alone. Without this step the
    // root would go on naming a deleted folder.
    void TearDown() override {
        platform::Resources::SetRoot(std::filesystem::path(PUSHRUN_SOURCE_DIR) / "resources");
        ScreenFixture::TearDown();
    }
};

TEST_F(LangTest, ShippedFilesTranslateEveryKeyTheGameUsesInBothLanguages) {
    const std::vector<std::string> keys{"LEVEL{0}", "NEW POWERUP", "NEW SKIN",  "AWESOME!",
                                        "SUPER!",   "PERFECT!",    "GOOD JOB!", "AMAZING!"};
    for (const char* culture : {"en-US", "zh-CN"}) {
        platform::Culture::SetCurrent(culture);
        Lang::Reset();
        // The capture has to exist before Instance(), because that call loads the files and any
        // warning about them is logged then.
        platform::LogCapture log;
        Lang& lang = Lang::Instance();
        EXPECT_EQ(lang.Language(), std::string(culture) == "zh-CN" ? "cn" : "en");
        for (const auto& k : keys) EXPECT_TRUE(lang.Has(k)) << culture << " has no " << k;
        EXPECT_EQ(log.Count(platform::LogLevel::Warning, "Lang"), 0) << culture;
        // Comes after the warning count, so nothing logged by this failed lookup can affect it.
        EXPECT_EQ(lang.translate("no such key"), "no such key");
        EXPECT_EQ(lang.GetLangNames().names.size(), 2u);
        ASSERT_TRUE(lang.Font) << culture;
    }
    // Relies on the loop ending with zh-CN: the instance still holds the Chinese table.
    EXPECT_EQ(Lang::Instance().translate("NEW SKIN"), "新皮肤！");
}

TEST_F(LangTest, EveryLabelKeyOfTheTemplatesHasAnEntry) {
    // The editor texts of the labels that carry LangText are keys: each must be in both files.
    std::set<std::string> keys;
    for (const char* path :
         {"Prefabs/Ui/Main", "Prefabs/Ui/Game", "Prefabs/Ui/Fail", "Prefabs/Ui/SuccessNormal",
          "Prefabs/Ui/SuccessReward", "Prefabs/Ui/NoADNotice", "Prefabs/Ui/Shop"}) {
        platform::GameObject* t = platform::Resources::Load(path);
        ASSERT_NE(t, nullptr) << path;
        for (LangText* lt : t->GetComponentsInChildren<LangText>(true))
            keys.insert(lt->GetComponent<platform::Text>()->text());
    }
    // Guards against an empty pass: with no labels found, the loop below would check nothing and
    // succeed.
    EXPECT_GT(keys.size(), 10u);
    for (const char* culture : {"en-US", "zh-CN"}) {
        platform::Culture::SetCurrent(culture);
        Lang::Reset();
        for (const auto& k : keys) EXPECT_TRUE(Lang::Instance().Has(k)) << culture << " has no " << k;
    }
}

TEST_F(LangTest, MissingAndDamagedFilesShowKeysWithOneWarning) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        const char* warning;
        std::string helloText;
    };
    // Each case supplies this file, so the one warning expected concerns Lang/en and not the
    // display names.
    const std::string names = R"({"names":["English"]})";
    const std::vector<Case> cases{
        {"missing", {{"Lang/name/en", names}}, "no language file Lang/en", "HELLO"},
        {"not json", {{"Lang/en", "{oops"}, {"Lang/name/en", names}}, "is not a language file", "HELLO"},
        {"duplicate",
         {{"Lang/en",
           R"({"fontPath":"","items":[{"key":"HELLO","value":"Hi"},{"key":"HELLO","value":"Hey"}]})"},
          {"Lang/name/en", names}},
         "repeats the keys \"HELLO\"",
         "Hi"},
    };
    for (const Case& c : cases) {
        UseFiles(c.files);
        platform::LogCapture log;
        EXPECT_EQ(Lang::Instance().translate("HELLO"), c.helloText) << c.name;
        // The first count finds the expected message; the second shows that no other warning
        // mentioning "Lang" came with it. In the duplicate case the first entry wins, giving "Hi"
        // and not "Hey".
        EXPECT_EQ(log.Count(platform::LogLevel::Warning, c.warning), 1) << c.name;
        EXPECT_EQ(log.Count(platform::LogLevel::Warning, "Lang"), 1) << c.name;
        // UseFiles only adds or overwrites, so without this a case could read a file left by the
        // one before.
        std::filesystem::remove_all(dataDir_ / "resources");
    }
}

TEST_F(LangTest, ChineseDisplayNamesFallBackToEnglish) {
    platform::Culture::SetCurrent("zh-CN");
    // There is no Lang/name/cn here, so the names must come from the English file. The empty item
    // list makes the last lookup return its key.
    UseFiles({{"Lang/cn", R"({"fontPath":"","items":[]})"},
              {"Lang/name/en", R"({"names":["English","Chinese"]})"}});
    EXPECT_EQ(Lang::Instance().Language(), "cn");
    EXPECT_EQ(Lang::Instance().GetLangNames().names, (std::vector<std::string>{"English", "Chinese"}));
    EXPECT_EQ(Lang::Instance().translate("LEVEL{0}"), "LEVEL{0}");
}

TEST_F(LangTest, LabelsTranslateOnceWithTheLatinFontOnlyOutsideChinese) {
    struct Case {
        const char* culture;
        const char* text;
        bool latinFont;
        int size;
    };
    for (const Case& c : {Case{"en-US", "Revive", true, 60}, Case{"zh-CN", "复活", false, 30}}) {
        platform::Culture::SetCurrent(c.culture);
        Lang::Reset();
        // This static outlives the label. The English pass sets it, and the Chinese pass expects
        // it to stay null.
        LangText::defaultFont = nullptr;
        platform::GameObject* go = platform::GameObject::Create("Label");
        // Kept inactive until the text, size and configs are in place, so that activation finds
        // them complete.
        go->SetActive(false);
        auto* label = go->AddComponent<platform::Text>("REVIVE");
        label->fontSize = 60;
        auto* lt = go->AddComponent<LangText>();
        // Both entries are for "cn". Chinese must take size 30 and best fit from the first, not 20
        // from the second; English matches neither and keeps 60.
        lt->langConfigs = {LangTextConfig{"cn", true, 30, 90}, LangTextConfig{"cn", false, 20, 0}};
        go->SetActive(true);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(label->font == UiResources::LoadFont("new"), c.latinFont) << c.culture;
        EXPECT_EQ(LangText::defaultFont != nullptr, c.latinFont) << c.culture;
        EXPECT_EQ(label->fontSize, c.size) << c.culture;  // the first entry for the language only
        EXPECT_EQ(label->resizeTextForBestFit, !c.latinFont);
    }
}

}  // namespace
