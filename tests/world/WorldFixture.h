/*
 * Gives each test its own platform::Engine, built on a new temporary data folder and the resources
 * of the source tree, with the random generator seeded to a fixed value.
 */
#pragma once
// A headless engine with its own data folder and the repository's resources, for world tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pushrun-world-XXXXXX").string();
        dataDir = ::mkdtemp(pattern.data());
        platform::Resources::SetRoot(std::string(PUSHRUN_SOURCE_DIR) + "/resources");
        platform::EngineOptions options;
        options.headless = true;
        options.dataDir = dataDir;
        engine = std::make_unique<platform::Engine>(options);
        platform::Random::Seed(7);
    }
    void TearDown() override {
        // The engine goes first, so it is destroyed while its data folder still exists. The
        // error_code overload keeps a failed removal from throwing.
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    std::string dataDir;
    std::unique_ptr<platform::Engine> engine;
};
