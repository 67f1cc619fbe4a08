#pragma once
// LoadingController: a loading bar that fills over two seconds while the remote configuration
// loads and while the game hands over to the web game centre. Its first child is the loading
// panel; the fill's parent rectangle is the bar's background.
#include "base/SingletonComponent.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/RectTransform.h"

class LoadingController : public SingletonComponent<LoadingController> {
public:
    platform::Ref<platform::RectTransform> loadingBarRect;
    platform::RoutineHandle loading;

    platform::RectTransform* LoadingBarBgRect() const;
    float BarFull() const;

    void ShowLoadingBar();
    void CloseLoadingBar();

    void Start() override;
    unsigned FrameHooks() const override { return 0; }

private:
    platform::Routine Fill();
};
