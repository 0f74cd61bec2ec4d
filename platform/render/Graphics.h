#pragma once
// Full-target passes: Blit runs a material's shader pass (or every pass in order for pass -1)
// over the target, with the source bound as _MainTex and its texel size as _MainTex_TexelSize.
// Without a material it copies, resampling when the sizes differ. A material whose shader is
// missing or unsupported leaves the target a copy of the source.
namespace engine {

class Material;
class RenderTexture;
struct Color;
enum class BlendFactor;

class Graphics {
public:
    static void Blit(const RenderTexture& src, RenderTexture& dst, const Material* mat = nullptr, int pass = -1);
    // One blend of a source colour over a destination colour with the given factors.
    static Color Blend(const Color& src, const Color& dst, BlendFactor srcFactor, BlendFactor dstFactor);
};

}  // namespace engine
