/*
 * Plays the native side from prepared answers. Receive parses and records a command, picks one
 * list of answers for it and passes that list to NativeLayer, which delivers them in later pumps,
 * so the receiver is not re-entered from within the command. LoadFile reads a bounded text and
 * hands it to LoadJsonText, which builds a changed copy of the host and swaps it in only when the
 * whole script has been read.
 */
#include "platform/native/ScriptedHost.h"

#include <fstream>
#include <iterator>

#include "platform/codec/JsonLimits.h"
#include "platform/core/Debug.h"
#include "platform/native/NativeLayer.h"

namespace engine {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Tests only the fields the rule names: an empty match accepts every command, and extra command
// fields are ignored. The value is converted to plain json first, so key order inside nested
// objects does not matter: {"a":1,"b":2} equals {"b":2,"a":1}.
bool Matches(const json& match, const ordered_json& command) {
    for (auto it = match.begin(); it != match.end(); ++it) {
        auto f = command.find(it.key());
        if (f == command.end() || json(*f) != it.value()) return false;
    }
    return true;
}

void Send(const std::vector<ScriptedHost::Answer>& answers) {
    for (const auto& a : answers) NativeLayer::SendToClient(a.raw.empty() ? a.message.dump() : a.raw, a.delay);
}

// Reads one answer ({"reply" | "raw", "delay"}); false with the reason when it is malformed.
bool ReadAnswer(const ordered_json& j, ScriptedHost::Answer& out, std::string& error) {
    // The comma form used in these readers sets the reason and then yields false, so error is
    // filled on each refusal.
    if (!j.is_object()) return error = "an answer is not an object", false;
    // "reply" wins when both are present; "raw" is then not looked at.
    if (j.contains("reply")) {
        if (!j["reply"].is_object()) return error = "\"reply\" is not an object", false;
        out.message = j["reply"];
    } else if (j.contains("raw")) {
        // An empty raw text is refused because Send takes an empty raw to mean "use message".
        if (!j["raw"].is_string() || j["raw"].get<std::string>().empty())
            return error = "\"raw\" is not a text", false;
        out.raw = j["raw"].get<std::string>();
    } else {
        return error = "an answer has neither \"reply\" nor \"raw\"", false;
    }
    if (j.contains("delay")) {
        if (!j["delay"].is_number() || j["delay"].get<double>() < 0 || j["delay"].get<double>() > 3600)
            return error = "\"delay\" is not a number of seconds from 0 to 3600", false;
        out.delay = j["delay"].get<double>();
    }
    return true;
}

template <class T>
bool ReadField(const ordered_json& obj, const char* key, T& out, std::string& error) {
    // A missing key is a success that leaves out as it was, which is what lets a partial script
    // change only the members it names.
    if (!obj.contains(key)) return true;
    const auto& v = obj[key];
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return error = std::string("\"") + key + "\" is not true or false", false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return error = std::string("\"") + key + "\" is not a text", false;
    } else {
        if (!v.is_number()) return error = std::string("\"") + key + "\" is not a number", false;
    }
    out = v.get<T>();
    return true;
}

}  // namespace

void ScriptedHost::On(const std::string& cmd, Rule rule) { rules_[cmd].push_back(std::move(rule)); }

void ScriptedHost::Queue(const std::string& cmd, std::vector<Answer> answers) {
    // Each call adds one list, and each matching command uses up one list: after Queue("x", A) and
    // Queue("x", B) the first "x" gets A, the second B, and the third falls back to the rules.
    queued_[cmd].push_back(std::move(answers));
}

// Yields one entry per recorded command, "" for one without a cmd text, so indexes agree with
// commands().
std::vector<std::string> ScriptedHost::commandNames() const {
    std::vector<std::string> out;
    for (const auto& c : commands_)
        out.push_back(c.is_object() && c.contains("cmd") && c["cmd"].is_string() ? c["cmd"].get<std::string>() : "");
    return out;
}

void ScriptedHost::Receive(const std::string& command) {
    ordered_json parsed = ParseJson<ordered_json>(command);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("cmd") || !parsed["cmd"].is_string()) {
        Debug::LogWarning("native host: a command without a \"cmd\" text was ignored");
        // Kept as a JSON string, so that a malformed command still shows up in the record at its
        // place.
        commands_.push_back(command);
        return;
    }
    commands_.push_back(parsed);
    const std::string cmd = parsed["cmd"].get<std::string>();
    if (leaving_.count(cmd)) RecordLeave(command);
    if (auto q = queued_.find(cmd); q != queued_.end() && !q->second.empty()) {
        // The list is taken off the queue before it is sent. An empty list is used up too and
        // swallows the command, without trying the rules.
        auto answers = std::move(q->second.front());
        q->second.pop_front();
        Send(answers);
        return;
    }
    auto r = rules_.find(cmd);
    if (r == rules_.end()) return;
    // Rules are tried in the order they were added and the first match ends the search, so a rule
    // with an empty match hides those after it.
    for (const auto& rule : r->second) {
        if (!Matches(rule.match, parsed)) continue;
        Send(rule.answers);
        return;
    }
}

bool ScriptedHost::LoadJsonText(const std::string& text, std::string& error) {
    if (text.size() > kMaxScriptBytes) return error = "the script is over " + std::to_string(kMaxScriptBytes) + " bytes", false;
    const ordered_json j = ParseJson<ordered_json>(text);
    if (j.is_discarded() || !j.is_object()) return error = "the script is not a JSON object", false;

    // All changes go to this copy, so each early return below leaves the host untouched. It starts
    // with the current rules, queues and recorded commands, which therefore survive the load.
    ScriptedHost next = *this;
    if (j.contains("device")) {
        const auto& d = j["device"];
        if (!d.is_object()) return error = "\"device\" is not an object", false;
        if (!ReadField(d, "model", next.device_.model, error) ||
            !ReadField(d, "freeStorageBytes", next.device_.freeStorageBytes, error) ||
            !ReadField(d, "network", next.device_.networkReachable, error) ||
            !ReadField(d, "wifi", next.device_.wifi, error) ||
            !ReadField(d, "notifications", next.device_.notificationsEnabled, error) ||
            !ReadField(d, "location", next.device_.locationEnabled, error) ||
            !ReadField(d, "imageEffects", next.device_.supportsImageEffects, error) ||
            !ReadField(d, "hdr", next.device_.supportsHdr, error))
            return false;
    }
    if (j.contains("clipboard")) {
        std::string clip;
        if (!ReadField(j, "clipboard", clip, error)) return false;
        next.SetClipboard(clip);
    }
    if (j.contains("location")) {
        const auto& l = j["location"];
        if (!l.is_object()) return error = "\"location\" is not an object", false;
        if (!ReadField(l, "ok", next.location_.ok, error) || !ReadField(l, "latitude", next.location_.latitude, error) ||
            !ReadField(l, "longitude", next.location_.longitude, error) ||
            !ReadField(l, "delay", next.location_.delay, error))
            return false;
        // ReadField checks only the type, so the range is checked here; 0 and 3600 themselves are
        // accepted.
        if (next.location_.delay < 0 || next.location_.delay > 3600)
            return error = "\"location\".\"delay\" is not from 0 to 3600 s", false;
    }
    if (j.contains("leaving")) {
        if (!j["leaving"].is_array()) return error = "\"leaving\" is not a list", false;
        for (const auto& c : j["leaving"]) {
            if (!c.is_string()) return error = "\"leaving\" holds something that is not a text", false;
            next.MarkLeaving(c.get<std::string>());
        }
    }
    if (j.contains("answers")) {
        const auto& a = j["answers"];
        if (!a.is_object()) return error = "\"answers\" is not an object", false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!it.value().is_array()) return error = "the answers of \"" + it.key() + "\" are not a list", false;
            for (const auto& r : it.value()) {
                Rule rule;
                if (!r.is_object()) return error = "a rule of \"" + it.key() + "\" is not an object", false;
                if (r.contains("match")) {
                    if (!r["match"].is_object()) return error = "\"match\" is not an object", false;
                    rule.match = json(r["match"]);
                }
                // The rule object doubles as its first answer, and "more" appends the rest in
                // order. With neither, the rule has no answers and silences the commands it
                // matches.
                if (r.contains("reply") || r.contains("raw")) {
                    Answer first;
                    if (!ReadAnswer(r, first, error)) return false;
                    rule.answers.push_back(std::move(first));
                }
                if (r.contains("more")) {
                    if (!r["more"].is_array()) return error = "\"more\" is not a list", false;
                    for (const auto& m : r["more"]) {
                        Answer extra;
                        if (!ReadAnswer(m, extra, error)) return false;
                        rule.answers.push_back(std::move(extra));
                    }
                }
                next.On(it.key(), std::move(rule));
            }
        }
    }
    *this = std::move(next);
    return true;
}

bool ScriptedHost::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot open " + path, false;
    std::string text;
    // One byte more than the bound is enough to tell an oversized file without reading it all:
    // gcount() reaches 1048577 only when the file is too long.
    text.resize(kMaxScriptBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) return error = path + " is over " + std::to_string(kMaxScriptBytes) + " bytes", false;
    return LoadJsonText(text, error);
}

}  // namespace engine
