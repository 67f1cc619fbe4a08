#include "content/board/BoardContent.h"
#include "flow/MainController.h"
#include "player/Picker.h"
#include "spawn/SpawnLinks.h"
#include "world/GlobalParams.h"

// The catalogue and level-table side of SpawnLinks is connected by the world (its spawner wiring);
// the main controller's side and the board's skins are connected here.
void ConnectBoardLinks() {
    SpawnLinks::addScore = [] { MainController::Instance()->AddScore(); };
    SpawnLinks::currentState = [] { return MainController::Instance()->CurrentState(); };
    SpawnLinks::isTest = [] { return MainController::Instance()->isTest; };

    Picker::skinTexture = [](int skinId) -> std::shared_ptr<platform::Texture2D> {
        GlobalParams* p = GlobalParams::instance();
        return p ? p->GetSkinParamsAtId(skinId).texture2D : nullptr;
    };
}
