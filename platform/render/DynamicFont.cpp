/*
 * Measures characters and rasterises them into one growing atlas. Glyph looks in the cache first;
 * on a miss Draw picks a face, asks Place for room and calls Enlarge when there is none. Enlarge
 * clears the atlas, draws the cached glyphs again at new positions and then tells the listeners,
 * so coordinates read before a rebuild are stale after it. Advances have a cache of their own, so
 * measuring text takes no atlas room.
 */
#include "platform/render/DynamicFont.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

// `info` keeps a pointer into `bytes`, so the buffer must stay unchanged for as long as the face
// is used. The three metrics are in font units, unscaled.
struct DynamicFont::Face {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// Empty pixels on each side of a glyph, which keep filtered sampling from picking up its
// neighbours. A 10x12 glyph therefore takes a 12x14 cell.
constexpr int kPad = 1;

std::unique_ptr<DynamicFont::Face> LoadFace(const std::string& path);

const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype",
                                    "/usr/share/fonts/opentype", "/usr/share/fonts"};
// CJK fonts Debian may have installed, best first.
const char* const kCjkFallbacks[] = {
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/arphic/uming.ttc"};
// Fonts are small; a file beyond this is not one.
constexpr std::uintmax_t kMaxFontBytes = 64u << 20;

std::unique_ptr<DynamicFont::Face> LoadFace(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > kMaxFontBytes) return nullptr;
    auto face = std::make_unique<DynamicFont::Face>();
    face->bytes.resize(size_t(size));
    std::ifstream f(path, std::ios::binary);
    if (!f.read(reinterpret_cast<char*>(face->bytes.data()), std::streamsize(size))) return nullptr;
    // Index 0 is the first font of a .ttc collection; a plain font file gives offset 0.
    const int offset = stbtt_GetFontOffsetForIndex(face->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data(), offset)) return nullptr;
    stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
    return face;
}

// One list serves all fonts; a listener is passed the font that was rebuilt. Ids count up from 1
// and are not reused.
struct Listeners {
    std::mutex mu;
    int next = 1;
    std::map<int, DynamicFont::RebuiltListener> map;
};
Listeners& listeners() {
    static Listeners l;
    return l;
}

}  // namespace

// The order of faces_ is the order of preference: the main font, then at most one CJK fallback,
// the first that exists and loads. Without the main font no fallback is tried and faces_ stays
// empty, which the other methods take as "not loaded".
DynamicFont::DynamicFont(std::string name, const std::string& path) : Object(std::move(name)) {
    if (auto f = LoadFace(path)) {
        faces_.push_back(std::move(f));
        for (const char* p : kCjkFallbacks)
            if (std::filesystem::exists(p))
                if (auto c = LoadFace(p)) {
                    faces_.push_back(std::move(c));
                    break;
                }
    }
    atlasW_ = atlasH_ = kInitialAtlasSide;
    atlas_.assign(size_t(atlasW_) * size_t(atlasH_), 0);
}

DynamicFont::~DynamicFont() = default;

// Takes a bare name, not a path. Folders are tried in order and not searched below their top
// level, with .ttf before .ttc and .otf in each.
std::string DynamicFont::FindFontFile(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return {};
    for (const char* dir : kFontFolders) {
        std::error_code ec;
        for (const char* ext : {".ttf", ".ttc", ".otf"}) {
            const std::filesystem::path p = std::filesystem::path(dir) / (name + ext);
            if (std::filesystem::is_regular_file(p, ec)) return p.string();
        }
    }
    return {};
}

DynamicFont* DynamicFont::Get(const std::string& name) {
    static std::map<std::string, std::unique_ptr<DynamicFont>> fonts;
    // Keyed by the requested name, so an unknown font gets its own instance under that name, drawn
    // with DejaVuSans when that is found.
    auto& slot = fonts[name];
    if (!slot) {
        std::string path = FindFontFile(name);
        if (path.empty()) path = FindFontFile("DejaVuSans");
        slot = std::make_unique<DynamicFont>(name, path);
    }
    return slot.get();
}

// The index is valid only with the returned face. When no face has the character, the main face is
// returned with index 0, the font's missing-character glyph.
const DynamicFont::Face* DynamicFont::FaceFor(char32_t ch, int& glyphIndex) const {
    for (const auto& f : faces_) {
        glyphIndex = stbtt_FindGlyphIndex(&f->info, int(ch));
        if (glyphIndex != 0) return f.get();
    }
    glyphIndex = 0;
    return faces_.empty() ? nullptr : faces_.front().get();
}

float DynamicFont::Advance(char32_t ch, int size) {
    if (faces_.empty() || size <= 0) return 0;
    const Key k{ch, size};
    if (auto it = advances_.find(k); it != advances_.end()) return it->second;
    int gi = 0;
    const Face* f = FaceFor(ch, gi);
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f->info, gi, &adv, &lsb);
    // Font units to pixels, left unrounded: an advance of 1024 in a font of 2048 units per em is
    // 10 pixels at size 20.
    const float a = float(adv) * stbtt_ScaleForMappingEmToPixels(&f->info, float(size));
    advances_.emplace(k, a);
    return a;
}

float DynamicFont::Ascent(int size) const {
    if (faces_.empty()) return float(size) * 0.8f;
    const Face& f = *faces_.front();
    return float(f.ascent) * stbtt_ScaleForMappingEmToPixels(&f.info, float(size));
}

// Descent is negative below the baseline, so subtracting it adds height: 1900, -500 and gap 0 make
// 2400 units, or 18.75 pixels at size 16 with 2048 units per em. The main face alone decides, so
// fallback characters do not change the line spacing.
float DynamicFont::LineHeight(int size) const {
    if (faces_.empty()) return float(size);
    const Face& f = *faces_.front();
    return float(f.ascent - f.descent + f.lineGap) * stbtt_ScaleForMappingEmToPixels(&f.info, float(size));
}

// Fills the atlas in rows, each as tall as its tallest cell. With 10x12 glyphs in a 256-wide
// atlas, the first lands at (1,1) and the second at (13,1); 21 cells use 252 pixels, so the 22nd
// opens a row at y 14 and lands at (1,15).
bool DynamicFont::Place(FontGlyph& g, int w, int h) {
    if (w + 2 * kPad > atlasW_) return false;
    if (shelfX_ + w + 2 * kPad > atlasW_) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 2 * kPad > atlasH_) return false;
    g.x = shelfX_ + kPad;
    g.y = shelfY_ + kPad;
    shelfX_ += w + 2 * kPad;
    shelfH_ = std::max(shelfH_, h + 2 * kPad);
    return true;
}

void DynamicFont::Draw(const Key& k, FontGlyph& g) {
    int gi = 0;
    const Face* f = FaceFor(k.ch, gi);
    const float scale = stbtt_ScaleForMappingEmToPixels(&f->info, float(k.size));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f->info, gi, scale, scale, &x0, &y0, &x1, &y1);
    g.w = std::max(0, x1 - x0);
    g.h = std::max(0, y1 - y0);
    g.xoff = float(x0);
    g.yoff = float(y0);
    g.advance = Advance(k.ch, k.size);
    // A space has an empty box: it takes no atlas room but keeps the advance set above.
    if (g.w == 0 || g.h == 0) return;
    while (!Place(g, g.w, g.h)) {
        if (atlasW_ >= kMaxAtlasSide) {
            g.w = g.h = 0;  // the atlas cannot grow further: the glyph is not drawn
            return;
        }
        Enlarge();
    }
    // The address and row stride are taken after the loop, because Enlarge replaces the buffer and
    // changes its width.
    stbtt_MakeGlyphBitmap(&f->info, &atlas_[size_t(g.y) * size_t(atlasW_) + size_t(g.x)], g.w, g.h, atlasW_, scale, scale, gi);
}

void DynamicFont::Enlarge() {
    atlasW_ = std::min(atlasW_ * 2, kMaxAtlasSide);
    atlasH_ = std::min(atlasH_ * 2, kMaxAtlasSide);
    atlas_.assign(size_t(atlasW_) * size_t(atlasH_), 0);
    shelfX_ = shelfY_ = shelfH_ = 0;
    ++rebuilds_;
    // Every cached glyph is drawn again into the larger texture, in a stable order.
    std::vector<Key> keys;
    // The keys are copied because Draw can enlarge again, and listeners called from there may add
    // glyphs while this loop runs.
    keys.reserve(glyphs_.size());
    for (const auto& [k, g] : glyphs_) keys.push_back(k);
    // Larger sizes go first, so cells of similar height share rows; the order of the hash map
    // would make the layout arbitrary.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.size != b.size ? a.size > b.size : a.ch < b.ch; });
    for (const Key& k : keys) Draw(k, glyphs_[k]);
    std::vector<RebuiltListener> ls;
    {
        // Listeners are copied and called without the lock, so they may add or remove listeners
        // themselves. One removed during the round is still called in it.
        std::lock_guard lock(listeners().mu);
        for (auto& [id, l] : listeners().map) ls.push_back(l);
    }
    for (auto& l : ls) l(this);
}

const FontGlyph* DynamicFont::Glyph(char32_t ch, int size) {
    if (faces_.empty() || size <= 0) return nullptr;
    const Key k{ch, size};
    if (auto it = glyphs_.find(k); it != glyphs_.end()) return &it->second;
    FontGlyph g;
    Draw(k, g);
    // Stored even when nothing was drawn, so the attempt is not repeated. The pointer outlives
    // later insertions, but a rebuild rewrites the position behind it.
    return &glyphs_.emplace(k, g).first->second;
}

int DynamicFont::AddTextureRebuiltListener(RebuiltListener l) {
    auto& ls = listeners();
    std::lock_guard lock(ls.mu);
    const int id = ls.next++;
    ls.map.emplace(id, std::move(l));
    return id;
}

void DynamicFont::RemoveTextureRebuiltListener(int id) {
    auto& ls = listeners();
    std::lock_guard lock(ls.mu);
    ls.map.erase(id);
}

}  // namespace engine
