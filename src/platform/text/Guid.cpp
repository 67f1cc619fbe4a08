#include "platform/text/Guid.h"

#ifndef __EMSCRIPTEN__
#include <openssl/rand.h>
#endif

#include <random>

namespace platform::Guid {

std::string NewHex() {
    unsigned char b[16];
#ifdef __EMSCRIPTEN__
    // The browser's random source (crypto.getRandomValues).
    if (true) {
#else
    if (RAND_bytes(b, sizeof b) != 1) {
#endif
        std::random_device device;
        for (unsigned char& c : b) c = static_cast<unsigned char>(device());
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (const unsigned char c : b) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

}  // namespace platform::Guid
