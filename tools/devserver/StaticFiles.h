#pragma once
// Static files of one folder (the browser build, `--web DIR`): the address path is mapped into the
// folder and nothing outside it is ever served, neither through ".." nor through a link that
// points out of it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "devserver/HttpServer.h"

namespace devserver {

// The file that the (percent-decoded) address path `urlPath` names inside `root`, or nullopt when
// it names none: a "." or ".." segment, a backslash or NUL, a hidden name (".git"), a folder, a
// missing file, or a file whose real place is outside `root`. "/" names "pushrun.html".
std::optional<std::filesystem::path> StaticFile(const std::filesystem::path& root, std::string_view urlPath);

// The content type of a file by its name ("application/wasm" for .wasm, which browsers need to
// compile the module while it downloads).
std::string StaticContentType(const std::filesystem::path& file);

// Answers a GET of the file `urlPath` names inside `root` (404 when StaticFile finds none, or when
// it is not one of a page's kinds of file: .html, .js, .wasm, .data, .png, .ico, .css,
// .webmanifest, .ttf, .ttc, or their ".br" / ".gz" copies; the folder is usually the browser
// build's build folder, whose cache, makefiles and compile commands are not served):
//   - with its copy compressed at build time ("NAME.br", then "NAME.gz") when the request's
//     Accept-Encoding takes that coding and the copy is not older than the file, marked with
//     Content-Encoding; every answer says Vary: Accept-Encoding;
//   - with an ETag made from the bytes sent and Cache-Control: no-cache, so that the browser keeps
//     the file and asks again each visit; a request whose If-None-Match names that tag gets a 304
//     without a body.
void ServeStaticFile(const std::filesystem::path& root, const HttpRequest& req, HttpResponse& res);

// Whether an Accept-Encoding value takes `coding` ("br", "gzip"): named, or "*", without q=0.
bool AcceptsEncoding(std::string_view acceptEncoding, std::string_view coding);

}  // namespace devserver
