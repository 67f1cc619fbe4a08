/*
 * Runs value animations as shared state records that a per-engine manager advances once per tween
 * phase. A factory builds a record with two closures, begin to capture the range and apply to
 * write a value, lists it with the manager and returns a handle on the same record. Setters
 * chained on that handle therefore still shape the tween before its first update. Every frame
 * passes through Advance, which waits out the delay, calls begin once, then apply, then Complete;
 * a kill with completion takes the shorter path through Finish. Ended records stay listed until an
 * Update drops them.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"

namespace platform {

// One tween, owned jointly by the manager's list and the handles on it. It goes from waiting to
// started and ends as complete or killed, never both.
struct TweenState {
    Ref<Component> target;
    // Tells a tween made without an owner, which runs on its own, from one whose target has since
    // gone; the reference alone is empty in both cases.
    bool hasTarget = false;
    float duration = 0;
    float delay = 0;
    float delayElapsed = 0;
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool relative = false;
    bool started = false;
    bool complete = false;
    bool killed = false;
    std::function<void(TweenState&)> begin;         // reads the start value
    std::function<void(TweenState&, float)> apply;  // sets the value for an eased progress
    std::function<void()> onComplete;

    // Asked again after each call into begin or apply, since a setter can kill the tween or
    // destroy its target.
    bool Active() const { return !complete && !killed && (!hasTarget || target); }
};

namespace {

// Frame times are sums of float steps (0.02 s is a hair under 0.02 in float), so a tween of n whole
// frames ends on its n-th frame rather than one later.
constexpr float kTimeEpsilon = 1e-5f;

// One rotator for the whole process, shared by all engines and empty until SetRigidBodyRotator
// fills it.
Tween::RigidBodyRotator& Rotator() {
    static Tween::RigidBodyRotator rotator;
    return rotator;
}

// Runs the tweens of one engine in its tween phase.
class TweenManager final : public EngineService {
public:
    TweenManager() {
        // The hook captures this, so the destructor has to take it out again while the engine
        // still exists.
        hook_ = Engine::Current().AddHook(Phase::Tweens, [this] { Update(Time::deltaTime()); });
    }
    ~TweenManager() override {
        if (Engine::Exists()) Engine::Current().RemoveHook(hook_);
    }

    static TweenManager& Get() { return Engine::Current().Service<TweenManager>(); }

    // During Update new tweens wait in added_, which keeps them out of the running loop; Update
    // moves them over at its end, so their first step comes with the next call.
    void Add(std::shared_ptr<TweenState> s) { (updating_ ? added_ : tweens_).push_back(std::move(s)); }

    void Update(float dt) {
        updating_ = true;
        for (std::size_t i = 0; i < tweens_.size(); ++i) {
            const std::shared_ptr<TweenState> s = tweens_[i];  // the list may grow meanwhile
            if (s->Active()) Advance(*s, dt);
        }
        updating_ = false;
        // Drops completed and killed tweens and those whose target is gone, and with them the
        // manager's hold on their closures. Handles keep the state itself alive and can still be
        // asked about it.
        std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return !s->Active(); });
        tweens_.insert(tweens_.end(), added_.begin(), added_.end());
        added_.clear();
    }

    // Moves one active tween on by dt seconds. The caller checks Active first.
    static void Advance(TweenState& s, float dt) {
        if (!s.started) {
            s.delayElapsed += dt;
            if (s.delayElapsed + kTimeEpsilon < s.delay) return;
            // Time left over from the delay is played at once. With a delay of 0.2 and frames of
            // 0.15, the second frame reaches 0.30 and the tween starts 0.1 s in. The max matters
            // when the epsilon lets the start through slightly early, which would otherwise give a
            // negative step.
            dt = std::max(0.0f, s.delayElapsed - s.delay);  // the part of the frame after the delay
            // Set before begin runs, so begin is called once at most.
            s.started = true;
            s.begin(s);
            if (!s.Active()) return;
        }
        s.elapsed += dt;
        // Snapping to the duration makes the division below give exactly 1, which the completion
        // test relies on. A zero duration skips the division and counts as finished.
        if (s.elapsed + kTimeEpsilon >= s.duration) s.elapsed = s.duration;
        const float progress = s.duration > 0 ? s.elapsed / s.duration : 1.0f;
        s.apply(s, EaseValue(s.ease, progress));
        if (progress >= 1.0f && s.Active()) Complete(s);
    }

    static void Complete(TweenState& s) {
        // Marked complete before the callback runs, so a Kill from inside it finds an inactive
        // tween and does nothing. The callback is moved out first and so cannot run a second time.
        s.complete = true;
        auto callback = std::move(s.onComplete);
        s.onComplete = nullptr;
        if (callback) callback();
    }

    static void Finish(TweenState& s) {  // jump to the end and call back
        if (!s.Active()) return;
        // A tween still in its delay has no range yet; begin must fill it before apply can use it.
        if (!s.started) {
            s.started = true;
            s.begin(s);
            if (!s.Active()) return;
        }
        s.elapsed = s.duration;
        // Skips the ease curve, as every curve ends at 1.
        s.apply(s, 1.0f);
        if (s.Active()) Complete(s);
    }

    // A null target matches every tween; KillAll relies on this. Returns how many active tweens
    // were ended, whether completed or just stopped.
    int Kill(const Object* target, bool complete) {
        int n = 0;
        // Walks a copy of each list because Finish runs callbacks, and a tween made there may grow
        // the list being read. The Active test also skips entries that an earlier callback has
        // ended.
        for (auto* list : {&tweens_, &added_})
            for (const auto& s : std::vector<std::shared_ptr<TweenState>>(*list)) {
                if (!s->Active() || (target && static_cast<const Object*>(s->target.get()) != target))
                    continue;
                if (complete) Finish(*s);
                // Stays false when Finish completed the tween, so that it still reports as
                // complete.
                s->killed = !s->complete;
                ++n;
            }
        return n;
    }

    int ActiveCount() const {
        int n = 0;
        for (auto* list : {&tweens_, &added_})
            for (const auto& s : *list) n += s->Active() ? 1 : 0;
        return n;
    }

private:
    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::vector<std::shared_ptr<TweenState>> added_;
    bool updating_ = false;
    int hook_ = 0;
};

std::shared_ptr<TweenState> NewTween(Component* target, float duration) {
    auto s = std::make_shared<TweenState>();
    s->target = target;
    s->hasTarget = target != nullptr;
    // A negative duration becomes 0, a jump to the end on the first update.
    s->duration = std::max(0.0f, duration);
    return s;
}

Tweener Start(std::shared_ptr<TweenState> s) {
    TweenManager::Get().Add(s);
    return Tweener(std::move(s));
}

// A tween of an object that is not there: nothing to animate, so it never runs nor calls back,
// as a tween whose target goes away.
Tweener MissingTarget(const char* kind) {
    Log::Warning("{} tween without a target ignored", kind);
    return Tweener();
}

// The cast is unchecked: use it only for tweens whose target was given as a Transform, and only
// while they are active.
Transform* TransformOf(TweenState& s) {
    return static_cast<Transform*>(s.target.get());
}

// A Vec3 property of a transform, from its value at the start to `to` (or start + `to`).
Tweener VectorTween(Transform* target, const Vec3& to, float duration, Vec3 (*get)(const Transform&),
                    void (*set)(Transform&, const Vec3&)) {
    if (!target) return MissingTarget("move or scale");
    auto s = NewTween(target, duration);
    // Shared by both closures: begin writes the range when the tween starts and apply reads it on
    // each step.
    auto range = std::make_shared<std::pair<Vec3, Vec3>>();
    s->begin = [range, to, get](TweenState& st) {
        range->first = get(*TransformOf(st));
        // From x = 3 with `to` x = 5, a relative tween ends at 8 and an absolute one at 5. An
        // eased progress above 1 carries apply past that end.
        range->second = st.relative ? range->first + to : to;
    };
    s->apply = [range, set](TweenState& st, float e) {
        set(*TransformOf(st), range->first + (range->second - range->first) * e);
    };
    return Start(std::move(s));
}

// Slerp that also runs past its ends (for the back and elastic curves), the short way round.
Quat Turn(const Quat& from, const Quat& to, float e) {
    // A quaternion and its negative are the same rotation; picking the one nearer to `from` keeps
    // the angle within half a turn. A target 270 degrees away is reached by turning 90 degrees the
    // other way.
    Quat end = glm::dot(from, to) < 0 ? -to : to;
    const Quat delta = end * glm::inverse(from);
    // Rounding can push w just outside -1..1, where acos gives NaN.
    const float angle = 2.0f * std::acos(std::clamp(delta.w, -1.0f, 1.0f));
    const float s = std::sqrt(std::max(0.0f, 1.0f - delta.w * delta.w));
    // s is the sine of half the angle and the divisor for the axis. With almost no turn the axis
    // is undefined, so the start rotation is kept.
    if (s < 1e-6f || angle < 1e-6f) return glm::normalize(from);
    const Vec3 axis(delta.x / s, delta.y / s, delta.z / s);
    return glm::normalize(glm::angleAxis(angle * e, axis) * from);
}

using QuatGet = Quat (*)(Component&);
using QuatSet = void (*)(Component&, const Quat&);

Tweener RotationTween(Component* target, const Vec3& eulerTo, float duration, QuatGet get, QuatSet set) {
    if (!target) return MissingTarget("rotation");
    auto s = NewTween(target, duration);
    struct Range {
        Quat from, to;
        Vec3 fromEuler;
    };
    auto range = std::make_shared<Range>();
    s->begin = [range, eulerTo, get](TweenState& st) {
        range->from = get(*st.target);
        // Only the relative case uses the start angles. They are read once, so later steps do not
        // build on values already changed by the tween.
        range->fromEuler = EulerFromQuat(range->from);
        range->to = QuatFromEuler(eulerTo);
    };
    s->apply = [range, eulerTo, set](TweenState& st, float e) {
        // Relative turns interpolate angles, not quaternions: 360 degrees at progress 0.5 adds
        // 180, while Turn would see equal ends and stand still.
        const Quat q =
            st.relative ? QuatFromEuler(range->fromEuler + eulerTo * e) : Turn(range->from, range->to, e);
        set(*st.target, q);
    };
    return Start(std::move(s));
}

}  // namespace

// ---- Tweener ---------------------------------------------------------------------------------

Tweener& Tweener::SetEase(Ease ease) {
    // Unlike the delay and the relative flag, the ease may change in mid-run, as it is looked up
    // at each step.
    if (s_) s_->ease = ease;
    return *this;
}

Tweener& Tweener::SetDelay(float seconds) {
    // Ignored once the tween has started, because the delay is already used up.
    if (s_ && !s_->started) s_->delay = std::max(0.0f, seconds);
    return *this;
}

Tweener& Tweener::SetRelative(bool relative) {
    if (s_ && !s_->started) s_->relative = relative;
    return *this;
}

Tweener& Tweener::OnComplete(std::function<void()> callback) {
    // Replaces an earlier callback. On a tween that has ended it is dropped, not called.
    if (s_ && s_->Active()) s_->onComplete = std::move(callback);
    return *this;
}

void Tweener::Kill(bool complete) {
    if (!s_ || !s_->Active()) return;
    if (complete) TweenManager::Finish(*s_);
    if (!s_->complete) s_->killed = true;
}

bool Tweener::IsActive() const {
    return s_ && s_->Active();
}
// Also true after a kill that completed the tween, but not after a plain kill or the loss of the
// target.
bool Tweener::IsComplete() const {
    return s_ && s_->complete;
}
float Tweener::Elapsed() const {
    return s_ ? s_->elapsed : 0.0f;
}
float Tweener::Duration() const {
    return s_ ? s_->duration : 0.0f;
}

// ---- factories -------------------------------------------------------------------------------

namespace Tween {

Tweener Move(Transform* target, const Vec3& to, float duration) {
    return VectorTween(
        target, to, duration, [](const Transform& t) { return t.position(); },
        [](Transform& t, const Vec3& v) { t.SetPosition(v); });
}

Tweener LocalMove(Transform* target, const Vec3& to, float duration) {
    return VectorTween(
        target, to, duration, [](const Transform& t) { return t.localPosition(); },
        [](Transform& t, const Vec3& v) { t.SetLocalPosition(v); });
}

Tweener Scale(Transform* target, const Vec3& to, float duration) {
    return VectorTween(
        target, to, duration, [](const Transform& t) { return t.localScale(); },
        [](Transform& t, const Vec3& v) { t.SetLocalScale(v); });
}

Tweener Scale(Transform* target, float to, float duration) {
    return Scale(target, Vec3(to), duration);
}

Tweener Rotate(Transform* target, const Vec3& eulerTo, float duration) {
    return RotationTween(
        target, eulerTo, duration, [](Component& c) { return c.transform()->rotation(); },
        [](Component& c, const Quat& q) { c.transform()->SetRotation(q); });
}

Tweener LocalRotate(Transform* target, const Vec3& eulerTo, float duration) {
    return RotationTween(
        target, eulerTo, duration, [](Component& c) { return c.transform()->localRotation(); },
        [](Component& c, const Quat& q) { c.transform()->SetLocalRotation(q); });
}

Tweener RigidRotate(Component* body, const Vec3& eulerTo, float duration) {
    return RotationTween(
        body, eulerTo, duration, [](Component& c) { return c.transform()->rotation(); },
        [](Component& c, const Quat& q) {
            // Looked up at each step, so a rotator installed later also takes over tweens already
            // running.
            if (Rotator()) {
                Rotator()(c, q);
            } else {
                c.transform()->SetRotation(q);
            }
        });
}

Tweener Fade(Graphic* target, float alpha, float duration) {
    if (!target) return MissingTarget("fade");
    auto s = NewTween(target, duration);
    auto range = std::make_shared<std::pair<float, float>>();
    s->begin = [range, alpha](TweenState& st) {
        range->first = static_cast<Graphic*>(st.target.get())->alpha();
        range->second = st.relative ? range->first + alpha : alpha;
    };
    s->apply = [range](TweenState& st, float e) {
        static_cast<Graphic*>(st.target.get())->SetAlpha(range->first + (range->second - range->first) * e);
    };
    return Start(std::move(s));
}

Tweener Value(Component* owner, float from, float to, float duration, std::function<void(float)> setter) {
    // No missing-target check here: without an owner the tween runs until it completes or is
    // killed.
    auto s = NewTween(owner, duration);
    auto range = std::make_shared<std::pair<float, float>>(from, to);
    // The start is the `from` argument, not a value read at the start. When relative, from 2 and
    // to 3 end at 5.
    s->begin = [range, from, to](TweenState& st) { range->second = st.relative ? from + to : to; };
    s->apply = [range, setter = std::move(setter)](TweenState&, float e) {
        if (setter) setter(range->first + (range->second - range->first) * e);
    };
    return Start(std::move(s));
}

int Kill(const Object* target, bool complete) {
    // Needed because the manager takes null to mean every tween. The match is by the exact
    // component given at creation, so a Move is found by its Transform.
    if (!target) return 0;
    return TweenManager::Get().Kill(target, complete);
}

void KillAll(bool complete) {
    TweenManager::Get().Kill(nullptr, complete);
}

int ActiveCount() {
    return TweenManager::Get().ActiveCount();
}

void SetRigidBodyRotator(RigidBodyRotator rotator) {
    Rotator() = std::move(rotator);
}

}  // namespace Tween
}  // namespace platform
