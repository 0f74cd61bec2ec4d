#pragma once
// A tab-separated configuration table as text: the header names and the rows, each row keyed by
// its first cell, in the order of each key's first appearance. Reading rules:
//   - every carriage return is dropped, lines end at line feed, line 1 is the header;
//   - a row is kept only when its cell count equals the header's; other lines are skipped;
//   - cells are taken as written (no trimming, quoting or escapes);
//   - a later row with the same key replaces the earlier one's cells but keeps its place;
//   - a header name given twice names its later column.
// A leading UTF-8 byte-order mark is dropped so it cannot become part of the first name.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fishing {

class RawTable {
public:
    class Row {
    public:
        std::string_view key() const { return table_->CellAt(index_, 0); }
        // The cell under a header name (the later column for a repeated name); nothing when the
        // header has no such name.
        std::optional<std::string_view> Get(std::string_view column) const;
        std::string_view Cell(size_t column) const { return table_->CellAt(index_, column); }
        // The file line (counted from 1, the header being line 1) the cells came from.
        uint32_t line() const { return table_->lines_[index_]; }

    private:
        friend class RawTable;
        Row(const RawTable* t, size_t i) : table_(t), index_(i) {}
        const RawTable* table_;
        size_t index_;
    };

    class Iterator {
    public:
        Row operator*() const { return Row(table_, index_); }
        Iterator& operator++() { ++index_; return *this; }
        bool operator!=(const Iterator& o) const { return index_ != o.index_; }

    private:
        friend class RawTable;
        Iterator(const RawTable* t, size_t i) : table_(t), index_(i) {}
        const RawTable* table_;
        size_t index_;
    };

    RawTable();
    static RawTable Parse(std::string_view text);

    // The header names in file order, repeats included (empty for an empty text).
    const std::vector<std::string>& fields() const { return fields_; }
    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    std::optional<Row> Find(std::string_view key) const;
    Row at(size_t index) const { return Row(this, index); }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    // The column a header name reads (the last with that name), or -1.
    int ColumnIndex(std::string_view name) const;

private:
    std::string_view CellAt(size_t row, size_t column) const;

    struct Span {
        uint32_t offset, length;
    };
    std::unique_ptr<std::string> text_;  // on the heap so the views below survive a move
    std::vector<std::string> fields_;
    std::unordered_map<std::string_view, int> columns_;
    std::vector<Span> cells_;  // size() * fields_.size(), row-major
    std::vector<uint32_t> lines_;
    std::unordered_map<std::string_view, size_t> keys_;
};

}  // namespace fishing
