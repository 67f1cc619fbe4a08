#pragma once
// Static files of one folder (the browser build, `--web DIR`): the address path is mapped into the
// folder and nothing outside it is ever served, neither through ".." nor through a link that
// points out of it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

// The file that the (percent-decoded) address path `urlPath` names inside `root`, or nullopt when
// it names none: a "." or ".." segment, a backslash or NUL, a hidden name (".git"), a folder, a
// missing file, or a file whose real place is outside `root`. "/" names "pushrun.html".
std::optional<std::filesystem::path> StaticFile(const std::filesystem::path& root, std::string_view urlPath);

// The content type of a file by its name ("application/wasm" for .wasm, which browsers need to
// compile the module while it downloads).
std::string StaticContentType(const std::filesystem::path& file);

}  // namespace devserver
