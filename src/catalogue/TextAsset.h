#pragma once
// TextAsset: a text resource named by its resource path ("Points/Graph/heart"). The text is read
// on first use and kept for the run, shared by every copy that names the same path; a resource
// that is missing reads as empty text after one error line naming it (once per run).
#include <memory>
#include <string>

class TextAsset {
public:
    TextAsset() = default;
    explicit TextAsset(std::string path) : name(std::move(path)) {}

    // A text held in memory under a name of its own; no resource is read for it (level tables
    // that tools and tests put together).
    static TextAsset FromText(std::string name, std::string text) {
        TextAsset asset(std::move(name));
        asset.held_ = std::make_shared<const std::string>(std::move(text));
        return asset;
    }

    std::string name;  // the resource path

    bool empty() const { return name.empty(); }
    const std::string& text() const;
    // Whether the resource exists (without a log line).
    bool Exists() const;

    friend bool operator==(const TextAsset& a, const TextAsset& b) { return a.name == b.name; }

private:
    std::shared_ptr<const std::string> held_;  // the text of FromText
};
