// The mask: its luma shows the effect over the untouched current frame; alpha is the effect's.
#ifndef MOLVY_MASK_BLEND_H
#define MOLVY_MASK_BLEND_H

#include "Pixel.h"

MOLVY_NAMESPACE_BEGIN

MV_FN float4 maskBlendPixel(float4 cur, float4 eff, float4 mk) {
    float m = clamp(luma(mk.x, mk.y, mk.z), 0.0f, 1.0f);
    return make_float4(cur.x + (eff.x - cur.x) * m, cur.y + (eff.y - cur.y) * m, cur.z + (eff.z - cur.z) * m, eff.w);
}

MOLVY_NAMESPACE_END

#endif
