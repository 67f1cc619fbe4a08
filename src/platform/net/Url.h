#pragma once
// URL escaping and form-encoded bodies.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::Url {

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - _ . ~ (a blank becomes
// "%20", "&" becomes "%26"); UTF-8 text is escaped byte by byte in upper-case hex.
std::string Escape(std::string_view text);
// Reverses Escape; "+" reads as a blank, as in form bodies. A broken escape is kept as it stands.
std::string Unescape(std::string_view text);

using Fields = std::vector<std::pair<std::string, std::string>>;
// "name=value&name=value" in the given order; values are escaped, names written unchanged.
std::string FormEncode(const Fields& fields);

}  // namespace platform::Url
