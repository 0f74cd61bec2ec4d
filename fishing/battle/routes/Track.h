#pragma once
// The fish waves of each track file: which kind enters when, on which route. The list "0" names
// the track files. A malformed wave line is skipped with a warning. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace fishing {

class Track {
public:
    struct Wave {
        int32_t fishResId = 0;
        float enterTime = 0;
        float exitTime = 0;
        int32_t pathId = 0;
    };

    static void Init();
    static void Reload() { Init(); }
    // The waves of the track file in file order, or null.
    static const std::vector<Wave>* GetWaves(std::string_view trackName);

    // Reads one track file's text into the table under its name; returns the lines skipped.
    static size_t LoadTrack(const std::string& name, std::string_view text);
    static void Clear();
    static const std::map<std::string, std::vector<Wave>, std::less<>>& waves();
};

}  // namespace fishing
