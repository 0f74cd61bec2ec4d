// The manifest format: what is read, and every name that could climb out of a package folder.
#include <gtest/gtest.h>

#include <string>

#include "platform/packages/PackageManifest.h"
#include "platform/packages/Sha256.h"

namespace engine {
namespace {

// Has the form of a SHA-256 digest, 64 hex digits, which is what the parser asks for. No file
// stands behind it.
const std::string kDigest(64, 'a');

// Builds a manifest with one bundle and one asset. The name is pasted in without JSON escaping.
// `extra` lands inside the bundle object after its other keys, so it must begin with a comma, and
// a key repeated there wins: with `, "size": 1000` the bundle's size is 1000, not 3.
std::string Manifest(const std::string& bundleName, const std::string& extra = "") {
    return R"({"format": 1, "package": "P", "version": "1", "bundles": [{"name": ")" + bundleName +
           R"(", "size": 3, "sha256": ")" + kDigest + R"(", "tags": ["base"])" + extra +
           R"(}], "assets": [{"location": "Assets/a.txt", "bundle": 0, "tags": ["x"]}]})";
}

TEST(PackageManifestTest, ReadsAndWritesTheFormat) {
    std::string error;
    auto m = PackageManifest::Parse(Manifest("p_a.bundle", R"(, "load": "stream", "raw": false)"), &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->packageName, "P");
    ASSERT_EQ(m->bundles.size(), 1u);
    EXPECT_EQ(m->bundles[0].load, PackageBundle::Load::Stream);
    ASSERT_NE(m->FindAsset("Assets/a"), nullptr);  // without the extension
    EXPECT_EQ(m->FindAsset("Assets/a")->location, "Assets/a.txt");
    EXPECT_EQ(m->FindAsset("Assets/b"), nullptr);
    // Write, parse and write again must give the same text, which covers the written fields
    // without comparing them one by one.
    auto again = PackageManifest::Parse(m->Write(), &error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->Write(), m->Write());
}

TEST(PackageManifestTest, NamesThatArePathsAreRefused) {
    for (const char* bad : {"../x", "..", "/etc/passwd", "a/b", "a\\b", ".hidden", "", "c:x", "a\nb"}) {
        // Parse sees the name after JSON decoding, where a backslash starts an escape and a raw
        // newline isn't valid in a string. IsSafeFileName gets the name exactly as listed, so the
        // two checks cover different ground.
        std::string error;
        EXPECT_FALSE(PackageManifest::Parse(Manifest(bad), &error)) << bad;
        EXPECT_FALSE(PackageManifest::IsSafeFileName(bad)) << bad;
    }
    // Two dots are refused as a whole name or as part of a path, but are fine inside a name, as in
    // "x..y".
    for (const char* good : {"a.bundle", "MjPackage_base_0123.bundle", "x..y"}) EXPECT_TRUE(PackageManifest::IsSafeFileName(good));
}

TEST(PackageManifestTest, MalformedManifestsAreRefusedWithAReason) {
    const std::string ok = Manifest("a");
    // `why` is a fragment that the error message must contain, so a case fails if its text is
    // refused for another reason. The two "depends" cases cover a bundle that names itself (index
    // 0 is the only bundle) and an index past the end. The last case nests 20000 arrays, which
    // must be refused for its depth instead of using up the stack.
    struct Case {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "not valid JSON"},
        {"[]", "not an object"},
        {R"({"format": 2})", "unknown format"},
        {Manifest("a", R"(, "size": -1)"), "size"},
        {Manifest("a", R"(, "load": "zip")"), "load"},
        {Manifest("a", R"(, "depends": [0])"), "dependency"},
        {Manifest("a", R"(, "depends": [7])"), "dependency"},
        {R"({"format": 1, "package": "P", "version": "1", "bundles": [], "assets": [{"location": "a", "bundle": 0}]})", "no bundle"},
        {R"({"format": 1, "package": "P", "version": "../1", "bundles": [], "assets": []})", "version"},
        {R"({"format": 1, "package": "P", "version": "1", "bundles": [{"name": "a", "size": 1, "sha256": "zz"}], "assets": []})", "SHA-256"},
        {std::string(20000, '[') + std::string(20000, ']'), "nested"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(PackageManifest::Parse(c.text, &error)) << c.text.substr(0, 80);
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    std::string error;
    // The unchanged template is accepted, so the refusals of the cases built on it come from what
    // they add.
    EXPECT_TRUE(PackageManifest::Parse(ok, &error)) << error;
}

TEST(PackageManifestTest, LocationsListedTwiceAreRefusedAndShortNamesMustBeUnique) {
    std::string twice = R"({"format": 1, "package": "P", "version": "1", "bundles": [{"name": "a", "size": 1, "sha256": ")" + kDigest +
                        R"("}], "assets": [{"location": "x.txt", "bundle": 0}, {"location": "x.txt", "bundle": 0}]})";
    // A null error pointer is allowed when the reason isn't wanted.
    EXPECT_FALSE(PackageManifest::Parse(twice, nullptr));
    // Both locations shorten to "x". The manifest stays valid, but the short name then finds
    // nothing and the full names have to be used.
    std::string twoKinds = R"({"format": 1, "package": "P", "version": "1", "bundles": [{"name": "a", "size": 1, "sha256": ")" +
                           kDigest + R"("}], "assets": [{"location": "x.txt", "bundle": 0}, {"location": "x.json", "bundle": 0}]})";
    auto m = PackageManifest::Parse(twoKinds, nullptr);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->FindAsset("x"), nullptr);  // ambiguous
    EXPECT_NE(m->FindAsset("x.json"), nullptr);
}

// A size must fit the bound the reader is given; one past it (a wrap of size + 1, a negative
// progress figure) refuses the whole manifest.
TEST(PackageManifestTest, FileSizesAreBounded) {
    // Sizes are kept as text because some lie beyond the signed 64-bit range; the text goes
    // straight into the JSON. The bound itself is allowed, as 1000 within 1000 shows, and 1001 is
    // refused. With UINT64_MAX as the bound, 2^40 still passes while 2^64 - 1 doesn't, so a fixed
    // limit applies however large the bound is.
    struct Case {
        const char* size;
        uint64_t bound;
        bool ok;
    } cases[] = {
        {"0", PackageManifest::kDefaultMaxFileBytes, true},
        {"2147483648", PackageManifest::kDefaultMaxFileBytes, true},  // 2 GiB, the default bound
        {"2147483649", PackageManifest::kDefaultMaxFileBytes, false},
        {"9223372036854775808", PackageManifest::kDefaultMaxFileBytes, false},   // 2^63
        {"18446744073709551615", PackageManifest::kDefaultMaxFileBytes, false},  // 2^64 - 1
        {"1001", 1000, false},
        {"1000", 1000, true},
        // A bound past the limit is the limit.
        {"18446744073709551615", UINT64_MAX, false},
        {"1099511627776", UINT64_MAX, true},
    };
    for (const auto& c : cases) {
        std::string error;
        // The size added here comes after the template's own "size": 3 and replaces it.
        auto m = PackageManifest::Parse(Manifest("a", std::string(R"(, "size": )") + c.size), &error, c.bound);
        EXPECT_EQ(m.has_value(), c.ok) << c.size << " within " << c.bound << ": " << error;
        if (m) {
            // Comparing as text shows that the number came through parsing without rounding or
            // wrapping.
            EXPECT_EQ(std::to_string(m->bundles[0].size), c.size);
        } else {
            EXPECT_NE(error.find("over the bound"), std::string::npos) << error;
        }
    }
}

TEST(PackageManifestTest, Sha256OfKnownTexts) {
    // The expected values are the published digests of these texts, so the code is checked against
    // the standard and not against its own output. Output is lower-case hex, 64 digits long.
    EXPECT_EQ(Sha256::OfText(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::OfText("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(PackageManifestTest, TensOfThousandsOfEntriesReadAndFind) {
    PackageManifest m;
    m.packageName = "P";
    m.packageVersion = "1";
    constexpr size_t kCount = 20000;
    for (size_t i = 0; i < kCount; ++i) {
        m.bundles.push_back({"b" + std::to_string(i), 1, std::string(64, 'a'), {"t"}, false, PackageBundle::Load::Plain, {}});
        // Asset i lies in bundle i, so the lookup below can work out the expected bundle name from
        // the index alone.
        m.assets.push_back({"Assets/a" + std::to_string(i) + ".txt", i, {"t"}});
    }
    std::string error;
    auto read = PackageManifest::Parse(m.Write(), &error);
    ASSERT_TRUE(read) << error;
    // A step of 997 samples the range from 0 to 19940 in 21 lookups. They leave out ".txt", so the
    // search by short name is tested at this size too.
    for (size_t i = 0; i < kCount; i += 997) {
        auto* a = read->FindAsset("Assets/a" + std::to_string(i));
        // ASSERT leaves the test here, so the pointer is never dereferenced when it is null.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(read->BundleOf(*a).name, "b" + std::to_string(i));
    }
}

}  // namespace
}  // namespace engine
