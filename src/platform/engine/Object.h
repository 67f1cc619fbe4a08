#pragma once
// Object: what scene objects and components have in common (name, identity, destroyed state),
// and Ref<T>: a weak reference that reads as empty once its target is destroyed.
#include <cstdint>
#include <memory>
#include <string>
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

protected:
    std::string name_;

private:
    friend class Engine;
    friend class GameObject;
    std::uint64_t id_;
    bool destroyed_ = false;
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

private:
    void Track() {
        if (CloneContext* c = CloneContext::Current()) c->pending.insert(this);
    }
};

template <class T>
class Ref final : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(const Ref& o) : RefBase(o), weak_(o.weak_), raw_(o.raw_) {}
    Ref(Ref&& o) noexcept : RefBase(std::move(o)), weak_(std::move(o.weak_)), raw_(o.raw_) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : RefBase(o) {
        Reset(o.get());
    }
    Ref& operator=(const Ref& o) {
        RefBase::operator=(o);
        weak_ = o.weak_;
        raw_ = o.raw_;
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        RefBase::operator=(std::move(o));
        weak_ = std::move(o.weak_);
        raw_ = o.raw_;
        return *this;
    }
    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }

    // The target, or nullptr once it is destroyed (or was never set).
    T* get() const {
        if (!raw_ || weak_.expired()) return nullptr;
        const Object* o = raw_;
        return o->IsDestroyed() ? nullptr : raw_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    void Reset(T* target = nullptr) {
        raw_ = target;
        if (target) {
            weak_ = static_cast<Object*>(target)->weak_from_this();
        } else {
            weak_.reset();
        }
    }

    void Remap(const std::unordered_map<const Object*, Object*>& map) override {
        if (!raw_) return;
        auto it = map.find(static_cast<const Object*>(raw_));
        if (it != map.end()) Reset(static_cast<T*>(it->second));
    }

private:
    std::weak_ptr<Object> weak_;
    T* raw_ = nullptr;
};

}  // namespace platform
