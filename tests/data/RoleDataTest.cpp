/*
 * Drives the player's record through load, change and save against a real engine whose data folder
 * is a throwaway directory. The record is read when a test first calls RoleData::Instance(), so a
 * test that needs an existing save file writes it before that call. Results are then judged from
 * three sides: the values in memory, the exact text on disk together with the folder's listing,
 * and the captured log lines. The load rules are a table of cases run by one parameterized test,
 * while growth of lists, saving on pause, failed writes, leftover files and item draws have tests
 * of their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include "CaseName.h"
#include "FileSizeLimit.h"

#include <cctype>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/OptimizeUpdate.h"
#include "data/RoleData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/storage/Files.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Comparisons against this are made on the whole string, so member order and the absence of spaces
// count. It is also the expected result for load cases in which nothing from the file is accepted.
const std::string kFirstRunText =
    R"({"CurrentLevel":1,"Gold":0,"CurrentSkin":0,"Vibrate":true,"Skin":[true],"Item":[true]})";

// Owns one fresh folder for the length of a test and deletes it with its contents at the end.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so the pattern needs a writable buffer
        // of its own.
        std::string pattern = (fs::temp_directory_path() / "pushrun-data-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing, which inside a destructor
        // would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
        // Directory iteration has no defined order. Sorting lets tests compare whole lists, and
        // puts "save.json" ahead of any longer name that begins with it, which the load test
        // relies on when it picks a file by index.
        std::sort(names.begin(), names.end());
        return names;
    }
};

EngineOptions InFolder(const TempDir& dir) {
    EngineOptions o;
    o.dataDir = dir.path;
    return o;
}

// Member order matters: the engine's initializer reads dir, so the folder has to exist first, and
// destruction in reverse order ends the engine before its folder is deleted. The log capture
// starts once the engine is up, so the counts in the tests concern what the record does
// afterwards.
struct RoleDataTest : ::testing::Test {
    TempDir dir;
    Engine engine{InFolder(dir)};
    LogCapture log;
    std::string save = dir.path + "/save.json";
    std::string Saved() const { return Files::ReadAllText(save).value_or("<none>"); }
};

TEST_F(RoleDataTest, AFirstRunHasFirstRunValuesAndWritesNothingUntilSaved) {
    RoleData& data = RoleData::Instance();
    EXPECT_EQ(data.savePath, save);
    EXPECT_EQ(&RoleData::Instance(), &data);
    // Instance() has already run here, so the empty folder and the empty log show that a missing
    // save file is neither created nor reported by loading.
    EXPECT_TRUE(dir.Files().empty());
    EXPECT_TRUE(log.Lines().empty());
    data.Save();
    EXPECT_EQ(Saved(), kFirstRunText);
}

TEST_F(RoleDataTest, ListsGrowOnDemandAndTheNextSaveWritesThemWhole) {
    RoleData& data = RoleData::Instance();
    // Reading is enough to grow the list: asking for index 5 of a one-flag list answers false and
    // leaves 6 flags, the new ones false.
    EXPECT_FALSE(data.GetSkinData(5));
    EXPECT_EQ(data.Data.Skin.size(), 6u);
    // Writing grows a list too. Item goes from [true] to [true,false,true], the gap at index 1
    // being filled with false.
    data.SetItemData(2, true);
    EXPECT_TRUE(data.GetItemData(2));
    EXPECT_FALSE(data.GetItemData(1));
    EXPECT_TRUE(data.GetSkinData(0));
    data.SetSkinData(1, true);
    data.Save();
    EXPECT_EQ(Saved(), R"({"CurrentLevel":1,"Gold":0,"CurrentSkin":0,"Vibrate":true,)"
                       R"("Skin":[true,true,false,false,false,false],"Item":[true,false,true]})");

    // A negative index is refused and changes nothing.
    EXPECT_FALSE(data.GetSkinData(-1));
    data.SetItemData(-3, true);
    // Two lines, one from the refused read and one from the refused write.
    EXPECT_EQ(log.Count(LogLevel::Error, "negative"), 2);
    EXPECT_EQ(data.Data.Skin.size(), 6u);
    EXPECT_EQ(data.Data.Item.size(), 3u);
}

TEST_F(RoleDataTest, TheRecordIsLoadedOnceAndSavedWhenTheShopOpensAndCloses) {
    ASSERT_TRUE(Files::WriteAllText(save, R"({"Gold":10})"));
    RoleData& data = RoleData::Instance();
    EXPECT_EQ(data.Data.Gold(), 10);
    // Changes the file behind the loaded record. If Instance() read it again, gold would become 99
    // and the sums below would be off.
    ASSERT_TRUE(Files::WriteAllText(save, R"({"Gold":99})"));
    EXPECT_EQ(RoleData::Instance().Data.Gold(), 10);  // not read again

    data.wallet().Earn(1);
    // No Save() is called in this test: Pause() has to store the record itself. Gold is 10 + 1 =
    // 11, which also replaces the 99 written from outside.
    OptimizeUpdate::Instance()->Pause();
    EXPECT_NE(Saved().find(R"("Gold":11)"), std::string::npos);
    data.wallet().Earn(1);
    data.Data.SetCurrentLevel(3);
    // Continue() stores as well, so the second coin (12) and the new level reach the file
    // together.
    OptimizeUpdate::Instance()->Continue();
    EXPECT_NE(Saved().find(R"({"CurrentLevel":3,"Gold":12,)"), std::string::npos);
}

// What becomes of the file at load.
enum class Kept {
    InPlace,    // loaded as it is
    CopyAside,  // some members took first-run values: the file stays, with a copy of it aside
    MovedAside  // damaged: moved aside with one error line
};

// One row of the load table: the text put on disk, and what the record, the log and the folder
// must look like after loading it.
struct LoadCase {
    const char* rule;
    std::string file;
    std::string loaded;  // the record, as it would be saved
    int warnings;        // one per refused member
    Kept kept;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LoadCase. A failure then names the rule instead of dumping the object's bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.rule;
}

class Loading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(Loading, Holds) {
    const LoadCase& c = GetParam();
    TempDir dir;
    Engine engine(InFolder(dir));
    const std::string save = dir.path + "/save.json";
    ASSERT_TRUE(Files::WriteAllText(save, c.file));
    // Has to exist before Instance() is called, since the lines counted below are logged during
    // the load.
    LogCapture log;

    RoleData& data = RoleData::Instance();
    EXPECT_EQ(RoleData::ToJson(data.Data), c.loaded);
    // Copying the file aside logs a warning on top of those for the refused members: a file with
    // both gold and level too large expects 2 + 1 = 3.
    EXPECT_EQ(log.Count(LogLevel::Warning, "save file"), c.warnings + (c.kept == Kept::CopyAside ? 1 : 0));
    EXPECT_EQ(log.Count(LogLevel::Error, save), c.kept == Kept::MovedAside ? 1 : 0);
    const auto names = dir.Files();
    if (c.kept == Kept::InPlace) {
        EXPECT_EQ(names, std::vector<std::string>{"save.json"});
    } else {
        // The file as it was is kept under another name, whole.
        ASSERT_EQ(names.size(), c.kept == Kept::MovedAside ? 1u : 2u);
        // After a move the kept file is the only name. After a copy the sorted list holds
        // save.json at 0 and the copy at 1.
        const std::string& aside = names[c.kept == Kept::MovedAside ? 0 : 1];
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(aside.rfind("save.json.corrupt-", 0), 0u) << aside;
        EXPECT_EQ(Files::ReadAllText(dir.path + "/" + aside), c.file);
        EXPECT_EQ(log.Count(aside), 1);
    }
    // Until the next save the file stays as it was (a member refused alone costs nothing more).
    if (c.kept != Kept::MovedAside) {
        EXPECT_EQ(Files::ReadAllText(save), c.file);
    }
    // Whatever was loaded is inside the record's ranges, so play cannot overflow it.
    EXPECT_GE(data.Data.CurrentLevel(), 1);
    EXPECT_LE(data.Data.CurrentLevel(), RoleDataContainer::kMaxLevel);
    EXPECT_GE(data.Data.Gold(), 0);
    EXPECT_LE(data.Data.Gold(), RoleDataContainer::kMaxGold);
    // ASSERT rather than EXPECT, because the next line indexes with this value. A negative skin
    // fails here too, as the cast turns it into a huge number.
    ASSERT_LT(static_cast<std::size_t>(data.Data.CurrentSkin), data.Data.Skin.size());
    EXPECT_TRUE(data.Data.Skin[static_cast<std::size_t>(data.Data.CurrentSkin)]);
}

// "true,true,...": `n` flags.
std::string TrueFlags(int n) {
    std::string out;
    // The comma goes before each flag but the first, so 3 gives "true,true,true" and the result
    // fits between brackets as it is.
    for (int i = 0; i < n; ++i) out += i ? ",true" : "true";
    return out;
}

// clang-format off
const LoadCase kLoadCases[] = {
    {"a file with only Gold takes first-run values for the rest",
     R"({"Gold":42})",
     R"({"CurrentLevel":1,"Gold":42,"CurrentSkin":0,"Vibrate":true,"Skin":[true],"Item":[true]})", 0,
     Kept::InPlace},
    {"members are matched by name in any order and unknown ones are skipped",
     R"({"Item":[false,true],"Extra":{"x":[1]},"Vibrate":false,"Skin":[true,false,true],)"
     R"("CurrentSkin":2,"Gold":100,"CurrentLevel":9})",
     R"({"CurrentLevel":9,"Gold":100,"CurrentSkin":2,"Vibrate":false,"Skin":[true,false,true],)"
     R"("Item":[false,true]})", 0, Kept::InPlace},
    {"the largest values of each range load",
     R"({"CurrentLevel":999999,"Gold":999999999})",
     R"({"CurrentLevel":999999,"Gold":999999999,"CurrentSkin":0,"Vibrate":true,"Skin":[true],"Item":[true]})",
     0, Kept::InPlace},
    {"gold and level that would overflow in play take their first-run values",
     R"({"Gold":2147483647,"CurrentLevel":2147483647})", kFirstRunText, 2, Kept::CopyAside},
    {"negative gold and a level of 0 take their first-run values",
     R"({"Gold":-5,"CurrentLevel":0,"CurrentSkin":0})", kFirstRunText, 2, Kept::CopyAside},
    {"a skin that is not owned or not in the list is refused",
     R"({"CurrentSkin":3,"Skin":[true,true,true,false],"Gold":4})",
     R"({"CurrentLevel":1,"Gold":4,"CurrentSkin":0,"Vibrate":true,"Skin":[true,true,true,false],"Item":[true]})",
     1, Kept::CopyAside},
    {"an empty list and a power-up list beyond its longest are refused",
     R"({"Skin":[],"Item":[)" + TrueFlags(RoleDataContainer::kMaxFlags + 1) + R"(]})", kFirstRunText, 2,
     Kept::CopyAside},
    {"flags of power-up kinds this build does not know are kept",
     R"({"Item":[true,false,true,false,false,true,true]})",
     R"({"CurrentLevel":1,"Gold":0,"CurrentSkin":0,"Vibrate":true,"Skin":[true],"Item":[true,false,true,false,false,true,true]})",
     0, Kept::InPlace},
    {"a skin list beyond its longest is refused",
     R"({"Skin":[)" + TrueFlags(RoleDataContainer::kMaxFlags + 1) + R"(]})", kFirstRunText, 1, Kept::CopyAside},
    {"a list without skin 0 owned is refused", R"({"Skin":[false,true],"CurrentSkin":1})", kFirstRunText, 2,
     Kept::CopyAside},
    {"a text where a number belongs keeps that member and loads the others",
     R"({"Gold":"12","CurrentLevel":5})",
     R"({"CurrentLevel":5,"Gold":0,"CurrentSkin":0,"Vibrate":true,"Skin":[true],"Item":[true]})", 1,
     Kept::CopyAside},
    {"fractional and out of range numbers are refused",
     R"({"CurrentLevel":2.5,"Gold":99999999999,"CurrentSkin":-3})", kFirstRunText, 3, Kept::CopyAside},
    {"a number beyond any range is refused alone and the other members load",
     R"({"Gold":1e400,"CurrentLevel":3,"CurrentSkin":-1e999,"Skin":[true,false],"Item":[true, 1E+400]})",
     R"({"CurrentLevel":3,"Gold":0,"CurrentSkin":0,"Vibrate":true,"Skin":[true,false],"Item":[true]})", 3,
     Kept::CopyAside},
    {"a string that looks like a huge number stays a string",
     R"({"Gold":"1e400","CurrentLevel":"x\"1e400","Skin":[true,false,true],"CurrentSkin":2})",
     R"({"CurrentLevel":1,"Gold":0,"CurrentSkin":2,"Vibrate":true,"Skin":[true,false,true],"Item":[true]})", 2,
     Kept::CopyAside},
    {"a number or null where true or false belongs is refused",
     R"({"Vibrate":0,"Gold":null})", kFirstRunText, 2, Kept::CopyAside},
    {"an array with a non-boolean entry keeps the first-run list",
     R"({"Skin":[true,1],"Item":"all","Gold":7})",
     R"({"CurrentLevel":1,"Gold":7,"CurrentSkin":0,"Vibrate":true,"Skin":[true],"Item":[true]})", 2,
     Kept::CopyAside},
    {"a truncated file is damaged", R"({"CurrentLevel":4,"Gold":5)", kFirstRunText, 0, Kept::MovedAside},
    {"an empty file is damaged", "", kFirstRunText, 0, Kept::MovedAside},
    {"a JSON value that is not an object is damaged", "[1,2,3]", kFirstRunText, 0, Kept::MovedAside},
    {"binary noise is damaged", std::string("\x00\xff\x13garbage", 10), kFirstRunText, 0, Kept::MovedAside},
    {"a file over the size limit is damaged",
     R"({"Gold":3,"Pad":")" + std::string(Files::kMaxStoredFileBytes, 'x') + R"("})", kFirstRunText, 0,
     Kept::MovedAside},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(RoleData, Loading, ::testing::ValuesIn(kLoadCases), CaseName<LoadCase>);

TEST_F(RoleDataTest, AFailedWriteIsLoggedKeepsTheRecordAndLeavesTheOldFileWhole) {
    RoleData& data = RoleData::Instance();
    data.wallet().Earn(5);
    data.Save();
    const std::string before = Saved();
    ASSERT_NE(before.find(R"("Gold":5)"), std::string::npos);

    // Files may grow to 64 bytes only: the new record does not fit.
    data.wallet().Earn(1);
    // Grows the skin list to 201 flags. The 200 false ones alone take 1200 characters as ",false",
    // far beyond the 64 bytes allowed.
    data.GetSkinData(200);
    FileSizeLimit limit(64);
    ASSERT_TRUE(limit.ok());
    data.Save();
    // Lifted before the checks, so that the save at the end of the test can write again.
    limit.Lift();

    EXPECT_EQ(log.Count(LogLevel::Error, save), 1);
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"save.json"});  // no temporary file left
    // The failed save must not roll back memory: the sixth coin and the grown list are still there
    // to be stored later.
    EXPECT_EQ(data.Data.Gold(), 6);
    EXPECT_EQ(data.Data.Skin.size(), 201u);

    data.Save();  // the next write that can succeed stores everything
    EXPECT_NE(Saved().find(R"("Gold":6)"), std::string::npos);
}

TEST_F(RoleDataTest, TemporaryFilesOfInterruptedSavesAreRemovedAtLoad) {
    // What a process killed inside two saves leaves: the renamed record and two temporary files.
    ASSERT_TRUE(Files::WriteAllText(save, R"({"CurrentLevel":4,"Gold":9})"));
    // Cut off in mid-write and holding level 5. The load must give level 4, from save.json, and
    // not pick up this newer text.
    ASSERT_TRUE(Files::WriteAllText(save + ".tmp-Ab12Cd", R"({"CurrentLevel":5,"Go)"));
    ASSERT_TRUE(Files::WriteAllText(save + ".tmp-x9Y8z7", ""));
    ASSERT_TRUE(Files::WriteAllText(dir.path + "/settings.json.tmp-Qq1234", "{"));  // not the save file's
    ASSERT_TRUE(Files::WriteAllText(dir.path + "/save.json.corrupt-20260101-000000", "x"));
    // The data folder's write probe of a refused start (a process that is gone), and the probe of
    // this process (a start of its own under way), which stays.
    ASSERT_TRUE(Files::WriteAllText(dir.path + "/.pushrun-write-test-2147483600", "ok"));
    const std::string own = ".pushrun-write-test-" + std::to_string(::getpid());
    ASSERT_TRUE(Files::WriteAllText(dir.path + "/" + own, "ok"));

    EXPECT_EQ(RoleData::Instance().Data.CurrentLevel(), 4);
    // The process's own probe comes first because '.' sorts before letters.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{own, "save.json", "save.json.corrupt-20260101-000000",
                                                     "settings.json.tmp-Qq1234"}));
    // Three are the two save.json.tmp- files and the probe of the other process. The settings
    // file's temporary and the corrupt copy are not counted.
    EXPECT_EQ(log.Count(LogLevel::Info, "removed 3 temporary file(s)"), 1);
}

TEST_F(RoleDataTest, RandomItemDrawsUniformlyAmongUnlockedKinds) {
    RoleData& data = RoleData::Instance();
    data.Data.Item = {true, false, true};
    // A fixed seed repeats the same draws on each run, so the share check below cannot fail by
    // chance now and then.
    Random::Seed(7);
    int counts[3] = {0, 0, 0};
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const int kind = static_cast<int>(data.RandomItem(5));
        // Kind 1 is locked and must not come up. Stopping here also keeps the index into counts
        // within its three entries.
        ASSERT_TRUE(kind == 0 || kind == 2) << kind;
        ++counts[kind];
    }
    // Two unlocked kinds should get about 2000 draws each; the bound is 4000 * 45 / 100 = 1800.
    EXPECT_GT(counts[0], draws * 45 / 100);
    EXPECT_GT(counts[2], draws * 45 / 100);

    // With nothing unlocked, whether all flags are false or the list is empty, the draw falls back
    // to DoubleBoard.
    data.Data.Item = {false, false, false};
    EXPECT_EQ(data.RandomItem(5), AdditionType::DoubleBoard);
    data.Data.Item.clear();
    EXPECT_EQ(data.RandomItem(5), AdditionType::DoubleBoard);
    data.Data.Item = {false, false, false, false, true};
    EXPECT_EQ(data.RandomItem(5), AdditionType::Magnetism);
    // A flag beyond the kinds there are (a record from a build with more kinds) is never drawn.
    data.Data.Item = {false, true, false, true};
    // With 2 as the argument only indexes 0 and 1 can be drawn, and of these just 1 is unlocked.
    // Fifty draws give the flag at index 3 ample chance to show up wrongly.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(data.RandomItem(2), AdditionType::SingleBoard);
}

}  // namespace
