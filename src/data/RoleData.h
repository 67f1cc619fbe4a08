#pragma once
// RoleData: the single holder of the player record, loaded from "<data folder>/save.json" on first
// use and written back by Save().
//
// The holder lives as long as the engine (the whole run, in the game); its path is fixed when it
// is made. The save file is one JSON object with the members, in this order, "CurrentLevel",
// "Gold", "CurrentSkin", "Vibrate", "Skin", "Item". Reading goes by member name: a missing member
// keeps its first-run value, an unknown one is skipped, the two arrays replace the first-run lists
// whole.
//
// Damaged data never costs the player more than the damaged part:
// - a file that cannot be read, is larger than Files::kMaxStoredFileBytes or is not a JSON object
//   is moved aside ("save.json.corrupt-<time>"), named in one error line, and the run starts from
//   first-run values;
// - a member of the wrong type or outside its range (see RoleDataContainer) takes its first-run
//   value with one warning line naming it; the others load, and the file as it was is copied aside
//   ("save.json.corrupt-<time>") before a save rewrites it;
// - writes are atomic, and a failed write is logged as an error: the record stays in memory, the
//   previous file is untouched, the failure is counted (saveErrors) and the first one of the run
//   is handed to onFirstSaveError (the game shows a notice);
// - the temporary files of writes that a killed process left half-way, and the data-folder probe
//   of a start that was refused, are removed at load.
#include <string>

#include "data/AdditionType.h"
#include "data/RoleDataContainer.h"
#include "platform/engine/Callback.h"
#include "data/Wallet.h"
#include "platform/engine/Engine.h"

class RoleData : public platform::EngineService {
public:
    // Made on first use: the holder is stored, Data is loaded, and Save is subscribed to
    // GlobalDelegate's IntoPause and OutPause.
    static RoleData& Instance();

    RoleData();

    const std::string savePath;  // the data folder followed by "/save.json"
    RoleDataContainer Data;

    // The owner of Data's gold: every earning, spend, refund and revive of gold goes through it.
    Wallet& wallet() { return wallet_; }

    // The record in the save file, or first-run values when there is none (nothing is written then).
    // Temporary files that interrupted saves left beside the save file are removed first.
    RoleDataContainer Load();
    static RoleDataContainer FirstInit() { return RoleDataContainer{}; }
    // Writes Data to the save file, replacing it whole.
    void Save();

    // The flag at `index`, growing the list with false entries until it has one there.
    bool GetSkinData(int index);
    void SetSkinData(int index, bool owned);
    bool GetItemData(int index);
    void SetItemData(int index, bool unlocked);

    // One unlocked power-up kind among the first `kinds` (the kinds there are), uniformly at random;
    // DoubleBoard when none is unlocked. Flags past them are kept but never drawn.
    AdditionType RandomItem(int kinds) const;

    // The save file's text for `data`.
    static std::string ToJson(const RoleDataContainer& data);
    // Reads `text` over first-run values. Returns false when it is not a JSON object; members of the
    // wrong type are named in warnings mentioning `source`.
    // `rejected`, when given, receives the number of members that took their first-run value.
    static bool FromJson(const std::string& text, const std::string& source, RoleDataContainer& out,
                         std::string& problem, int* rejected = nullptr);

    // Saves of this run that could not be written.
    int saveErrors() const { return saveErrors_; }
    // Invoked once, at the first save of the run that could not be written.
    platform::CallbackList<> onFirstSaveError;

private:
    void RemoveInterruptedWrites() const;
    Wallet wallet_{Data};
    int saveErrors_ = 0;
    static bool Grow(std::vector<bool>& list, int index, const char* what);
};
