/*
 * Turns the field lists of the configuration records into schemas that load, read and write a
 * record's fields by name. A list expands to one table of field entries per record type, whose
 * function pointers are instances of LoadField, GetField and SetField for that member. Loading
 * goes from a cell's text through Read into the member; access by name goes through RecordSchema
 * to ToValue or FromValue. Records travel as untyped pointers, so the caller must pair a record
 * with the schema of its own type. One list of record types drives both the schema definitions and
 * the registry that FindRecordSchema searches.
 */
#include "fishing/foundation/config/ConfigRecords.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "fishing/foundation/config/CellConvert.h"

namespace fishing {
namespace records {
namespace {

// ---- cells to fields ----

std::vector<std::vector<int32_t>> ParseGrouped(std::string_view s) {
    // A piece between semicolons becomes one inner list, in order. No piece is dropped here,
    // unlike in ParseMaterials, so a group's position in the cell is also its index.
    std::vector<std::vector<int32_t>> out;
    for (auto piece : cell::Split(s, ';')) out.push_back(cell::LenientIntList(piece));
    return out;
}

// "101:5,102:3;103:1" gives two groups: 5 of item 101 with 3 of item 102, then 1 of item 103.
std::vector<std::vector<CannonItem>> ParseMaterials(std::string_view s) {
    std::vector<std::vector<CannonItem>> out;
    if (s.empty()) return out;
    for (auto piece : cell::Split(s, ';')) {
        std::vector<CannonItem> items;
        for (auto part : cell::Split(piece, ',')) {
            auto sides = cell::Split(part, ':');
            // A part that is not exactly "id:count" is skipped without an error, while one with
            // two sides goes on to the number conversion.
            if (sides.size() != 2) continue;
            CannonItem item;
            item.itemId = cell::Int(sides[0]);
            item.count = cell::Int(sides[1]);
            items.push_back(item);
        }
        // A group left with no items is not stored, so the groups after it move up: "x;103:1"
        // gives one group, at index 0.
        if (!items.empty()) out.push_back(std::move(items));
    }
    return out;
}

std::optional<std::vector<CannonSpecialityLevel>> ParseLevels(std::string_view s) {
    // A cell of "0" gives no list at all, which ToValue later shows as an empty value rather than
    // an empty array.
    if (s == "0") return std::nullopt;
    std::vector<CannonSpecialityLevel> out;
    for (auto piece : cell::Split(s, ';')) {
        auto sides = cell::Split(piece, ':');
        // Unlike the materials, a step without a colon is an error and rejects the whole cell.
        // Sides past the second are ignored: "1:10:99" reads level 1 and percent 10.
        if (sides.size() < 2) throw CellError("unlock step \"" + std::string(piece) + "\" has no \":\"");
        CannonSpecialityLevel step;
        step.level = cell::Int(sides[0]);
        step.percent = cell::Int(sides[1]);
        out.push_back(step);
    }
    return out;
}

template <Conv C>
FieldType<C> Read(std::string_view s) {
    // The branches return different types, so the choice has to be made at compile time; a plain
    // if would not compile. Conv::Vector3 has no branch and ends in the throw, which lets a loader
    // be generated for such a field but makes calling it an error.
    if constexpr (C == Conv::Int) return cell::Int(s);
    else if constexpr (C == Conv::Long) return cell::Long(s);
    else if constexpr (C == Conv::Float) return cell::Float(s);
    else if constexpr (C == Conv::Text) return std::string(s);
    else if constexpr (C == Conv::TextNewlines) return cell::UnescapeNewlines(s);
    else if constexpr (C == Conv::FlagNotZero) return cell::FlagNotZero(s);
    else if constexpr (C == Conv::FlagOne) return cell::FlagOne(s);
    else if constexpr (C == Conv::IntList) return cell::IntList(s);
    else if constexpr (C == Conv::LenientIntList) return cell::LenientIntList(s);
    else if constexpr (C == Conv::IntListSemi) return cell::IntListSemicolon(s);
    else if constexpr (C == Conv::TextList) return cell::TextList(s);
    else if constexpr (C == Conv::Actions) return s.empty() ? std::vector<std::string>{} : cell::TextList(s);
    else if constexpr (C == Conv::Grouped) return ParseGrouped(s);
    else if constexpr (C == Conv::Materials) return ParseMaterials(s);
    else if constexpr (C == Conv::Levels) return ParseLevels(s);
    else throw CellError("this field is not read from a cell");
}

// ---- fields to values and back ----

nlohmann::json ToJson(const CannonItem& i) { return {{"itemId", i.itemId}, {"count", i.count}}; }
nlohmann::json ToJson(const CannonSpecialityLevel& l) { return {{"level", l.level}, {"percent", l.percent}}; }
// Serves the plain element types. For the two cannon structs the non-template overloads above win,
// and for vectors the more specialised one below does.
template <class T>
nlohmann::json ToJson(const T& v) { return v; }
// Nested lists recurse through this overload. Starting from json::array() makes an empty list come
// out as [] and not as null.
template <class T>
nlohmann::json ToJson(const std::vector<T>& list) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : list) a.push_back(ToJson(e));
    return a;
}

template <class T>
engine::Value ToValue(const T& v) {
    // bool has to be tested before the integral branch, because it is an integral type too and
    // flags would otherwise come out as integers. The remaining integers are widened to 64 bits,
    // and lists go through ToJson.
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, float> || std::is_same_v<T, std::string>) return engine::Value(v);
    else if constexpr (std::is_integral_v<T>) return engine::Value(static_cast<int64_t>(v));
    else if constexpr (std::is_same_v<T, engine::Vector3>)
        return engine::Value::FromJson(nlohmann::json{{"x", v.x}, {"y", v.y}, {"z", v.z}});
    else if constexpr (std::is_same_v<T, std::optional<std::vector<CannonSpecialityLevel>>>)
        return v ? engine::Value::FromJson(ToJson(*v)) : engine::Value();
    else return engine::Value::FromJson(ToJson(v));
}

// Writes the field only when the value has a matching kind and fits; on false the field keeps its
// old value.
template <class T>
bool FromValue(T& field, const engine::Value& v) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.isBool()) return false;
        field = v.AsBool();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        if (!v.isInt()) return false;
        const int64_t i = v.AsInt();
        // Guards the narrowing cast below. For an int32_t field 3000000000 is refused instead of
        // wrapping to a negative number; for int64_t the test cannot fail.
        if (i < std::numeric_limits<T>::min() || i > std::numeric_limits<T>::max()) return false;
        field = static_cast<T>(i);
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        if (!v.isNumber()) return false;
        field = static_cast<float>(v.AsDouble());
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.isString()) return false;
        field = v.AsString();
        return true;
    } else {
        // Lists, unlock levels and vectors can be read by name but not written by name.
        return false;
    }
}

// The member is a template argument, so each field gets its own plain function that fits a
// function pointer without captured state. The cast trusts the caller that r points to an R. The
// field is assigned after Read returns, so a cell that throws leaves it unchanged.
template <class R, auto M, Conv C>
void LoadField(void* r, std::string_view s) {
    static_cast<R*>(r)->*M = Read<C>(s);
}
template <class R, auto M>
engine::Value GetField(const void* r) {
    return ToValue(static_cast<const R*>(r)->*M);
}
template <class R, auto M>
bool SetField(void* r, const engine::Value& v) {
    return FromValue(static_cast<R*>(r)->*M, v);
}

}  // namespace

// Builds one entry from one X line. In Fish, X(IntList, dieEffect, "death_effect") gives the name
// "dieEffect", the column "death_effect" and the three functions for &Fish::dieEffect. The name is
// the member's spelling, so renaming a member also renames it for access by name.
#define CFG_FIELD_INFO(conv, name, column) \
    FieldInfo{#name, Conv::conv, column, &LoadField<Rec, &Rec::name, Conv::conv>, &GetField<Rec, &Rec::name>, &SetField<Rec, &Rec::name>},

// The entry macro refers to Rec, so every type gets a namespace of its own in which Rec means that
// type and kFields cannot clash. CFG_##Type finds the field list by the type's name, so the list
// macro must be named exactly after the struct. The schema object is built on the first call of
// Schema().
#define CFG_DEFINE_SCHEMA(Type, TypeName)                                     \
    namespace schema_##Type {                                                 \
    using Rec = Type;                                                         \
    const FieldInfo kFields[] = {CFG_##Type(CFG_FIELD_INFO)};                 \
    }                                                                         \
    const RecordSchema& Type::Schema() {                                      \
        static const RecordSchema schema{TypeName, schema_##Type::kFields};   \
        return schema;                                                        \
    }

// Every record type, with the name downloaded logic knows it by.
#define CFG_RECORD_TYPES(R)                                           \
    R(Fish, "Config.Fish")                                            \
    R(FishFrame, "Config.FishFrame")                                  \
    R(Weapon, "Config.Weapon")                                        \
    R(WeaponUnlock, "Config.WeaponUnlock")                            \
    R(WeaponForge, "Config.WeaponForge")                              \
    R(Forge, "Config.Forge")                                          \
    R(Skill, "Config.Skill")                                          \
    R(ConfigBossEffect, "Config.ConfigBossEffect")                    \
    R(Item, "Config.Item")                                            \
    R(ItemTable, "Config.ItemTable")                                  \
    R(ItemBoxTable, "Config.ItemBoxTable")                            \
    R(ItemFragmentTable, "Config.ItemFragmentTable")                  \
    R(ConfigShop, "Config.ConfigShop")                                \
    R(ProductConf, "Config.ProductConf")                              \
    R(ProductConf3, "Config.ProductConf3")                            \
    R(Lottery, "Config.Lottery")                                      \
    R(LotteryUnion, "Config.LotteryUnion")                            \
    R(ConfigTurnTable, "Config.ConfigTurnTable")                      \
    R(MoneyTree, "Config.MoneyTree")                                  \
    R(ConfigCardSys, "Config.ConfigCardSys")                          \
    R(ConfigCardSysInfo, "Config.ConfigCardSysInfo")                  \
    R(ConfigMatchTask, "Config.ConfigMatchTask")                      \
    R(DailyQuest, "Config.DailyQuest")                                \
    R(DailyQuestLucky, "Config.DailyQuestLucky")                      \
    R(DailyQuestReward, "Config.DailyQuestReward")                    \
    R(DuanWuTask, "Config.DuanWuTask")                                \
    R(MerryChristmasTask, "Config.MerryChristmasTask")                \
    R(NewbieTaskConfig, "Config.NewbieTaskConfig")                    \
    R(NewShare, "Config.NewShare")                                    \
    R(RebateTask, "Config.RebateTask")                                \
    R(MerryChristmas, "Config.MerryChristmas")                        \
    R(MerryChristmasRanking, "Config.MerryChristmasRanking")          \
    R(MerryChristmasTips, "Config.MerryChristmasTips")                \
    R(ConfigEggTips, "Config.ConfigEggTips")                          \
    R(BigMonsterReward, "Config.BigMonsterReward")                    \
    R(ConfigAchievement, "Config.ConfigAchievement")                  \
    R(ConfigScene, "Config.ConfigScene")                              \
    R(ConfigCompetition, "Config.ConfigCompetition")                  \
    R(ConfigMiniGame1, "Config.ConfigMiniGame1")                      \
    R(ConfigMiniGame2, "Config.ConfigMiniGame2")                      \
    R(ConfigMonopoly, "Config.ConfigMonopoly")                        \
    R(ConfigGuideInfo, "Config.ConfigGuideInfo")                      \
    R(UserLvel, "Config.UserLvel")                                    \
    R(UserName, "Config.UserName")                                    \
    R(ConfigExperssion, "Config.ConfigExperssion")                    \
    R(CannonItem, "Config.Cannon.Item")                               \
    R(CannonSpecialityLevel, "Config.CannonSpecialityLevel")          \
    R(Cannon, "Config.Cannon")                                        \
    R(CannonEffect, "Config.CannonEffect")                            \
    R(CannonSpeciality, "Config.CannonSpeciality")                    \
    R(CannonMethod, "Config.CannonMethod")                            \
    R(ConfigSeries, "Config.ConfigSeries")                            \
    R(Paotai, "Config.Paotai")                                        \
    R(ConfigWing, "Config.ConfigWing")                                \
    R(AchievementsInfo, "AchievementsInfo")

// Defines the Schema() function that CFG_FIELDS declares in each listed record. A record left out
// of the list keeps a declaration without a definition and fails to link once its schema is used.
CFG_RECORD_TYPES(CFG_DEFINE_SCHEMA)

}  // namespace records

namespace {

// A second expansion of the type list, so a record added there is also found by name without
// another edit.
#define CFG_SCHEMA_POINTER(Type, TypeName) &records::Type::Schema(),

std::span<const RecordSchema* const> Schemas() {
    // The array is static, so the returned span stays valid after the call.
    static const RecordSchema* const all[] = {CFG_RECORD_TYPES(CFG_SCHEMA_POINTER)};
    return all;
}

}  // namespace

// Compares exact text with the member names, not the column names: for Fish "dieEffect" is found
// and "death_effect" is not.
const FieldInfo* RecordSchema::Find(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

// An unknown field or a null record gives an empty value instead of an error. Nothing checks that
// record really is of this schema's type.
engine::Value RecordSchema::Get(const void* record, std::string_view field) const {
    const FieldInfo* f = Find(field);
    return f && record ? f->get(record) : engine::Value();
}

// False covers an unknown field, a null record and a value that FromValue refuses, without telling
// them apart.
bool RecordSchema::Set(void* record, std::string_view field, const engine::Value& value) const {
    const FieldInfo* f = Find(field);
    return f && record && f->set(record, value);
}

// The name must match in full, prefix included, such as "Config.Fish"; "Fish" alone gives null.
const RecordSchema* FindRecordSchema(std::string_view name) {
    for (const auto* s : Schemas())
        if (s->name == name) return s;
    return nullptr;
}

std::span<const RecordSchema* const> AllRecordSchemas() { return Schemas(); }

}  // namespace fishing
