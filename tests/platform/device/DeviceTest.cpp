/*
 * Checks that Device records vibrations and address requests both in memory and as JSON lines in
 * the engine's data folder, and that the line file copes with bad content and a blocked path. The
 * Device tests make an engine on an emptied folder, call Device, then compare its lists with what
 * JsonLinesFile reads back. The engine is still alive at that point, so records must reach the
 * file as they are made. The JsonLines tests use the file class alone, without an engine.
 */
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Log.h"
#include "platform/storage/JsonLines.h"

using namespace platform;

namespace {

std::string FreshDataDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterised tests contain slashes, which would turn one folder into several
    // levels.
    for (char& c : name)
        if (c == '/') c = '_';
    const auto dir = std::filesystem::path(PUSHRUN_BINARY_DIR) / "test-data" / name;
    // Records are appended, so lines from an earlier run would spoil the counts. The folder is
    // only removed here, not created again.
    std::filesystem::remove_all(dir);
    return dir.string();
}

}  // namespace

TEST(Device, VibrationIsRecordedInMemoryAndAsJsonLines) {
    Engine engine(EngineOptions{true, 1.0 / 60, FreshDataDir()});
    LogCapture log;
    engine.Step(2);
    Device::Vibrate(40);
    Device::Vibrate(0);   // nothing to do
    Device::Vibrate(-5);  // nonsense
    engine.Step();
    Device::Vibrate(15);

    const auto v = Device::vibrations();
    // Zero and negative lengths leave no record at all, so the call after the next step is the
    // second entry.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].milliseconds, 40);
    EXPECT_EQ(v[0].frame, 2);
    EXPECT_EQ(v[1].milliseconds, 15);
    EXPECT_EQ(v[1].frame, 3);
    EXPECT_FALSE(v[0].rumbled);  // headless runs touch no device
    EXPECT_EQ(log.Count(LogLevel::Warning, "vibration of"), 2);

    const auto lines = JsonLinesFile::Read(engine.dataDir() + "/device-calls.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["call"], "vibrate");
    EXPECT_EQ(lines[0]["milliseconds"], 40);
    EXPECT_EQ(lines[0]["frame"], 2);
    EXPECT_EQ(lines[0]["rumbled"], false);
    EXPECT_EQ(lines[1]["milliseconds"], 15);
    EXPECT_EQ(lines[1]["frame"], 3);
}

TEST(Device, WindowedVibrationWithoutControllerIsStillRecorded) {
    // A windowed run starts SDL's game-controller subsystem on first use; with no controller (or
    // no subsystem) there is no rumble, but the vibration is recorded all the same.
    Engine engine(EngineOptions{false, 1.0 / 60, FreshDataDir()});
    Device::Vibrate(25);
    // The second call comes when the subsystem has already been tried, and must be recorded just
    // like the first.
    Device::Vibrate(25);
    ASSERT_EQ(Device::vibrations().size(), 2u);
}

TEST(Device, OnlyWebAddressesAreAccepted) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/a?b=c", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"http:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"", false},
    };
    // Windowed would hand allowed addresses to a browser, so only the refusals run windowed.
    for (bool headless : {true, false}) {
        // Each pass gets a new engine and an emptied folder, so the counts below cover that pass
        // alone.
        Engine engine(EngineOptions{headless, 1.0 / 60, FreshDataDir()});
        LogCapture log;
        int refused = 0;
        for (const Case& c : cases) {
            if (!headless && c.allowed) continue;
            SCOPED_TRACE(c.url);
            EXPECT_EQ(Device::IsOpenableUrl(c.url), c.allowed);
            // In a headless run an allowed address still returns true, although its record says
            // that nothing was opened.
            EXPECT_EQ(Device::OpenURL(c.url), c.allowed);
            refused += c.allowed ? 0 : 1;
        }
        // The refused cases run in both passes, so 9 warnings are expected each time.
        EXPECT_EQ(log.Count(LogLevel::Warning, "refused to open"), refused);
        for (const auto& r : Device::openedUrls()) EXPECT_FALSE(r.opened) << r.url;
        const auto lines = JsonLinesFile::Read(engine.dataDir() + "/device-calls.jsonl");
        EXPECT_EQ(lines.size(), Device::openedUrls().size());
    }
}

TEST(JsonLines, UnreadableLinesAreSkippedWithAWarning) {
    const std::string dir = FreshDataDir();
    JsonLinesFile file(dir + "/nested/calls.jsonl");
    file.Append({{"a", 1}});
    // The byte 0xff cannot occur in UTF-8. It is stored as the replacement character U+FFFD, whose
    // bytes are EF BF BD.
    file.Append({{"text", std::string("bad \xff byte")}});
    {
        std::ofstream out(file.path(), std::ios::app);
        // The first line does not parse. The second is valid JSON but an array, so it is skipped
        // too, with a warning of its own.
        out << "{not json\n[1,2]\n";
    }
    file.Append({{"a", 2}});
    LogCapture log;
    const auto lines = JsonLinesFile::Read(file.path());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["a"], 1);
    EXPECT_EQ(lines[1]["text"], "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(lines[2]["a"], 2);
    EXPECT_EQ(log.Count(LogLevel::Warning, "not a JSON object"), 2);
}

TEST(JsonLines, AFileThatCannotBeWrittenIsReportedOnceAndTriedAgainLater) {
    const std::string dir = FreshDataDir();
    std::filesystem::create_directories(dir);
    // A plain file with the folder's name makes it impossible to create the folder.
    std::ofstream(dir + "/blocked") << "a file where the folder should be";
    JsonLinesFile file(dir + "/blocked/calls.jsonl");
    LogCapture log;
    file.Append({{"a", 1}});
    file.AppendLine(R"({"a":2})");
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot append to the call record"), 1);

    std::filesystem::remove(dir + "/blocked");
    file.AppendLine(R"({"a":3})");
    file.Append({{"a", 4}});
    const auto lines = JsonLinesFile::Read(file.path());
    // The two lines that failed are lost, not kept for later, so the file starts with 3.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["a"], 3);
    EXPECT_EQ(lines[1]["a"], 4);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot append to the call record"), 1);
}
