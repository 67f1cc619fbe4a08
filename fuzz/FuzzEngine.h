#pragma once
// One headless engine for the whole fuzz run (made on first use), with a data folder of its own
// and the repository's resources beside the executable.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace fuzz {

inline platform::Engine& TheEngine() {
    static std::unique_ptr<platform::Engine> engine = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "pushrun-fuzz-XXXXXX").string();
        platform::EngineOptions options;
        options.headless = true;
        options.dataDir = ::mkdtemp(pattern.data());
        platform::Random::Seed(7);
        return std::make_unique<platform::Engine>(options);
    }();
    return *engine;
}

}  // namespace fuzz
