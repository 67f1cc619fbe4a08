// What both HTTP back ends share: the request forms over `Start` and the header lookup.
#include <algorithm>
#include <cctype>

#include "platform/engine/Engine.h"
#include "platform/net/Http.h"

namespace platform {

bool HasHeader(const HttpHeaders& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) {
        // Comparing sizes first is what keeps std::equal in bounds, since it takes no end for
        // `name`; "content-type" and "Content-Type" are both 12 long and go on to the letter
        // check.
        return h.first.size() == name.size() &&
               std::equal(h.first.begin(), h.first.end(), name.begin(), [](char a, char b) {
                   // std::tolower is undefined for negative values other than EOF, which a plain
                   // char above 0x7f can be.
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    });
}

Http& Http::Instance() {
    return Engine::Current().Service<Http>();
}

std::shared_ptr<HttpRequest> Http::Get(std::string url, HttpCallback done, HttpHeaders headers,
                                       HttpOptions options) {
    // Start takes the headers before the callback, the reverse of Get; the empty braces are the
    // body.
    return Start("GET", std::move(url), {}, std::move(headers), std::move(done), options);
}

std::shared_ptr<HttpRequest> Http::Post(std::string url, std::string body, HttpHeaders headers,
                                        HttpCallback done, HttpOptions options) {
    return Start("POST", std::move(url), std::move(body), std::move(headers), std::move(done), options);
}

std::shared_ptr<HttpRequest> Http::PostForm(std::string url, const Url::Fields& fields, HttpHeaders headers,
                                            HttpCallback done, HttpOptions options) {
    // Only values are escaped, so a field q with "a b&c" gives "q=a%20b%26c"; names must already
    // be fit for a form body.
    return Post(std::move(url), Url::FormEncode(fields), std::move(headers), std::move(done), options);
}

}  // namespace platform
