/*
 * Matches a schema's fields to a raw table's columns once, then fills one record per row from that
 * plan. The constructor stores a column index or a negative marker for each field. Fill() runs
 * each field's conversion on its cell and rethrows a conversion failure as a load error naming
 * table, line and field.
 */
#include "fishing/foundation/config/ConfigLoader.h"

#include "platform/core/Debug.h"

namespace fishing {

namespace config_detail {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool WarnOddGrouping(std::string_view table, const RawTable::Row& row, const FieldInfo& field, std::string_view cell) {
    bool odd = false;
    if (!cell::TryFloat(cell, &odd) || !odd) return false;
    engine::Debug::LogWarning(std::string(table) + ", line " + std::to_string(row.line()) + ", column " +
                              Quote(field.column) + ": " + Quote(cell) +
                              " reads its comma as a digit group separator, not as a decimal point");
    return true;
}

// Keeps a reference to the schema and a view of the table name, so both must outlive the plan.
// Fields that are not filled stay at kSkip.
ColumnPlan::ColumnPlan(const RecordSchema& schema, const RawTable& raw, std::string_view table)
    : schema_(schema), table_(table), columns_(schema.fields.size(), kSkip), warned_(schema.fields.size(), false) {
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldInfo& f = schema.fields[i];
        if (!f.filled()) continue;
        if (f.isKey()) {
            columns_[i] = kKey;
            continue;
        }
        columns_[i] = raw.ColumnIndex(f.column);
        if (columns_[i] < 0) {
            columns_[i] = kMissing;
            if (!missing_) missing_ = &f;
        }
    }
}

// Throwing for a missing column before the loop also means kMissing is never cast to a cell index.
void ColumnPlan::Fill(void* record, const RawTable::Row& row) const {
    // A missing column fails at the first row that needs it, so an empty table still loads.
    if (missing_) throw ConfigLoadError(std::string(table_), row.line(), "no column " + Quote(missing_->column));
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i] == kSkip) continue;
        const FieldInfo& f = schema_.fields[i];
        const std::string_view cell = columns_[i] == kKey ? row.key() : row.Cell(static_cast<size_t>(columns_[i]));
        try {
            f.load(record, cell);
        } catch (const CellError& e) {
            throw ConfigLoadError(std::string(table_), row.line(),
                                  std::string(f.name) + " (" + (f.isKey() ? std::string("key") : Quote(f.column)) +
                                      "): " + e.what());
        }
        // The flag is set only once a warning was given, so a properly grouped "1,000" does not
        // silence a later "0,5" in the same column.
        if (f.conv == Conv::Float && !warned_[i] && cell.find(',') != std::string_view::npos)
            warned_[i] = WarnOddGrouping(table_, row, f, cell);
    }
}

}  // namespace config_detail

}  // namespace fishing
