// The fishing configuration table reader and the typed loaders on any text: rows keep the
// header's cell count and unique keys, every cell conversion either reads or throws CellError,
// and a loader either fills its map or throws ConfigLoadError naming the table.
#include <cmath>
#include <string>

#include "FuzzSupport.h"
#include "fishing/foundation/config/CellConvert.h"
#include "fishing/foundation/config/ConfigLoadError.h"
#include "fishing/foundation/config/ConfigLoader.h"
#include "fishing/foundation/config/ConfigRecords.h"
#include "fishing/foundation/config/RawTable.h"

namespace {

// The no-op callback adds no per-record work, so only the shared loading path runs. Any exception
// other than ConfigLoadError escapes and ends the run as a crash.
template <class R, class K>
void Load(const fishing::RawTable& raw) {
    fishing::OrderedMap<K, R> map;
    try {
        fishing::config_detail::LoadRecords(raw, "fuzz", map, [](R&, const fishing::RawTable::Row&) {});
    } catch (const fishing::ConfigLoadError& e) {
        FUZZ_EXPECT(e.table() == "fuzz");
    }
    // Checked after a refused load too, when the map may be partly filled: a row adds at most one
    // entry.
    FUZZ_EXPECT(map.size() <= raw.size());
}

void Convert(std::string_view cell) {
    namespace c = fishing::cell;
    (void)c::TryInt(cell);
    (void)c::TryLong(cell);
    bool odd = false;
    // Only NaN is ruled out here; an infinite result would pass.
    if (auto f = c::TryFloat(cell, &odd)) FUZZ_EXPECT(!std::isnan(*f));
    (void)c::LenientIntList(cell);
    (void)c::TextList(cell);
    // Unescaping may shorten a cell but must never lengthen it.
    FUZZ_EXPECT(c::UnescapeNewlines(cell).size() <= cell.size());
    try {
        (void)c::IntList(cell);
    } catch (const fishing::CellError&) {
    }
    // A separate try, so that a CellError from IntList does not skip this call.
    try {
        (void)c::IntListSemicolon(cell);
    } catch (const fishing::CellError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const auto raw = fishing::RawTable::Parse(fuzz::Text(data, size));
    const size_t columns = raw.fields().size();
    for (const auto row : raw) {
        // Looking a row up by its own key must lead back to the same line; if two rows shared a
        // key, one of them would fail here.
        const auto found = raw.Find(row.key());
        FUZZ_EXPECT(found && found->line() == row.line());
        for (size_t i = 0; i < columns; ++i) {
            const auto cell = row.Cell(i);
            FUZZ_EXPECT(cell.find('\t') == std::string_view::npos && cell.find('\n') == std::string_view::npos &&
                        cell.find('\r') == std::string_view::npos);
            // With ten columns, all ten cells are checked for separators but only the first four
            // are converted.
            if (i < 4) Convert(cell);
        }
        // Without a header field, fields()[0] would read past the end.
        if (columns) FUZZ_EXPECT(row.Get(raw.fields()[0]).has_value());
    }
    Load<fishing::records::Fish, int32_t>(raw);
    Load<fishing::records::Cannon, int32_t>(raw);
    Load<fishing::records::CannonSpeciality, int32_t>(raw);
    Load<fishing::records::ConfigScene, std::string>(raw);
    return 0;
}
