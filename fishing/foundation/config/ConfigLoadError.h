#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace fishing {

// A table that did not load: which one, the file line of the failing row (0 when the table as a
// whole failed) and why.
class ConfigLoadError : public std::runtime_error {
public:
    ConfigLoadError(std::string table, uint32_t line, const std::string& reason);
    const std::string& table() const { return table_; }
    uint32_t line() const { return line_; }

private:
    std::string table_;
    uint32_t line_;
};

}  // namespace fishing
