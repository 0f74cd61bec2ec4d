/*
 * Keeps one table, shared by the whole process, from track name to its waves. Init empties it,
 * reads the list of names and hands each named text to LoadTrack, which parses it and stores the
 * result; GetWaves then answers from the table. A listed name whose text does not load gets no
 * entry, so its lookup gives null.
 */
#include "fishing/battle/routes/Track.h"

#include <mutex>

#include "fishing/battle/routes/TableText.h"
#include "fishing/foundation/assets/Asset.h"
#include "fishing/foundation/core/GameLogger.h"
#include "platform/core/Engine.h"

namespace fishing {

namespace tt = tabletext;

namespace {
std::map<std::string, std::vector<Track::Wave>, std::less<>>& Table() {
    static std::map<std::string, std::vector<Track::Wave>, std::less<>> table;
    static std::once_flag once;
    // Registered once, at the first use of the table, so that an engine reset empties it.
    std::call_once(once, [] { engine::Engine::AddResetHook([] { Track::Clear(); }); });
    return table;
}
}  // namespace

void Track::Init() {
    Clear();
    auto list = Asset::LoadText("0", "Config");
    if (!list) return;
    std::string storage;
    for (std::string_view name : tt::Lines(*list, storage)) {
        const std::string trackName(tt::Trim(name));
        auto text = Asset::LoadText(trackName, "Config");
        if (text) LoadTrack(trackName, *text);
    }
}

size_t Track::LoadTrack(const std::string& name, std::string_view text) {
    if (text.size() > tt::kMaxTextBytes) {
        GameLogger::LogError("track " + name + " of " + std::to_string(text.size()) + " bytes is above the bound");
        return 0;
    }
    std::vector<Wave> waves;
    size_t skipped = 0;
    // Line 0 is a header, blank or not.
    std::string storage;
    for (char c : text)
        if (c != '\r') storage.push_back(c);
    // Blank lines are kept here, unlike in Lines, so index 0 is the header and the warning counts
    // lines as the text has them.
    auto lines = tt::Split(storage, '\n', false);
    for (size_t i = 1; i < lines.size(); ++i) {
        if (tt::IsBlank(lines[i])) continue;
        auto f = tt::Split(lines[i], '|', false);
        std::optional<int32_t> kind, path;
        std::optional<float> enter, exit;
        // Fields after the fourth are ignored: "7|1.5|30|12|x" gives kind 7, enter 1.5, exit 30,
        // path 12.
        if (f.size() >= 4) {
            kind = tt::ParseInt(f[0]);
            enter = tt::ParseFloat(f[1]);
            exit = tt::ParseFloat(f[2]);
            path = tt::ParseInt(f[3]);
        }
        if (!kind || !enter || !exit || !path) {
            ++skipped;
            GameLogger::LogWarning("track " + name + ": line " + std::to_string(i + 1) + " skipped");
            continue;
        }
        waves.push_back({*kind, *enter, *exit, *path});
    }
    // Replaces all earlier waves of this name. A pointer from GetWaves stays valid but sees the
    // new waves; after Clear it dangles.
    Table()[name] = std::move(waves);
    return skipped;
}

const std::vector<Track::Wave>* Track::GetWaves(std::string_view trackName) {
    auto& t = Table();
    auto it = t.find(trackName);
    return it == t.end() ? nullptr : &it->second;
}

void Track::Clear() { Table().clear(); }

const std::map<std::string, std::vector<Track::Wave>, std::less<>>& Track::waves() { return Table(); }

}  // namespace fishing
