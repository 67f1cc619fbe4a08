/*
 * Turns a byte sequence into its MD5 digest as text, two lower-case hexadecimal digits per digest
 * byte with the high half first, so 0x0F becomes "0f".
 */
#include "platform/text/Hash.h"

#include <openssl/evp.h>

namespace platform::Hash {

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

}  // namespace platform::Hash
