#include "apps/client/ChaosSchedule.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace client {

namespace {

// The modes of each stand-in, by the names their own parsers take.
const std::vector<std::string> kHall = {"silent", "no-user-info", "close", "garbage", "split", "pair",
                                        "bad-payload", "bomb", "seed-delay", "split-seed", "refuse", "cut-at"};
const std::vector<std::string> kLogin = {"fail", "stall", "bad-json", "token-only", "info", "error", "nothing", "redirect"};
// "cut-at" drops the connection after a drawn number of bytes of the answer.
const std::vector<std::string> kContent = {"fail", "notfound", "stall", "cut", "wrong", "cut-stall", "cut-at"};
constexpr int kMaxCutBytes = 8192;      // a content file's answer
constexpr int kMaxFrameCutBytes = 256;  // a hall reply (a longer cut drops its last byte)
const std::vector<std::string> kTable = {"close", "silent", "garbage", "split", "bad-payload", "short-binary"};
// Local faults: the data folder read-only, the disk full, a settings value written, the process
// killed and started again over the same data folder.
const std::vector<std::string> kLocal = {"read-only", "disk-full", "settings", "kill"};

void Add(std::vector<std::string>& out, const char* where, const std::vector<std::string>& modes) {
    for (const auto& m : modes) out.push_back(std::string(where) + ":" + m);
}

// A 64-bit mix so neighbouring seeds and runs draw unrelated schedules.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

}  // namespace

std::vector<std::string> ChaosSchedule::Kinds(const std::string& road) {
    std::vector<std::string> out;
    if (road.empty() || road == "login") {
        Add(out, "hall", kHall);
        Add(out, "login", kLogin);
    }
    if (road == "hall") Add(out, "hall", kHall);
    if (road.empty() || road == "update" || road == "fetch") Add(out, "content", kContent);
    // The fishing side's start-up has a content server of its own.
    if (road.empty()) Add(out, "fish-content", kContent);
    if (road == "table") Add(out, "table", kTable);
    Add(out, "local", kLocal);
    return out;
}

ChaosSchedule ChaosSchedule::Draw(uint64_t seed, int run, const std::string& road) {
    ChaosSchedule s;
    s.seed = seed;
    s.run = run;
    s.road = road;
    // Run i of seed S draws what run 0 of seed S + i draws, so any run replays alone. The
    // generator's algorithm is fixed by the standard, its distributions are not: plain modulo.
    std::mt19937_64 rng(Mix(seed + static_cast<uint64_t>(run)));
    const auto kinds = Kinds(road);
    const int n = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < n; ++i) {
        ChaosFault f;
        f.kind = kinds[rng() % kinds.size()];
        if (s.Has(f.kind)) continue;  // one of each
        const bool local = f.where() == "local";
        f.at = local ? 1 + static_cast<int>(rng() % 90) : static_cast<int>(rng() % 4);
        f.count = local ? 1 : (rng() % 4 == 0 ? -1 : 1 + static_cast<int>(rng() % 3));
        if (f.mode() == "cut-at") f.bytes = static_cast<int>(rng() % (f.where() == "hall" ? kMaxFrameCutBytes : kMaxCutBytes));
        s.faults.push_back(f);
    }
    std::sort(s.faults.begin(), s.faults.end(), [](const ChaosFault& a, const ChaosFault& b) { return a.kind < b.kind; });
    return s;
}

bool ChaosSchedule::Has(const std::string& kind) const {
    return std::any_of(faults.begin(), faults.end(), [&](const ChaosFault& f) { return f.kind == kind; });
}

std::string ChaosSchedule::Describe() const {
    if (faults.empty()) return "none";
    std::string out;
    for (const auto& f : faults) {
        if (!out.empty()) out += ' ';
        out += f.kind + "@" + std::to_string(f.at);
        if (f.where() != "local") out += "x" + (f.count < 0 ? std::string("all") : std::to_string(f.count));
        if (f.bytes >= 0) out += "/" + std::to_string(f.bytes);
    }
    return out;
}

bool ChaosSchedule::Parse(const std::string& text, std::vector<ChaosFault>& out) {
    out.clear();
    if (text == "none") return true;
    const std::vector<std::string> known = [] {
        std::vector<std::string> all;
        for (const char* road : {"", "hall", "table"})
            for (auto& k : Kinds(road))
                if (std::find(all.begin(), all.end(), k) == all.end()) all.push_back(k);
        return all;
    }();
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const size_t atSign = word.find('@');
        if (atSign == std::string::npos || atSign + 1 >= word.size()) return false;
        ChaosFault f;
        f.kind = word.substr(0, atSign);
        if (std::find(known.begin(), known.end(), f.kind) == known.end()) return false;
        std::string rest = word.substr(atSign + 1);
        const bool cut = f.mode() == "cut-at";
        if (const size_t slash = rest.find('/'); slash != std::string::npos) {
            const std::string bytes = rest.substr(slash + 1);
            if (!cut || bytes.empty() || bytes.size() > 6 || bytes.find_first_not_of("0123456789") != std::string::npos) return false;
            f.bytes = std::stoi(bytes);
            rest.resize(slash);
        } else if (cut) {
            return false;
        }
        const size_t x = rest.find('x');
        const std::string at = rest.substr(0, x);
        if (at.empty() || at.size() > 6 || at.find_first_not_of("0123456789") != std::string::npos) return false;
        f.at = std::stoi(at);
        if (x != std::string::npos) {
            const std::string count = rest.substr(x + 1);
            if (count == "all") {
                f.count = -1;
            } else {
                if (count.empty() || count.size() > 6 || count.find_first_not_of("0123456789") != std::string::npos) return false;
                f.count = std::stoi(count);
            }
        }
        out.push_back(f);
    }
    return !out.empty();
}

}  // namespace client
