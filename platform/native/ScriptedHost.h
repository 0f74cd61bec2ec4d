#pragma once
// A native host that answers by script: for each command name, answers queued for the next
// command of that name (Queue) come first, then standing rules (On), the first whose match
// fields all equal the command's. An answer is a message (a JSON object, or raw text to test bad
// messages) sent to the receiver after its delay; a rule with no answers swallows the command.
// Every command is recorded, parsed, in order. Tests script answers and failures with it; the
// runner loads one from a JSON file (see FromJsonText for the format).
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/native/NativeHost.h"

namespace engine {

class ScriptedHost : public NativeHost {
public:
    struct Answer {
        nlohmann::ordered_json message;  // sent as its JSON text, unless raw is set
        double delay = 0;
        std::string raw;  // sent as it stands when not empty
    };
    struct Rule {
        nlohmann::json match = nlohmann::json::object();  // fields the command must carry, equal
        std::vector<Answer> answers;
    };

    // The bound on a script file.
    static constexpr size_t kMaxScriptBytes = 1 << 20;

    void On(const std::string& cmd, Rule rule);
    void Queue(const std::string& cmd, std::vector<Answer> answers);

    void SetDevice(const DeviceFacts& facts) { device_ = facts; }
    void SetLocation(const LocationReading& reading) { location_ = reading; }
    // Commands that leave the app on a phone: recorded in left() as their JSON text, then
    // answered like any other.
    void MarkLeaving(const std::string& cmd) { leaving_[cmd] = true; }

    void Receive(const std::string& command) override;
    DeviceFacts Device() const override { return device_; }
    LocationReading Location() override { return location_; }

    // Commands received, parsed (not JSON: a string holding the text).
    const std::vector<nlohmann::ordered_json>& commands() const { return commands_; }
    std::vector<std::string> commandNames() const;
    void ClearCommands() { commands_.clear(); }

    // A script:
    //   {"device": {"model", "freeStorageBytes", "network", "wifi", "notifications", "location",
    //               "imageEffects", "hdr"},
    //    "clipboard": text,
    //    "location": {"ok", "latitude", "longitude", "delay"},
    //    "leaving": [cmd, ...],
    //    "answers": {cmd: [{"match": {...}, "reply": {...} | "raw": text, "delay": s,
    //                       "more": [{"reply"|"raw", "delay"}, ...]}, ...]}}
    // Every member is optional. Merged into this host (rules appended). False, with the reason
    // in error, when the text is not such a script; the host is then unchanged.
    bool LoadJsonText(const std::string& text, std::string& error);
    // The same from a file (at most kMaxScriptBytes).
    bool LoadFile(const std::string& path, std::string& error);

private:
    std::map<std::string, std::vector<Rule>> rules_;
    std::map<std::string, std::deque<std::vector<Answer>>> queued_;
    std::map<std::string, bool> leaving_;
    std::vector<nlohmann::ordered_json> commands_;
    DeviceFacts device_;
    LocationReading location_{true, 30.27f, 120.15f, 1.0};
};

}  // namespace engine
