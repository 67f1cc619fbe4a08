#pragma once
// SpawnerSeam: the segment spawner's interface as the segments use it, until the spawn folder's
// spawner base joins the build. A segment clones a spawner template, hands itself over, lets it
// lay out its items and reads its target; clearing destroys the items it made.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

class SpawnerSeam : public platform::Component {
public:
    template <class C>
    void SetController(C* levelController) {
        _levelController = static_cast<platform::Component*>(levelController);
    }
    template <class C>
    C* controller() const {
        return static_cast<C*>(_levelController.get());
    }
    virtual void BeginSpawn(int index, int easeLevel, int norMal) = 0;
    virtual void Trigger() = 0;
    void Clear() {
        for (auto& item : items)
            if (platform::GameObject* go = item.get()) platform::Destroy(go);
        items.clear();
    }

    platform::Ref<platform::Component> _levelController;
    std::vector<platform::Ref<platform::GameObject>> items;
    int itemCount = 0;
};
