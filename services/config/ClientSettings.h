#pragma once
// Settings that ship with the client in a JSON file beside it (content/settings/client.json in
// the source tree): service addresses, identities and every secret the build used to carry in
// code. The file is read once at start; values are read by flat dotted key ("sns.appSecret").
// A missing key reads as the fallback, never as a built-in secret.
#include <string>
#include <string_view>

namespace services {

class ClientSettings {
public:
    // Loads a JSON object from the file, replacing what was loaded before. False (and an error
    // log naming the file, never its content) when it cannot be read or parsed.
    static bool Load(const std::string& path);
    static bool LoadFromText(std::string_view jsonText);
    // Loads DefaultPath() unless something was loaded already.
    static bool EnsureLoaded();
    // The settings file of this build (compiled in; the runner may override it).
    static std::string DefaultPath();

    static bool Has(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static int GetInt(std::string_view key, int fallback = 0);
    static bool GetBool(std::string_view key, bool fallback = false);
    // Overrides one value in memory (tests, the runner's options).
    static void Set(std::string_view key, std::string_view value);

    static const std::string& LoadedPath();
    static void Reset();
};

}  // namespace services
