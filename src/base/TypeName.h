#pragma once
// Readable type names for naming scene objects after the component type they carry.
//
// The qualified form joins namespaces with dots, as the system's own names read
// ("Tarvel2.Clock.ClockManager", "OptimizeUpdate"); the short form is the last part of it
// without namespaces ("ClockManager").
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace typename_detail {

inline std::string Demangled(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}

// "A::B::C<x::y>" -> "A.B.C<x.y>".
inline std::string Dotted(std::string name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

// The part after the last namespace dot outside template arguments.
inline std::string ShortOf(const std::string& dotted) {
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < dotted.size(); ++i) {
        const char c = dotted[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (c == '.' && depth == 0)
            start = i + 1;
    }
    return dotted.substr(start);
}

}  // namespace typename_detail

template <class T>
std::string QualifiedTypeName() {
    return typename_detail::Dotted(typename_detail::Demangled(typeid(T)));
}

template <class T>
std::string ShortTypeName() {
    return typename_detail::ShortOf(QualifiedTypeName<T>());
}
