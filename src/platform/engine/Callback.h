#pragma once
// Multicast callback lists: ordered (target, function) pairs, duplicates allowed.
//
// - Add appends; Remove takes out the last entry equal to the given one (same target and same
//   function) and does nothing when there is none.
// - Invoke calls every entry in order over the list as it was when the invocation began: entries
//   added meanwhile are first called next time, entries removed meanwhile are still called now.
//
// Equality of callbacks: a member function bound to an object compares by (object, member); a
// lambda bound to a target compares by (target, the lambda's type), so the same lambda expression
// bound to the same target removes what it added; a plain function compares by its address.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Callback {
public:
    Callback() = default;

    template <class C>
    Callback(C* target, void (C::*member)(Args...)) : target_(target), kind_(&typeid(member)) {
        static_assert(sizeof(member) <= sizeof(key_));
        std::memcpy(key_.data(), &member, sizeof(member));
        fn_ = [target, member](Args... a) { (target->*member)(std::forward<Args>(a)...); };
    }

    Callback(void (*function)(Args...)) : target_(nullptr), kind_(&typeid(function)) {
        static_assert(sizeof(function) <= sizeof(key_));
        std::memcpy(key_.data(), &function, sizeof(function));
        fn_ = function;
    }

    // A callable bound to `target`; identity is (target, type of the callable).
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                                !std::is_pointer_v<std::decay_t<F>>>>
    Callback(const void* target, F&& f) : target_(target), kind_(&typeid(std::decay_t<F>)) {
        fn_ = std::forward<F>(f);
    }

    void operator()(Args... a) const {
        if (fn_) fn_(std::forward<Args>(a)...);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    const void* Target() const { return target_; }

    friend bool operator==(const Callback& a, const Callback& b) {
        if (a.target_ != b.target_) return false;
        if (a.kind_ == nullptr || b.kind_ == nullptr) return a.kind_ == b.kind_;
        return *a.kind_ == *b.kind_ && a.key_ == b.key_;
    }

private:
    const void* target_ = nullptr;
    const std::type_info* kind_ = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> key_{};
    std::function<void(Args...)> fn_;
};

template <class... Args>
class CallbackList {
public:
    using Entry = Callback<Args...>;

    void Add(Entry cb) {
        auto next = std::make_shared<std::vector<Entry>>(list_ ? *list_ : std::vector<Entry>{});
        next->push_back(std::move(cb));
        list_ = std::move(next);
    }

    // Removes the last entry equal to `cb`. Returns whether one was removed.
    bool Remove(const Entry& cb) {
        if (!list_) return false;
        for (auto i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == cb) {
                auto next = std::make_shared<std::vector<Entry>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                if (next->empty()) next.reset();
                list_ = std::move(next);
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

    // Calls every entry over a snapshot of the list. Does nothing when empty.
    void Invoke(Args... a) const {
        std::shared_ptr<const std::vector<Entry>> snapshot = list_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) e(a...);
    }
    void operator()(Args... a) const { Invoke(a...); }

    bool Empty() const { return !list_ || list_->empty(); }
    explicit operator bool() const { return !Empty(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }
    void Clear() { list_.reset(); }

private:
    std::shared_ptr<const std::vector<Entry>> list_;
};

using Action = CallbackList<>;

}  // namespace platform
