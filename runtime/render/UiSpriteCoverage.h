// What a sprite's atlas cell covers, worked out from the atlas texels by UiRenderer's
// members in UiSpriteCoverage.cpp (SpriteQuads, SolidRects, TrimClear and the per-sprite
// caches behind them).
#pragma once

#include "runtime/render/Sprites.h"

namespace bw::uicover {

// The plain rect: the white texel ("" and unknown sprites), a single point of the atlas.
inline bool Plain(const SpriteInfo& sp) { return !sp.sdf && sp.u0 == sp.u1 && sp.v0 == sp.v1; }

}  // namespace bw::uicover
