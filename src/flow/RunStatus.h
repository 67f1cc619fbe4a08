#pragma once
// RunStatus: what a run reports about itself in its status file: the state, the saved level and
// gold, the segment with its score and target, maps completed, failures and failed saves
// ("saveErrors": of the save file and of the settings) in this run, frames run
// and the seed, the player's tracking label and how far the remote configuration got. The file is
// one JSON object, written atomically.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Engine.h"

class RunStatus : public platform::EngineService {
public:
    static RunStatus& Get();

    int mapsCompleted = 0;
    int failures = 0;
    // The "autoplay" member as JSON text, while the autoplay bot plays the run.
    std::function<std::string()> autoplay;

    // Saves of the save file and of the settings that could not be written in this run.
    static int SaveErrors();
    // The exit code of a headless run whose saves failed (progress was not kept).
    static constexpr int kSaveFailedExitCode = 3;

    // The status object for a run of `frames` frames with `seed`.
    static std::string ToJson(long long frames, std::uint64_t seed);
    // Writes it to `path`, replacing the file whole. Returns false (logged) on failure.
    static bool Write(const std::string& path, long long frames, std::uint64_t seed);
};
