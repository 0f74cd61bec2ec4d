#pragma once
// The generic table loader the Config steps share: every row of a raw table becomes one record,
// each field read from its column by its schema's conversion. Internal to the config folder.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fishing/foundation/config/CellConvert.h"
#include "fishing/foundation/config/ConfigLoadError.h"
#include "fishing/foundation/config/ConfigSchema.h"
#include "fishing/foundation/config/OrderedMap.h"
#include "fishing/foundation/config/RawTable.h"

namespace fishing::config_detail {

template <class K>
K ConvertKey(std::string_view cell) {
    if constexpr (std::is_same_v<K, std::string>) return std::string(cell);
    else return cell::Int(cell);
}

std::string Quote(std::string_view s);
// A float cell with a "," that does not group thousands ("0,5") reads as digits run together,
// which is what a table saved with a comma decimal point gives: say so. True when it warned.
bool WarnOddGrouping(std::string_view table, const RawTable::Row& row, const FieldInfo& field, std::string_view cell);

// Which column each field of a schema reads in one raw table, and filling a record from a row.
class ColumnPlan {
public:
    ColumnPlan(const RecordSchema& schema, const RawTable& raw, std::string_view table);
    // Throws ConfigLoadError for a column the header lacks, a cell that does not convert.
    void Fill(void* record, const RawTable::Row& row) const;

private:
    static constexpr int kKey = -1, kSkip = -2, kMissing = -3;
    const RecordSchema& schema_;
    std::string_view table_;
    std::vector<int> columns_;
    const FieldInfo* missing_ = nullptr;
    mutable std::vector<bool> warned_;  // one grouping warning per column and load
};

// Reads every record of a table into map; after(record, row) runs for each record once it is
// added. Any failure throws ConfigLoadError naming the table and the row's line.
template <class R, class K, class After>
void LoadRecords(const RawTable& raw, std::string_view table, OrderedMap<K, R>& map, After&& after) {
    const ColumnPlan plan(R::Schema(), raw, table);
    for (const auto row : raw) {
        K key{};
        try {
            key = ConvertKey<K>(row.key());
        } catch (const CellError& e) {
            throw ConfigLoadError(std::string(table), row.line(), std::string("key: ") + e.what());
        }
        auto record = std::make_shared<R>();
        plan.Fill(record.get(), row);
        if (!map.Add(key, record))
            throw ConfigLoadError(std::string(table), row.line(), "key " + Quote(row.key()) + " repeats an earlier key");
        try {
            after(*record, row);
        } catch (const CellError& e) {
            throw ConfigLoadError(std::string(table), row.line(), e.what());
        }
    }
}

}  // namespace fishing::config_detail
