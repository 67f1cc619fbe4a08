/*
 * Gives every object, copies included, its own id from an atomic counter, and keeps one current
 * clone context per thread.
 */
#include "platform/engine/Object.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++) {}
Object::Object(const Object& other)
    : std::enable_shared_from_this<Object>(), name_(other.name_), id_(g_nextId++) {}

CloneContext*& CloneContext::Current() {
    static thread_local CloneContext* current = nullptr;
    return current;
}

}  // namespace platform
