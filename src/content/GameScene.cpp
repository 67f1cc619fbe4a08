#include "content/GameScene.h"

#include "core/Bootstrap.h"
#include "platform/engine/GameObject.h"

void BuildGameScene() {
    platform::GameObject* entry = platform::GameObject::Create("Bootstrap");
    auto* bootstrap = entry->AddComponent<Bootstrap>();
    bootstrap->isTest = false;
    bootstrap->easeLevel = 0;
    bootstrap->levelType = 0;
    bootstrap->noramlLevel = 0;
}
