#include "framework/utils/Util.h"

#include <nettle/md5.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>

#include "framework/assets/AtlasManager.h"
#include "framework/hooks/MJUpManagerHook.h"
#include "framework/hooks/UtilServicesHook.h"
#include "framework/logging/MJDebug.h"
#include "framework/windows/ButtonListener.h"
#include "platform/codec/JsonLimits.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/native/NativeLayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Tween.h"

namespace framework {

namespace {

namespace fs = std::filesystem;

// Rounds to the nearest integer, halves to even, and checks the range of T.
template <class T>
T RoundedInteger(double d) {
    if (!std::isfinite(d)) throw std::out_of_range("the value is not a finite number");
    // 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(d);  // the default rounding mode: halves to even
    // The upper bound is the negated minimum, a power of two that a double holds exactly, whereas
    // the maximum of int64_t would be rounded up on conversion. For int32_t, 2147483647.4 rounds
    // to 2147483647 and passes, while 2147483647.5 rounds to 2147483648 and is refused.
    if (r < double(std::numeric_limits<T>::min()) || r >= -double(std::numeric_limits<T>::min()))
        throw std::out_of_range("the value is out of range");
    return static_cast<T>(r);
}

// Nil counts as 0 and a bool as 0 or 1; numbers outside the range of T throw instead of wrapping.
// A text must be a whole integer: " +42 " gives 42, but "3.7" throws although the double 3.7 would
// give 4.
template <class T>
T ToInteger(const engine::Value& o) {
    switch (o.kind()) {
        case engine::Value::Kind::Nil: return 0;
        case engine::Value::Kind::Bool: return o.AsBool() ? 1 : 0;
        case engine::Value::Kind::Int: {
            const int64_t v = o.AsInt();
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
                throw std::out_of_range("the value is out of range");
            return static_cast<T>(v);
        }
        case engine::Value::Kind::UInt:
            if (o.AsUInt() > uint64_t(std::numeric_limits<T>::max())) throw std::out_of_range("the value is out of range");
            return static_cast<T>(o.AsUInt());
        case engine::Value::Kind::Double:
        case engine::Value::Kind::Float: return RoundedInteger<T>(o.AsDouble());
        case engine::Value::Kind::String: {
            std::string_view s = o.AsString();
            while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
            while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
            // std::from_chars accepts a minus sign but no plus sign, so the plus is taken off
            // first.
            if (!s.empty() && s.front() == '+') s.remove_prefix(1);
            T v{};
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            // Tested before the general check, which would also catch this error and report it as
            // a malformed text.
            if (ec == std::errc::result_out_of_range) throw std::out_of_range("the number is out of range");
            if (s.empty() || ec != std::errc() || end != s.data() + s.size())
                throw std::invalid_argument("the text is not an integer");
            return v;
        }
        default: throw std::invalid_argument("the value cannot be converted to an integer");
    }
}

// Takes the same kinds as ToInteger, without a range check. Texts may have a fraction or an
// exponent, so "1e3" gives 1000; anything left over after the number throws. Only spaces are
// trimmed here, not tabs.
double ToDouble(const engine::Value& o) {
    switch (o.kind()) {
        case engine::Value::Kind::Nil: return 0;
        case engine::Value::Kind::Bool: return o.AsBool() ? 1 : 0;
        case engine::Value::Kind::Int:
        case engine::Value::Kind::UInt:
        case engine::Value::Kind::Double:
        case engine::Value::Kind::Float: return o.AsDouble();
        case engine::Value::Kind::String: {
            std::string_view s = o.AsString();
            while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
            while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            if (!s.empty() && s.front() == '+') s.remove_prefix(1);
            double v = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (s.empty() || ec != std::errc() || end != s.data() + s.size())
                throw std::invalid_argument("the text is not a number");
            return v;
        }
        default: throw std::invalid_argument("the value cannot be converted to a number");
    }
}

// The single-precision value, rounded to 2 decimals, halves to even.
double RoundFloat2(const engine::Value& o) {
    // Narrowing to float comes first and can change the result: 2.675 becomes about 2.67499995 and
    // rounds to 2.67, while the double times 100 would give 267.5 and round to 2.68.
    const double d = static_cast<double>(static_cast<float>(ToDouble(o)));
    return std::nearbyint(d * 100.0) / 100.0;
}

// Writes the high half of each byte first and keeps leading zeros, so n bytes always give 2n
// lower-case digits: 0x0a becomes "0a".
std::string Hex(const uint8_t* digest, size_t n) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out.push_back(kDigits[digest[i] >> 4]);
        out.push_back(kDigits[digest[i] & 15]);
    }
    return out;
}

std::string Md5Of(const uint8_t* data, size_t n) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, n, data);
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    return Hex(digest, sizeof digest);
}

// Compares whole path components, so "/data/app2" does not lie within "/data/app". Expects p to be
// absolute and resolved already, since only the root is resolved here. An empty root contains
// nothing.
bool Within(const fs::path& p, const std::string& rootText) {
    if (rootText.empty()) return false;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(rootText, ec), ec);
    if (ec) return false;
    auto r = root.begin();
    auto i = p.begin();
    for (; r != root.end(); ++r, ++i) {
        if (r->empty()) continue;  // a trailing separator
        if (i == p.end() || *i != *r) return false;
    }
    return true;
}

// Persistent data (its "Temp" folder is the app's temporary one), the app's data and its shipped
// content.
bool InAppFolders(const fs::path& p) {
    return Within(p, engine::Application::persistentDataPath()) || Within(p, engine::Application::dataPath()) ||
           Within(p, engine::Application::streamingAssetsPath());
}

// The path made absolute with its links and ".." resolved; nullopt (and a warning) outside the
// app's folders.
std::optional<fs::path> Confined(const std::string& path, const char* op) {
    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so a
    // file or folder still to be created can be named. The result is what callers must use from
    // here on, not the text they were given.
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (!ec && !path.empty() && InAppFolders(p)) return p;
    MJDebug::LogWarning(std::string("Util.") + op + ": the path is outside the app's folders; refused");
    return std::nullopt;
}

// Wildcard match of * and ? over a file name.
bool WildMatch(std::string_view pattern, std::string_view name) {
    // Remembers the last star and how much of the name it covers, and on a mismatch lets it cover
    // one more character. For "a*c" and "abcc" the star first takes "b", the first "c" matches but
    // leaves a character over, and the star is widened to "bc" so that the last "c" fits. Going
    // back to the last star is enough, so no recursion is needed.
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // With the name used up, only stars may remain in the pattern. "*.*" therefore needs a dot in
    // the name, and an empty pattern matches only an empty name.
    return p == pattern.size();
}

}  // namespace

int32_t Util::Int(const engine::Value& o) { return ToInteger<int32_t>(o); }
int64_t Util::Long(const engine::Value& o) { return ToInteger<int64_t>(o); }
// Rounds to 2 decimals as Round does, so 0.125 comes back as 0.12; the cast then gives the float
// nearest to that decimal.
float Util::Float(const engine::Value& o) { return static_cast<float>(RoundFloat2(o)); }
double Util::Round(const engine::Value& o) { return RoundFloat2(o); }

namespace {
// Seeded once, at the first draw, and used by both Random overloads. Its state has no lock, so
// draws must not run on several threads at once.
std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}
}  // namespace

// The maximum is excluded: Random(1, 4) gives 1, 2 or 3. An empty or reversed range gives min,
// which also keeps the distribution from getting bounds in the wrong order.
int Util::Random(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Rng());
}

float Util::Random(float min, float max) {
    // Written as a negation so that a NaN bound also ends here.
    if (!(max > min)) return min;
    // Both ends included: draw over the closed interval of representable floats.
    const float v = std::uniform_real_distribution<float>(min, std::nextafter(max, std::numeric_limits<float>::max()))(Rng());
    // The upper bound of the draw lies one step above max, so the result is cut back to it.
    return std::min(v, max);
}

int64_t Util::GetTime() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The same millisecond count as GetTime in decimal digits, not a formatted date.
std::string Util::GetLocalTime() { return std::to_string(GetTime()); }

// Reads the fields as local time and returns milliseconds since the epoch, in whole seconds. Works
// on a copy because mktime normalises its argument; -1 lets the library decide whether daylight
// saving time applies.
int64_t Util::ConvertDateTimeToLong(const std::tm& localTime) {
    std::tm t = localTime;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

// {"cmd":"login","result":{"action":"ok"}} gives "login_ok". Without an action the command stands
// alone, and without a command the result is empty. Values that are not strings are written as
// JSON, so the number 12 gives "12".
std::string Util::GetCmdAction(const nlohmann::json& jobj) {
    auto text = [](const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : v.dump(); };
    if (!jobj.is_object() || !jobj.contains("cmd")) return "";
    std::string cmd = text(jobj["cmd"]);
    if (jobj.contains("result") && jobj["result"].is_object() && jobj["result"].contains("action"))
        return cmd + "_" + text(jobj["result"]["action"]);
    return cmd;
}

// A no-break space keeps a line from being wrapped at that place. Going byte by byte is fine for
// UTF-8, since no multi-byte character contains the byte of a plain space. The result can be
// longer than the input, as each replacement takes two bytes.
std::string Util::ReplaceSpace(std::string_view oristr) {
    std::string out;
    out.reserve(oristr.size());
    for (char c : oristr) {
        if (c == ' ')
            out += "\u00A0";
        else
            out.push_back(c);
    }
    return out;
}

// Without a text it only reads the clipboard. With one it writes first and returns what the host
// then reports. When there is no host, the argument itself comes back, or an empty string.
std::string Util::GetOrSetSystemCopyBuffer(const std::optional<std::string>& copyString) {
    engine::NativeHost* host = engine::NativeLayer::host();
    if (!host) return copyString.value_or("");
    if (copyString) host->SetClipboard(*copyString);
    return host->Clipboard();
}

// A refused path, a missing file and a missing key all give nullopt, while a file whose content is
// not an object throws, even when no key was asked for. Strings come back without quotes, other
// values as JSON text.
std::optional<std::string> Util::ReadjsonEditor(const std::string& jsonfile, const std::optional<std::string>& key) {
    auto p = Confined(jsonfile, "ReadjsonEditor");
    if (!p || !fs::is_regular_file(*p)) return std::nullopt;
    const nlohmann::json j = engine::ParseJson(GetFileText(p->string()));
    if (!j.is_object()) throw std::invalid_argument("ReadjsonEditor: the file is not a JSON object");
    if (!key || !j.contains(*key)) return std::nullopt;
    const auto& v = j[*key];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

std::string Util::getUdVersion() { return UtilServicesHook::Config("UdVersion"); }

// No stored update version gives nullopt, but a stored text that is not a JSON object throws.
std::optional<std::string> Util::GetPrefsUpdateVersion() {
    const std::string ud = getUdVersion();
    if (ud.empty()) return std::nullopt;
    const nlohmann::json j = engine::ParseJson(ud);
    if (!j.is_object()) throw std::invalid_argument("GetPrefsUpdateVersion: the update version is not a JSON object");
    if (!j.contains("version")) return std::nullopt;
    const auto& v = j["version"];
    return v.is_string() ? v.get<std::string>() : v.dump();
}

std::string Util::md5(std::string_view source) {
    return Md5Of(reinterpret_cast<const uint8_t*>(source.data()), source.size());
}

std::string Util::md5file(const std::string& file) {
    try {
        auto p = Confined(file, "md5file");
        if (!p) throw std::runtime_error("the path is outside the app's folders");
        std::ifstream in(*p, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open the file");
        md5_ctx ctx;
        md5_init(&ctx);
        char buf[64 * 1024];
        // The last block is usually short: read then fails, yet gcount tells how many bytes
        // arrived, and they still have to be hashed. A file of 100000 bytes is taken as 65536 and
        // then 34464 bytes.
        while (in.read(buf, sizeof buf) || in.gcount() > 0) {
            md5_update(&ctx, static_cast<size_t>(in.gcount()), reinterpret_cast<const uint8_t*>(buf));
            if (in.eof()) break;
        }
        // Tells a real read error from the normal end of the file, so that no digest of a partial
        // file is returned.
        if (in.bad()) throw std::runtime_error("read failure");
        uint8_t digest[MD5_DIGEST_SIZE];
        md5_digest(&ctx, sizeof digest, digest);
        return Hex(digest, sizeof digest);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("md5file() fail, error:") + e.what());
    }
}

std::string Util::md5file(const std::vector<uint8_t>& buffer) { return Md5Of(buffer.data(), buffer.size()); }

// The same test as Confined but without the warning, for callers who only want to ask.
bool Util::IsAppPath(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return !ec && !path.empty() && InAppFolders(p);
}

bool Util::EnsurePath(const std::string& dirPath) {
    auto p = Confined(dirPath, "EnsurePath");
    if (!p) return false;
    std::error_code ec;
    fs::create_directories(*p, ec);
    // create_directories reports no error for a folder that already exists, so success is judged
    // by whether the folder is there afterwards.
    return !ec && fs::is_directory(*p);
}

bool Util::FileExists(const std::string& filePath) {
    auto p = Confined(filePath, "FileExists");
    return p && fs::is_regular_file(*p);
}

// A missing file or a folder is left alone without an error; only a failed removal throws.
void Util::FileDelete(const std::string& filePath) {
    auto p = Confined(filePath, "FileDelete");
    if (!p) return;
    std::error_code ec;
    if (fs::is_regular_file(*p)) fs::remove(*p, ec);
    if (ec) throw std::runtime_error("FileDelete: " + ec.message());
}

// A searchOption of 1 includes subfolders, any other value only the folder itself. The pattern is
// tested against the file name alone, while the results are full paths. A refused path gives an
// empty list, but a missing folder throws.
std::vector<std::string> Util::GetFiles(const std::string& path, const std::string& searchPattern, int searchOption) {
    std::vector<std::string> out;
    auto p = Confined(path, "GetFiles");
    if (!p) return out;
    if (!fs::is_directory(*p)) throw std::runtime_error("GetFiles: no folder " + path);
    auto take = [&](const fs::directory_entry& e) {
        if (e.is_regular_file() && WildMatch(searchPattern, e.path().filename().string())) out.push_back(e.path().string());
    };
    if (searchOption == 1) {
        for (const auto& e : fs::recursive_directory_iterator(*p)) take(e);
    } else {
        for (const auto& e : fs::directory_iterator(*p)) take(e);
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// A refused path gives an empty string, like an empty file, while a file that cannot be opened
// throws.
std::string Util::GetFileText(const std::string& path) {
    auto p = Confined(path, "GetFileText");
    if (!p) return "";
    std::ifstream in(*p, std::ios::binary);
    if (!in) throw std::runtime_error("GetFileText: cannot open " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Util::SaveFile(const std::string& filePath, const std::string& content) {
    auto p = Confined(filePath, "SaveFile");
    if (!p) return;
    // The new content goes to a file beside the target, so the rename stays within one folder and
    // the old file remains whole if writing fails.
    const fs::path tmp = p->string() + ".saving";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("SaveFile: cannot create " + filePath);
        // A newline is added, so GetFileText returns the content with one more character than was
        // saved.
        out << content << '\n';
        // Flushing brings out write errors still hidden in the buffer before the old file is
        // replaced.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            fs::remove(tmp, ec);
            throw std::runtime_error("SaveFile: cannot write " + filePath);
        }
    }
    std::error_code ec;
    fs::rename(tmp, *p, ec);  // replaces the old file in one step
    if (ec) {
        fs::remove(tmp, ec);
        throw std::runtime_error("SaveFile: cannot replace " + filePath);
    }
}

std::string Util::LocalFISHABPath() { return engine::Application::streamingAssetsPath() + "/FISH_AB"; }
std::string Util::DownFISHABPath() { return engine::Application::persistentDataPath() + "/FISH_AB"; }
std::string Util::DownTempPath() { return engine::Application::persistentDataPath() + "/Temp"; }
// Ends with a slash, unlike the three paths above, so a name can be appended directly.
std::string Util::CDNDownPath() { return engine::Application::persistentDataPath() + "/Res/Download/"; }

// An empty path asks for the platform folder itself, any other path for a regular file in it.
// Errors while looking count as not found.
std::optional<std::string> Util::GetDownFile(const std::string& path) {
    const std::string candidate =
        engine::Application::persistentDataPath() + "/" + UtilServicesHook::Config("osDir") + "/" + path;
    std::error_code ec;
    const bool exists = path.empty() ? fs::is_directory(candidate, ec) : fs::is_regular_file(candidate, ec);
    return exists ? std::optional<std::string>(candidate) : std::nullopt;
}

// A downloaded copy takes precedence over the one shipped in the package. The fallback is an
// Android address inside the package and is returned without checking that the entry exists.
std::string Util::GetBundleFile(const std::string& path) {
    if (auto down = GetDownFile(path)) return *down;
    return "jar:file://" + engine::Application::dataPath() + "!/assets/" + UtilServicesHook::Config("osDir") + "/" + path;
}

std::string Util::getOriginalPath() {
    return "jar:file://" + engine::Application::dataPath() + "!/assets/" + UtilServicesHook::Config("osDir");
}

void Util::ClearMemory() { UtilServicesHook::Forward("ClearMemory"); }

// ClearAll is sent only when there was a folder to remove, RemoteBundleCheckInit in every case. A
// failed removal is logged and does not stop either.
void Util::CleanRemoteRes() {
    const fs::path remote = engine::Application::persistentDataPath() + "/remoteRes";
    std::error_code ec;
    if (fs::is_directory(remote, ec)) {
        fs::remove_all(remote, ec);
        if (ec) MJDebug::LogWarning("CleanRemoteRes: " + ec.message());
        UtilServicesHook::Forward("ClearAll");
    }
    UtilServicesHook::Forward("RemoteBundleCheckInit");
}

void Util::PreCachedAtlas(const std::string& tag, std::function<void()> act) {
    AtlasManager::Instance()->PreCachedAtlas(tag, std::move(act));
}

void Util::LoadInstantSceneObject(const std::string& path, std::function<void(engine::GameObject*)> handler) {
    UtilServicesHook::Forward("LoadInstantSceneObject",
                              {path, engine::Value(engine::Function([handler](const engine::Args& a) {
                                   // A reply without arguments reaches the handler as a null
                                   // object, so handlers must expect one.
                                   if (handler) handler(a.empty() ? nullptr : a[0].As<engine::GameObject>());
                                   return engine::Value();
                               }))});
}

void Util::LoadJsonAssetBundle(const std::string& abpath, std::function<void(const std::string&)> handler) {
    UtilServicesHook::Forward("LoadJsonAssetBundle",
                              {abpath, engine::Value(engine::Function([handler](const engine::Args& a) {
                                   // A missing or non-text reply reaches the handler as an empty
                                   // string.
                                   if (handler) handler(!a.empty() && a[0].isString() ? a[0].AsString() : std::string());
                                   return engine::Value();
                               }))});
}

void Util::LoadShaderVariant(const std::string& shadervariantpath, std::function<void()> handler) {
    UtilServicesHook::Forward("LoadShaderVariant", {shadervariantpath, engine::Value(engine::Function([handler](const engine::Args&) {
                                                        if (handler) handler();
                                                        return engine::Value();
                                                    }))});
}

// The object is activated at scale 0, grows to 1.05 in 0.2 seconds and settles at 1 in another
// 0.3. With a null transform the callback is not run.
void Util::ShowUI(engine::Transform* transf, std::function<void()> call) {
    if (!transf) return;
    transf->gameObject()->SetActive(true);
    transf->set_localScale(engine::Vector3{0, 0, 0});
    auto seq = engine::Sequence::Create();
    seq->Append(engine::Tween::Scale(transf, 1.05f, 0.2f)).Append(engine::Tween::Scale(transf, 1.0f, 0.3f));
    seq->SetTarget(transf);
    if (call) seq->OnComplete(std::move(call));
}

void Util::HideUI(engine::Transform* transf, std::function<void()> call) {
    if (!transf) return;
    auto seq = engine::Sequence::Create();
    seq->Append(engine::Tween::Scale(transf, 1.05f, 0.133f)).Append(engine::Tween::Scale(transf, 0.0f, 0.133f));
    seq->SetTarget(transf);
    engine::Ref<engine::Transform> node(transf);
    // The object is deactivated before the callback runs. It may be destroyed during the
    // animation, so it is held by a Ref, and the callback still runs if the sequence completes
    // without it.
    seq->OnComplete([node, call = std::move(call)] {
        if (auto* t = node.get()) t->gameObject()->SetActive(false);
        if (call) call();
    });
}

engine::GameObject* Util::Child(engine::GameObject* go, const std::string& subnode) {
    if (!go) return nullptr;
    engine::Transform* t = go->transform()->Find(subnode);
    return t ? t->gameObject() : nullptr;
}

void Util::SetChildsActive(engine::Transform* target, bool active) {
    if (!target) return;
    for (size_t i = 0; i < target->childCount(); ++i) target->GetChild(i)->gameObject()->SetActive(active);
}

void Util::ClearChild(engine::Transform* go) {
    if (!go) return;
    // Goes from the last child to the first, so the indexes still to come stay valid even if a
    // child leaves the list as it is destroyed.
    for (size_t i = go->childCount(); i-- > 0;) engine::Destroy(go->GetChild(i)->gameObject());
}

void Util::SetParent(engine::GameObject* obj, engine::GameObject* parent) {
    if (!obj || !parent) return;
    engine::Transform* t = obj->transform();
    t->SetParent(parent->transform());
    t->set_position(engine::Vector3{0, 0, 0});
    t->set_localScale(engine::Vector3{1, 1, 1});
    t->set_localEulerAngles(engine::Vector3{0, 0, 0});
}

// Covers the root and all its descendants, unlike SetChildsActive, which stops at the direct
// children.
void Util::ChangeLayer(engine::Transform* root, int layer) {
    if (!root) return;
    root->gameObject()->layer = layer;
    for (size_t i = 0; i < root->childCount(); ++i) ChangeLayer(root->GetChild(i), layer);
}

// Adds a Button when the object has none. The unnamed text parameter is ignored.
void Util::AddButtonListener(engine::GameObject* trans, std::function<void()> clickEvent, const std::string&,
                             float interval) {
    if (!trans) return;
    auto* button = trans->GetComponent<engine::Button>();
    if (!button) button = trans->AddComponent<engine::Button>();
    ButtonListener::AddListener(button, std::move(clickEvent), {}, interval);
}

bool Util::IsDebug() { return UtilServicesHook::Config("IsOutputConsole") == "1"; }
bool Util::isABMode() { return MJUpManagerHook::PlayMode() != 0; }
bool Util::NetAvailable() { return engine::NativeLayer::Device().networkReachable; }
bool Util::IsWifi() {
    const auto d = engine::NativeLayer::Device();
    return d.networkReachable && d.wifi;
}
bool Util::IsSupportScreenEff() { return engine::NativeLayer::Device().supportsImageEffects; }
bool Util::IsSupportHDR() { return engine::NativeLayer::Device().supportsHdr; }
std::string Util::GetDeviceModel() { return engine::NativeLayer::Device().model; }
std::string Util::GetChannelId() { return UtilServicesHook::Config("channel"); }
bool Util::IsSupportAdBox() { return UtilServicesHook::Config("isSupportAd") == "1"; }
bool Util::IsMarkedEdition() {
    const std::string marker = UtilServicesHook::Config("editionMarker");
    // An empty marker would be found in any client id, so it is ruled out first.
    return !marker.empty() && UtilServicesHook::Config("clientId").find(marker) != std::string::npos;
}

namespace {
std::string ForwardText(std::string_view op, const engine::Args& args = {}) {
    const engine::Value v = UtilServicesHook::Forward(op, args);
    return v.isString() ? v.AsString() : "";
}
}  // namespace

std::string Util::GetSchemeStr() { return ForwardText("GetSchemeStr"); }
std::string Util::GetServerUrlByIOSSchemeUrl() { return ForwardText("GetServerUrlByIosSchemeUrl"); }
void Util::requestPermission(const std::string& permissions) { UtilServicesHook::Forward("RequestPermission", {permissions}); }
void Util::reportLBS() { UtilServicesHook::Forward("ReportLBS"); }
void Util::AFReportPay(const std::string& product, int price) { UtilServicesHook::Forward("ReportPay", {product, price}); }
void Util::Certification(const std::string& citizenId, const std::string& citizenName) {
    UtilServicesHook::Forward("Certification", {citizenId, citizenName});
}
void Util::QuitGame() { UtilServicesHook::Forward("Quit"); }
void Util::OpenURL(const std::string& url) {
    if (auto* host = engine::NativeLayer::host()) host->OpenURL(url);
}
void Util::OpenCustomerService(const std::string& uid, const std::string& uname, const std::string& vip) {
    UtilServicesHook::Forward("OpenCustomerService", {uid, uname, vip});
}
void Util::InitSdksAboutSpecification() { UtilServicesHook::Forward("InitSdksAboutSpecification"); }
// A mode other than 0 turns console output on; mode 0 does not turn it off again, and is only
// forwarded.
void Util::SetDebugMode(int mode) {
    if (mode != 0) MJDebug::IsOutputConsole = true;
    UtilServicesHook::Forward("SetDebugMode", {mode});
}

}  // namespace framework


namespace framework {


// One block is shared by all callers, so values set by one stay in it for the next until they are
// overwritten or cleared. The initialiser runs once, which also registers the reset hook only
// once; the block is never freed, so the hook's pointer stays valid.
engine::MaterialPropertyBlock& Util::PropertyBlock() {
    static engine::MaterialPropertyBlock* b = [] {
        auto* p = new engine::MaterialPropertyBlock;
        engine::Engine::AddResetHook([p] { p->Clear(); });
        return p;
    }();
    return *b;
}

}  // namespace framework
