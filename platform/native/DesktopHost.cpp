/*
 * Answers native commands on a desktop with scripted rules, taken from a settings file and
 * followed by built-in defaults. The constructor installs defaults with no account, so logins fail
 * until LoadSettings succeeds with one. LoadSettings checks the file, loads it into a separate
 * host, and then replaces the current rules and adds the defaults again.
 */
#include "platform/native/DesktopHost.h"

#include <fstream>

#include "platform/codec/JsonLimits.h"

namespace engine {

using nlohmann::ordered_json;

DesktopHost::DesktopHost() {
    SetLocation({true, 30.27f, 120.15f, 2.0});
    AddDefaults(nullptr);
}

bool DesktopHost::LoadSettings(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    // The comma expression stores the reason in error and returns false.
    if (!in) return error = "cannot open " + path, false;
    // One byte more than the limit is read, which is enough to detect a file that is too large
    // without reading all of it.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) return error = path + " is over " + std::to_string(kMaxScriptBytes) + " bytes", false;
    const ordered_json j = ParseJson<ordered_json>(text);
    if (!j.is_object()) return error = path + " is not a JSON object", false;
    const ordered_json* account = nullptr;
    if (j.contains("account")) {
        account = &j["account"];
        if (!account->is_object()) return error = "\"account\" is not an object", false;
    }
    // The file's rules first, then the defaults behind them.
    ScriptedHost fresh;
    fresh.SetLocation({true, 30.27f, 120.15f, 2.0});
    if (!fresh.LoadJsonText(text, error)) return false;
    // The current rules are replaced after the script has loaded, so a file that LoadJsonText
    // refuses leaves the previous ones in place.
    static_cast<ScriptedHost&>(*this) = fresh;
    AddDefaults(account);
    return true;
}

void DesktopHost::AddDefaults(const ordered_json* account) {
    for (const char* cmd : kLoginCommands) {
        Answer a;
        a.delay = kLoginDelay;
        if (account) {
            a.message = ordered_json{{"cmd", "login_success_ret"}};
            // Copies each account member into the success message beside "cmd", so extra members
            // in the file reach the receiver too.
            for (auto it = account->begin(); it != account->end(); ++it) a.message[it.key()] = it.value();
        } else {
            a.message = ordered_json{{"cmd", "login_failed_ret"}, {"msg", "no account is set up on this desktop"}};
        }
        On(cmd, Rule{nlohmann::json::object(), {a}});
    }
    On("logoutAccount", Rule{nlohmann::json::object(), {Answer{{{"cmd", "login_out_ret"}}, 0.3, {}}}});
    On("pay", Rule{nlohmann::json::object(), {Answer{{{"cmd", "native_pay_success"}}, kPayDelay, {}}}});
    On("checkUserIsBindMobile",
       Rule{nlohmann::json::object(), {Answer{{{"cmd", "native_isbind_phone_success"}}, 1.0, {}}}});
    On("bindByVerifyCode", Rule{nlohmann::json::object(), {Answer{{{"cmd", "native_bind_phone_success"}}, 1.0, {}}}});
}

}  // namespace engine
