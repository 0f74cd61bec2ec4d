#pragma once
// One description per configuration record type: its fields in declaration order, each with the
// conversion that reads it and the column it comes from. The loaders, the by-name field access
// that downloaded logic goes through, and the tests are all driven from it, so a field's name,
// type and column are written once (in ConfigRecords.h).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace fishing {

// How a field is read from its cell; it also fixes the field's C++ type (FieldType below).
enum class Conv {
    Int,             // int32_t
    Long,            // int64_t
    Float,           // float
    Text,            // std::string, the cell unchanged
    TextNewlines,    // std::string, backslash-n turned into a line feed
    FlagNotZero,     // bool, an int that is not 0
    FlagOne,         // bool, an int that is exactly 1
    IntList,         // std::vector<int32_t>, "," strict
    LenientIntList,  // std::vector<int32_t>, "," lenient, an empty cell gives [0]
    IntListSemi,     // std::vector<int32_t>, ";" with empty pieces skipped
    TextList,        // std::vector<std::string>, "," with empty pieces kept
    Actions,         // std::vector<std::string>: an empty cell gives [], else as TextList
    Grouped,         // std::vector<std::vector<int32_t>>: ";" groups of lenient "," lists
    Materials,       // std::vector<std::vector<CannonItem>>: "a:b,c:d;e:f"
    Levels,          // std::optional<std::vector<CannonSpecialityLevel>>: "lvl:pct;..." or "0"
    Vector3,         // engine::Vector3 (never read from a cell by the generic loader)
};

// Column markers: the row's first cell, and a field that no column fills. The key marker is one
// object (not a literal, whose address may differ between translation units), so fields compare
// their column with it by address.
inline constexpr char kKeyColumnMark[] = "(key)";
inline constexpr const char* kKeyColumn = kKeyColumnMark;
inline constexpr const char* kNotFilled = nullptr;

struct FieldInfo {
    std::string_view name;
    Conv conv;
    const char* column;  // a header name, kKeyColumn or kNotFilled
    void (*load)(void* record, std::string_view cell);
    engine::Value (*get)(const void* record);
    // False when the value does not fit the field's type (lists are read-only by name).
    bool (*set)(void* record, const engine::Value& value);

    bool isKey() const { return column == kKeyColumn; }
    bool filled() const { return column != kNotFilled; }
};

struct RecordSchema {
    std::string_view name;  // "Config.Fish", "Config.Cannon.Item", "AchievementsInfo", ...
    std::span<const FieldInfo> fields;

    const FieldInfo* Find(std::string_view field) const;
    // The field's value by name; nil for an unknown field.
    engine::Value Get(const void* record, std::string_view field) const;
    // Writes a field by name; false for an unknown field or a value of the wrong kind.
    bool Set(void* record, std::string_view field, const engine::Value& value) const;
};

// Every record type's schema, by its name.
const RecordSchema* FindRecordSchema(std::string_view name);
std::span<const RecordSchema* const> AllRecordSchemas();

}  // namespace fishing
