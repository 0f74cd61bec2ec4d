/*
 * Turns a package folder into the files a content server hands out. BuildPackage reads
 * package.json, sorts the folder's files into groups, writes the bundle files of each group while
 * it fills in the manifest, and writes the manifest, its hash and the version file last. BuildAll
 * finds the package folders and runs BuildPackage on them one after another. Part of a content
 * digest goes into each bundle's file name, so changed content gets a new name and can lie beside
 * the old file. A failure takes nothing back: outDir may keep bundles that no manifest lists.
 */
#include "platform/packages/PackageBuilder.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/assets/AssetLoaders.h"
#include "platform/assets/BundleWriter.h"
#include "platform/codec/JsonLimits.h"
#include "platform/packages/PackageCache.h"
#include "platform/packages/Sha256.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

constexpr size_t kMaxPackageJsonBytes = 1u << 20;
// 512 MiB. A source file is held whole in memory while it is packed, so a larger one ends the
// build with "cannot read".
constexpr size_t kMaxSourceFileBytes = size_t{512} << 20;
constexpr uint8_t kPrefix[4] = {'G', 'H', 'P', 'K'};

// One entry of "groups" in package.json. files is filled later, from the sorted listing, so a
// bundle's assets are packed in path order.
struct Group {
    std::string name;
    std::string folder;  // with a trailing "/"
    std::vector<std::string> tags;
    std::vector<std::string> assetTags;
    bool raw = false;
    std::vector<std::string> files;  // locations
};

// Appends the strings listed under key. A missing key is fine and adds nothing; false means the
// value is not an array or holds something other than a string, and out may then already have some
// of the entries.
bool Strings(const nlohmann::json& j, const char* key, std::vector<std::string>& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_array()) return false;
    for (const auto& s : j[key]) {
        if (!s.is_string()) return false;
        out.push_back(s.get<std::string>());
    }
    return true;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    return package_files::WriteWhole(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

std::optional<PackageManifest> PackageBuilder::BuildPackage(const std::string& packageDir, const std::string& outDir,
                                                            std::string* error, std::vector<std::string>* warnings) {
    const fs::path dir(packageDir);
    // A path with a trailing slash has an empty last part, so "content/base/" takes its name from
    // the parent path: "base", the same as for "content/base".
    const std::string name = dir.filename().string().empty() ? dir.parent_path().filename().string() : dir.filename().string();
    auto fail = [&](const std::string& why) -> std::optional<PackageManifest> {
        if (error) *error = name + ": " + why;
        return std::nullopt;
    };
    // The name and the version become parts of the output file names, so both are checked before
    // anything is written.
    if (!PackageManifest::IsSafeFileName(name)) return fail("the folder name cannot name a package");
    std::string text;
    if (!package_files::ReadWhole((dir / "package.json").string(), text, kMaxPackageJsonBytes)) return fail("no package.json");
    std::string why;
    auto j = ParseJson(text, &why, 16);
    if (j.is_discarded() || !j.is_object()) return fail("package.json: " + (why.empty() ? "not an object" : why));
    if (!j.contains("version") || !j["version"].is_string()) return fail("package.json: no version");
    const std::string version = j["version"].get<std::string>();
    if (!PackageManifest::IsSafeVersion(version)) return fail("package.json: the version cannot be part of a file name");

    // Without "load" in package.json, bundles are stored with the prefix.
    PackageBundle::Load load = PackageBundle::Load::Offset;
    uint8_t key = 0;
    if (j.contains("load")) {
        auto l = j["load"].is_string() ? j["load"].get<std::string>() : "";
        if (l == "plain") load = PackageBundle::Load::Plain;
        else if (l == "offset") load = PackageBundle::Load::Offset;
        else if (l == "stream") load = PackageBundle::Load::Stream;
        else return fail("package.json: unknown load kind");
    }
    if (load == PackageBundle::Load::Stream) {
        if (!j.contains("streamKey") || !j["streamKey"].is_number_unsigned() || j["streamKey"].get<uint64_t>() < 1 ||
            j["streamKey"].get<uint64_t>() > 255)
            return fail("package.json: \"stream\" needs a streamKey from 1 to 255");
        // XOR with 0 would change nothing, hence the range from 1. The key is used for the bytes
        // below and is not put into the manifest, which records just the load kind: whoever reads
        // the bundle has to know the key already.
        key = static_cast<uint8_t>(j["streamKey"].get<uint64_t>());
    }

    std::vector<Group> groups;
    if (!j.contains("groups") || !j["groups"].is_array()) return fail("package.json: no groups");
    for (const auto& g : j["groups"]) {
        Group group;
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string() || !g.contains("folder") || !g["folder"].is_string())
            return fail("package.json: a group needs a name and a folder");
        group.name = g["name"].get<std::string>();
        group.folder = g["folder"].get<std::string>();
        if (!PackageManifest::IsSafeFileName(group.name)) return fail("package.json: group name " + group.name);
        // Locations are relative to the package folder, so a group folder must be too. The test
        // looks for ".." anywhere in the text, so a folder named "a..b" is refused as well.
        if (group.folder.find("..") != std::string::npos || group.folder.starts_with("/"))
            return fail("package.json: group folder " + group.folder + " leaves the package");
        // With the slash, "UI" takes "UI/Login.prefab" but not "UIExtra/Login.prefab". An empty
        // folder stays empty; it is a prefix of every path, so such a group takes all files that
        // no earlier group took.
        if (!group.folder.empty() && !group.folder.ends_with("/")) group.folder += "/";
        if (!Strings(g, "tags", group.tags) || !Strings(g, "assetTags", group.assetTags))
            return fail("package.json: group " + group.name + ": bad tags");
        if (g.contains("raw")) group.raw = g["raw"].is_boolean() && g["raw"].get<bool>();
        groups.push_back(std::move(group));
    }

    // Every file of the package, in path order, into its group.
    std::vector<std::string> all;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        auto rel = fs::relative(it->path(), dir, ec).generic_string();
        if (rel == "package.json") continue;
        all.push_back(rel);
    }
    if (ec) return fail("cannot list the package: " + ec.message());
    // Directory iteration has no defined order. Sorting gives the same content the same packing
    // order on each run, and with it the same digests and file names.
    std::sort(all.begin(), all.end());
    for (const auto& rel : all) {
        // The first match in package.json order wins, so a group for a narrow folder has to stand
        // before one for a folder around it.
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& gr) { return rel.starts_with(gr.folder); });
        if (g == groups.end()) {
            if (warnings) warnings->push_back(name + ": " + rel + " is in no group; left out");
            continue;
        }
        g->files.push_back(rel);
    }

    PackageManifest m;
    m.packageName = name;
    m.packageVersion = version;
    fs::create_directories(outDir, ec);
    auto readSource = [&](const std::string& rel, std::string& out) {
        return package_files::ReadWhole((dir / rel).string(), out, kMaxSourceFileBytes);
    };
    // Must run right after the asset's bundle was pushed: the asset refers to its bundle by index
    // and takes the last one. With three bundles in the manifest it stores 2.
    auto addAsset = [&](const std::string& rel, const Group& g) {
        PackageAsset a;
        a.location = rel;
        a.bundle = m.bundles.size() - 1;
        a.tags = g.tags;
        // Group tags come first, then the assetTags not there yet: tags "base" with assetTags
        // "base" and "ui" give "base", "ui".
        for (const auto& t : g.assetTags)
            if (std::find(a.tags.begin(), a.tags.end(), t) == a.tags.end()) a.tags.push_back(t);
        m.assets.push_back(std::move(a));
    };
    for (const auto& g : groups) {
        if (g.files.empty()) continue;
        if (g.raw) {
            for (const auto& rel : g.files) {
                std::string content;
                if (!readSource(rel, content)) return fail("cannot read " + rel);
                PackageBundle b;
                b.sha256 = Sha256::OfText(content);
                // 16 hex digits of the file's own digest, then its name without folders:
                // "Assets/Video/intro.mp4" in group "video" of package "base" becomes
                // "base_video_<16 digits>_intro.mp4". The file name comes from the source tree, so
                // the result is checked again.
                b.name = name + "_" + g.name + "_" + b.sha256.substr(0, 16) + "_" + fs::path(rel).filename().string();
                if (!PackageManifest::IsSafeFileName(b.name)) return fail("the file name of " + rel + " cannot be kept");
                b.size = content.size();
                b.tags = g.tags;
                b.raw = true;
                if (!package_files::WriteWhole((fs::path(outDir) / b.name).string(), content)) return fail("cannot write " + b.name);
                m.bundles.push_back(std::move(b));
                addAsset(rel, g);
            }
            continue;
        }
        // The bundle's name inside the file is only known after its digest: build it once to
        // learn the digest of its content, then name it by that.
        auto build = [&](const std::string& bundleName, std::vector<uint8_t>& out) -> bool {
            // Runs twice for each group and reads the sources again each time, so the files must
            // not change in between. On failure the reason is left in why, for the caller to pass
            // to fail.
            BundleWriter w(bundleName);
            for (const auto& rel : g.files) {
                std::string content;
                if (!readSource(rel, content)) {
                    why = "cannot read " + rel;
                    return false;
                }
                if (!w.Add(rel, AssetTypeForPath(rel), std::string_view(content), &why)) {
                    why = rel + ": " + why;
                    return false;
                }
            }
            std::vector<uint8_t> prefix;
            if (load == PackageBundle::Load::Offset) {
                // The prefix starts with the four bytes of kPrefix, and the rest stays zero.
                prefix.assign(bundle_format::kPackagePrefixSize, 0);
                std::copy(std::begin(kPrefix), std::end(kPrefix), prefix.begin());
            }
            out = w.Build(prefix);
            // Covers the whole output. XOR with the same byte a second time restores it, so a
            // reader needs no other step.
            if (load == PackageBundle::Load::Stream)
                for (auto& byte : out) byte ^= key;
            return true;
        };
        std::vector<uint8_t> draft;
        // The draft is built under a name without a digest, as the digest is not known yet; its
        // bytes are used for the name alone and are never written.
        if (!build(name + "_" + g.name, draft)) return fail(why);
        PackageBundle b;
        b.name = name + "_" + g.name + "_" + Sha256::OfBytes(draft).substr(0, 16) + ".bundle";
        std::vector<uint8_t> bytes;
        if (!build(b.name, bytes)) return fail(why);
        // Taken from the final bytes, which carry the final name. It therefore differs from the
        // digits in the file name, which come from the draft; sha256 is the value a stored file
        // has to match.
        b.sha256 = Sha256::OfBytes(bytes);
        b.size = bytes.size();
        b.tags = g.tags;
        b.load = load;
        if (!WriteBytes((fs::path(outDir) / b.name).string(), bytes)) return fail("cannot write " + b.name);
        m.bundles.push_back(std::move(b));
        for (const auto& rel : g.files) addAsset(rel, g);
    }
    m.Index();

    const std::string manifestText = m.Write();
    const fs::path out(outDir);
    // The order matters: || stops at the first write that reports failure, so the version file,
    // which points readers to this manifest, is tried after the manifest and its hash. The hash
    // covers exactly the text written.
    if (!package_files::WriteWhole((out / PackageManifest::ManifestFileName(name, version)).string(), manifestText) ||
        !package_files::WriteWhole((out / PackageManifest::HashFileName(name, version)).string(), Sha256::OfText(manifestText)) ||
        !package_files::WriteWhole((out / PackageManifest::VersionFileName(name)).string(), version))
        return fail("cannot write the manifest files into " + outDir);
    return m;
}

bool PackageBuilder::BuildAll(const std::string& srcDir, const std::string& outDir, std::vector<PackageManifest>* built,
                              std::string* error, std::vector<std::string>* warnings) {
    std::error_code ec;
    std::vector<fs::path> dirs;
    if (fs::exists(fs::path(srcDir) / "package.json", ec)) {
        dirs.push_back(fs::absolute(srcDir, ec));
    } else {
        for (fs::directory_iterator it(srcDir, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory(ec) && fs::exists(it->path() / "package.json", ec)) dirs.push_back(it->path());
    }
    if (dirs.empty()) {
        if (error) *error = srcDir + " holds no package (no package.json)";
        return false;
    }
    // Directory order is not defined; sorting fixes the order in *built and which package's
    // failure is met first.
    std::sort(dirs.begin(), dirs.end());
    for (const auto& d : dirs) {
        auto m = BuildPackage(d.string(), outDir, error, warnings);
        // Packages finished before the failure stay in outDir and in *built.
        if (!m) return false;
        if (built) built->push_back(std::move(*m));
    }
    return true;
}

}  // namespace engine
