/*
 * Keeps a per-engine list of the living modals and picks the one that stays visible. Awake and
 * OnDestroy maintain the list; the first LateUpdate of a frame, and each OnDisable, lead to
 * Arrange, which ranks what the screens show and covers the rest. Covering borrows the root's own
 * scale, so the screen's value waits in savedScale_ meanwhile.
 */
#include "ui/UiModal.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace {

// The modals of the current engine, and the count that orders their showing.
struct ModalRegistry : platform::EngineService {
    std::vector<Modal*> all;
    unsigned long long shown = 0;
    // Frame of the last per-frame pass; it starts at -1 so that frame 0 is arranged too.
    long long arranged = -1;
};

ModalRegistry& Registry() {
    return platform::Engine::Current().Service<ModalRegistry>();
}

}  // namespace

const std::vector<Modal*>& Modal::All() {
    return Registry().all;
}

void Modal::Awake() {
    Registry().all.push_back(this);
}

void Modal::OnDestroy() {
    // Objects may go after the engine's services at shutdown: then there is nothing to leave.
    if (auto* r = platform::Engine::Current().FindService<ModalRegistry>())
        r->all.erase(std::remove(r->all.begin(), r->all.end(), this), r->all.end());
}

// Clearing shown_ makes the next activation count as a new showing, with a new stamp.
void Modal::OnDisable() {
    Uncover();
    shown_ = false;
    if (platform::Engine::Current().FindService<ModalRegistry>()) Arrange();
}

void Modal::LateUpdate() {
    ModalRegistry& r = Registry();
    if (r.arranged == platform::Time::frameCount()) return;
    r.arranged = platform::Time::frameCount();
    Arrange();
}

bool Modal::ShownByItsScreen() const {
    if (!gameObject()->activeInHierarchy()) return false;
    // While covered, the live scale is Cover's zero; judging by it would drop the modal from the
    // ranking and uncover it on the next pass.
    const platform::Vec3 s = covered_ ? savedScale_ : transform()->localScale();
    return s.x != 0 && s.y != 0;
}

void Modal::Cover() {
    if (covered_) return;
    covered_ = true;
    savedScale_ = transform()->localScale();
    transform()->SetLocalScale(platform::Vec3(0));
}

void Modal::Uncover() {
    if (!covered_) return;
    covered_ = false;
    // A screen that hid its modal while it was covered keeps it hidden.
    if (transform()->localScale() == platform::Vec3(0)) transform()->SetLocalScale(savedScale_);
}

void Modal::Arrange() {
    ModalRegistry& r = Registry();
    Modal* top = nullptr;
    for (Modal* m : r.all) {
        const bool shown = m->ShownByItsScreen();
        // Stamped only on the change from hidden to shown, so a covered modal keeps its place:
        // with stamps 1 and 2 at equal priority, 2 wins, and 1 returns when it goes.
        if (shown && !m->shown_) m->shownAt_ = ++r.shown;
        m->shown_ = shown;
        if (shown && (!top || m->priority > top->priority ||
                      (m->priority == top->priority && m->shownAt_ > top->shownAt_)))
            top = m;
    }
    // Needs its own pass, since the top is known only after every modal has been ranked.
    for (Modal* m : r.all) {
        if (m->shown_ && m != top) {
            m->Cover();
        } else {
            m->Uncover();
        }
    }
}
