/*
 * Runs Files against real folders on disk. Every test works in its own TempDir, and the two write
 * tests also count directory entries, so a temporary file left by a write would show as one too
 * many.
 */
#include "platform/storage/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace platform;

TEST(FilesTest, WritesReplaceWholeFilesAndCreateTheirFolder) {
    TempDir dir;
    const std::string path = dir / "sub/save.json";
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_FALSE(Files::ReadAllText(path).has_value());
    ASSERT_TRUE(Files::WriteAllText(path, "first, longer text"));
    // The explicit length keeps the zero byte, where a bare literal would end. Being shorter than
    // the first text, it also shows that no old tail survives.
    ASSERT_TRUE(Files::WriteAllBytes(path, std::string("b\0y", 3)));
    EXPECT_EQ(Files::ReadAllText(path), std::string("b\0y", 3));
    // No temporary files are left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "sub"), {}), 1);
    EXPECT_TRUE(Files::Delete(path));
    EXPECT_FALSE(Files::Exists(path));
}

TEST(FilesTest, AFailedWriteLogsAndLeavesNothingBehind) {
    TempDir dir;
    ASSERT_TRUE(Files::WriteAllText(dir / "plain", "a file, not a folder"));
    // The target is a folder that holds a file: the final rename fails.
    ASSERT_TRUE(Files::WriteAllText(dir / "taken/inside", "kept"));
    LogCapture log;
    // Here the parent "plain" is a file, so no folder can be made for save.json.
    EXPECT_FALSE(Files::WriteAllText(dir / "plain/save.json", "new"));
    EXPECT_FALSE(Files::WriteAllText(dir / "taken", "new"));
    EXPECT_EQ(log.Count(LogLevel::Error, "save.json"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "taken"), 1);
    EXPECT_EQ(Files::ReadAllText(dir / "taken/inside"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // no temporary file
}

TEST(FilesTest, DataPathIsInsideTheEnginesDataFolder) {
    TempDir dir;
    EngineOptions o;
    o.dataDir = dir.path();
    Engine engine(o);
    // A leading slash does not lead to the file system root; the path stays below dataDir.
    EXPECT_EQ(Files::DataPath("/save.json"), dir / "save.json");
    EXPECT_EQ(Files::DataPath("a/b.json"), dir / "a/b.json");
}
