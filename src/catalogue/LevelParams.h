#pragma once
// LevelParams: the level table, one scene component published at creation.
//
// The table is read from a text resource ("Levels/LevelTable" in the game) and checked once when it
// is loaded: every problem is one error line saying what is wrong and where, and the game still
// uses the table (a level whose entry is broken plays with what it has).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/GlobalParams.h"
#include "catalogue/LevelInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class LevelParams : public platform::ComponentT<LevelParams> {
public:
    static constexpr const char* DataPath = "Levels/LevelTable";

    static LevelParams* Instance() { return _instance.get(); }

    void Awake() override { _instance = this; }

    // The first entry whose maxLevel is above `level`; the last entry when none is. An empty
    // table (only ever a broken file) logs an error and yields an empty entry.
    const LevelInfo& GetData(int level) const;

    const std::vector<LevelInfo>& levelInfosList() const { return levelInfos; }
    void SetLevelInfos(std::vector<LevelInfo> infos) { levelInfos = std::move(infos); }
    // Reads and checks the table at `path` (with the catalogue's reward period); false (table left
    // empty) when it cannot be read.
    bool LoadTable(const std::string& path = DataPath,
                   int preRewardLevel = GlobalParams::kDefaultPreRewardLevel);

    // The entries of a level-table text, or nullopt (one error line naming `source`).
    static std::optional<std::vector<LevelInfo>> ParseTable(std::string_view text, std::string_view source);
    // Every problem of a table, one line each; they are also written as error lines. With
    // `preRewardLevel` below 1 that is a problem too (the reward period comes from the catalogue).
    static std::vector<std::string> CheckTable(const std::vector<LevelInfo>& infos, int preRewardLevel,
                                               std::string_view source);

private:
    static inline platform::Ref<LevelParams> _instance;
    std::vector<LevelInfo> levelInfos;
};
