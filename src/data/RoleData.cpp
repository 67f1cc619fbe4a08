#include "data/RoleData.h"

#include <nlohmann/json.hpp>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "base/GlobalDelegate.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/storage/Files.h"

using platform::Log::Error;
using platform::Log::Warning;

namespace {

// Reads whole number `key` when it lies within [lo, hi]. A value of another type or outside the
// range leaves `out` (its first-run value) with one warning line and counts as rejected.
bool ReadInt(const nlohmann::json& j, const char* key, const std::string& source, int lo, int hi, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    bool whole = false, inRange = false;
    long long value = 0;
    if (it->is_number_unsigned()) {
        whole = true;
        const unsigned long long v = it->get<unsigned long long>();
        inRange = v <= static_cast<unsigned long long>(hi) && static_cast<long long>(v) >= lo;
        if (inRange) value = static_cast<long long>(v);
    } else if (it->is_number_integer()) {
        whole = true;
        value = it->get<long long>();
        inRange = value >= lo && value <= hi;
    }
    if (inRange) {
        out = static_cast<int>(value);
        return true;
    }
    Warning("save file {}: \"{}\" is {} ({}; allowed {} to {}); using the first-run value {}", source, key,
            whole ? "out of range" : "not a whole number",
            it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), lo, hi, out);
    return false;
}

bool ReadBool(const nlohmann::json& j, const char* key, const std::string& source, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return true;
    }
    Warning("save file {}: \"{}\" is not true or false ({}); using the first-run value {}", source, key,
            it->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), out);
    return false;
}

// Reads a list of 1 to kMaxFlags flags; with `firstOwned` its first flag must be true (skin 0 is
// the board's own look, which every record owns).
bool ReadFlags(const nlohmann::json& j, const char* key, const std::string& source, bool firstOwned,
               std::size_t most, std::vector<bool>& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    bool ok = it->is_array() && !it->empty() && it->size() <= most;
    if (ok)
        for (const auto& e : *it) ok = ok && e.is_boolean();
    if (ok && firstOwned) ok = it->front().get<bool>();
    if (!ok) {
        Warning(
            "save file {}: \"{}\" is not an array of 1 to {} true/false values{}; using the first-run list",
            source, key, most, firstOwned ? " starting with true" : "");
        return false;
    }
    std::vector<bool> flags;
    flags.reserve(it->size());
    for (const auto& e : *it) flags.push_back(e.get<bool>());
    out = std::move(flags);
    return true;
}

// The parser refuses a whole document for one number beyond the range of a double ("1e400"). Such
// numbers are turned into strings first, so that their member is refused alone like any member of
// the wrong type and the other members still load.
std::string QuoteOverflowingNumbers(const std::string& text) {
    // For example, {"Gold":1e400} becomes {"Gold":"1e400"}, which parses, and ReadInt then refuses
    // only Gold. Text inside strings is copied unchanged, so digits there are never quoted.
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (inString) {
            out += c;
            // The character after a backslash is copied together with it, so an escaped quote does
            // not end the string.
            if (c == '\\' && i + 1 < text.size())
                out += text[++i];
            else if (c == '"')
                inString = false;
            ++i;
            continue;
        }
        if (c == '"') inString = true;
        if (c != '-' && (c < '0' || c > '9')) {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() &&
               std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos)
            ++end;
        const std::string number = text.substr(i, end - i);
        // strtod gives infinity only on overflow. A tiny number such as 1e-400 comes out as zero
        // or nearly so and is left unquoted.
        if (std::isinf(std::strtod(number.c_str(), nullptr)))
            out += '"' + number + '"';
        else
            out += number;
        i = end;
    }
    return out;
}

}  // namespace

// Looking for a live holder first keeps loading and subscribing to once per holder. Save is
// subscribed after Data is loaded, so a pause cannot write first-run values over a file not yet
// read.
RoleData& RoleData::Instance() {
    platform::Engine& engine = platform::Engine::Current();
    if (RoleData* live = engine.FindService<RoleData>()) return *live;
    RoleData& made = engine.Service<RoleData>();
    made.Data = made.Load();
    GlobalDelegate::IntoPause() += {&made, &RoleData::Save};
    GlobalDelegate::OutPause() += {&made, &RoleData::Save};
    return made;
}

RoleData::RoleData() : savePath(platform::Engine::Current().dataDir() + "/save.json") {}

void RoleData::RemoveInterruptedWrites() const {
    // A save goes to a temporary file beside the save file and is then renamed over it; a process
    // killed between the two leaves the temporary file behind, and nothing else ever removes it.
    // The start's write test of the data folder can leave its probe behind the same way.
    const std::filesystem::path save(savePath);
    const std::string prefix = save.filename().string() + ".tmp-";
    const std::string probe = ".pushrun-write-test-";
    std::error_code ec;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(save.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        bool leftover = name.rfind(prefix, 0) == 0;
        if (name.rfind(probe, 0) == 0) {
            // Only the probe of a process that is gone: another game may be starting on this folder.
            const long pid = std::strtol(name.c_str() + probe.size(), nullptr, 10);
            leftover = pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
                       pid != static_cast<long>(::getpid()) && ::kill(static_cast<pid_t>(pid), 0) != 0 &&
                       errno == ESRCH;
        }
        if (leftover && platform::Files::Delete(entry.path().string())) ++removed;
    }
    if (removed > 0)
        platform::Log::Info("data folder {}: removed {} temporary file(s) of interrupted saves or starts",
                            save.parent_path().string(), removed);
}

RoleDataContainer RoleData::Load() {
    RemoveInterruptedWrites();
    if (!platform::Files::Exists(savePath)) return FirstInit();
    std::string problem = "it cannot be read";
    RoleDataContainer loaded;
    std::error_code ec;
    const auto size = std::filesystem::file_size(savePath, ec);
    if (!ec && size > platform::Files::kMaxStoredFileBytes) {
        problem = "it is larger than " + std::to_string(platform::Files::kMaxStoredFileBytes) + " bytes";
    } else if (auto text = platform::Files::ReadAllText(savePath)) {
        int rejected = 0;
        if (FromJson(*text, savePath, loaded, problem, &rejected)) {
            if (rejected > 0) {
                // The record in memory differs from the file from now on: the file as it was is
                // copied aside before the next save rewrites it.
                const std::string copy = platform::Files::CopyAside(savePath);
                if (copy.empty())
                    Error(
                        "save file {}: {} member(s) replaced by first-run values; the file could not be "
                        "copied aside",
                        savePath, rejected);
                else
                    Warning(
                        "save file {}: {} member(s) replaced by first-run values; the file as it was is kept "
                        "as {}",
                        savePath, rejected, copy);
            }
            return loaded;
        }
    }
    const std::string aside = platform::Files::KeepAside(savePath);
    if (aside.empty()) {
        Error("save file {} is damaged ({}) and could not be moved aside; starting with first-run values",
              savePath, problem);
    } else {
        Error("save file {} is damaged ({}); kept as {}; starting with first-run values", savePath, problem,
              aside);
    }
    return FirstInit();
}

std::string RoleData::ToJson(const RoleDataContainer& data) {
    nlohmann::ordered_json j;
    j["CurrentLevel"] = data.CurrentLevel();
    j["Gold"] = data.gold;
    j["CurrentSkin"] = data.CurrentSkin;
    j["Vibrate"] = data.Vibrate;
    j["Skin"] = data.Skin;
    j["Item"] = data.Item;
    return j.dump();
}

bool RoleData::FromJson(const std::string& text, const std::string& source, RoleDataContainer& out,
                        std::string& problem, int* rejected) {
    nlohmann::json j = nlohmann::json::parse(QuoteOverflowingNumbers(text), nullptr, false);
    if (j.is_discarded()) {
        problem = "it is not valid JSON";
        return false;
    }
    if (!j.is_object()) {
        problem = "it is not a JSON object";
        return false;
    }
    out = FirstInit();
    int bad = 0;
    int level = out.CurrentLevel();
    if (ReadInt(j, "CurrentLevel", source, 1, RoleDataContainer::kMaxLevel, level))
        out.SetCurrentLevel(level);
    else
        ++bad;
    bad += !ReadInt(j, "Gold", source, 0, RoleDataContainer::kMaxGold, out.gold);
    int skin = out.CurrentSkin;
    const bool skinRead = ReadInt(j, "CurrentSkin", source, 0, RoleDataContainer::kMaxFlags - 1, skin);
    bad += !skinRead;
    bad += !ReadBool(j, "Vibrate", source, out.Vibrate);
    bad += !ReadFlags(j, "Skin", source, true, RoleDataContainer::kMaxFlags, out.Skin);
    bad += !ReadFlags(j, "Item", source, false, RoleDataContainer::kMaxFlags, out.Item);
    // The chosen skin must be one the record owns.
    if (skinRead) {
        if (static_cast<std::size_t>(skin) < out.Skin.size() && out.Skin[static_cast<std::size_t>(skin)]) {
            out.CurrentSkin = skin;
        } else {
            Warning("save file {}: \"CurrentSkin\" {} is not an owned skin; using the first-run value 0",
                    source, skin);
            out.CurrentSkin = 0;
            ++bad;
        }
    }
    if (rejected) *rejected = bad;
    return true;
}

void RoleData::Save() {
    // A failed write is logged by Files with the file and the reason; Data stays as it is and the
    // previous file is untouched. The first failure of the run is told to the player once.
    if (platform::Files::WriteAllText(savePath, ToJson(Data))) return;
    ++saveErrors_;
    if (saveErrors_ == 1) onFirstSaveError.Invoke();
}

bool RoleData::Grow(std::vector<bool>& list, int index, const char* what) {
    if (index < 0) {
        Error("player record: {} index {} is negative", what, index);
        return false;
    }
    if (index >= RoleDataContainer::kMaxFlags) {
        Error("player record: {} index {} is beyond the last one kept ({})", what, index,
              RoleDataContainer::kMaxFlags - 1);
        return false;
    }
    while (list.size() <= static_cast<std::size_t>(index)) list.push_back(false);
    return true;
}

bool RoleData::GetSkinData(int index) {
    // The && stops at a refused index, so a negative one reads as not owned. Even this query can
    // lengthen the list, and the next Save writes the longer one.
    return Grow(Data.Skin, index, "skin") && Data.Skin[index];
}

void RoleData::SetSkinData(int index, bool owned) {
    if (Grow(Data.Skin, index, "skin")) Data.Skin[index] = owned;
}

bool RoleData::GetItemData(int index) {
    return Grow(Data.Item, index, "power-up") && Data.Item[index];
}

void RoleData::SetItemData(int index, bool unlocked) {
    if (Grow(Data.Item, index, "power-up")) Data.Item[index] = unlocked;
}

AdditionType RoleData::RandomItem(int kinds) const {
    std::vector<int> unlocked;
    for (std::size_t i = 0; i < Data.Item.size() && static_cast<int>(i) < kinds; ++i)
        if (Data.Item[i]) unlocked.push_back(static_cast<int>(i));
    if (unlocked.empty()) return AdditionType::DoubleBoard;
    return static_cast<AdditionType>(unlocked[platform::Random::Range(0, static_cast<int>(unlocked.size()))]);
}
