#pragma once
// Object: what scene objects and components have in common (name, identity, destroyed state),
// and Ref<T>: a weak reference that reads as empty once its target is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace platform {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    virtual ~Object() = default;
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    std::uint64_t instanceId() const { return id_; }
    bool IsDestroyed() const { return destroyed_; }
    // Destroy() was called and the object goes at the end of this frame; until then it receives no
    // more hooks, physics or pointer events.
    bool IsPendingDestroy() const { return pendingDestroy_; }

protected:
    std::string name_;

private:
    friend class Engine;
    friend class GameObject;
    std::uint64_t id_;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
};

class RefBase;

// While a tree is being cloned, every reference copied into the new tree registers here, and is
// pointed at the copy of its target once all copies exist.
struct CloneContext {
    std::unordered_map<const Object*, Object*> map;  // original -> copy
    std::unordered_set<RefBase*> pending;
    static CloneContext*& Current();
};

class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase&) { Track(); }
    RefBase(RefBase&&) noexcept { Track(); }
    RefBase& operator=(const RefBase&) {
        Track();
        return *this;
    }
    RefBase& operator=(RefBase&&) noexcept {
        Track();
        return *this;
    }
    virtual ~RefBase() {
        if (CloneContext* c = CloneContext::Current()) c->pending.erase(this);
    }
    virtual void Remap(const std::unordered_map<const Object*, Object*>& map) = 0;

protected:
    // For subclasses that decide themselves whether a copy needs remapping.
    struct NoTrack {};
    explicit RefBase(NoTrack) {}
    void Track() {
        if (CloneContext* c = CloneContext::Current()) c->pending.insert(this);
    }
};

// Ref<T>: a weak reference to an engine object, or to an interface that an engine object implements
// (Ref<IRewardDisplay> to a component deriving from both). It reads as empty once the object is
// destroyed, and inside a clone it points at the copy of its target when the target is in the
// cloned tree. A target that is not an engine object at all is held as a plain pointer.
template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(const Ref& o) : RefBase(o), weak_(o.weak_), obj_(o.obj_), raw_(o.raw_) {}
    Ref(Ref&& o) noexcept : RefBase(std::move(o)), weak_(std::move(o.weak_)), obj_(o.obj_), raw_(o.raw_) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : RefBase(o) {
        Reset(o.get());
    }
    Ref& operator=(const Ref& o) {
        RefBase::operator=(o);
        weak_ = o.weak_;
        obj_ = o.obj_;
        raw_ = o.raw_;
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        RefBase::operator=(std::move(o));
        weak_ = std::move(o.weak_);
        obj_ = o.obj_;
        raw_ = o.raw_;
        return *this;
    }
    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }

    // The target, or nullptr once it is destroyed (or was never set).
    T* get() const {
        if (!raw_) return nullptr;
        if (!obj_) return raw_;  // not an engine object
        if (weak_.expired()) return nullptr;
        return obj_->IsDestroyed() ? nullptr : raw_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    void Reset(T* target = nullptr) {
        raw_ = target;
        obj_ = ToObject(target);
        if (obj_) {
            weak_ = obj_->weak_from_this();
        } else {
            weak_.reset();
        }
    }

    void Remap(const std::unordered_map<const Object*, Object*>& map) override {
        if (!obj_) return;
        auto it = map.find(obj_);
        if (it == map.end()) return;
        T* copy = FromObject(it->second);
        if (copy) Reset(copy);
    }

private:
    static const Object* ToObject(T* p) {
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(p);
        } else if constexpr (std::is_polymorphic_v<T>) {
            return dynamic_cast<const Object*>(p);
        } else {
            return nullptr;
        }
    }
    static T* FromObject(Object* o) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);
        } else if constexpr (std::is_polymorphic_v<T>) {
            return dynamic_cast<T*>(o);
        } else {
            return nullptr;
        }
    }

    std::weak_ptr<const Object> weak_;
    const Object* obj_ = nullptr;
    T* raw_ = nullptr;
};

}  // namespace platform
