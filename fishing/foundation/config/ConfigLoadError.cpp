/*
 * Builds the message in a helper, because the base class needs the finished text before the
 * members are set.
 */
#include "fishing/foundation/config/ConfigLoadError.h"

namespace fishing {

namespace {

std::string LoadError(const std::string& table, uint32_t line, const std::string& reason) {
    return line ? table + ", line " + std::to_string(line) + ": " + reason : table + ": " + reason;
}

}  // namespace

ConfigLoadError::ConfigLoadError(std::string table, uint32_t line, const std::string& reason)
    : std::runtime_error(LoadError(table, line, reason)), table_(std::move(table)), line_(line) {}

}  // namespace fishing
