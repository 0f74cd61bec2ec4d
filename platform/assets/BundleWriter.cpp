#include "platform/assets/BundleWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace engine {

using namespace bundle_format;

namespace {

bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void Put64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutText(std::vector<uint8_t>& out, const std::string& s) {
    Put16(out, uint16_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

BundleWriter::BundleWriter(std::string bundleName) : bundleName_(std::move(bundleName)) {
    if (bundleName_.empty() || bundleName_.size() > kMaxNameBytes)
        throw std::invalid_argument("BundleWriter: a bundle name of 1 to " + std::to_string(kMaxNameBytes) + " bytes");
}

void BundleWriter::AddDependency(std::string bundleName) {
    if (bundleName.empty() || bundleName.size() > kMaxNameBytes)
        throw std::invalid_argument("BundleWriter: dependency name of 1 to " + std::to_string(kMaxNameBytes) + " bytes");
    if (dependencies_.size() >= kMaxDependencies) throw std::length_error("BundleWriter: too many dependencies");
    dependencies_.push_back(std::move(bundleName));
}

bool BundleWriter::Add(std::string assetName, AssetType type, std::span<const uint8_t> payload, std::string* error) {
    if (assetName.empty() || assetName.size() > kMaxNameBytes)
        return Fail(error, "asset name must have 1 to " + std::to_string(kMaxNameBytes) + " bytes");
    if (payload.size() > kMaxPayloadBytes) return Fail(error, "asset '" + assetName + "' is over the size bound");
    if (!names_.insert(assetName).second) return Fail(error, "asset '" + assetName + "' is already in the bundle");
    Entry e;
    e.name = std::move(assetName);
    e.type = type;
    e.size = payload.size();
    e.crc = Crc32(payload.data(), payload.size());
    entries_.push_back(std::move(e));
    payloads_.emplace_back(payload.begin(), payload.end());
    return true;
}

bool BundleWriter::Add(std::string assetName, AssetType type, std::string_view payload, std::string* error) {
    return Add(std::move(assetName), type,
               std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()), error);
}

std::vector<uint8_t> BundleWriter::Build(std::span<const uint8_t> prefix) const {
    std::vector<uint8_t> toc;
    PutText(toc, bundleName_);
    Put16(toc, uint16_t(dependencies_.size()));
    for (auto& d : dependencies_) PutText(toc, d);
    uint64_t offset = 0;
    for (auto& e : entries_) {
        PutText(toc, e.name);
        toc.push_back(uint8_t(e.type));
        Put64(toc, offset);
        Put64(toc, e.size);
        Put32(toc, e.crc);
        offset += e.size;
    }
    if (toc.size() > kMaxTocBytes) throw std::length_error("BundleWriter: table of contents over the bound");

    std::vector<uint8_t> out(prefix.begin(), prefix.end());
    out.reserve(out.size() + kHeaderSize + toc.size() + offset);
    out.insert(out.end(), kMagic, kMagic + 4);
    Put16(out, kFormatVersion);
    Put16(out, 0);
    Put32(out, uint32_t(toc.size()));
    Put32(out, uint32_t(entries_.size()));
    Put64(out, offset);
    Put32(out, Crc32(toc.data(), toc.size()));
    Put32(out, 0);
    out.insert(out.end(), toc.begin(), toc.end());
    for (auto& p : payloads_) out.insert(out.end(), p.begin(), p.end());
    return out;
}

bool BundleWriter::WriteFile(const std::string& path, std::span<const uint8_t> prefix, std::string* error) const {
    namespace fs = std::filesystem;
    const std::vector<uint8_t> bytes = Build(prefix);
    const fs::path target(path);
    const fs::path temp = target.string() + ".partial";
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return Fail(error, temp.string() + ": cannot open for writing");
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        f.flush();
        if (!f) {
            f.close();
            fs::remove(temp, ec);
            return Fail(error, temp.string() + ": write failed");
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return Fail(error, path + ": " + ec.message());
    }
    return true;
}

}  // namespace engine
