/*
 * Words the warnings for failed template and child lookups, turning compiler type names into
 * readable ones.
 */
#include "platform/engine/Templates.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/Log.h"

namespace platform::detail {

std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // A name that cannot be demangled is logged in its raw form.
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void LogMissingComponent(std::string_view where, std::string_view path, const std::type_info& type) {
    Log::Warning("no {} on the object at '{}' ({})", ReadableTypeName(type), path, where);
}

void LogMissingChild(std::string_view owner, std::string_view path) {
    Log::Warning("no child at '{}' below '{}'", path, owner);
}

}  // namespace platform::detail
