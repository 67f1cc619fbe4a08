#pragma once
// What the plugin may write to the log about its requests, and which API addresses it talks to.
#include <string>
#include <vector>

#include "platform/net/Url.h"

namespace gamecentre_detail {

// The form body as sent, except that the signature ("hash") and every field whose name speaks
// of a key, token, secret or password read "***".
std::string MaskedBody(const platform::Url::Fields& fields);

// `text` with every occurrence of each secret (as it stands and URL-escaped) replaced by "***".
// Secrets shorter than four characters are skipped.
std::string Scrub(std::string text, const std::vector<std::string>& secrets);

// Whether the plugin may use `url` as its API base: https with a host, or plain http to a
// loopback host (localhost, 127.0.0.0/8, [::1]).
bool IsAllowedApiBase(const std::string& url);

}  // namespace gamecentre_detail
