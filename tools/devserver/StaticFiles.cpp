/*
 * Turns a request path into the bytes of a file inside one folder and fills in the answer with its
 * type, caching and compression headers. ServeStaticFile drives it: StaticFile resolves the path
 * on disk, IsPageFile refuses other kinds of file, AcceptsEncoding chooses among the packed
 * copies, and ReadBytes loads the chosen one. The tag is hashed from those bytes, so even a 304
 * costs a full read. Nothing is remembered between requests.
 */
#include "devserver/StaticFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "platform/text/Hash.h"

namespace devserver {

namespace {

// The kinds of file a page is made of. The folder served is usually the browser build's own build
// folder, which also holds the build's cache, makefiles and compile commands (paths of the machine
// that built it): those are never served.
bool IsPageFile(std::string_view name) {
    // Each suffix is tried once, .br before .gz: "a.js.gz" is judged as "a.js", but "a.js.br.gz"
    // keeps its ".br" and is refused.
    for (std::string_view packed : {".br", ".gz"})
        if (name.size() > packed.size() && name.substr(name.size() - packed.size()) == packed)
            name.remove_suffix(packed.size());
    const std::size_t dot = name.rfind('.');
    // A name without a dot, such as "Makefile", is refused.
    if (dot == std::string_view::npos) return false;
    const std::string_view ext = name.substr(dot);
    // The comparison is exact, so "A.PNG" is refused. A kind that has a content type in kTypes but
    // is not listed here, such as .json, is refused as well.
    for (std::string_view kind :
         {".html", ".js", ".wasm", ".data", ".png", ".ico", ".css", ".webmanifest", ".ttf", ".ttc"})
        if (ext == kind) return true;
    return false;
}

}  // namespace

std::optional<std::filesystem::path> StaticFile(const std::filesystem::path& root, std::string_view urlPath) {
    namespace fs = std::filesystem;
    if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
    std::string_view rest = urlPath.substr(1);
    if (rest.empty()) rest = "pushrun.html";
    // A backslash is a separator on some systems, and a NUL would end the name early in a system
    // call, so the file opened could differ from the one checked.
    if (rest.find('\\') != std::string_view::npos || rest.find('\0') != std::string_view::npos)
        return std::nullopt;
    fs::path relative;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view segment = rest.substr(0, slash);
        // Empty segments ("a//b"), "." and "..", and hidden names are not served.
        if (segment.empty() || segment.front() == '.') return std::nullopt;
        // A segment holds no slash, so it is never an absolute path, which would replace what
        // `relative` holds instead of extending it.
        relative /= std::string(segment);
        // Must come before the next step: npos + 1 wraps to 0, nothing would be removed and the
        // loop would never end.
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
        if (rest.empty()) return std::nullopt;  // a folder ("a/")
    }
    std::error_code ec;
    const fs::path realRoot = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    // canonical resolves links and fails when the path does not exist, so a missing file ends here
    // too. Both sides have to be canonical for the comparison below to mean anything.
    const fs::path real = fs::canonical(realRoot / relative, ec);
    if (ec || !fs::is_regular_file(real, ec)) return std::nullopt;
    // Links inside the folder may not lead out of it.
    const auto [rootEnd, _] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    // The paths are compared by component, not by character: with the root "/srv/web", the file
    // "/srv/web2/a.js" differs at "web2" and is refused, though the root's text is a prefix of it.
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
                                                              {".ico", "image/x-icon"},
                                                              {".webmanifest", "application/manifest+json"},
                                                              {".ttf", "font/ttf"},
                                                              {".ttc", "font/collection"}};
    // Only the last extension counts, dot included, so "a.js.gz" asked for by its own name gets
    // the fallback type.
    const auto it = kTypes.find(file.extension().string());
    return it == kTypes.end() ? "application/octet-stream" : it->second;
}

namespace {

// The result is a view into `text` and lives no longer than the characters behind it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The casts matter: tolower is undefined for a negative char, which a byte above 127 can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Calls `fn` with each comma-separated item of a header value, trimmed.
template <typename Fn>
void ForEachItem(std::string_view value, Fn fn) {
    while (true) {
        const std::size_t comma = value.find(',');
        const std::string_view item = Trim(value.substr(0, comma));
        // Empty items are skipped: "br, ,gzip" yields "br" and "gzip", and an empty header yields
        // nothing.
        if (!item.empty()) fn(item);
        if (comma == std::string_view::npos) return;
        value.remove_prefix(comma + 1);
    }
}

// An empty file gives an empty string, not nullopt, so callers can tell it from one that would not
// open.
std::optional<std::string> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace

bool AcceptsEncoding(std::string_view acceptEncoding, std::string_view coding) {
    // The coding's own entry decides; without one, a "*" entry does. q=0 (or 0.0...) refuses.
    std::optional<bool> named, any;
    ForEachItem(acceptEncoding, [&](std::string_view item) {
        const std::size_t semi = item.find(';');
        const std::string_view name = Trim(item.substr(0, semi));
        bool zero = false;
        if (semi != std::string_view::npos) {
            const std::string_view params = item.substr(semi + 1);
            if (const std::size_t q = params.find("q="); q != std::string_view::npos) {
                const std::string_view value = Trim(params.substr(q + 2));
                // Only zeros and dots mean a refusal: "0" and "0.000" refuse, "0.5" does not. An
                // empty value refuses too. Other weights are not ranked.
                zero = value.empty() || value.find_first_not_of("0.") == std::string_view::npos;
            }
        }
        if (EqualsIgnoreCase(name, coding)) named = !zero;
        else if (name == "*") any = !zero;
    });
    // Two optionals keep "not mentioned" apart from "refused": for "gzip;q=0, *", gzip has named =
    // false and is refused, while br has only any = true and is taken. An absent header gives
    // false.
    return named.value_or(any.value_or(false));
}

void ServeStaticFile(const std::filesystem::path& root, const HttpRequest& req, HttpResponse& res) {
    namespace fs = std::filesystem;
    auto notFound = [&] {
        res.status = 404;
        res.contentType = "application/json; charset=utf-8";
        res.body = "{\"code\":404,\"success\":false,\"msg\":\"not found\"}";
    };
    const auto file = StaticFile(root, req.path);
    // `file` is the resolved path, so a link is judged by the name of its target, not by its own.
    if (!file || !IsPageFile(file->filename().string())) return notFound();
    std::error_code ec;
    // If the time cannot be read, `ec` stays set and the loop below passes over every packed copy.
    const auto fileTime = fs::last_write_time(*file, ec);
    const std::string accepts = req.Header("Accept-Encoding");
    std::optional<std::string> bytes;
    std::string coding;
    // This order is the preference: br wins whenever the client takes both.
    for (const char* candidate : {"br", "gzip"}) {
        if (!AcceptsEncoding(accepts, candidate)) continue;
        const fs::path packed = file->string() + (std::string(candidate) == "br" ? ".br" : ".gz");
        std::error_code packedEc;
        // A copy older than the file is left from an earlier build: never sent for it.
        if (!fs::is_regular_file(packed, packedEc) || ec || fs::last_write_time(packed, packedEc) < fileTime ||
            packedEc)
            continue;
        // The copy must lie inside the folder as the file does (it may be a link).
        const auto real = StaticFile(root, req.path + (std::string(candidate) == "br" ? ".br" : ".gz"));
        if (!real) continue;
        // `coding` is set only together with the bytes, so the Content-Encoding sent always fits
        // the body. An unreadable copy leads on to the next coding, then to the plain file.
        if ((bytes = ReadBytes(*real))) {
            coding = candidate;
            break;
        }
    }
    if (!bytes) bytes = ReadBytes(*file);
    if (!bytes) return notFound();

    // The br, gzip and plain forms hash differently, so each has its own tag. The quotes are part
    // of the tag's syntax.
    const std::string etag = "\"" + platform::Hash::Md5Hex(*bytes).substr(0, 20) + "\"";
    // Added before the match is tested, so that a 304 carries these three fields as well.
    res.headers.emplace_back("ETag", etag);
    res.headers.emplace_back("Cache-Control", "no-cache");
    res.headers.emplace_back("Vary", "Accept-Encoding");
    res.contentType = StaticContentType(*file);
    bool matched = false;
    ForEachItem(req.Header("If-None-Match"), [&](std::string_view tag) {
        // If-None-Match compares weakly: a tag that came back marked W/ still matches.
        if (tag.rfind("W/", 0) == 0) tag.remove_prefix(2);
        matched = matched || tag == etag || tag == "*";
    });
    if (matched) {
        res.status = 304;
        res.body.clear();
        return;
    }
    if (!coding.empty()) res.headers.emplace_back("Content-Encoding", coding);
    res.status = 200;
    res.body = std::move(*bytes);
}

}  // namespace devserver
