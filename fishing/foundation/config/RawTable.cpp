#include "fishing/foundation/config/RawTable.h"

#include <algorithm>
#include <stdexcept>

namespace fishing {

RawTable::RawTable() : text_(std::make_unique<std::string>()) {}

RawTable RawTable::Parse(std::string_view text) {
    if (text.size() > UINT32_MAX) throw std::length_error("configuration table larger than 4 GiB");
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    RawTable t;
    std::string& s = *t.text_;
    s.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(s), [](char c) { return c != '\r'; });

    const std::string_view all(s);
    size_t lineStart = 0;
    uint32_t lineNo = 0;
    std::vector<Span> cells;
    while (lineStart <= all.size()) {
        size_t lineEnd = all.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = all.size();
        ++lineNo;
        cells.clear();
        size_t cellStart = lineStart;
        while (true) {
            size_t tab = all.find('\t', cellStart);
            if (tab == std::string_view::npos || tab > lineEnd) tab = lineEnd;
            cells.push_back({static_cast<uint32_t>(cellStart), static_cast<uint32_t>(tab - cellStart)});
            if (tab == lineEnd) break;
            cellStart = tab + 1;
        }
        if (lineNo == 1) {
            for (size_t i = 0; i < cells.size(); ++i) {
                t.fields_.emplace_back(all.substr(cells[i].offset, cells[i].length));
            }
            for (size_t i = 0; i < t.fields_.size(); ++i) t.columns_[t.fields_[i]] = static_cast<int>(i);
        } else if (cells.size() == t.fields_.size()) {
            const std::string_view key = all.substr(cells[0].offset, cells[0].length);
            auto [it, added] = t.keys_.try_emplace(key, t.lines_.size());
            if (added) {
                t.lines_.push_back(lineNo);
                t.cells_.insert(t.cells_.end(), cells.begin(), cells.end());
            } else {
                t.lines_[it->second] = lineNo;
                std::copy(cells.begin(), cells.end(), t.cells_.begin() + static_cast<std::ptrdiff_t>(it->second * cells.size()));
            }
        }
        if (lineEnd == all.size()) break;
        lineStart = lineEnd + 1;
    }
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
