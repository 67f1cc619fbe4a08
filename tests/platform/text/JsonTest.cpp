/*
 * Checks how JSON text is turned into records and back, and how single values are looked up in a
 * parsed document. Two sample records, one nested in the other, carry initial values that differ
 * from the input, so a test can tell a field that was read from one that was left alone. Reading
 * is tolerant per member but strict about the whole text, and captured log lines tell the two
 * cases apart: warnings for skipped members, an error for unusable text.
 */
#include "platform/text/Json.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"

using namespace platform;

namespace records {

struct Position {
    std::string vantoPos;
    std::string veskPos = "pos2";
};
// The macro can only know the members named here, so a new member has to be added to this list to
// be read and written.
PUSHRUN_JSON_RECORD(Position, vantoPos, veskPos)

struct Settings {
    bool adUseVeskControl = true;
    int changeBallLevelNum = 10;
    long long adLoadMaxTime = 0;
    float HorizontalSpeed = 3.3f;
    std::string veskKey;
    std::vector<int> levels{1, 2, 3};
    Position fallback;
    std::vector<Position> veskPositions;
};
PUSHRUN_JSON_RECORD(Settings, adUseVeskControl, changeBallLevelNum, adLoadMaxTime, HorizontalSpeed, veskKey,
                    levels, fallback, veskPositions)

}  // namespace records

using records::Position;
using records::Settings;

TEST(JsonTest, FieldsAreReadByNameAndMissingOnesKeepTheirValues) {
    Settings s;
    s.veskKey = "set before";
    ASSERT_TRUE(Json::ReadInto(R"({
        "changeBallLevelNum": 12,
        "adLoadMaxTime": 9007199254740993,
        "unknown": {"deep": [1, 2]},
        "levels": [9],
        "fallback": {"vantoPos": "Revive"},
        "veskPositions": [{"vantoPos": "JumpLevel"}, {"vantoPos": "PassLevel", "veskPos": "pos3_full"}],
        "adUseVeskControl": null
    })",
                               s));
    EXPECT_EQ(s.changeBallLevelNum, 12);
    // This is 2^53 + 1, which a double cannot hold; going through one would give 9007199254740992.
    EXPECT_EQ(s.adLoadMaxTime, 9007199254740993ll);
    EXPECT_TRUE(s.adUseVeskControl);  // null keeps the value
    EXPECT_FLOAT_EQ(s.HorizontalSpeed, 3.3f);
    EXPECT_EQ(s.veskKey, "set before");
    EXPECT_EQ(s.levels, (std::vector<int>{9}));  // arrays replace
    EXPECT_EQ(s.fallback.vantoPos, "Revive");
    EXPECT_EQ(s.fallback.veskPos, "pos2");  // nested records keep their own initial values
    ASSERT_EQ(s.veskPositions.size(), 2u);
    EXPECT_EQ(s.veskPositions[0].vantoPos, "JumpLevel");
    // New array elements start from the record's initial values, so a member missing in the text
    // is still filled.
    EXPECT_EQ(s.veskPositions[0].veskPos, "pos2");
    EXPECT_EQ(s.veskPositions[1].veskPos, "pos3_full");
}

TEST(JsonTest, AMemberOfTheWrongTypeIsSkippedWithAWarning) {
    LogCapture log;
    Settings s;
    // The call succeeds although four fields are bad, since a wrong type costs only the member
    // concerned.
    ASSERT_TRUE(Json::ReadInto(R"({"changeBallLevelNum": "eleven", "adUseVeskControl": false,
                                  "fallback": 5, "veskPositions": [{"veskPos": 3}], "levels": [1, "x"]})",
                               s, "Remote config"));
    EXPECT_EQ(s.changeBallLevelNum, 10);
    EXPECT_FALSE(s.adUseVeskControl);
    EXPECT_EQ(s.fallback.veskPos, "pos2");
    // The element itself is an object and stays in the array; only its bad member is skipped.
    ASSERT_EQ(s.veskPositions.size(), 1u);
    EXPECT_EQ(s.veskPositions[0].veskPos, "pos2");
    // A list of plain values is taken whole or not at all: the valid 1 before "x" does not replace
    // the old list.
    EXPECT_EQ(s.levels, (std::vector<int>{1, 2, 3}));
    // A nested member is reported under its own name, here "veskPos", not under that of the array
    // around it.
    for (const char* field : {"changeBallLevelNum", "fallback", "veskPos", "levels"})
        EXPECT_EQ(log.Count(LogLevel::Warning, std::string("Remote config: field \"") + field + "\""), 1)
            << field;
}

TEST(JsonTest, ANumberOutOfTheIntegerRangeIsSkippedWithAWarning) {
    // Cutting to 32 bits would turn 4294967294 into -2 and -2147483649 into 2147483647, both
    // plausible but wrong settings.
    for (const char* number : {"4294967294", "-2147483649", "1e300", "-3e9"}) {
        LogCapture log;
        Settings s;
        ASSERT_TRUE(
            Json::ReadInto(std::string(R"({"changeBallLevelNum": )") + number + "}", s, "Remote config"));
        EXPECT_EQ(s.changeBallLevelNum, 10) << number;
        EXPECT_EQ(log.Count(LogLevel::Warning, "Remote config: field \"changeBallLevelNum\""), 1) << number;
    }
    Settings s;
    ASSERT_TRUE(
        Json::ReadInto(R"({"changeBallLevelNum": -2147483648, "adLoadMaxTime": -9007199254740993})", s));
    // The lowest int itself is still in range, one above the rejected -2147483649.
    EXPECT_EQ(s.changeBallLevelNum, INT32_MIN);
    EXPECT_EQ(s.adLoadMaxTime, -9007199254740993ll);
}

TEST(JsonTest, TextThatIsNotAnObjectFailsAndLeavesTheRecordAlone) {
    for (const char* text : {"", "{\"changeBallLevelNum\": 3", "[1, 2]", "42", "<html>"}) {
        LogCapture log;
        Settings s;
        s.changeBallLevelNum = 77;
        EXPECT_FALSE(Json::ReadInto(text, s, "Remote config")) << text;
        // The cut-off object already names this field with the value 3, so the record must not be
        // touched until the whole text has parsed.
        EXPECT_EQ(s.changeBallLevelNum, 77) << text;
        EXPECT_EQ(log.Count(LogLevel::Error, "Remote config"), 1) << text;
        EXPECT_FALSE(Json::Read<Settings>(text).has_value()) << text;
    }
}

TEST(JsonTest, WrittenRecordsReadBackTheSame) {
    Settings s;
    s.veskKey = "k\"ey";
    s.adLoadMaxTime = -5;
    s.veskPositions = {{"Revive", "pos3_full"}};
    const auto back = Json::Read<Settings>(Json::Write(s, 2));
    ASSERT_TRUE(back.has_value());
    // Comparing the written texts covers the listed members in one step, including the escaped
    // quote in veskKey.
    EXPECT_EQ(Json::Write(*back), Json::Write(s));
    EXPECT_EQ(back->veskPositions[0].vantoPos, "Revive");
}

TEST(JsonTest, FindWalksMembersAndIndices) {
    const auto v =
        Json::Parse(R"({"result": {"position": {"pos2": {"adconfig": [{"sub_type": "C_INSPIRE"}]}}}})");
    ASSERT_TRUE(v.has_value());
    const std::string pos = "pos2";
    // A text step selects a member and a number an array element, so one path can mix both.
    const JsonValue* subType = Json::Find(*v, {"result", "position", pos, "adconfig", 0, "sub_type"});
    ASSERT_NE(subType, nullptr);
    EXPECT_EQ(*subType, "C_INSPIRE");
    // Every kind of failed step gives null instead of an error: a missing member, an index past
    // the end, an index into an object and a name on an array.
    EXPECT_EQ(Json::Find(*v, {"result", "position", "pos3_full"}), nullptr);
    EXPECT_EQ(Json::Find(*v, {"result", "position", pos, "adconfig", 1}), nullptr);
    EXPECT_EQ(Json::Find(*v, {"result", 0}), nullptr);
    EXPECT_EQ(Json::Find(*v, {"result", "position", pos, "adconfig", "sub_type"}), nullptr);
    std::string error;
    EXPECT_FALSE(Json::Parse("{oops", &error).has_value());
    EXPECT_FALSE(error.empty());
}
