#include "content/GameScene.h"

#include "content/ContentRegistry.h"
#include "content/GameSounds.h"
#include "content/ads/AdsContent.h"
#include "content/board/BoardContent.h"
#include "content/gamecentre/GameCentreContent.h"
#include "content/scenery/SceneryContent.h"
#include "content/track/TrackContent.h"
#include "content/ui/UiContent.h"
#include "flow/Bootstrap.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "services/config/GameConfigManager.h"
#include "services/tracking/DataTrackingManager.h"
#include "ui/BtnController.h"
#include "ui/LoadingController.h"

namespace {

// The remote configuration shows and closes the loading bar and shows the game-centre buttons
// through the screens of the overlay.
void ConnectConfigToScreens() {
    GameConfigManager* config = GameConfigManager::Instance();
    if (LoadingController* loading = LoadingController::Instance()) {
        config->showLoadingBar += platform::Callback<>(loading, &LoadingController::ShowLoadingBar);
        config->closeLoadingBar += platform::Callback<>(loading, &LoadingController::CloseLoadingBar);
    } else {
        platform::Log::Error("the scene has no loading bar; the configuration cannot show it");
    }
    if (BtnController* buttons = BtnController::Instance()) {
        config->showGameCentreButtons += platform::Callback<bool>(buttons, &BtnController::ShowBtn);
    } else {
        platform::Log::Error("the scene has no game-centre buttons; the configuration cannot show them");
    }
}

}  // namespace

void BuildGameScene() {
    RegisterContent(platform::Engine::Current());

    // The sound manager exists before the game starts so that the first map can set its music.
    CreateSoundManager();
    AddTrackToScene();

    CreateBoard();
    // The scenery and the camera, which follows the board.
    AddSceneryToScene();
    AddCameraToScene();

    AddUiToScene();
    ConnectConfigToScreens();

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
