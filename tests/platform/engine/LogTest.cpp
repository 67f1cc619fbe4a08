#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "platform/engine/Log.h"

using namespace platform;

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A value from outside (an answer's body) cannot start a line of its own in the log file, nor
// reach the terminal as a control sequence, and a huge one is cut.
TEST(Log, AValueFromOutsideStaysOnItsOwnLineAndIsCut) {
    TempDir dir;
    const std::string path = dir / "game.log";
    ASSERT_TRUE(Log::SetFile(path));
    LogCapture capture;
    const std::string forged = "{\"a\":1}\n[1999-01-01 00:00:00.000] [error] forged\r\x1b[31mred\x7f";
    Log::Info("answer: {}", forged);
    Log::Info("big: {}", std::string(1 << 20, 'x'));
    Log::SetFile("");

    const std::string file = ReadAll(path);
    int lines = 0;
    for (char c : file) lines += c == '\n';
    EXPECT_EQ(lines, 2) << file;
    EXPECT_EQ(file.find("\n[1999"), std::string::npos);
    EXPECT_EQ(file.find('\x1b'), std::string::npos);
    EXPECT_NE(file.find(R"({"a":1}\n[1999-01-01 00:00:00.000] [error] forged\r\x1b[31mred\x7f)"), std::string::npos)
        << file;
    EXPECT_LT(file.size(), Log::kMaxLineBytes + 512);
    EXPECT_NE(file.find("... (" + std::to_string((1 << 20) + 5 - Log::kMaxLineBytes) + " more bytes)"),
              std::string::npos);
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_EQ(capture.Lines()[0].text.find('\n'), std::string::npos);
}

TEST(Log, AnExcerptKeepsWholeCharactersAndNamesWhatWasLeftOut) {
    EXPECT_EQ(Log::Excerpt("short", 10), "short");
    EXPECT_EQ(Log::Excerpt("abcdefgh", 3), "abc... (5 more bytes)");
    // "é" is two bytes: a cut inside it keeps it out whole.
    EXPECT_EQ(Log::Excerpt("ab\xc3\xa9z", 3), "ab... (3 more bytes)");
}

}  // namespace
