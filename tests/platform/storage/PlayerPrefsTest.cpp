/*
 * Checks that integer and text settings written to settings.json come back, and that a bad file
 * neither stops the program nor gets lost. Some tests go through the static PlayerPrefs of a
 * running Engine, others open a PlayerPrefsStore on a path directly. Each works in its own
 * TempDir, often with a prepared file, and then looks at values, log messages and the files left
 * behind. The directory is declared before the engine or store that uses it, and a LogCapture
 * before the loading it has to hear.
 */
#include "platform/storage/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

using namespace platform;

namespace {

EngineOptions At(const TempDir& dir) {
    EngineOptions o;
    o.dataDir = dir.path();
    return o;
}

// Matches by prefix because the rest of the name varies. Full paths come back, ready for reading;
// callers check the count before they use the first one.
std::vector<std::string> AsideFiles(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("settings.json.corrupt-"))
            out.push_back(e.path().string());
    return out;
}

}  // namespace

TEST(PlayerPrefsTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    TempDir dir;
    {
        // The end of this block destroys the engine, which stands for quitting the program; the
        // second engine has just the file to go by.
        Engine engine(At(dir));
        EXPECT_FALSE(PlayerPrefs::HasKey("userLabel"));
        EXPECT_EQ(PlayerPrefs::GetInt("LookShopAdCount", 5), 5);
        PlayerPrefs::SetInt("LookShopAdCount", 3);
        // The smallest 32-bit integer, written as a subtraction because 2147483648 does not fit an
        // int.
        PlayerPrefs::SetInt("negative", -2147483647 - 1);
        PlayerPrefs::SetString("userLabel", "UserB");
        PlayerPrefs::SetString("LastBuyByShopGetSkin", "1970/10/17 0:00:00");
        PlayerPrefs::SetString("name", "推推 \"quoted\"");
        PlayerPrefs::SetInt("gone", 1);
        PlayerPrefs::DeleteKey("gone");
        EXPECT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::SetInt("LookShopAdCount", 0);  // never written out
    }
    EXPECT_TRUE(Files::Exists(dir / "settings.json"));
    Engine engine(At(dir));
    // Three numbers tell the outcomes apart: 3 was saved, 0 was set after the save, and 5 would
    // mean the key is missing.
    EXPECT_EQ(PlayerPrefs::GetInt("LookShopAdCount", 5), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(PlayerPrefs::GetString("userLabel"), "UserB");
    EXPECT_EQ(PlayerPrefs::GetString("LastBuyByShopGetSkin"), "1970/10/17 0:00:00");
    EXPECT_EQ(PlayerPrefs::GetString("name"), "推推 \"quoted\"");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
}

TEST(PlayerPrefsTest, AKeyHoldsOneKindOfValue) {
    TempDir dir;
    Engine engine(At(dir));
    PlayerPrefs::SetString("k", "7");
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);  // a text is not read as an integer
    // Replaces the text under the same key, so asking for a text now gives the default.
    PlayerPrefs::SetInt("k", 7);
    EXPECT_EQ(PlayerPrefs::GetString("k", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 7);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
}

TEST(PlayerPrefsTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    // An object cut off in the middle, two valid JSON values that are not objects, and an empty
    // file: all count as damaged.
    for (const std::string damaged : {"{\"userLabel\": \"UserA\", ", "[1, 2, 3]", "\"text\"", ""}) {
        TempDir dir;
        ASSERT_TRUE(Files::WriteAllText(dir / "settings.json", damaged));
        LogCapture log;
        Engine engine(At(dir));
        EXPECT_FALSE(PlayerPrefs::HasKey("userLabel")) << damaged;
        EXPECT_EQ(log.Count(LogLevel::Error, "settings.json"), 1) << damaged;
        const auto aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u) << damaged;
        EXPECT_EQ(Files::ReadAllText(aside[0]), damaged);

        PlayerPrefs::SetString("userLabel", "UserB");
        ASSERT_TRUE(PlayerPrefs::Save());
        // A separate store reads the file again, so the value cannot come from the memory of the
        // first.
        PlayerPrefsStore reread(dir / "settings.json");
        EXPECT_EQ(reread.GetString("userLabel"), "UserB") << damaged;
    }
}

// One bad entry does not condemn the file: the good ones load, each dropped one gets a warning
// with its quoted name, and nothing is moved aside. 4294967296 is 2^32, too large for a 32-bit
// integer.
TEST(PlayerPrefsTest, EntriesThatAreNeitherIntegersNorTextsAreDropped) {
    TempDir dir;
    ASSERT_TRUE(Files::WriteAllText(dir / "settings.json",
                                    R"({"count": 4, "label": "A", "ratio": 0.5, "flag": true, "list": [1],
                                        "huge": 4294967296, "null": null})"));
    LogCapture log;
    PlayerPrefsStore store(dir / "settings.json");
    EXPECT_EQ(store.GetInt("count"), 4);
    EXPECT_EQ(store.GetString("label"), "A");
    for (const char* dropped : {"ratio", "flag", "list", "huge", "null"}) {
        EXPECT_FALSE(store.HasKey(dropped)) << dropped;
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string("\"") + dropped + "\""), 1) << dropped;
    }
    EXPECT_TRUE(AsideFiles(dir).empty());
}

TEST(PlayerPrefsTest, AnOversizedFileIsKeptAsideAndLeftoversOfInterruptedWritesGo) {
    TempDir dir;
    // Well-formed JSON that is 17 bytes over the limit, so its size is the one reason to refuse
    // it.
    const std::string big = R"({"userLabel": ")" + std::string(Files::kMaxStoredFileBytes, 'x') + R"("})";
    ASSERT_TRUE(Files::WriteAllText(dir / "settings.json", big));
    ASSERT_TRUE(Files::WriteAllText(dir / "settings.json.tmp-Ab12Cd", R"({"userLa)"));
    ASSERT_TRUE(Files::WriteAllText(dir / "save.json.tmp-Ab12Cd", "{"));  // the save file's, not ours
    LogCapture log;
    PlayerPrefsStore store(dir / "settings.json");
    EXPECT_FALSE(store.HasKey("userLabel"));
    EXPECT_EQ(log.Count(LogLevel::Error, "larger than"), 1);
    const auto aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(Files::ReadAllText(aside[0])->size(), big.size());
    EXPECT_FALSE(Files::Exists(dir / "settings.json.tmp-Ab12Cd"));
    EXPECT_TRUE(Files::Exists(dir / "save.json.tmp-Ab12Cd"));
    // The next save writes a fresh file although nothing was set.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(Files::Exists(dir / "settings.json"));
}

TEST(PlayerPrefsTest, ASaveWithNothingChangedWritesNothing) {
    TempDir dir;
    ASSERT_TRUE(Files::WriteAllText(dir / "settings.json", R"({"count": 4, "label": "A"})"));
    PlayerPrefsStore store(dir / "settings.json");
    // Setting an equal value is no change, so Save succeeds without touching the file.
    store.SetInt("count", 4);  // the same values again
    store.SetString("label", "A");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.writes(), 0);
    store.SetInt("count", 5);
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.Save());
    // The second save found nothing new, so the two calls made one write.
    EXPECT_EQ(store.writes(), 1);
    // Deleting a key that is not there is no change either, while deleting "label" below costs a
    // write.
    store.DeleteKey("missing");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.writes(), 1);
    store.DeleteKey("label");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(store.writes(), 2);
    EXPECT_EQ(PlayerPrefsStore(dir / "settings.json").GetInt("count"), 5);
}
