/*
 * Turns the raw bytes of a packed asset into an engine object, and picks an asset type from a file
 * name. DecodeAsset is the hub: text-like payloads are wrapped as they are, textures, audio and
 * prefabs go to decoders elsewhere, and sprites, atlases and materials are parsed as JSON here.
 * The JSON helpers report bad content by throwing DecodeError, which DecodeAsset turns into a null
 * result with a message. Texture references are resolved through the caller's lookup during
 * decoding, so a referenced texture must be obtainable from it at that moment.
 */
#include "platform/assets/AssetLoaders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets/AudioClip.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/assets/Font.h"
#include "platform/assets/Material.h"
#include "platform/assets/Prefab.h"
#include "platform/assets/SpriteAtlas.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/Texture2D.h"
#include "platform/assets/JsonFloats.h"
#include "platform/codec/JsonLimits.h"

namespace engine {

namespace {

using nlohmann::json;

struct Extension {
    const char* ext;
    AssetType type;
};
// AssetTypeForPath lower-cases the extension before comparing, so an entry must be lower case and
// include its dot, or it can't match.
constexpr Extension kExtensions[] = {
    {".png", AssetType::Texture},   {".wav", AssetType::AudioClip},        {".ogg", AssetType::AudioClip},
    {".prefab", AssetType::Prefab},
    {".mat", AssetType::Material},  {".spriteatlas", AssetType::SpriteAtlas}, {".sprite", AssetType::Sprite},
    {".scene", AssetType::Scene},   {".fontsettings", AssetType::Font},
};

// The view shares the payload's memory without copying, so it must not outlive the span's bytes;
// decoders that keep the text build a std::string from it.
std::string_view AsText(std::span<const uint8_t> p) { return {reinterpret_cast<const char*>(p.data()), p.size()}; }

// A JSON payload; an error names the asset.
bool ParsePayload(std::span<const uint8_t> payload, const std::string& name, json* out, std::string* error) {
    std::string why;
    *out = ParseJson(AsText(payload), &why);
    if (out->is_discarded()) {
        if (error) *error = "'" + name + "': " + why;
        return false;
    }
    // Valid JSON such as [1] or "x" parses without error but is refused here, so the decoders can
    // look up keys on the top level.
    if (!out->is_object()) {
        if (error) *error = "'" + name + "': expected a JSON object";
        return false;
    }
    return true;
}

// Lets the nested helpers give up from any depth without passing an error pointer down. Its
// message already names the asset, so DecodeAsset reports it unchanged.
class DecodeError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

Texture2D* TextureNamed(const AssetLookup& lookup, const json& j, const std::string& what) {
    if (!j.is_string()) throw DecodeError(what + ": \"texture\" must name a texture asset");
    // An empty lookup function would throw if called, so it counts as "not found". The
    // dynamic_cast then turns both a null and an object of another type into the same error.
    Object* o = lookup ? lookup(j.get<std::string>(), Texture2D::kTypeName) : nullptr;
    auto* t = dynamic_cast<Texture2D*>(o);
    if (!t) throw DecodeError(what + ": no texture asset '" + j.get<std::string>() + "'");
    return t;
}

// Builds one sprite, either for a standalone sprite asset or for an atlas entry. Only "texture" is
// required: the rect defaults to the whole texture, the pivot to its middle and the scale to 100
// pixels per unit. `what` is the prefix for error messages.
std::unique_ptr<Sprite> SpriteFrom(const json& j, std::string spriteName, const AssetLookup& lookup,
                                   const std::string& what) {
    if (!j.is_object()) throw DecodeError(what + ": a sprite is a JSON object");
    // On a const json, operator[] with a missing key is undefined, hence the contains test first.
    // The null json passed instead fails TextureNamed's string check and gives the ordinary error.
    Texture2D* tex = TextureNamed(lookup, j.contains("texture") ? j["texture"] : json(), what);
    float r[4] = {0, 0, float(tex->width()), float(tex->height())};
    if (j.contains("rect") && !ReadFloats(j["rect"], 4, r)) throw DecodeError(what + ": \"rect\" is [x, y, width, height]");
    // Touching the far edge is allowed: on a texture 64 wide, x 32 with width 32 ends at 64 and
    // passes, while x 48 with width 32 ends at 80 and is refused.
    if (r[0] < 0 || r[1] < 0 || r[2] < 0 || r[3] < 0 || r[0] + r[2] > float(tex->width()) ||
        r[1] + r[3] > float(tex->height()))
        throw DecodeError(what + ": rect lies outside its texture");
    float pivot[2] = {0.5f, 0.5f};
    if (j.contains("pivot") && !ReadFloats(j["pivot"], 2, pivot)) throw DecodeError(what + ": \"pivot\" is [x, y]");
    float ppu = 100;
    if (j.contains("pixelsPerUnit")) {
        if (!j["pixelsPerUnit"].is_number() || !(j["pixelsPerUnit"].get<double>() > 0))
            throw DecodeError(what + ": \"pixelsPerUnit\" must be a positive number");
        ppu = float(j["pixelsPerUnit"].get<double>());
    }
    return std::make_unique<Sprite>(std::move(spriteName), Ref<Texture2D>(tex), Rect(r[0], r[1], r[2], r[3]),
                                    Vector2(pivot[0], pivot[1]), ppu);
}

std::unique_ptr<Object> DecodeAtlas(const json& j, std::string name, const AssetLookup& lookup) {
    // Built before `name` is moved into the atlas, because later errors still need it.
    const std::string what = "sprite atlas '" + name + "'";
    if (!j.contains("sprites") || !j["sprites"].is_array()) throw DecodeError(what + ": \"sprites\" must be an array");
    auto atlas = std::make_unique<SpriteAtlas>(std::move(name));
    for (const json& s : j["sprites"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
            throw DecodeError(what + ": every sprite needs a \"name\"");
        std::string spriteName = s["name"].get<std::string>();
        // Add returning false is taken as a repeated name. spriteName is passed by copy so that it
        // can still be quoted in that error.
        if (!atlas->Add(SpriteFrom(s, spriteName, lookup, what + " sprite '" + spriteName + "'")))
            throw DecodeError(what + ": sprite '" + spriteName + "' appears twice");
    }
    return atlas;
}

std::unique_ptr<Object> DecodeMaterial(const json& j, std::string name, const AssetLookup& lookup) {
    const std::string what = "material '" + name + "'";
    if (!j.contains("shader") || !j["shader"].is_string()) throw DecodeError(what + ": \"shader\" must be a name");
    auto m = std::make_unique<Material>(j["shader"].get<std::string>(), std::move(name));
    // A material without properties is complete with just its shader.
    if (!j.contains("properties")) return m;
    if (!j["properties"].is_object()) throw DecodeError(what + ": \"properties\" must be an object");
    for (auto& [key, p] : j["properties"].items()) {
        const std::string pw = what + " property '" + key + "'";
        // A property is an object with exactly one member, whose key gives the kind and whose
        // value gives the data, as in {"float": 0.5}. Two members would leave the kind ambiguous.
        if (!p.is_object() || p.size() != 1) throw DecodeError(pw + ": one of float, int, color, vector, texture");
        const auto first = p.begin();
        const std::string& kind = first.key();
        const json& v = first.value();
        float n[4];
        // Each branch tests the kind together with its value, so a known kind with a wrong value,
        // such as {"int": 1.5}, falls through to the final error just like an unknown kind. The
        // int range test refuses 3000000000 instead of letting the cast to int change it.
        if (kind == "float" && v.is_number())
            m->SetFloat(key, v.get<float>());
        else if (kind == "int" && v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX)
            m->SetInt(key, int(v.get<int64_t>()));
        else if (kind == "color" && ReadFloats(v, 4, n))
            m->SetColor(key, Color(n[0], n[1], n[2], n[3]));
        else if (kind == "vector" && ReadFloats(v, 4, n))
            m->SetVector(key, Vector4{n[0], n[1], n[2], n[3]});
        else if (kind == "texture")
            m->SetTexture(key, TextureNamed(lookup, v, pw));
        else
            throw DecodeError(pw + ": a \"" + kind + "\" of this value is not valid");
    }
    return m;
}

}  // namespace

AssetType AssetTypeForPath(std::string_view path) {
    // The directory part is cut off first so that a dot in a folder name is not taken for an
    // extension: "v1.2/readme" has no dot after the slash and becomes Text, while "ui/Icon.PNG"
    // yields ".png" and becomes Texture.
    size_t slash = path.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) return AssetType::Text;
    std::string ext(file.substr(dot));
    // tolower is undefined for negative values, which a plain char above 127 can be; taking the
    // character as unsigned char avoids that.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (auto& e : kExtensions)
        if (ext == e.ext) return e.type;
    return AssetType::Text;
}

std::unique_ptr<Object> DecodeAsset(AssetType type, std::span<const uint8_t> payload, std::string name,
                                    const AssetLookup& lookup, std::string* error) {
    std::string why;
    std::unique_ptr<Object> out;
    try {
        switch (type) {
            case AssetType::Text:
            case AssetType::Scene: return std::make_unique<TextAsset>(std::move(name), std::string(AsText(payload)));
            case AssetType::Font: return std::make_unique<Font>(std::move(name), std::string(AsText(payload)));
            // `name` is passed without a move here and in the cases below, since the messages
            // after the switch may still use it.
            case AssetType::Texture: out = Texture2D::Decode(payload, name, &why); break;
            case AssetType::AudioClip: out = AudioDecoder::Decode(payload, name, &why); break;
            case AssetType::Prefab: out = Prefab::Parse(AsText(payload), name, &why); break;
            case AssetType::Sprite: {
                json j;
                // ParsePayload has already filled in *error. Returning at once keeps its message
                // from being replaced by the general one at the end.
                if (!ParsePayload(payload, name, &j, error)) return nullptr;
                out = SpriteFrom(j, name, lookup, "sprite '" + name + "'");
                break;
            }
            case AssetType::SpriteAtlas: {
                json j;
                if (!ParsePayload(payload, name, &j, error)) return nullptr;
                out = DecodeAtlas(j, name, lookup);
                break;
            }
            case AssetType::Material: {
                json j;
                if (!ParsePayload(payload, name, &j, error)) return nullptr;
                out = DecodeMaterial(j, name, lookup);
                break;
            }
            default: why = "unknown asset type " + std::to_string(int(type));
        }
    } catch (const DecodeError& e) {
        why = e.what();
    } catch (const json::exception& e) {
        // The JSON library's own messages don't say which asset was being read, so the name is put
        // in front.
        why = "'" + name + "': " + e.what();
    }
    // A decoder may return null without giving a reason; the caller then still gets a message with
    // the asset's name.
    if (!out && error) *error = why.empty() ? "'" + name + "' could not be decoded" : why;
    return out;
}

}  // namespace engine
