#pragma once
// Modal: a panel that takes the whole screen's attention (a result panel, the rating prompt, the
// daily reward window). Its own dim lies under it, so what is beneath cannot be read and takes no
// taps.
//
// One modal at a time: when a second one shows while another is up, the newest (or the one of
// higher priority) stays in view and the others are hidden (their root scaled to nothing, so nothing of them draws or takes a tap)
// until it goes; then the one shown last before it comes back as it was. A modal counts as shown
// while its object is active and its own scale is not zero (how the screens show and hide them).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class Modal : public platform::ComponentT<Modal> {
public:
    // The card the player reads (the modal's own rectangle when none): what a layout check sees.
    platform::Ref<platform::GameObject> card;
    // Among modals shown at once, a higher priority stays in view whichever came first (a prompt
    // over the result panel it interrupts); equal ones: the newest.
    int priority = 0;

    // Shown by its screen and not hidden behind a newer one.
    bool inView() const { return shown_ && !covered_; }
    bool covered() const { return covered_; }
    // Every modal that exists (shown or not), in no particular order.
    static const std::vector<Modal*>& All();
    // Brings the modals in line now: the newest shown one in view, the others hidden. Runs once a
    // frame from the modals' own late update; callers that look at the screen may run it first.
    static void Arrange();

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool ShownByItsScreen() const;
    void Cover();
    void Uncover();

    bool shown_ = false;
    bool covered_ = false;
    unsigned long long shownAt_ = 0;
    platform::Vec3 savedScale_{1, 1, 1};
};
