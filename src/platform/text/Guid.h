#pragma once
#include <string>

namespace platform::Guid {

// A new random (version 4) GUID as 32 lower-case hexadecimal digits without separators. Drawn from
// the system's secure source, never from the game's seeded random source.
std::string NewHex();

}  // namespace platform::Guid
