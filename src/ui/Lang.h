#pragma once
// Lang: the localisation lookup. Made on first use, it reads the language file "Lang/<code>" for
// the application's language code and the display names "Lang/name/<code>" (or "Lang/name/en"),
// and then turns text keys into texts of that language for the rest of the run.
//
// Damaged data never empties a screen: a missing or unreadable language file is one warning and
// every key reads as itself; a duplicate key is one warning and the first entry is kept.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"

namespace VantoGames::i18n {

struct LocalizationItem {
    std::string key;
    std::string value;
};

struct LocalizationData {
    std::string fontPath;
    std::vector<LocalizationItem> items;
};

struct LangNames {
    std::vector<std::string> names;
};

class Lang {
public:
    static Lang& Instance();
    // Forgets the instance, so the next use reads the files again (tests, language changes).
    static void Reset();

    const std::string& Language() const { return _language; }
    const LangNames& GetLangNames() const { return _langNames; }
    // The text for `key`, or `key` itself when the language has no entry for it.
    std::string translate(const std::string& key) const;
    bool Has(const std::string& key) const { return localizedText.count(key) > 0; }

    // The font named by the language file, or none.
    std::shared_ptr<platform::Font> Font;

    // Reads a language file's text; false when it is not a language file (the reason in `problem`).
    static bool Parse(const std::string& text, LocalizationData& out, std::string& problem);

private:
    void init();

    std::map<std::string, std::string> localizedText;
    LangNames _langNames;
    std::string _language;
    static inline std::unique_ptr<Lang> _instance;
};

}  // namespace VantoGames::i18n
