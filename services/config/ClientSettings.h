#pragma once
// Settings that ship with the client in a JSON file beside it: service addresses, identities
// and every secret the build used to carry in code. The file is read once at start; values are
// read by flat dotted key ("sns.appSecret"). A missing key reads as the fallback, never as a
// built-in secret; a value of the wrong type reads as the fallback too, with a warning naming the
// key and the value used (never the value found, which may be a secret). The file is parsed
// with the depth bound of engine::ParseJson.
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
    // The settings installed beside the program: <program folder>/../share/gamehall/settings/
    // client.json (the runner's --settings overrides it).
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
