#pragma once
// Builds a bundle file (format in BundleFormat.h) from named payloads. Used by the packing tool
// and by tests. Payloads are stored as given; the writer checks names and sizes against the
// reader's bounds, so that whatever it writes the reader accepts.
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/assets/BundleFormat.h"

namespace engine {

class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName);

    void AddDependency(std::string bundleName);
    // False (and nothing added) when the name is empty, too long or already added, or the
    // payload is over the bound; *error says which.
    bool Add(std::string assetName, AssetType type, std::span<const uint8_t> payload, std::string* error = nullptr);
    bool Add(std::string assetName, AssetType type, std::string_view payload, std::string* error = nullptr);

    size_t assetCount() const { return entries_.size(); }

    // The bundle's bytes, after `prefix` (written first, as given).
    std::vector<uint8_t> Build(std::span<const uint8_t> prefix = {}) const;
    // Writes the bundle to a file (replaced whole: written beside it, then renamed). False with
    // *error on an I/O error.
    bool WriteFile(const std::string& path, std::span<const uint8_t> prefix = {}, std::string* error = nullptr) const;

private:
    std::string bundleName_;
    std::vector<std::string> dependencies_;
    std::vector<bundle_format::Entry> entries_;
    std::vector<std::vector<uint8_t>> payloads_;
    std::unordered_set<std::string> names_;
};

}  // namespace engine
