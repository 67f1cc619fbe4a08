/*
 * Gathers a run's status from live objects and writes it as text. Write calls ToJson, which reads
 * the main controller, the saved role data, the configuration and this service's own counters at
 * that moment, so the main controller must exist by then.
 */
#include "flow/RunStatus.h"

#include <nlohmann/json.hpp>

#include "data/RoleData.h"
#include "flow/MainController.h"
#include "platform/engine/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "services/config/ConfigManager.h"
#include "services/config/GameConfig.h"
#include "services/config/GameUtils.h"

RunStatus& RunStatus::Get() {
    return platform::Engine::Current().Service<RunStatus>();
}

std::string RunStatus::ToJson(long long frames, std::uint64_t seed) {
    // The ordered type keeps insertion order, so the assignments below fix the member order in the
    // file.
    nlohmann::ordered_json out;
    MainController* main = MainController::Instance();
    const RunStatus& run = Get();
    out["state"] = GameStateName(main->CurrentState());
    out["currentLevel"] = RoleData::Instance().Data.CurrentLevel();
    out["gold"] = RoleData::Instance().wallet().Total();
    out["segment"] = main->Level();
    out["segmentScore"] = main->levelScore;
    out["segmentTarget"] = main->CurrentTarget();
    out["mapsCompleted"] = run.mapsCompleted;
    out["failures"] = run.failures;
    out["saveErrors"] = SaveErrors();
    out["frames"] = frames;
    out["seed"] = seed;
    out["userLabel"] = VantoGames::Config::GameUtils::GetUserLabel();
    out["configState"] = VantoGames::Config::ConfigStateName(
        VantoGames::Config::ConfigManager<GameConfig>::Instance()->state());
    // The callback's text is parsed so that it nests as JSON, not as a quoted string; without a
    // callback the member is absent.
    if (run.autoplay) out["autoplay"] = nlohmann::ordered_json::parse(run.autoplay(), nullptr, false);
    return out.dump(2) + "\n";
}

int RunStatus::SaveErrors() {
    int failed = RoleData::Instance().saveErrors();
    // Without a settings store only the save file counts; 2 failures there and 1 here give 3.
    if (auto* settings = platform::Engine::Current().FindService<platform::PlayerPrefsStore>())
        failed += settings->failedSaves();
    return failed;
}

bool RunStatus::Write(const std::string& path, long long frames, std::uint64_t seed) {
    if (!platform::Files::WriteAllText(path, ToJson(frames, seed))) return false;
    platform::Log::Info("status written to {}", path);
    return true;
}
