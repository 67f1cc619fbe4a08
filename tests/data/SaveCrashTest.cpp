// A process killed while it saves never leaves a save file that does not load.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "data/RoleData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/Files.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// In the child: load the record, report the first save through `ready`, then save in a loop with
// the gold rising by one each time, until killed.
[[noreturn]] void SaveForever(const std::string& folder, int ready) {
    alarm(30);  // never outlive a broken parent
    Log::SetConsoleLevel(LogLevel::Error);
    EngineOptions o;
    o.dataDir = folder;
    Engine engine(o);
    RoleData& data = RoleData::Instance();
    data.GetSkinData(3000);  // a record of some kilobytes, so that kills land inside writes
    for (long n = 0;; ++n) {
        data.wallet().Earn(1);
        data.Save();
        if (n == 0) {
            const char byte = 1;
            if (write(ready, &byte, 1) != 1) _exit(2);
        }
    }
}

TEST(SaveCrashTest, KillingASavingProcessAlwaysLeavesALoadableFile) {
    std::string pattern = (fs::temp_directory_path() / "pushrun-crash-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    const std::string save = folder + "/save.json";
    long lastGold = 0;

    for (int delayUs : {0, 150, 400, 900, 1600, 2500, 4000, 7000, 12000, 20000}) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            SaveForever(folder, pipeFds[1]);
        }
        close(pipeFds[1]);
        char byte = 0;
        ASSERT_EQ(read(pipeFds[0], &byte, 1), 1) << "the saving process did not start";
        close(pipeFds[0]);
        usleep(static_cast<useconds_t>(delayUs));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own";

        const auto text = Files::ReadAllText(save);
        ASSERT_TRUE(text.has_value()) << "after a kill " << delayUs << " us in";
        const auto json = nlohmann::json::parse(*text, nullptr, false);
        ASSERT_TRUE(json.is_object()) << "after a kill " << delayUs << " us in: " << text->substr(0, 80);
        const long gold = json.at("Gold").get<long>();
        EXPECT_GT(gold, lastGold);  // each run went on from what the previous one stored
        lastGold = gold;
    }

    // The file that is left loads without a complaint.
    LogCapture log;
    EngineOptions o;
    o.dataDir = folder;
    Engine engine(o);
    EXPECT_EQ(RoleData::Instance().Data.Gold(), lastGold);
    EXPECT_EQ(RoleData::Instance().Data.Skin.size(), 3001u);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Info) << line.text;

    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace
