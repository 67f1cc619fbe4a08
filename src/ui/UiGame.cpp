#include "ui/UiGame.h"

#include <memory>

#include "catalogue/GlobalParams.h"
#include "clock/ClockTrigger.h"
#include "data/RoleData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/sdk/Mediation.h"
#include "platform/tween/Tween.h"
#include "services/ads/AdUtils.h"
#include "ui/Lang.h"
#include "ui/NoAdNotice.h"
#include "ui/UiHost.h"
#include "ui/UiManager.h"
#include "ui/UiTag.h"

using Tarvel2::Ui::UiManager;
using Tarvel2::Ui::UiTag;

using platform::Time;
using platform::Vec3;

UiGame* UiGame::OpenUi() {
    platform::GameObject* go = UiManager::Instance()->OpenUi(UiTag::Game);
    return go ? go->GetComponent<UiGame>() : nullptr;
}

void UiGame::HideAll() {
    for (auto& h : hides)
        if (h) h->SetActive(false);
}

void UiGame::DisplayAll() {
    for (auto& h : hides)
        if (h) h->SetActive(true);
    // Gold and level may have changed while the objects were hidden, so both are read again.
    DisplayLevel();
    DisplayScore();
}

void UiGame::DisplayScore() {
    if (scoreText) scoreText->SetText(std::to_string(RoleData::Instance().wallet().Total()));
}

void UiGame::DisplayLevel() {
    const int level = RoleData::Instance().Data.CurrentLevel();
    if (currentLevel) currentLevel->SetText(std::to_string(level));
    if (nextLevel) nextLevel->SetText(std::to_string(level + 1));
}

// Leaves _levelCount alone, so it does not change which star PassLevel lights next.
void UiGame::SetAllStar(bool active) {
    for (auto& star : levelIcons)
        if (star) star->SetActive(active);
}

void UiGame::ResetLevel() {
    _levelCount = 0;
    SetAllStar(false);
}

void UiGame::PassLevel() {
    if (_levelCount < 0 || _levelCount >= static_cast<int>(levelIcons.size())) {
        platform::Log::Warning("UiGame: no star {} to light", _levelCount);
    } else if (auto& star = levelIcons[_levelCount]) {
        star->SetActive(true);
    }
    // Counts even when no star was lit: with 3 icons, a fourth pass warns about index 3 and leaves
    // the count at 4.
    ++_levelCount;
}

void UiGame::SloganAnimation() {
    if (!slogan) return;
    platform::GameObject* panel = slogan.get();
    panel->SetActive(true);
    const std::string& key =
        _sloganContent[platform::Random::Range(0, static_cast<int>(_sloganContent.size()))];
    if (sloganText) sloganText->SetText(VantoGames::i18n::Lang::Instance().translate(key));
    panel->transform()->SetLocalScale(Vec3(0));
    platform::Ref<platform::GameObject> target = panel;
    platform::Tween::Scale(panel->transform(), 1.0f, 0.5f)
        .SetEase(platform::Ease::OutBounce)
        .OnComplete([target] {
            Tarvel2::Clock::ClockTrigger::Create(0.1f, [target] {
                if (!target) return;
                platform::Tween::Scale(target->transform(), 0.0f, 0.2f)
                    .SetEase(platform::Ease::InBack)
                    .OnComplete([target] {
                        if (!target) return;
                        target->SetActive(false);
                        GlobalParams* catalogue = GlobalParams::instance();
                        platform::GameObject* prefab = catalogue ? catalogue->colorBarPrefab.get() : nullptr;
                        platform::GameObject* world = platform::GameObject::Find("WorldCanvas");
                        // The same path as UiConfig::WorldSpaceCanvas, tried when the bare name
                        // finds nothing.
                        if (!world) world = platform::GameObject::Find("Main Camera/WorldCanvas");
                        if (!prefab || !world) return;
                        const Vec3 at = target->transform()->localPosition();
                        // One bar on each side: a slogan at x = 20 gives bars at 120 and -80. They
                        // are children of the world canvas, so hiding the slogan does not hide
                        // them, and each gets its own timer to destroy it.
                        for (float side : {1.0f, -1.0f}) {
                            platform::GameObject* bar = platform::Instantiate(prefab, world->transform());
                            bar->SetActive(true);
                            bar->transform()->SetLocalPosition(at + Vec3(100 * side, 0, 0));
                            platform::Ref<platform::GameObject> made = bar;
                            Tarvel2::Clock::ClockTrigger::Create(2.0f, [made] {
                                if (made) platform::Destroy(made.get());
                            });
                        }
                    });
            });
        });
}

namespace {

// The time scale set to 0 while a skip-level ad runs, and the watch that brings it back. The watch
// is an engine hook, not a routine of the HUD: it runs whatever screen is open, also when the HUD
// was closed before the ad appeared. Time comes back on every way the request can end: the reward
// (the close callback), no ad (the failure callback, also when the game centre never answered),
// and an ad that closed early, failed to show or never appeared.
class SkipLevelFreeze : public std::enable_shared_from_this<SkipLevelFreeze> {
public:
    // The will-show callback: freezes the game until the ad is gone.
    void Freeze() {
        Time::SetTimeScale(0);
        frozen_ = true;
        asked_ = Time::realtimeSinceStartup();
        seen_ = false;
        if (hook_ != 0 || !platform::Engine::Exists()) return;
        // The hook holds the watch until it ends, whoever else lets go of the request.
        hook_ = platform::Engine::Current().AddHook(platform::Phase::Update,
                                                    [self = shared_from_this()] { self->Watch(); });
    }
    // Normal time again, when this request froze it.
    void Release() {
        StopWatch();
        if (!frozen_) return;
        frozen_ = false;
        Time::SetTimeScale(1);
    }

private:
    void Watch() {
        if (!frozen_ || Time::timeScale() != 0) {  // someone else brought time back
            frozen_ = false;
            StopWatch();
            return;
        }
        if (platform::sdk::MediationAgent::Instance().fullScreenAdShowing()) {
            seen_ = true;
        } else if (seen_ || Time::realtimeSinceStartup() - asked_ > UiGame::kAdAppearTimeout) {
            platform::Log::Info("skip level: the ad ended without its reward; the game runs on");
            Release();
        }
    }
    void StopWatch() {
        if (hook_ != 0 && platform::Engine::Exists()) platform::Engine::Current().RemoveHook(hook_);
        hook_ = 0;
    }

    bool frozen_ = false;
    bool seen_ = false;
    double asked_ = 0;
    int hook_ = 0;
};

}  // namespace

void UiGame::JumpToNextLevel() {
    auto listener = std::make_shared<VantoGames::ad::AdShowListener>();
    auto freeze = std::make_shared<SkipLevelFreeze>();
    platform::Ref<UiGame> self = this;
    listener->onCloseListener = [self, freeze](const std::string&) {
        freeze->Release();
        Time::SetTimeScale(1);
        if (self && self->jumpLevelButton) self->jumpLevelButton->SetActive(false);
        if (UiHost* host = UiHost::Get()) host->JumpToNextLevel();
    };
    VantoGames::ad::AdUtils::ShowAD(
        listener, "JumpLevel", false,
        [freeze] {
            freeze->Release();
            NoAdNotice::OpenNoAdNotice();
            platform::Log::Info("我们不打广告 :-D ");
        },
        "pos2", [freeze] { freeze->Freeze(); });
}

platform::Routine UiGame::WaitTapResumeTime() {
    while (true) {
        if (platform::Input::GetMouseButtonDown()) Time::SetTimeScale(1);
        co_await platform::NextFrame();
    }
}
