#pragma once
// A TrueType font drawn through stb_truetype, with its glyphs rasterised on demand into one
// shared 8-bit glyph texture (the atlas). When the atlas is full it is enlarged (doubled, up to
// kMaxAtlasSide) and every cached glyph is drawn again; each such rebuild raises the
// font-texture-rebuilt notification with the font, so texts that use it can be rebuilt.
//
// Fonts are found by name ("DejaVuSans", "DejaVuSans-Bold", ...) among the system's TrueType
// folders; a CJK font is used as the fallback for characters the font lacks when one is
// installed. Get(name) keeps one instance per name for the process (Engine::Reset keeps them:
// they hold no scene state). A font that cannot be found draws nothing and measures as the
// fixed metrics do.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

struct FontGlyph {
    int x = 0, y = 0, w = 0, h = 0;  // in the atlas, from its top-left
    float xoff = 0, yoff = 0;        // bitmap corner from the pen on the baseline (y down)
    float advance = 0;
};

class DynamicFont final : public Object {
public:
    static constexpr const char* kTypeName = "Font";
    const char* GetTypeName() const override { return kTypeName; }
    static constexpr int kInitialAtlasSide = 256;
    static constexpr int kMaxAtlasSide = 4096;

    // Loads the file (and the fallback); loaded() is false when the main file could not be read.
    DynamicFont(std::string name, const std::string& path);
    ~DynamicFont() override;

    // The shared instance for a font name (created on first use), never null.
    static DynamicFont* Get(const std::string& name);
    // The path of a font by name among the system's fonts, or empty.
    static std::string FindFontFile(const std::string& name);

    bool loaded() const { return !faces_.empty(); }
    float Advance(char32_t ch, int pixelSize);
    // Ascent above the baseline and the distance between baselines, in pixels.
    float Ascent(int pixelSize) const;
    float LineHeight(int pixelSize) const;
    // The glyph, rasterised into the atlas when new (null when the font cannot draw it).
    const FontGlyph* Glyph(char32_t ch, int pixelSize);

    int atlasWidth() const { return atlasW_; }
    int atlasHeight() const { return atlasH_; }
    // Coverage, atlasWidth * atlasHeight bytes, top row first.
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    int rebuildCount() const { return rebuilds_; }

    // The font-texture-rebuilt notification.
    using RebuiltListener = std::function<void(DynamicFont*)>;
    static int AddTextureRebuiltListener(RebuiltListener l);
    static void RemoveTextureRebuiltListener(int id);

    struct Face;  // one loaded font file

private:
    struct Key {
        char32_t ch;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<uint64_t>()((uint64_t(k.ch) << 16) ^ uint64_t(k.size)); }
    };
    const Face* FaceFor(char32_t ch, int& glyphIndex) const;
    bool Place(FontGlyph& g, int w, int h);
    void Draw(const Key& k, FontGlyph& g);
    void Enlarge();

    std::vector<std::unique_ptr<Face>> faces_;
    std::unordered_map<Key, FontGlyph, KeyHash> glyphs_;
    std::unordered_map<Key, float, KeyHash> advances_;
    std::vector<uint8_t> atlas_;
    int atlasW_ = 0, atlasH_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int rebuilds_ = 0;
};

}  // namespace engine
