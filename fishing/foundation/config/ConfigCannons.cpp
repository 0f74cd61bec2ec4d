// The cannon tables' lookups: the owned set, resource names and the speciality texts.
#include <algorithm>

#include "fishing/foundation/config/Config.h"
#include "framework/logging/CompositeFormat.h"
#include "platform/core/Debug.h"

namespace fishing {
namespace {

// Within one speciality's list, only the last unlocked step gets this colour; locked steps and
// earlier unlocked ones are dim.
constexpr const char* kBrightColour = "#fAE53B";
constexpr const char* kDimColour = "#849D9E";

// Takes either a cannon id or an item id. The map key is tried first, so a number that is both one
// cannon's key and another's item_id gives the cannon with that key. The scan returns the first
// match in map order, or null.
template <class Map>
Config::Cannon* ByIdOrItem(const Map& map, int32_t id) {
    if (auto* c = map.Find(id)) return c;
    for (const auto& [key, c] : map)
        if (c->item_id == id) return c.get();
    return nullptr;
}

// Steps can be absent in two ways, a null pointer or an empty list, and callers dereference levels
// only after this check.
bool HasSteps(const Config::CannonSpeciality& s) { return s.levels && !s.levels->empty(); }

}  // namespace

// Rebuilds the owned set from the full table. The records are shared with cfgCannons, not copied,
// so a change made through one map shows in the other. An id the table lacks is skipped without
// notice. A known id given twice throws, and the set then keeps what was added before the repeat.
void Config::RefreshCannon(const std::vector<int32_t>& cannonIds) {
    Config& c = inst();
    c.cannons.Clear();
    for (int32_t id : cannonIds) {
        auto record = c.cfgCannons.FindShared(id);
        if (!record) continue;
        if (!c.cannons.Add(id, std::move(record)))
            throw std::invalid_argument("RefreshCannon: cannon " + std::to_string(id) + " is given twice");
    }
}

std::vector<Config::Cannon*> Config::GetCannons() { return inst().cannons.Values(); }
// Searches the owned set only, while GetCfgCannon searches the whole table.
Config::Cannon* Config::GetCannon(int32_t id) { return ByIdOrItem(inst().cannons, id); }
Config::Cannon* Config::GetCfgCannon(int32_t id) { return ByIdOrItem(inst().cfgCannons, id); }

// With id 7, maxLevel 3 and styles {10, 11, 12}, curLevel 2 gives "7_11" and curLevel 9 gives
// "7_12". The id must be the owned set's key here; an item id is not tried.
std::string Config::GetCannonResStr(int32_t id) {
    const Cannon* c = inst().cannons.Find(id);
    if (!c) return "1";
    // From here on at least two styles exist, so size() - 1 below cannot wrap. The max with 0
    // keeps a curLevel of 0 on the first style; a negative index cast to size_t would end up on
    // the last one.
    if (c->maxLevel < 2 || c->style.size() < 2) return std::to_string(id);
    // A level past the last style uses the last one.
    const size_t k = std::min<size_t>(static_cast<size_t>(std::max(0, c->curLevel - 1)), c->style.size() - 1);
    return std::to_string(id) + "_" + std::to_string(c->style[k]);
}

// A miss is logged and gives 0, so callers have to treat 0 as no cannon.
int32_t Config::ItemID2CannonID(int32_t itemID) {
    if (auto* id = inst()._itemID2CannonIDCaches.Find(itemID)) return *id;
    engine::Debug::LogError("ItemID2CannonID failed : " + std::to_string(itemID));
    return 0;
}

Config::CannonEffect* Config::GetCannonEffect(int32_t id) { return inst().cannonEffects.Find(id); }
Config::CannonMethod* Config::GetCannonMethod(int32_t id) { return inst().cannonMethods.Find(id); }
Config::CannonSpeciality* Config::GetCannonSpeciality(int32_t id) { return inst().cannonSpeciality.Find(id); }

std::string Config::GetCannonSpecialityDesc(int32_t id, int32_t curLevel) {
    const CannonSpeciality* s = GetCannonSpeciality(id);
    if (!s) return {};
    if (!HasSteps(*s)) return s->desc;
    const std::string ji = Str("string_ji:"), unlockAt = Str("string_xingkejiesuo"), unlocked = Str("string_yijiesuo");
    std::string text;
    bool firstUnlocked = true;
    const auto& steps = *s->levels;
    // Walking backwards meets the last unlocked step first, which is how firstUnlocked finds the
    // one to highlight. Each line is therefore put in front of the text to restore ascending
    // order.
    for (size_t i = steps.size(); i-- > 0;) {
        const CannonSpecialityLevel& step = steps[i];
        const bool isUnlocked = step.level <= curLevel;
        const char* colour = isUnlocked && firstUnlocked ? kBrightColour : kDimColour;
        if (isUnlocked) firstUnlocked = false;
        // The break goes in before the new line does, so it separates two lines and none is left
        // at the end.
        if (!text.empty()) text.insert(0, "\n");
        text.insert(0, framework::FormatComposite("<color={0}>{1}{2}{3}% [{4}{5}] {6}</color>",
                                                  {colour, static_cast<int64_t>(i + 1), ji, step.percent, step.level,
                                                   unlockAt, isUnlocked ? unlocked : std::string()}));
    }
    return text;
}

// Describes the last step whose level curLevel reaches and returns that step's level. With step
// levels 1, 5 and 10 and curLevel 6 it returns 5. When nothing is unlocked it returns 0 and leaves
// str untouched. The search relies on the steps being stored in rising level order.
int32_t Config::GetCannonSpecialityUnlockedDesc(int32_t id, int32_t curLevel, std::string& str) {
    const CannonSpeciality* s = GetCannonSpeciality(id);
    if (!s || !HasSteps(*s)) return 0;
    const auto& steps = *s->levels;
    for (size_t i = steps.size(); i-- > 0;) {
        const CannonSpecialityLevel& step = steps[i];
        if (step.level > curLevel) continue;
        str = framework::FormatComposite("<color={0}>{1}\n{2}{3}{4}% [{5}{6}] {7}</color>",
                                         {kBrightColour, Str(s->desc), static_cast<int64_t>(i + 1), Str("string_ji:"),
                                          step.percent, step.level, Str("string_xingkejiesuo"), Str("string_yijiesuo")});
        return step.level;
    }
    return 0;
}

// Compares the specialities of every group and keeps the text of the one whose unlocked step has
// the highest level. Empty if the cannon is not owned or nothing is unlocked.
std::string Config::GetCannonUnlockedSpecialityDesc(int32_t cannonId, int32_t curLevel) {
    const Cannon* c = inst().cannons.Find(cannonId);
    if (!c) return {};
    int32_t best = 0;
    std::string kept;
    for (const auto& group : c->speciality) {
        for (int32_t id : group) {
            std::string text;
            const int32_t level = GetCannonSpecialityUnlockedDesc(id, curLevel, text);
            // Strictly greater, so on a tie the earlier speciality stays, and a result of 0 never
            // replaces anything.
            if (level > best) {
                best = level;
                kept = std::move(text);
            }
        }
    }
    return kept;
}

Config::ConfigSeries* Config::GetSeries(int32_t id) { return inst().configSeriesDic.Find(id); }
Config::Paotai* Config::GetPaotai(int32_t cannonId) { return inst().paotais.Find(cannonId); }
Config::ConfigWing* Config::GetConfigWing(int32_t rank) { return inst().configWingsDic.Find(rank); }
std::vector<Config::ConfigWing*> Config::GetConfigWings() { return inst().configWingsDic.Values(); }

// Runs the schema's own conversion for the field, so text given here is parsed just as a table
// cell is. The schema must keep a field named "levels", because the lookup result is dereferenced
// at once.
void Config::LoadLevels(CannonSpeciality& cf, std::string_view unlock) {
    CannonSpeciality::Schema().Find("levels")->load(&cf, unlock);
}

}  // namespace fishing
