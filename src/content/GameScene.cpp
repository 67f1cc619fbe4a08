#include "content/GameScene.h"

#include "content/GameSounds.h"
#include "content/ContentRegistry.h"
#include "content/ads/AdsContent.h"
#include "content/board/BoardContent.h"
#include "content/gamecentre/GameCentreContent.h"
#include "content/ui/UiContent.h"
#include "content/track/TrackContent.h"
#include "flow/Bootstrap.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "services/config/GameConfigManager.h"
#include "services/tracking/DataTrackingManager.h"

void BuildGameScene() {
    RegisterContent(platform::Engine::Current());

    // The sound manager exists before the game starts so that the first map can set its music.
    CreateSoundManager();
    AddTrackToScene();

    CreateBoard();

    AddUiToScene();

    platform::GameObject* entry = platform::GameObject::Create("Bootstrap");
    auto* bootstrap = entry->AddComponent<Bootstrap>();
    bootstrap->isTest = false;
    bootstrap->easeLevel = 0;
    bootstrap->levelType = 0;
    bootstrap->noramlLevel = 0;

    // The remote configuration chain starts before the first frame; nothing finds it in the scene.
    GameConfigManager::Instance()->startTracking.Add(
        {entry,
         [](const auto& record) { VantoGames::Tracking::DataTrackingManager::Instance()->Init(record); }});
    BuildAdsScene();
    AddGameCentreToScene();
}
