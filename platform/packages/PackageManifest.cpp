/*
 * Reads a package manifest from JSON, writes it back, and answers lookups by asset location and by
 * bundle file name. Parse checks the fields it reads before storing them and gives up at the first
 * problem, so a caller gets a whole manifest or none. It then calls Index, whose maps hold
 * positions in the bundles and assets vectors; FindAsset and FindBundle search those maps. Code
 * that changes the vectors by hand must run Index again before a lookup.
 */
#include "platform/packages/PackageManifest.h"

#include <algorithm>
#include <limits>

#include "platform/codec/JsonLimits.h"

namespace engine {

namespace {

// Marks a short name shared by several assets in byShortLocation_. No vector position reaches this
// value, so it cannot be mistaken for a real index.
constexpr size_t kAmbiguous = std::numeric_limits<size_t>::max();

// Upper-case digits are refused, so a digest has just one accepted spelling.
bool IsHexDigest(const std::string& s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Cuts at the last dot only when no slash follows it: "UI/Login.prefab" gives "UI/Login", while
// "v1.2/Login" stays whole because its dot belongs to a folder.
std::string WithoutExtension(std::string_view location) {
    auto slash = location.rfind('/');
    auto dot = location.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string(location);
    return std::string(location.substr(0, dot));
}

// Tags are optional: without the key the result is true and out is left as it was. On false, out
// may already hold the tags before the bad one; Parse then drops the whole manifest.
bool ReadTags(const nlohmann::json& j, std::vector<std::string>& out) {
    // The key must be tested first, since operator[] on a const json object is undefined for a
    // missing key.
    if (!j.contains("tags")) return true;
    const auto& t = j["tags"];
    if (!t.is_array()) return false;
    for (const auto& tag : t) {
        if (!tag.is_string()) return false;
        out.push_back(tag.get<std::string>());
    }
    return true;
}

}  // namespace

// An empty wanted list matches nothing, not everything.
bool PackageBundle::HasAnyTag(const std::vector<std::string>& wanted) const {
    for (const auto& w : wanted)
        if (std::find(tags.begin(), tags.end(), w) != tags.end()) return true;
    return false;
}

bool PackageManifest::IsSafeFileName(std::string_view name) {
    // The leading dot test also covers "." and "..". The length is counted in bytes, not
    // characters.
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    // With a signed char, UTF-8 bytes from 0x80 up would be negative, fall under 0x20 and be
    // refused as control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

bool PackageManifest::IsSafeVersion(std::string_view version) {
    return version.size() <= kMaxVersionBytes && IsSafeFileName(version);
}

std::string PackageManifest::VersionFileName(std::string_view package) {
    return "PackageManifest_" + std::string(package) + ".version";
}
std::string PackageManifest::ManifestFileName(std::string_view package, std::string_view version) {
    return "PackageManifest_" + std::string(package) + "_" + std::string(version) + ".json";
}
std::string PackageManifest::HashFileName(std::string_view package, std::string_view version) {
    return "PackageManifest_" + std::string(package) + "_" + std::string(version) + ".hash";
}

std::optional<PackageManifest> PackageManifest::Parse(std::string_view text, std::string* error, uint64_t maxFileBytes) {
    // A caller can lower the bound but not lift it past the limit: passing UINT64_MAX still gives
    // 1099511627776 bytes.
    maxFileBytes = std::min(maxFileBytes, kMaxFileBytesLimit);
    auto fail = [&](std::string why) -> std::optional<PackageManifest> {
        if (error) *error = "manifest: " + why;
        return std::nullopt;
    };
    if (text.size() > kMaxManifestBytes) return fail("larger than " + std::to_string(kMaxManifestBytes) + " bytes");
    std::string why;
    auto j = ParseJson(text, &why, 16);
    if (j.is_discarded()) return fail(why);
    if (!j.is_object()) return fail("not an object");
    // The type is tested before the value is taken because get throws on a string or null. A
    // format of 1.0 is a float and is refused.
    if (!j.contains("format") || !j["format"].is_number_integer() || j["format"].get<int64_t>() != kFormat)
        return fail("unknown format");
    if (!j.contains("package") || !j["package"].is_string()) return fail("no package name");
    if (!j.contains("version") || !j["version"].is_string()) return fail("no version");
    PackageManifest m;
    m.packageName = j["package"].get<std::string>();
    m.packageVersion = j["version"].get<std::string>();
    if (!IsSafeFileName(m.packageName)) return fail("package name \"" + m.packageName + "\" is not a file name");
    if (!IsSafeVersion(m.packageVersion)) return fail("version \"" + m.packageVersion + "\" is not a file name");
    if (!j.contains("bundles") || !j["bundles"].is_array()) return fail("no bundle list");
    if (!j.contains("assets") || !j["assets"].is_array()) return fail("no asset list");

    m.bundles.reserve(j["bundles"].size());
    for (const auto& b : j["bundles"]) {
        if (!b.is_object() || !b.contains("name") || !b["name"].is_string()) return fail("a bundle without a name");
        PackageBundle pb;
        pb.name = b["name"].get<std::string>();
        if (!IsSafeFileName(pb.name)) return fail("bundle name \"" + pb.name + "\" is not a file name");
        // Negative and fractional sizes are not unsigned numbers, so they stop here instead of
        // being converted. Zero passes.
        if (!b.contains("size") || !b["size"].is_number_unsigned()) return fail("bundle " + pb.name + ": no size");
        pb.size = b["size"].get<uint64_t>();
        if (pb.size > maxFileBytes)
            return fail("bundle " + pb.name + ": size " + std::to_string(pb.size) + " is over the bound of " +
                        std::to_string(maxFileBytes) + " bytes");
        if (!b.contains("sha256") || !b["sha256"].is_string() || !IsHexDigest(b["sha256"].get<std::string>()))
            return fail("bundle " + pb.name + ": no SHA-256 digest");
        pb.sha256 = b["sha256"].get<std::string>();
        if (!ReadTags(b, pb.tags)) return fail("bundle " + pb.name + ": bad tags");
        if (b.contains("raw")) {
            if (!b["raw"].is_boolean()) return fail("bundle " + pb.name + ": bad raw flag");
            pb.raw = b["raw"].get<bool>();
        }
        if (b.contains("load")) {
            if (!b["load"].is_string()) return fail("bundle " + pb.name + ": bad load kind");
            auto load = b["load"].get<std::string>();
            if (load == "plain") pb.load = PackageBundle::Load::Plain;
            else if (load == "offset") pb.load = PackageBundle::Load::Offset;
            else if (load == "stream") pb.load = PackageBundle::Load::Stream;
            else return fail("bundle " + pb.name + ": unknown load kind " + load);
        }
        if (b.contains("depends")) {
            const auto& d = b["depends"];
            if (!d.is_array()) return fail("bundle " + pb.name + ": bad dependencies");
            for (const auto& i : d) {
                // This bundle is not in m.bundles yet, so m.bundles.size() is its own index. With
                // three bundles, the second (index 1) may name 0 or 2, but not 1 or 3. The upper
                // bound comes from the JSON array because a bundle may depend on a later one.
                if (!i.is_number_unsigned() || i.get<uint64_t>() >= j["bundles"].size() || i.get<uint64_t>() == m.bundles.size())
                    return fail("bundle " + pb.name + ": bad dependency");
                pb.depends.push_back(i.get<size_t>());
            }
        }
        m.bundles.push_back(std::move(pb));
    }
    m.assets.reserve(j["assets"].size());
    for (const auto& a : j["assets"]) {
        if (!a.is_object() || !a.contains("location") || !a["location"].is_string()) return fail("an asset without a location");
        PackageAsset pa;
        pa.location = a["location"].get<std::string>();
        if (pa.location.empty()) return fail("an empty asset location");
        // The bundle list is complete by now, so this bound is final, and BundleOf can index with
        // the stored value without a check of its own.
        if (!a.contains("bundle") || !a["bundle"].is_number_unsigned() || a["bundle"].get<uint64_t>() >= m.bundles.size())
            return fail("asset " + pa.location + ": no bundle");
        pa.bundle = a["bundle"].get<size_t>();
        if (!ReadTags(a, pa.tags)) return fail("asset " + pa.location + ": bad tags");
        m.assets.push_back(std::move(pa));
    }
    m.Index();
    // Index keeps the first of two equal names, so a duplicate leaves the map smaller than the
    // vector: two bundles of the same name give 1 against 2.
    if (m.byFile_.size() != m.bundles.size()) return fail("a bundle name is listed twice");
    if (m.byLocation_.size() != m.assets.size()) return fail("an asset location is listed twice");
    return m;
}

std::string PackageManifest::Write() const {
    nlohmann::json j;
    j["format"] = kFormat;
    j["package"] = packageName;
    j["version"] = packageVersion;
    auto& bs = j["bundles"] = nlohmann::json::array();
    for (const auto& b : bundles) {
        // Indexed by the numeric value of PackageBundle::Load, so the order must follow the enum.
        // A new kind needs an entry here and a branch in Parse.
        static const char* loads[] = {"plain", "offset", "stream"};
        bs.push_back({{"name", b.name},
                      {"size", b.size},
                      {"sha256", b.sha256},
                      {"tags", b.tags},
                      {"raw", b.raw},
                      {"load", loads[static_cast<int>(b.load)]},
                      {"depends", b.depends}});
    }
    auto& as = j["assets"] = nlohmann::json::array();
    for (const auto& a : assets) as.push_back({{"location", a.location}, {"bundle", a.bundle}, {"tags", a.tags}});
    // dump throws if a string is not valid UTF-8, which fields filled by hand could cause.
    return j.dump(1);
}

// Stores indices rather than pointers, so the maps stay right when the manifest is copied or
// moved. Starting from empty maps allows repeated calls.
void PackageManifest::Index() {
    byLocation_.clear();
    byShortLocation_.clear();
    byFile_.clear();
    byLocation_.reserve(assets.size());
    byFile_.reserve(bundles.size());
    for (size_t i = 0; i < bundles.size(); ++i) byFile_.emplace(bundles[i].name, i);
    for (size_t i = 0; i < assets.size(); ++i) {
        byLocation_.emplace(assets[i].location, i);
        auto shortName = WithoutExtension(assets[i].location);
        if (shortName == assets[i].location) continue;
        auto [it, added] = byShortLocation_.emplace(std::move(shortName), i);
        // "UI/Login.prefab" and "UI/Login.png" share "UI/Login", so the second one turns the entry
        // ambiguous. A third finds the key taken and leaves it so.
        if (!added) it->second = kAmbiguous;
    }
}

// The full path wins over a short name, even an ambiguous one. The result points into assets, so
// it is valid only while that vector is neither changed nor destroyed.
const PackageAsset* PackageManifest::FindAsset(std::string_view location) const {
    std::string key(location);
    if (auto it = byLocation_.find(key); it != byLocation_.end()) return &assets[it->second];
    if (auto it = byShortLocation_.find(key); it != byShortLocation_.end() && it->second != kAmbiguous)
        return &assets[it->second];
    return nullptr;
}

const PackageBundle* PackageManifest::FindBundle(std::string_view fileName) const {
    auto it = byFile_.find(std::string(fileName));
    return it == byFile_.end() ? nullptr : &bundles[it->second];
}

}  // namespace engine
