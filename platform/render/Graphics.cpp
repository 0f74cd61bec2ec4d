/*
 * Runs shader passes on the CPU, one call per target pixel, and mixes the results into the target.
 * Blit chooses between a raw byte copy, a sampled copy and the material's passes; the last two go
 * through RunPass, which blends with Blend where the pass asks for it. The texel size is published
 * as a shader global before any pass runs, so fragment functions can rely on it.
 */
#include "platform/render/Graphics.h"

#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"

namespace engine {

namespace {

float Factor(BlendFactor f, const Color& s, const Color& d, int ch) {
    auto comp = [ch](const Color& c) { return ch == 0 ? c.r : ch == 1 ? c.g : ch == 2 ? c.b : c.a; };
    switch (f) {
        case BlendFactor::Zero: return 0;
        case BlendFactor::One: return 1;
        case BlendFactor::DstColor: return comp(d);
        case BlendFactor::SrcColor: return comp(s);
        case BlendFactor::OneMinusDstColor: return 1 - comp(d);
        case BlendFactor::SrcAlpha: return s.a;
        case BlendFactor::OneMinusSrcColor: return 1 - comp(s);
        case BlendFactor::DstAlpha: return d.a;
        case BlendFactor::OneMinusDstAlpha: return 1 - d.a;
        // Colour takes the smaller of source alpha and the room left in the destination alpha; the
        // alpha channel takes 1.
        case BlendFactor::SrcAlphaSaturate: return ch == 3 ? 1 : std::min(s.a, 1 - d.a);
        case BlendFactor::OneMinusSrcAlpha: return 1 - s.a;
    }
    return 0;
}

void RunPass(const RenderTexture& src, RenderTexture& dst, const Material* mat, const ShaderPass& pass) {
    FragCtx ctx;
    ctx.mainTex = &src;
    ctx.material = mat;
    // One and Zero simply replace the target, so the read of the old pixel is saved.
    const bool blend = !(pass.src == BlendFactor::One && pass.dst == BlendFactor::Zero);
    const float w = float(dst.width()), h = float(dst.height());
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) {
            ctx.x = x;
            ctx.y = y;
            // Sampled at pixel centres: in a target 4 wide, x 0 gives u = 0.5 / 4 = 0.125.
            ctx.uv = {(float(x) + 0.5f) / w, (float(y) + 0.5f) / h};
            Color c = pass.frag ? pass.frag(ctx) : ctx.SampleMain();
            if (blend) c = Graphics::Blend(c, dst.GetPixel(x, y), pass.src, pass.dst);
            dst.SetPixel(x, y, c);
        }
}

}  // namespace

Color Graphics::Blend(const Color& s, const Color& d, BlendFactor sf, BlendFactor df) {
    Color out;
    float* o[4] = {&out.r, &out.g, &out.b, &out.a};
    const float sv[4] = {s.r, s.g, s.b, s.a}, dv[4] = {d.r, d.g, d.b, d.a};
    // Nothing is clamped here. Red 1 with alpha 0.25 over red 0 with alpha 1, using SrcAlpha and
    // OneMinusSrcAlpha, gives red 0.25 and alpha 0.25 * 0.25 + 1 * 0.75 = 0.8125.
    for (int i = 0; i < 4; ++i) *o[i] = sv[i] * Factor(sf, s, d, i) + dv[i] * Factor(df, s, d, i);
    return out;
}

void Graphics::Blit(const RenderTexture& src, RenderTexture& dst, const Material* mat, int pass) {
    const Vector4 texel = src.width() && src.height()
                              ? Vector4{1.0f / float(src.width()), 1.0f / float(src.height()), float(src.width()), float(src.height())}
                              : Vector4{};
    Shader::SetGlobalVector("_MainTex_TexelSize", texel);
    const Shader* shader = mat ? Shader::Find(mat->shader()) : nullptr;
    if (!shader || !shader->isSupported || shader->passes.empty()) {
        if (&src == &dst) return;
        // Same size and format: a bit-exact copy.
        if (src.descriptor() == dst.descriptor() && src.is8Bit()) {
            std::copy_n(src.bytes(), size_t(src.width()) * size_t(src.height()) * (src.format() == RenderTextureFormat::R8 ? 1 : 4),
                        dst.bytes());
            return;
        }
        // A null fragment function makes RunPass write the sampled source, which also handles
        // differing sizes and formats.
        RunPass(src, dst, nullptr, ShaderPass{"Always", nullptr});
        return;
    }
    if (&src == &dst) {
        // A pass reads its source while writing: work from a copy.
        RenderTexture copy(src.descriptor());
        // No material here, so this is a plain copy; both nested calls have distinct textures and
        // don't come back to this branch.
        Blit(src, copy);
        Blit(copy, dst, mat, pass);
        return;
    }
    if (pass < 0) {
        // Every pass reads the same src, not the result of the pass before; earlier output is
        // reached only through blending with dst. A pass number past the end draws nothing.
        for (const auto& p : shader->passes) RunPass(src, dst, mat, p);
    } else if (pass < shader->passCount()) {
        RunPass(src, dst, mat, shader->passes[size_t(pass)]);
    }
}

}  // namespace engine
