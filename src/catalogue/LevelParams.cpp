/*
 * Reads the level table from JSON, checks it and finds the entry that serves a level. LoadTable
 * runs the chain: resource text, ParseTable, CheckTable, then the move into levelInfos. CheckTable
 * only reports, so a table with problems is still installed. GetData takes the first match and
 * therefore depends on rising maxLevel values, which CheckTable tests.
 */
#include "catalogue/LevelParams.h"

#include <map>

#include "catalogue/FixationData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/text/Json.h"

// In the table a point file is just a string, its name; the points themselves are read later
// through text().
inline void from_json(const nlohmann::json& j, TextAsset& t) {
    t.name = j.get<std::string>();
}
inline void to_json(nlohmann::json& j, const TextAsset& t) {
    j = t.name;
}
PUSHRUN_JSON_RECORD(SpawnPoints, graphPoints, breakPoints)
PUSHRUN_JSON_RECORD(Difficulty, score, points)
PUSHRUN_JSON_RECORD(RewardPositions, rewardTinyPoints, rewardGiantPoints)
PUSHRUN_JSON_RECORD(LevelInfo, maxLevel, difficulty, rewardPoints)

namespace {
// The root of the table is an object with the entries under levelInfos, not a bare array.
// ParseTable reads this wrapper and hands out only its vector.
struct TableFile {
    std::vector<LevelInfo> levelInfos;
};
PUSHRUN_JSON_RECORD(TableFile, levelInfos)

const LevelInfo kEmptyInfo;
}  // namespace

// maxLevel is exclusive: with entries of 5 and 10, level 4 gets the first, level 5 the second, and
// level 10 or more falls back to the last. The reference points into levelInfos, so it must not be
// kept across LoadTable or SetLevelInfos.
const LevelInfo& LevelParams::GetData(int level) const {
    for (const LevelInfo& info : levelInfos)
        if (level < info.maxLevel) return info;
    if (levelInfos.empty()) {
        platform::Log::Error("LevelParams: the level table is empty");
        return kEmptyInfo;
    }
    return levelInfos.back();
}

bool LevelParams::LoadTable(const std::string& path, int preRewardLevel) {
    // Clearing first means that both early returns leave an empty table, not the previous one.
    levelInfos.clear();
    const auto text = platform::Resources::LoadText(path);
    if (!text) return false;
    auto infos = ParseTable(*text, path);
    if (!infos) return false;
    // Has to run before the move below, which takes the entries out of `infos`. The returned list
    // is dropped because the problems are already logged.
    CheckTable(*infos, preRewardLevel, path);
    levelInfos = std::move(*infos);
    return true;
}

std::optional<std::vector<LevelInfo>> LevelParams::ParseTable(std::string_view text,
                                                              std::string_view source) {
    auto file = platform::Json::Read<TableFile>(text, source);
    if (!file) return std::nullopt;
    return std::move(file->levelInfos);
}

namespace {
// Number of points of each file, read once per check.
class PointCounter {
public:
    // nullopt when the file does not exist.
    std::optional<int> Count(const TextAsset& file) {
        auto it = counts_.find(file.name);
        if (it != counts_.end()) return it->second;
        std::optional<int> count;
        // Counts only the points ReadPoints accepts, so skipped elements do not help to reach a
        // target. A file that exists but is empty gives 0, which differs from the nullopt of a
        // missing one.
        if (file.Exists()) count = static_cast<int>(FixationData::ReadPoints(file.text(), file.name).size());
        // Missing files are remembered as well, so a name shared by several entries is looked up
        // once.
        counts_.emplace(file.name, count);
        return count;
    }

private:
    std::map<std::string, std::optional<int>> counts_;
};
}  // namespace

// Walks the entries in order and collects problems without stopping at the first, so one run lists
// them all. The single PointCounter spans the whole table.
std::vector<std::string> LevelParams::CheckTable(const std::vector<LevelInfo>& infos, int preRewardLevel,
                                                 std::string_view source) {
    std::vector<std::string> problems;
    auto problem = [&](std::string line) {
        platform::Log::Error("{}: {}", source, line);
        problems.push_back(std::move(line));
    };
    // The reward map is chosen by level % preRewardLevel, so a period of 0 would divide by zero.
    if (preRewardLevel < 1) problem(fmt::format("reward period {} is below 1", preRewardLevel));
    if (infos.empty()) problem("the table has no entries");

    PointCounter counter;
    for (std::size_t e = 0; e < infos.size(); ++e) {
        const LevelInfo& info = infos[e];
        const std::string where = fmt::format("entry {} (maxLevel {})", e, info.maxLevel);
        // With 10 followed by 10, no level passes the second test without passing the first, so
        // the second entry could be reached only as the table's last one.
        if (e > 0 && info.maxLevel <= infos[e - 1].maxLevel)
            problem(fmt::format("{}: maxLevel is not above the previous entry's {}", where,
                                infos[e - 1].maxLevel));
        if (info.difficulty.size() != 3)
            problem(fmt::format("{}: has {} difficulties, needs 3", where, info.difficulty.size()));
        if (info.rewardPoints.empty()) problem(fmt::format("{}: no reward layout pairs", where));
        for (std::size_t r = 0; r < info.rewardPoints.size(); ++r) {
            const RewardPositions& pair = info.rewardPoints[r];
            for (const TextAsset* file : {&pair.rewardTinyPoints, &pair.rewardGiantPoints}) {
                const auto n = counter.Count(*file);
                if (!n)
                    problem(fmt::format("{}: reward pair {}: point file \"{}\" is missing", where, r,
                                        file->name));
            }
            const auto tiny = counter.Count(pair.rewardTinyPoints);
            const auto giant = counter.Count(pair.rewardGiantPoints);
            // One empty file of a pair is accepted when the other has points, as in 0 + 12. A
            // missing file was reported above and leaves the sum untested.
            if (tiny && giant && *tiny + *giant == 0)
                problem(fmt::format("{}: reward pair {} holds no points", where, r));
        }

        // Entries past the third are covered by the size problem above and not examined; a shorter
        // list ends the loop early.
        for (std::size_t d = 0; d < info.difficulty.size() && d < 3; ++d) {
            const Difficulty& diff = info.difficulty[d];
            const std::string at = fmt::format("{}, segment {}", where, d);
            if (diff.score < 0) problem(fmt::format("{}: target {} is negative", at, diff.score));
            // The first segment is always a shaped layout, the second may be shaped or breakable.
            const bool needsGraph = d <= 1;
            const bool needsBreak = d == 1;
            // Segment 2 needs neither kind: its lists may be empty and its counts are not compared
            // with the target, but files it names must still exist.
            if (needsGraph && diff.points.graphPoints.empty())
                problem(fmt::format("{}: no shaped layouts", at));
            if (needsBreak && diff.points.breakPoints.empty())
                problem(fmt::format("{}: no break layouts", at));
            for (const TextAsset& file : diff.points.graphPoints) {
                const auto n = counter.Count(file);
                if (!n) {
                    // A shaped layout yields one item per point, so a target of 30 is reported
                    // with 28 points and passes with 30.
                    problem(fmt::format("{}: point file \"{}\" is missing", at, file.name));
                } else if (needsGraph && *n < diff.score) {
                    problem(fmt::format("{}: target {} is above the {} items of shaped layout \"{}\"", at,
                                        diff.score, *n, file.name));
                }
            }
            for (const TextAsset& file : diff.points.breakPoints) {
                const auto n = counter.Count(file);
                if (!n) {
                    problem(fmt::format("{}: point file \"{}\" is missing", at, file.name));
                    continue;
                }
                // Every block bursts into score / 4 + 1 items.
                const long long delivered = static_cast<long long>(*n) * (diff.score / 4 + 1);
                // For a target of 30 each block gives 30 / 4 + 1 = 8 items: 4 blocks deliver 32
                // and pass, 3 deliver 24 and are reported. The product is formed in 64 bits so
                // that large counts do not overflow.
                if (needsBreak && delivered < diff.score)
                    problem(fmt::format("{}: target {} is above the {} items of break layout \"{}\"", at,
                                        diff.score, delivered, file.name));
            }
        }
    }
    return problems;
}
