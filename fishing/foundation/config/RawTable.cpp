/*
 * Turns a table's text into one heap string without carriage returns, plus offset and length pairs
 * that mark its cells. Parse walks that string once, and its endLine step decides whether a
 * finished line becomes the header, a new row or a replacement. Lookups then go from key or column
 * name to an index and cut the cell out of the string, so the views returned last only as long as
 * the table.
 */
#include "fishing/foundation/config/RawTable.h"

#include <algorithm>
#include <stdexcept>

namespace fishing {

RawTable::RawTable() : text_(std::make_unique<std::string>()) {}

RawTable RawTable::Parse(std::string_view text) {
    // Spans hold 32-bit offsets, so a longer text could not be addressed.
    if (text.size() > UINT32_MAX) throw std::length_error("configuration table larger than 4 GiB");
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    RawTable t;
    std::string& s = *t.text_;
    if (text.find('\r') == std::string_view::npos) {
        s.assign(text);
    } else {
        s.reserve(text.size());
        for (size_t from = 0; from < text.size();) {
            size_t cr = text.find('\r', from);
            if (cr == std::string_view::npos) cr = text.size();
            s.append(text.substr(from, cr - from));
            from = cr + 1;
        }
    }

    // Keys are views into this string, so it must not change from here on.
    const std::string_view all(s);
    uint32_t lineNo = 1;
    std::vector<Span> cells;
    auto endLine = [&] {
        if (lineNo == 1) {
            for (const Span& c : cells) t.fields_.emplace_back(all.substr(c.offset, c.length));
            // Views of the names are taken after fields_ is complete, since growing it would move
            // them. With "id, name, id", "id" maps to 2.
            for (size_t i = 0; i < t.fields_.size(); ++i) t.columns_[t.fields_[i]] = static_cast<int>(i);
        } else if (cells.size() == t.fields_.size()) {
            const std::string_view key = all.substr(cells[0].offset, cells[0].length);
            auto [it, added] = t.keys_.try_emplace(key, t.lines_.size());
            if (added) {
                t.lines_.push_back(lineNo);
                t.cells_.insert(t.cells_.end(), cells.begin(), cells.end());
            } else {
                t.lines_[it->second] = lineNo;
                // With three columns, row 2 starts at cell 6.
                std::copy(cells.begin(), cells.end(), t.cells_.begin() + static_cast<std::ptrdiff_t>(it->second * cells.size()));
            }
        }
        cells.clear();
        ++lineNo;
    };
    size_t cellStart = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const char c = all[i];
        if (c != '\t' && c != '\n') continue;
        cells.push_back({static_cast<uint32_t>(cellStart), static_cast<uint32_t>(i - cellStart)});
        cellStart = i + 1;
        if (c == '\n') endLine();
    }
    // The last line may lack a line feed.
    cells.push_back({static_cast<uint32_t>(cellStart), static_cast<uint32_t>(all.size() - cellStart)});
    endLine();
    return t;
}

std::optional<RawTable::Row> RawTable::Find(std::string_view key) const {
    auto it = keys_.find(key);
    if (it == keys_.end()) return std::nullopt;
    return Row(this, it->second);
}

int RawTable::ColumnIndex(std::string_view name) const {
    auto it = columns_.find(name);
    return it == columns_.end() ? -1 : it->second;
}

// Neither index is checked, so both must be in range.
std::string_view RawTable::CellAt(size_t row, size_t column) const {
    const Span& c = cells_[row * fields_.size() + column];
    return std::string_view(*text_).substr(c.offset, c.length);
}

std::optional<std::string_view> RawTable::Row::Get(std::string_view column) const {
    const int i = table_->ColumnIndex(column);
    if (i < 0) return std::nullopt;
    return Cell(static_cast<size_t>(i));
}

}  // namespace fishing
