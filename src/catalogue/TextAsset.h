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

    std::string name;  // the resource path

    bool empty() const { return name.empty(); }
    const std::string& text() const;
    // Whether the resource exists (without a log line).
    bool Exists() const;

    friend bool operator==(const TextAsset& a, const TextAsset& b) { return a.name == b.name; }
};
