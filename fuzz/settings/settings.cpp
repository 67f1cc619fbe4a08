// The settings store read from a file of any content: it never breaks, it keeps exactly the
// integers and texts of a JSON object, anything else goes aside whole, and what it writes reads back
// as the same store without a warning.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {
fs::path folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    folder = fs::temp_directory_path() / ("pushrun-fuzz-settings-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
    const std::string path = (folder / "settings.json").string();
    const std::string text(fuzz::Text(data, size));
    fuzz::Check(platform::Files::WriteAllText(path, text), "the input could not be written");

    platform::LogCapture log;
    platform::PlayerPrefsStore store(path);
    const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    const bool object = !parsed.is_discarded() && parsed.is_object();
    if (!object) {
        // Refused whole: the file is kept aside unchanged, the store is empty.
        fuzz::Check(!platform::Files::Exists(path), "a refused settings file was left in place");
        bool kept = false;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.path().filename().string().rfind("settings.json.corrupt-", 0) == 0)
                kept = platform::Files::ReadAllText(e.path().string()) == text;
        fuzz::Check(kept, "a refused settings file was not kept aside whole");
    } else {
        for (const auto& [key, value] : parsed.items()) {
            const bool fitsInt =
                value.is_number_integer() && !value.is_number_unsigned()
                    ? value.get<long long>() >= INT32_MIN && value.get<long long>() <= INT32_MAX
                    : value.is_number_unsigned() && value.get<unsigned long long>() <= INT32_MAX;
            if (fitsInt)
                fuzz::Check(store.GetInt(key, 0) == value.get<long long>(),
                            "an integer setting was not kept");
            else if (value.is_string())
                fuzz::Check(store.HasKey(key) && store.GetString(key, "") == value.get<std::string>(),
                            "a text setting was not kept");
            else
                fuzz::Check(!store.HasKey(key), "a setting that is neither an integer nor a text was kept");
        }
    }

    // Whatever was read writes back and reads again as the same store, quietly.
    store.SetString("fuzz-written", "x");
    fuzz::Check(store.Save(), "the store could not be written");
    platform::LogCapture again;
    platform::PlayerPrefsStore reread(path);
    fuzz::Check(fuzz::Problems(again) == 0, "a written settings file reads with warnings");
    fuzz::Check(reread.GetString("fuzz-written") == "x", "a written setting did not read back");
    if (object)
        for (const auto& [key, value] : parsed.items())
            fuzz::Check(store.HasKey(key) == reread.HasKey(key) &&
                            store.GetInt(key, -7) == reread.GetInt(key, -7) &&
                            store.GetString(key, "?") == reread.GetString(key, "?"),
                        "a written settings file reads back differently");
    return 0;
}
