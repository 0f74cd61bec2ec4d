#pragma once
// The faults of one chaos run, drawn from a seed and the run's index so a failing run can be
// replayed alone. A fault is "<where>:<mode>" at a point of the road: for a stand-in server the
// index of its request from which it misbehaves (for `count` requests), for a local fault the
// frame of the child run at which it strikes.
#include <cstdint>
#include <string>
#include <vector>

namespace client {

struct ChaosFault {
    std::string kind;  // "hall:garbage", "login:fail", "content:cut-short", "local:kill", ...
    int at = 0;        // request index (stand-ins) or frame (local faults)
    int count = 1;     // requests the stand-in misbehaves for (-1: to the end)
    int bytes = -1;    // a cut's byte count ("cut-at" modes), -1 for the others

    std::string where() const { return kind.substr(0, kind.find(':')); }
    std::string mode() const { return kind.substr(kind.find(':') + 1); }
    bool operator==(const ChaosFault&) const = default;
};

struct ChaosSchedule {
    uint64_t seed = 0;
    int run = 0;
    std::string road;  // "" the default road
    std::vector<ChaosFault> faults;

    // One line: "hall:garbage@2x1 content:cut-at@0x1/700 local:kill@140"; "none" when empty.
    std::string Describe() const;
    // The faults as one text for the child run (Describe's form); Parse reads it back, false on
    // anything it does not know.
    static bool Parse(const std::string& text, std::vector<ChaosFault>& out);
    bool Has(const std::string& kind) const;

    // Every fault the stand-ins of a road and the local side can be given.
    static std::vector<std::string> Kinds(const std::string& road);
    // From 1 to 3 faults, the same for the same seed + run and road.
    static ChaosSchedule Draw(uint64_t seed, int run, const std::string& road);
};

}  // namespace client
