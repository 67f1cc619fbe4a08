#pragma once
// Callbacks and multicast callback lists: ordered (target, function) pairs, duplicates allowed.
//
// Binding:
//   Callback<>(component, &MyComponent::OnClick)       a member of an engine object
//   Callback<>(component, [](MyComponent* self) {...}) a lambda with an owner, given the owner
//   Callback<>(component, [this] {...})                a lambda with an owner, not given it
//   Callback<>(&FreeFunction)                          a plain function
//   Callback<>(&anything, [&] {...})                   a lambda keyed to a non-engine target
//
// Callbacks bound to an engine object (anything deriving from Object: components, game objects)
// hold it weakly: once the object is destroyed the callback does nothing, and a list drops the
// entry. Copied inside a cloned tree (a button's onClick in a template, say) a member callback or an
// owner lambda that takes the owner is pointed at the copy of its target when the target is in the
// tree, like Ref<T>. An owner lambda that captured `this` instead cannot be moved: it keeps calling
// the original, and the clone logs a warning naming the object - take the owner as the lambda's
// first parameter. Plain functions and non-engine targets are called as they were bound.
//
// Lists:
// - Add appends; Remove takes out the last entry equal to the given one (same target and same
//   function) and does nothing when there is none.
// - Invoke calls every entry in order over the list as it was when the invocation began: entries
//   added meanwhile are first called next time, entries removed meanwhile are still called now.
//   Invoking allocates nothing (unless an entry's target has gone and the list drops it).
//
// Equality of callbacks: a member function bound to an object compares by (object, member); a
// lambda bound to a target compares by (target, the lambda's type), so the same lambda expression
// bound to the same target removes what it added; a plain function compares by its address.
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace platform {

template <class... Args>
class Callback final : public RefBase {
public:
    Callback() : RefBase(NoTrack{}) {}

    // A member function of `target`. Engine objects are held weakly and followed into clones.
    template <class C>
    Callback(C* target, void (C::*member)(Args...))
        : RefBase(NoTrack{}), target_(target), kind_(&typeid(member)) {
        static_assert(sizeof(member) <= sizeof(key_));
        std::memcpy(key_.data(), &member, sizeof(member));
        if constexpr (std::is_base_of_v<Object, C>) {
            BindObject<C>(target);
            call_ = [member](Object* o, Args... a) {
                (static_cast<C*>(o)->*member)(std::forward<Args>(a)...);
            };
        } else {
            fn_ = [target, member](Args... a) { (target->*member)(std::forward<Args>(a)...); };
        }
    }

    Callback(void (*function)(Args...)) : RefBase(NoTrack{}), target_(nullptr), kind_(&typeid(function)) {
        static_assert(sizeof(function) <= sizeof(key_));
        std::memcpy(key_.data(), &function, sizeof(function));
        fn_ = function;
    }

    // A callable owned by an engine object: held weakly, skipped once the owner is destroyed.
    // When it takes the owner as its first parameter it is given the owner (the copy, in a clone).
    template <
        class O, class F,
        class = std::enable_if_t<std::is_base_of_v<Object, O> && !std::is_pointer_v<std::decay_t<F>> &&
                                 (std::is_invocable_v<F&, O*, Args...> || std::is_invocable_v<F&, Args...>)>>
    Callback(O* owner, F&& f) : RefBase(NoTrack{}), target_(owner), kind_(&typeid(std::decay_t<F>)) {
        using Owner = std::remove_const_t<O>;
        BindObject<Owner>(const_cast<Owner*>(owner));
        if constexpr (std::is_invocable_v<F&, Owner*, Args...>) {
            call_ = [g = std::forward<F>(f)](Object* o, Args... a) mutable {
                g(static_cast<Owner*>(o), std::forward<Args>(a)...);
            };
        } else {
            fn_ = std::forward<F>(f);
            fixedLambda_ = true;
        }
    }

    // A callable bound to a non-engine `target`; identity is (target, type of the callable).
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                                !std::is_pointer_v<std::decay_t<F>>>>
    Callback(const void* target, F&& f)
        : RefBase(NoTrack{}), target_(target), kind_(&typeid(std::decay_t<F>)) {
        fn_ = std::forward<F>(f);
    }

    Callback(const Callback& o) : RefBase(NoTrack{}) { CopyFrom(o); }
    Callback(Callback&& o) noexcept : RefBase(NoTrack{}) { CopyFrom(o); }
    Callback& operator=(const Callback& o) {
        if (this != &o) CopyFrom(o);
        return *this;
    }
    Callback& operator=(Callback&& o) noexcept {
        if (this != &o) CopyFrom(o);
        return *this;
    }

    void operator()(Args... a) const {
        if (obj_ && !Alive()) return;
        if (call_) {
            call_(obj_, std::forward<Args>(a)...);
        } else if (fn_) {
            fn_(std::forward<Args>(a)...);
        }
    }
    explicit operator bool() const { return (call_ || fn_) && !Expired(); }
    const void* Target() const { return target_; }
    // Bound to an engine object that has been destroyed since.
    bool Expired() const { return obj_ && !Alive(); }

    friend bool operator==(const Callback& a, const Callback& b) {
        if (a.target_ != b.target_) return false;
        if (a.kind_ == nullptr || b.kind_ == nullptr) return a.kind_ == b.kind_;
        return *a.kind_ == *b.kind_ && a.key_ == b.key_;
    }

    void Remap(const std::unordered_map<const Object*, Object*>& map) override {
        if (!obj_) return;
        auto it = map.find(obj_);
        if (it == map.end()) return;
        if (fixedLambda_) {
            Log::Warning(
                "a callback lambda owned by '{}' was copied into a clone and still calls the original; "
                "take the owner as the lambda's first parameter",
                obj_->name());
            return;
        }
        obj_ = it->second;
        weak_ = obj_->weak_from_this();
        tracked_ = !weak_.expired();
        target_ = toTarget_(obj_);
    }

private:
    template <class C>
    void BindObject(C* target) {
        obj_ = target ? static_cast<Object*>(target) : nullptr;
        if (obj_) weak_ = obj_->weak_from_this();
        tracked_ = !weak_.expired();
        toTarget_ = [](Object* o) -> const void* { return static_cast<C*>(o); };
    }
    bool Alive() const {
        if (!tracked_) return true;  // an object not owned by the engine: called as bound
        return !weak_.expired() && !obj_->IsDestroyed();
    }
    void CopyFrom(const Callback& o) {
        target_ = o.target_;
        kind_ = o.kind_;
        key_ = o.key_;
        fn_ = o.fn_;
        call_ = o.call_;
        obj_ = o.obj_;
        weak_ = o.weak_;
        tracked_ = o.tracked_;
        fixedLambda_ = o.fixedLambda_;
        toTarget_ = o.toTarget_;
        if (obj_) Track();
    }

    const void* target_ = nullptr;
    const std::type_info* kind_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> key_{};
    std::function<void(Args...)> fn_;
    std::function<void(Object*, Args...)> call_;
    Object* obj_ = nullptr;
    std::weak_ptr<Object> weak_;
    bool tracked_ = false;
    bool fixedLambda_ = false;
    const void* (*toTarget_)(Object*) = nullptr;
};

template <class... Args>
class CallbackList {
public:
    using Entry = Callback<Args...>;

    CallbackList() = default;
    // Copies share the entries until either changes; a copy made inside a clone gets entries of its
    // own, so that those bound into the cloned tree follow it.
    CallbackList(const CallbackList& o) : list_(o.list_) {
        if (list_ && CloneContext::Current()) list_ = std::make_shared<std::vector<Entry>>(*o.list_);
    }
    CallbackList(CallbackList&&) noexcept = default;
    CallbackList& operator=(const CallbackList& o) {
        list_ = o.list_;
        if (list_ && CloneContext::Current()) list_ = std::make_shared<std::vector<Entry>>(*o.list_);
        return *this;
    }
    CallbackList& operator=(CallbackList&&) noexcept = default;

    void Add(Entry cb) {
        if (Owned()) {
            EraseExpired(*list_);
            list_->push_back(std::move(cb));
            return;
        }
        auto next = std::make_shared<std::vector<Entry>>();
        next->reserve(Count() + 1);
        if (list_)
            for (const Entry& e : *list_)
                if (!e.Expired()) next->push_back(e);
        next->push_back(std::move(cb));
        list_ = std::move(next);
    }

    // Removes the last entry equal to `cb`. Returns whether one was removed.
    bool Remove(const Entry& cb) {
        if (!list_) return false;
        for (auto i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == cb) {
                if (!Owned()) list_ = std::make_shared<std::vector<Entry>>(*list_);
                list_->erase(list_->begin() + static_cast<std::ptrdiff_t>(i));
                if (list_->empty()) list_.reset();
                return true;
            }
        }
        return false;
    }

    CallbackList& operator+=(Entry cb) {
        Add(std::move(cb));
        return *this;
    }
    CallbackList& operator-=(const Entry& cb) {
        Remove(cb);
        return *this;
    }

    // Calls every entry over a snapshot of the list. Does nothing when empty. Entries whose engine
    // object has gone are skipped and dropped.
    void Invoke(Args... a) const {
        std::shared_ptr<std::vector<Entry>> snapshot = list_;
        if (!snapshot) return;
        bool expired = false;
        for (const Entry& e : *snapshot) {
            if (e.Expired()) {
                expired = true;
                continue;
            }
            e(a...);
        }
        snapshot.reset();  // so that dropping the expired entries need not copy the list
        if (expired) DropExpired();
    }
    void operator()(Args... a) const { Invoke(a...); }

    bool Empty() const { return !list_ || list_->empty(); }
    explicit operator bool() const { return !Empty(); }
    // Entries, those of destroyed targets included until the list drops them.
    std::size_t Count() const { return list_ ? list_->size() : 0; }
    void Clear() { list_.reset(); }

private:
    static void EraseExpired(std::vector<Entry>& entries) {
        entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.Expired(); }),
                      entries.end());
    }
    // Whether no running Invoke and no copy shares the entries, so they may change in place.
    bool Owned() const { return list_ && list_.use_count() == 1; }

    void DropExpired() const {
        if (!list_) return;
        if (Owned()) {
            EraseExpired(*list_);
            if (list_->empty()) list_.reset();
            return;
        }
        auto next = std::make_shared<std::vector<Entry>>();
        for (const Entry& e : *list_)
            if (!e.Expired()) next->push_back(e);
        if (next->empty()) next.reset();
        list_ = std::move(next);
    }

    // Never changed in place while shared: a change then makes a new vector, so a running Invoke
    // keeps its snapshot and a copy keeps its entries; a list nobody shares changes in place.
    mutable std::shared_ptr<std::vector<Entry>> list_;
};

using Action = CallbackList<>;

}  // namespace platform
