/*
 * Builds the identity message in two passes: the JSON file fills the fields, then non-empty
 * environment variables overwrite them, so the order of the passes gives the environment its
 * priority. A file that cannot be opened is passed over without a log line. Uid texts from both
 * sources go through the same conversion.
 */
#include "services/gamecentre/detail/Identity.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/engine/Log.h"

namespace gamecentre_detail {
namespace {

// A whole decimal number with an optional minus sign that fits 64 bits.
bool ParseInt64(const std::string& text, long long& out) {
    // The longest 64-bit value, "-9223372036854775808", has 20 characters.
    if (text.empty() || text.size() > 20) return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    // Digits are checked here because strtoll would also accept leading spaces and a plus sign.
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    // strtoll never clears errno, so an old ERANGE would look like an overflow.
    // "9223372036854775808" passes the checks above and is refused only through ERANGE.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

platform::JsonValue UidValue(const std::string& text) {
    long long value = 0;
    if (ParseInt64(text, value)) return value;
    return text;
}

}  // namespace

platform::JsonValue LoadIdentityMessage(const std::string& dataDir) {
    platform::JsonValue message = platform::JsonValue::object();
    const std::string path = dataDir + "/" + kIdentityFile;
    if (std::ifstream in(path, std::ios::binary); in) {
        std::ostringstream text;
        text << in.rdbuf();
        const auto file = platform::Json::Parse(text.str());
        if (!file || !file->is_object()) {
            platform::Log::Error("game centre: {} is not a JSON object; its identity is not used", path);
        } else {
            if (const auto it = file->find("token"); it != file->end()) {
                if (it->is_string())
                    message["token"] = *it;
                else
                    platform::Log::Error("game centre: \"token\" in {} is not a text; not used", path);
            }
            if (const auto it = file->find("uid"); it != file->end()) {
                if (it->is_string())
                    message["uid"] = UidValue(it->get<std::string>());
                else if (!it->is_null())
                    message["uid"] = *it;
            }
        }
    }
    // An empty variable counts as not set and leaves the file's value in place.
    if (const char* token = std::getenv(kTokenVariable); token && *token) message["token"] = token;
    if (const char* uid = std::getenv(kUidVariable); uid && *uid) message["uid"] = UidValue(uid);
    return message;
}

}  // namespace gamecentre_detail
