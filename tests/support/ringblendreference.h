#pragma once

#include <QColor>
#include <QtGlobal>

#include <cmath>
#include <cstdint>

namespace testsupport {

// The ring tint of SetupCtrls::BlendRing written out pixel by pixel, one channel at a time, as its header
// describes it: the plain form against which the tests check the vectorised one bit for bit, and which the
// benchmark times beside it. Every operation is the single-precision one, in the order the library's own
// per-pixel step does it, so that the two agree to the bit.
inline void blendRingReference(std::uint32_t *pixels, int width, int height, qsizetype stride, QColor color,
                               float weight, bool bright)
{
    if (width < 2 || height < 2)
        return;
    const float fx = 2.0f / static_cast<float>(width - 1);
    const float fy = 2.0f / static_cast<float>(height - 1);
    const float tint[3] = {static_cast<float>(color.blue()), static_cast<float>(color.green()),
                           static_cast<float>(color.red())};
    for (int y = 0; y < height; ++y) {
        const float dy = static_cast<float>(y) * fy - 1.0f;
        for (int x = 0; x < width; ++x) {
            std::uint32_t &pixel = pixels[y * stride + x];
            const float dx = static_cast<float>(x) * fx - 1.0f;
            const float r2 = dx * dx + dy * dy;
            if (r2 >= 1.0f)
                continue;
            std::uint32_t base = pixel;
            float s = 0.16f;
            // The wash ends at the decimal 0.77 squared, compared as that exact decimal.
            if (static_cast<double>(r2) >= 0.5929) {
                s = 1.0f - 8.0f * std::fabs(std::sqrt(r2) - 0.875f);
                if (bright) {
                    s = s * 2.0f;
                    if (s > 1.0f) {
                        base = 0x00FFFFFFu; // white, fourth byte 0
                        s = 2.0f - s;
                    }
                }
            }
            s = s * weight;
            const float m = 1.0f - s;
            std::uint32_t out = base & 0xFF000000u;
            for (int i = 0; i < 3; ++i) {
                const float channel = static_cast<float>((base >> (8 * i)) & 0xFFu);
                const float sum = channel * m + tint[i] * s;
                out |= static_cast<std::uint32_t>(static_cast<int>(std::nearbyintf(sum))) << (8 * i);
            }
            pixel = out;
        }
    }
}

} // namespace testsupport
