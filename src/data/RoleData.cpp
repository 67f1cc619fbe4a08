/*
 * Loads, checks and saves the player record as JSON, and answers questions about owned skins and
 * unlocked power-ups. Instance makes the holder and fills Data through Load, which clears
 * leftovers, reads the text and hands it to FromJson. Each member is then read separately over
 * first-run values, so one bad member leaves the others usable. The getters and setters work on
 * Data in memory; changes reach the disk only when Save runs.
 */
#include "data/RoleData.h"

#include <nlohmann/json.hpp>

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

// Returns false only for a member that is present but unusable; a missing one counts as success.
// In both cases `out` keeps the value the caller put there, which serves as the default. A number
// with a fraction part, even 5.0, is parsed as floating point and refused.
bool ReadInt(const nlohmann::json& j, const char* key, const std::string& source, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    constexpr long long kMin = std::numeric_limits<int>::min();
    constexpr long long kMax = std::numeric_limits<int>::max();
    bool ok = false;
    // Unsigned values must be tested first, because is_number_integer is true for them as well.
    // 18446744073709551615 read as a long long would turn into -1 and pass the range check below.
    if (it->is_number_unsigned()) {
        ok = it->get<unsigned long long>() <= static_cast<unsigned long long>(kMax);
    } else if (it->is_number_integer()) {
        const long long v = it->get<long long>();
        ok = v >= kMin && v <= kMax;
    }
    if (ok) {
        out = static_cast<int>(it->get<long long>());
        return true;
    }
    Warning("save file {}: \"{}\" is not a whole number in range ({}); keeping {}", source, key, it->dump(),
            out);
    return false;
}

bool ReadBool(const nlohmann::json& j, const char* key, const std::string& source, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return true;
    }
    Warning("save file {}: \"{}\" is not true or false ({}); keeping {}", source, key, it->dump(), out);
    return false;
}

// All or nothing: one element that is not a boolean rejects the whole array and `out` stays as it
// was. An empty array is accepted and empties the list, which Grow later refills on demand.
bool ReadFlags(const nlohmann::json& j, const char* key, const std::string& source, std::vector<bool>& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    bool ok = it->is_array();
    if (ok)
        for (const auto& e : *it) ok = ok && e.is_boolean();
    if (!ok) {
        Warning("save file {}: \"{}\" is not an array of true/false; keeping the first-run list", source,
                key);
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
    const std::filesystem::path save(savePath);
    const std::string prefix = save.filename().string() + ".tmp-";
    std::error_code ec;
    int removed = 0;
    // With the error code passed in, a folder that cannot be opened yields an empty loop instead
    // of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(save.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && platform::Files::Delete(entry.path().string())) ++removed;
    }
    if (removed > 0)
        platform::Log::Info("save file {}: removed {} temporary file(s) of interrupted saves", savePath,
                            removed);
}

RoleDataContainer RoleData::Load() {
    RemoveInterruptedWrites();
    if (!platform::Files::Exists(savePath)) return FirstInit();
    // This text stands when reading fails; FromJson replaces it when the content is at fault.
    std::string problem = "it cannot be read";
    RoleDataContainer loaded;
    if (auto text = platform::Files::ReadAllText(savePath)) {
        if (FromJson(*text, savePath, loaded, problem)) return loaded;
    }
    // The damaged file is moved before first-run values are returned, because the next Save writes
    // to the same path.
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
    // ordered_json keeps the members in the order they are added here; the plain json type would
    // sort them by name.
    nlohmann::ordered_json j;
    j["CurrentLevel"] = data.CurrentLevel();
    j["Gold"] = data.Gold;
    j["CurrentSkin"] = data.CurrentSkin;
    j["Vibrate"] = data.Vibrate;
    j["Skin"] = data.Skin;
    j["Item"] = data.Item;
    return j.dump();
}

bool RoleData::FromJson(const std::string& text, const std::string& source, RoleDataContainer& out,
                        std::string& problem) {
    // The last argument turns parse exceptions off, so bad text gives a discarded value to test.
    // `out` is not touched until both checks have passed.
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
    int level = out.CurrentLevel();
    // The level goes through a local because the container exposes it by getter and setter, not as
    // a field. The results below can be ignored, since a failed read leaves its field at the
    // first-run value.
    if (ReadInt(j, "CurrentLevel", source, level)) out.SetCurrentLevel(level);
    ReadInt(j, "Gold", source, out.Gold);
    ReadInt(j, "CurrentSkin", source, out.CurrentSkin);
    ReadBool(j, "Vibrate", source, out.Vibrate);
    ReadFlags(j, "Skin", source, out.Skin);
    ReadFlags(j, "Item", source, out.Item);
    return true;
}

void RoleData::Save() {
    // A failed write is logged by Files with the file and the reason; Data stays as it is and the
    // previous file is untouched.
    platform::Files::WriteAllText(savePath, ToJson(Data));
}

// Makes `index` valid for the caller: a list of 3 asked for index 5 gains three false entries and
// ends with 6. Negatives are refused first, as the cast to size_t would turn them into a huge
// size.
bool RoleData::Grow(std::vector<bool>& list, int index, const char* what) {
    if (index < 0) {
        Error("player record: {} index {} is negative", what, index);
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

AdditionType RoleData::RandomItem() const {
    // Collects the indices of the set flags, so the draw is among unlocked kinds only: flags
    // {true, false, true} give {0, 2}, meaning DoubleBoard or SizeUp. The empty case returns early
    // because there would be no element to pick.
    std::vector<int> unlocked;
    for (std::size_t i = 0; i < Data.Item.size(); ++i)
        if (Data.Item[i]) unlocked.push_back(static_cast<int>(i));
    if (unlocked.empty()) return AdditionType::DoubleBoard;
    return static_cast<AdditionType>(unlocked[platform::Random::Range(0, static_cast<int>(unlocked.size()))]);
}
