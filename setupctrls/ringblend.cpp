/*
 * Tints an elliptical ring into 32-bit pixels, once as a plain scalar loop and once four pixels at
 * a time with SSE2. blendOne defines the result; the vector loop repeats its operations in single
 * precision so that both give the same bytes, and a change to one has to be made in the other.
 * Without SSE2 the public function runs the scalar loop. buildRingImages calls it three times on
 * copies of one picture.
 */
#include "ringblend.h"

#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvo {

namespace {

// The wash/ring boundary is the decimal 0.77 squared, compared against the single-precision r2 as the exact
// decimal, not as its nearest float. For float operands "r2 < 0.5929" is the same as "r2 < washLimit()".
float washLimit()
{
    static const float limit = [] {
        float t = 0.5929f;
        // If the nearest float lies below the decimal, the next one up is taken. The limit is thus
        // the smallest float not below 0.5929, and no float falls between the two.
        if (static_cast<double>(t) < 0.5929)
            t = std::nextafter(t, 2.0f);
        return t;
    }();
    return limit;
}

constexpr std::uint32_t white = 0x00FFFFFFu; // fourth byte 0

// s is expected in 0 to 1, where each sum stays within a byte: channel 100, colour 200 and s =
// 0.25 give 75 + 50 = 125. nearbyintf follows the current rounding mode, by default nearest with
// halves to even, as _mm_cvtps_epi32 does in the vector loop.
inline std::uint32_t blendPixel(std::uint32_t base, float s, const float c[3])
{
    const float m = 1.0f - s;
    std::uint32_t out = base & 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        const float channel = static_cast<float>((base >> (8 * i)) & 0xFFu);
        const float sum = channel * m + c[i] * s;
        out |= static_cast<std::uint32_t>(static_cast<int>(std::nearbyintf(sum))) << (8 * i);
    }
    return out;
}

// One pixel at the normalised offsets dx, dy from the centre.
inline void blendOne(std::uint32_t &pixel, float dx, float dy, const float c[3], float weight, bool bright)
{
    const float r2 = dx * dx + dy * dy;
    if (r2 >= 1.0f)
        return;
    std::uint32_t base = pixel;
    float s;
    if (static_cast<double>(r2) < 0.5929) {
        s = 0.16f;
    } else {
        const float r = std::sqrt(r2);
        // Peaks at 1 for r = 0.875 and reaches 0 at r = 1; r = 0.90625 gives 0.75.
        s = 1.0f - 8.0f * std::fabs(r - 0.875f);
        if (bright) {
            s = s * 2.0f;
            // Above 1 the strength folds back over white: 0.75 doubled is 1.5, which becomes half
            // colour, half white, and at r = 0.875 it is 2, which leaves pure white. Around
            // exactly 1 both sides approach the pure colour at full weight, so no step shows.
            if (s > 1.0f) {
                base = white;
                s = 2.0f - s;
            }
        }
    }
    s = s * weight;
    pixel = blendPixel(base, s, c);
}

struct RingSetup {
    int a, b;
    float fx, fy;
    float c[3];
};

// Maps columns 0 to width - 1 onto -1 to 1: a width of 5 gives steps of 0.5. A side of 1 would
// divide by zero, which is why the callers return first for sides under 2. The channels are in
// byte order: blue, green, red.
inline RingSetup ringSetup(int width, int height, QColor color)
{
    RingSetup r;
    r.a = width - 1;
    r.b = height - 1;
    r.fx = 2.0f / static_cast<float>(r.a);
    r.fy = 2.0f / static_cast<float>(r.b);
    r.c[0] = static_cast<float>(color.blue());
    r.c[1] = static_cast<float>(color.green());
    r.c[2] = static_cast<float>(color.red());
    return r;
}

} // namespace

// The scalar form of BlendRing, and its whole work where SSE2 is not available. stride counts
// pixels, not bytes.
void BlendRingReference(std::uint32_t *pixels, int width, int height, qsizetype stride, QColor color,
                        float weight, bool bright)
{
    if (width < 2 || height < 2)
        return;
    const RingSetup g = ringSetup(width, height, color);
    for (int y = 0; y <= g.b; ++y) {
        std::uint32_t *row = pixels + y * stride;
        const float dy = static_cast<float>(y) * g.fy - 1.0f;
        for (int x = 0; x <= g.a; ++x)
            blendOne(row[x], static_cast<float>(x) * g.fx - 1.0f, dy, g.c, weight, bright);
    }
}

void BlendRing(std::uint32_t *pixels, int width, int height, qsizetype stride, QColor color, float weight,
               bool bright)
{
#if defined(__SSE2__)
    if (width < 2 || height < 2)
        return;
    const RingSetup g = ringSetup(width, height, color);
    const int a = g.a;
    const int b = g.b;
    const float fx = g.fx;
    const float fy = g.fy;
    const float *c = g.c;

    // dx and dx² depend on the column only; the vector loop reads them four at a time.
    const int padded = (width + 3) & ~3;
    std::vector<float> dx2(static_cast<std::size_t>(padded), 2.0f);
    for (int x = 0; x <= a; ++x) {
        const float dx = static_cast<float>(x) * fx - 1.0f;
        dx2[static_cast<std::size_t>(x)] = dx * dx;
    }

    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 eight = _mm_set1_ps(8.0f);
    const __m128 mid = _mm_set1_ps(0.875f);
    const __m128 wash = _mm_set1_ps(0.16f);
    const __m128 limit = _mm_set1_ps(washLimit());
    const __m128 k = _mm_set1_ps(weight);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 cb = _mm_set1_ps(c[0]);
    const __m128 cg = _mm_set1_ps(c[1]);
    const __m128 cr = _mm_set1_ps(c[2]);
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128i fourthMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i whiteV = _mm_set1_epi32(static_cast<int>(white));

    for (int y = 0; y <= b; ++y) {
        std::uint32_t *row = pixels + y * stride;
        const float dyf = static_cast<float>(y) * fy - 1.0f;
        const __m128 dy2 = _mm_set1_ps(dyf * dyf);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            const __m128 r2 = _mm_add_ps(_mm_loadu_ps(&dx2[static_cast<std::size_t>(x)]), dy2);
            const __m128 inside = _mm_cmplt_ps(r2, one);
            const int insideBits = _mm_movemask_ps(inside);
            // Groups wholly outside the ellipse, as in the corners, stay unwritten.
            if (insideBits == 0)
                continue;
            __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
            const __m128 washed = _mm_cmplt_ps(r2, limit);
            // Computed for all four pixels, whichever zone they are in; the masks below pick the
            // value that applies.
            __m128 s =
                _mm_sub_ps(one, _mm_mul_ps(eight, _mm_and_ps(absMask, _mm_sub_ps(_mm_sqrt_ps(r2), mid))));
            __m128i src = base;
            if (bright) {
                s = _mm_mul_ps(s, two);
                // Where the doubled strength exceeds 1 (and outside the wash) the base turns white.
                const __m128 over = _mm_andnot_ps(washed, _mm_cmpgt_ps(s, one));
                s = _mm_or_ps(_mm_and_ps(over, _mm_sub_ps(two, s)), _mm_andnot_ps(over, s));
                const __m128i overI = _mm_castps_si128(over);
                src = _mm_or_si128(_mm_and_si128(overI, whiteV), _mm_andnot_si128(overI, base));
            }
            // The wash goes in after the doubling, so bright leaves it at 0.16.
            s = _mm_or_ps(_mm_and_ps(washed, wash), _mm_andnot_ps(washed, s));
            s = _mm_mul_ps(s, k);
            const __m128 m = _mm_sub_ps(one, s);

            const __m128 bb = _mm_cvtepi32_ps(_mm_and_si128(src, byteMask));
            const __m128 bg = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(src, 8), byteMask));
            const __m128 br = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(src, 16), byteMask));
            // Separate multiply and add, as the scalar form: no fused rounding.
            const __m128i ob = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(bb, m), _mm_mul_ps(cb, s)));
            const __m128i og = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(bg, m), _mm_mul_ps(cg, s)));
            const __m128i orr = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(br, m), _mm_mul_ps(cr, s)));
            __m128i out =
                _mm_or_si128(_mm_and_si128(src, fourthMask),
                             _mm_or_si128(ob, _mm_or_si128(_mm_slli_epi32(og, 8), _mm_slli_epi32(orr, 16))));
            // Pixels outside the ellipse get their old value back, since the store writes all
            // four.
            const __m128i insideI = _mm_castps_si128(inside);
            out = _mm_or_si128(_mm_and_si128(insideI, out), _mm_andnot_si128(insideI, base));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), out);
        }
        // Up to three columns remain when the width is no multiple of four; 43 leaves 3.
        for (; x < width; ++x)
            blendOne(row[x], static_cast<float>(x) * fx - 1.0f, dyf, c, weight, bright);
    }
#else
    BlendRingReference(pixels, width, height, stride, color, weight, bright);
#endif
}

void BlendRing(QImage &image, QColor color, float weight, bool bright)
{
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    // bits() gives the image its own pixels if it shared them, which keeps the three copies in
    // buildRingImages apart. An empty image returns at the size check before its pointer is used.
    BlendRing(reinterpret_cast<std::uint32_t *>(image.bits()), image.width(), image.height(),
              image.bytesPerLine() / 4, color, weight, bright);
}

RingImages buildRingImages(const QImage &beneath, QColor tint, float restWeight, float litWeight,
                           float brightWeight)
{
    RingImages images;
    images.rest = beneath.convertToFormat(QImage::Format_RGB32);
    images.lit = images.rest;
    images.bright = images.rest;
    BlendRing(images.rest, tint, restWeight, false);
    BlendRing(images.lit, tint, litWeight, false);
    BlendRing(images.bright, tint, brightWeight, true);
    // The white band leaves a fourth byte of 0, which only the bright variant can produce; the
    // others keep the byte of their base.
    for (int y = 0; y < images.bright.height(); ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(images.bright.scanLine(y));
        for (int x = 0; x < images.bright.width(); ++x)
            row[x] |= 0xFF000000u;
    }
    return images;
}

} // namespace talvo
