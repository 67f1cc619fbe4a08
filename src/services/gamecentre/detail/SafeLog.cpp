/*
 * Masks request data in two ways: by field name in form bodies and by known value in free text. It
 * also judges from scheme and host alone whether an address may serve as API base. The functions
 * share no state and mask copies, so the request's own fields stay unchanged.
 */
#include "services/gamecentre/detail/SafeLog.h"

#include <algorithm>
#include <cctype>

namespace gamecentre_detail {
namespace {

// Shorter texts are not masked: they would blank out ordinary words of the line.
constexpr std::size_t kMinSecretLength = 4;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool SecretName(const std::string& name) {
    const std::string lower = Lower(name);
    // "hash" must be the whole name, while the words below match anywhere: "userToken" is masked,
    // "hashtag" is not.
    if (lower == "hash") return true;
    for (const char* word : {"key", "token", "secret", "password"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains `what` cannot
    // loop forever.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.a.b.c, each part a decimal number up to 255.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    std::size_t start = 0;
    // With `<=`, a trailing dot as in "127.0.0." yields one more, empty part and is refused.
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string part = host.substr(start, dot - start);
        // The length and digit checks come first so that stoi can neither throw nor overflow.
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(part) > 255)
            return false;
        ++parts;
        start = dot + 1;
        if (dot == host.size()) break;
    }
    // Short forms are refused: "127.1" has only two parts.
    return parts == 4;
}

}  // namespace

std::string MaskedBody(const platform::Url::Fields& fields) {
    platform::Url::Fields shown = fields;
    for (auto& [name, value] : shown)
        if (SecretName(name)) value = "***";
    std::string body = platform::Url::FormEncode(shown);
    ReplaceAll(body, platform::Url::Escape("***"), "***");
    return body;
}

std::string Scrub(std::string text, const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
        if (secret.size() < kMinSecretLength) continue;
        ReplaceAll(text, secret, "***");
        ReplaceAll(text, platform::Url::Escape(secret), "***");
    }
    return text;
}

bool IsAllowedApiBase(const std::string& url) {
    const std::size_t sep = url.find("://");
    if (sep == std::string::npos) return false;
    const std::string scheme = Lower(url.substr(0, sep));
    // Without a path, find_first_of gives npos and substr cuts the oversized count at the end of
    // the text.
    std::string authority = url.substr(sep + 3, url.find_first_of("/?#", sep + 3) - (sep + 3));
    if (const std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string host;
    if (!authority.empty() && authority.front() == '[') {
        // The brackets stay, so "[::1]:8080" becomes "[::1]". Without a closing bracket, npos + 1
        // is 0 and the host ends up empty.
        host = authority.substr(0, authority.find(']') + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    host = Lower(host);
    if (host.empty()) return false;
    if (scheme == "https") return true;
    return scheme == "http" && IsLoopbackHost(host);
}

}  // namespace gamecentre_detail
