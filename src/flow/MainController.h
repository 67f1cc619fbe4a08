#pragma once
// MainController: the game's central object. It owns the game-state machine, the player's board,
// the map being played and the one built ahead of it, their scenery and colour themes, and the
// score of the current segment.
//
// Start-up (BeginWork): the machine comes with the state handlers and is switched to Init, the first
// map with its scenery and start strip is built at the origin, and the machine's tick is
// registered on the physics-step list. When a map is completed the next one is built directly
// ahead (SpawnNextMap) and the two are swapped once the board has run a whole map length
// (ChangeMap). A failed map restarts from its recorded copy, at its first segment (Revive) or
// behind the failed one (ReviveInLevel).
#include <memory>

#include "base/GameState.h"
#include "base/ModeSystem.h"
#include "base/MonoSington.h"
#include "catalogue/ThemeColors.h"
#include "flow/StateHandlers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "player/Picker.h"
#include "ui/MainMenu.h"
#include "ui/UiGame.h"
#include "world/MapSpawner.h"

class MainController : public MonoSington<MainController> {
public:
    // The key of the notice shown once when progress cannot be saved.
    static constexpr const char* kSaveFailedText = "PROGRESS NOT SAVED";

    // The game-state machine; empty until BeginWork.
    GameMachine* ModeSystem() const { return _modeSystem.get(); }

    platform::Ref<Picker> player;      // the player's board
    platform::Ref<MapSpawner> map;     // the map being played
    platform::Ref<MapSpawner> preMap;  // the next map, built ahead when a map is completed

private:
    platform::Ref<platform::GameObject> _environment;     // scenery of the current map
    platform::Ref<platform::GameObject> _preEnvironment;  // scenery of the next map

public:
    platform::Ref<UiGame> uiGame;      // the in-game screen
    platform::Ref<MainMenu> mainMenu;  // the main menu

private:
    ThemeColors _nextMapColor;
    ThemeColors _currentMapColor;

public:
    int levelScore = 0;  // items scored in the current segment

private:
    int _level = 0;
    int continuePassCount = 0;

public:
    // Test settings copied from Bootstrap; with isTest false the other three have no effect. A
    // controller made afresh (after Dispose) starts without them.
    int EaseLevel = 0;
    int NormalLevel = 0;
    int levelType = 0;
    bool isTest = false;

    // The saved current level (the player record's CurrentLevel).
    int currentLevel() const;
    // Index of the current segment within the map. Setting it clears the segment score first, then
    // refreshes the floating score display.
    int Level() const { return _level; }
    void SetLevel(int level);
    // Maps completed in a row since the last failure.
    int ContinuePassCount() const { return continuePassCount; }
    void SetContinuePassCount(int count) { continuePassCount = count; }
    // The board has moved at least one whole current-map length forward from its starting place.
    bool CheckNextLevel() const;
    // The current state, Init before the machine exists.
    GameState CurrentState() const;

    void Awake() override;
    void Constructor() override;
    // Starts the game with `handlers` giving the machine its flow.
    void BeginWork(std::shared_ptr<StateHandlers> handlers);
    void FsmSystemBeginWork(std::shared_ptr<StateHandlers> handlers);
    // The machine's tick, once per physics step.
    void OptimizeUpdate();

    // Init -> Play; nothing in any other state. The player's drag on the main menu.
    void StartPlay();
    // Play -> Judge; nothing in any other state. The board entered the segment's end trigger.
    void StartJudge();
    // Steering clamped to the current segment's side bounds.
    void PlayerHorizontalDirection();
    // Moves the board forward by `multiple` times the advance speed over one physics step.
    void PlayerAdvanceDirection(int multiple);
    // One item crossed the counting line: segment score and saved gold + 1.
    void AddScore();

    void SpawnFirstMap();
    // Builds map `level` directly ahead of the current one (not recorded) and returns it.
    MapSpawner* SpawnNextMap(int level);
    // Swaps the next map in: it moves to the origin, is recorded, and the board starts on it.
    void ChangeMap();
    // Fail -> Init at the map's first segment, gold back to the recorded total. Ignored (logged)
    // outside Fail.
    void Revive();
    // Fail -> Init behind the failed segment (on the last one, at it), gold kept. Ignored (logged)
    // outside Fail.
    void ReviveInLevel();
    // Whether the last ReviveInLevel call restarted the map (false when it was ignored).
    bool ReviveInLevelGranted() const { return _reviveInLevelGranted; }
    // Play -> JudgeWaitToGame: the current segment counts as passed without judging. Ignored
    // (logged) outside Play, so a reward that arrives late cannot pass or fail a segment twice.
    void JumpToNextLevel();

    void Dispose(bool immediate) override;

    // The segment target of segment `Level` of the current map (0 when there is none).
    int CurrentTarget() const;
    // The number of segments of the current map (1 while there is none).
    int SegmentCount() const;

private:
    // Starts answering the calls of the spawners, the segments, the power-ups and the screens
    // (scoring, judging, test settings, the board, starting and skipping, the score label) and the
    // notice of a failed save; this controller answers them until it is disposed.
    void ConnectLinks();

    class Links;
    std::shared_ptr<Links> _links;

    std::shared_ptr<StateHandlers> _handlers;
    std::shared_ptr<GameMachine> _modeSystem;
    bool _reviveInLevelGranted = false;
};
