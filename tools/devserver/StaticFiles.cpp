/*
 * Turns an address path into a file on disk and picks a content type from a file's extension. The
 * path is first checked as text, segment by segment, and the disk is touched only after every
 * segment has passed. The joined path is then resolved, links included, and compared with the
 * resolved root, so the decision rests on where the file really is. A refusal is an empty optional
 * that carries no reason.
 */
#include "devserver/StaticFiles.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace devserver {

std::optional<std::filesystem::path> StaticFile(const std::filesystem::path& root, std::string_view urlPath) {
    namespace fs = std::filesystem;
    if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
    std::string_view rest = urlPath.substr(1);
    if (rest.empty()) rest = "pushrun.html";
    if (rest.find('\\') != std::string_view::npos || rest.find('\0') != std::string_view::npos)
        return std::nullopt;
    fs::path relative;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        // Without a further slash, substr takes the whole rest, so "js/app.js" gives "js" and then
        // "app.js".
        const std::string_view segment = rest.substr(0, slash);
        // Empty segments ("a//b"), "." and "..", and hidden names are not served.
        if (segment.empty() || segment.front() == '.') return std::nullopt;
        relative /= std::string(segment);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
        if (rest.empty()) return std::nullopt;  // a folder ("a/")
    }
    std::error_code ec;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    // canonical fails on a missing file, and the error_code form turns that into nullopt instead
    // of an exception.
    const fs::path real = fs::canonical(realRoot / relative, ec);
    if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
    // Links inside the folder may not lead out of it.
    const auto [rootEnd, _] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    // The comparison goes by path component, not by character: with the root /srv/web, /srv/web2/a
    // differs at "web2" and is refused.
    if (rootEnd != realRoot.end()) return std::nullopt;
    return real;
}

std::string StaticContentType(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> kTypes = {{".html", "text/html; charset=utf-8"},
                                                              {".js", "text/javascript; charset=utf-8"},
                                                              {".wasm", "application/wasm"},
                                                              {".data", "application/octet-stream"},
                                                              {".json", "application/json; charset=utf-8"},
                                                              {".png", "image/png"},
                                                              {".css", "text/css; charset=utf-8"},
                                                              {".txt", "text/plain; charset=utf-8"},
                                                              {".ico", "image/x-icon"}};
    // The lookup is case-sensitive, so "a.PNG" gets the general binary type.
    const auto it = kTypes.find(file.extension().string());
    return it == kTypes.end() ? "application/octet-stream" : it->second;
}

}  // namespace devserver
