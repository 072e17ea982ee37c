#include "ringblend.h"

#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace SetupCtrls {

namespace {

// The white the bright band turns the base into: the algorithm's has a fourth byte of 0; Qt's RGB32 images
// need 0xFF there.
constexpr std::uint32_t algorithmWhite = 0x00FFFFFFu;
constexpr std::uint32_t qtWhite = 0xFFFFFFFFu;

// The wash/ring boundary is the decimal 0.77 squared, compared against the single-precision r2 as the exact
// decimal, not as its nearest float. For float operands "r2 < 0.5929" is the same as "r2 < washLimit()".
float washLimit()
{
    static const float limit = [] {
        float t = 0.5929f;
        if (static_cast<double>(t) < 0.5929)
            t = std::nextafter(t, 2.0f);
        return t;
    }();
    return limit;
}

struct RingSetup {
    int a, b;
    float fx, fy;
    float c[3]; // blue, green, red
};

RingSetup ringSetup(int width, int height, QColor color)
{
    RingSetup r{};
    r.a = width - 1;
    r.b = height - 1;
    r.fx = 2.0f / static_cast<float>(r.a);
    r.fy = 2.0f / static_cast<float>(r.b);
    r.c[0] = static_cast<float>(color.blue());
    r.c[1] = static_cast<float>(color.green());
    r.c[2] = static_cast<float>(color.red());
    return r;
}

// One output of a ring pass: where it goes and how strong and bright its ring is.
struct RingOutput {
    std::uint32_t *pixels;
    qsizetype stride;
    float weight;
    bool bright;
};

// The algorithm for one pixel at the normalised offsets dx, dy from the centre.
inline std::uint32_t blendOne(std::uint32_t base, float dx, float dy, const float c[3], float weight,
                              bool bright, std::uint32_t white)
{
    const float r2 = dx * dx + dy * dy;
    if (r2 >= 1.0f)
        return base;
    float s;
    if (static_cast<double>(r2) < 0.5929) {
        s = 0.16f;
    } else {
        const float r = std::sqrt(r2);
        s = 1.0f - 8.0f * std::fabs(r - 0.875f);
        if (bright) {
            s = s * 2.0f;
            if (s > 1.0f) {
                base = white;
                s = 2.0f - s;
            }
        }
    }
    s = s * weight;
    const float m = 1.0f - s;
    std::uint32_t out = base & 0xFF000000u;
    for (int i = 0; i < 3; ++i) {
        const float channel = static_cast<float>((base >> (8 * i)) & 0xFFu);
        const float sum = channel * m + c[i] * s;
        out |= static_cast<std::uint32_t>(static_cast<int>(std::nearbyintf(sum))) << (8 * i);
    }
    return out;
}

#if !defined(__SSE2__)

void scalarPass(const std::uint32_t *source, qsizetype sourceStride, int width, int height,
                const RingSetup &g, const RingOutput *outputs, int count, std::uint32_t white)
{
    for (int y = 0; y < height; ++y) {
        const std::uint32_t *in = source + y * sourceStride;
        const float dy = static_cast<float>(y) * g.fy - 1.0f;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t base = in[x];
            const float dx = static_cast<float>(x) * g.fx - 1.0f;
            for (int o = 0; o < count; ++o)
                outputs[o].pixels[y * outputs[o].stride + x] =
                    blendOne(base, dx, dy, g.c, outputs[o].weight, outputs[o].bright, white);
        }
    }
}

#else

// Four pixels at a time. Every lane does the scalar form's operations in the same order, in single
// precision, with separate multiplies and adds (no fused rounding); sqrt is correctly rounded and the
// float-to-int conversion rounds to nearest even, as nearbyintf does, so the bits are the scalar form's.
// The ring geometry is shared by all outputs of the pass.
void vectorPass(const std::uint32_t *source, qsizetype sourceStride, int width, int height,
                const RingSetup &g, const RingOutput *outputs, int count, std::uint32_t white)
{
    // dx² depends on the column only.
    std::vector<float> dx2(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        const float dx = static_cast<float>(x) * g.fx - 1.0f;
        dx2[static_cast<std::size_t>(x)] = dx * dx;
    }

    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 two = _mm_set1_ps(2.0f);
    const __m128 eight = _mm_set1_ps(8.0f);
    const __m128 mid = _mm_set1_ps(0.875f);
    const __m128 wash = _mm_set1_ps(0.16f);
    const __m128 limit = _mm_set1_ps(washLimit());
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 cb = _mm_set1_ps(g.c[0]);
    const __m128 cg = _mm_set1_ps(g.c[1]);
    const __m128 cr = _mm_set1_ps(g.c[2]);
    const __m128i byteMask = _mm_set1_epi32(0xFF);
    const __m128i fourthMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i whiteV = _mm_set1_epi32(static_cast<int>(white));

    const auto select = [](__m128 mask, __m128 a, __m128 b) {
        return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
    };
    const auto selectI = [](__m128i mask, __m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    };
    const auto blend4 = [&](__m128i src, __m128 s) {
        const __m128 m = _mm_sub_ps(one, s);
        const __m128 bb = _mm_cvtepi32_ps(_mm_and_si128(src, byteMask));
        const __m128 bg = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(src, 8), byteMask));
        const __m128 br = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(src, 16), byteMask));
        const __m128i ob = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(bb, m), _mm_mul_ps(cb, s)));
        const __m128i og = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(bg, m), _mm_mul_ps(cg, s)));
        const __m128i orr = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(br, m), _mm_mul_ps(cr, s)));
        return _mm_or_si128(_mm_and_si128(src, fourthMask),
                            _mm_or_si128(ob, _mm_or_si128(_mm_slli_epi32(og, 8), _mm_slli_epi32(orr, 16))));
    };

    for (int y = 0; y < height; ++y) {
        const std::uint32_t *in = source + y * sourceStride;
        const float dyf = static_cast<float>(y) * g.fy - 1.0f;
        const __m128 dy2 = _mm_set1_ps(dyf * dyf);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            const __m128i base = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x));
            const __m128 r2 = _mm_add_ps(_mm_loadu_ps(&dx2[static_cast<std::size_t>(x)]), dy2);
            const __m128 inside = _mm_cmplt_ps(r2, one);
            if (_mm_movemask_ps(inside) == 0) {
                for (int o = 0; o < count; ++o) {
                    std::uint32_t *out = outputs[o].pixels + y * outputs[o].stride + x;
                    if (out != in + x)
                        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), base);
                }
                continue;
            }
            const __m128i insideI = _mm_castps_si128(inside);
            const __m128 washed = _mm_cmplt_ps(r2, limit);
            const __m128 ring =
                _mm_sub_ps(one, _mm_mul_ps(eight, _mm_and_ps(absMask, _mm_sub_ps(_mm_sqrt_ps(r2), mid))));
            // The bright variant: where the doubled strength exceeds 1 (outside the wash) the base turns
            // white.
            const __m128 doubled = _mm_mul_ps(ring, two);
            const __m128 over = _mm_andnot_ps(washed, _mm_cmpgt_ps(doubled, one));
            const __m128 brightS = select(washed, wash, select(over, _mm_sub_ps(two, doubled), doubled));
            const __m128i brightSrc = selectI(_mm_castps_si128(over), whiteV, base);
            const __m128 plainS = select(washed, wash, ring);
            for (int o = 0; o < count; ++o) {
                const RingOutput &output = outputs[o];
                const __m128 k = _mm_set1_ps(output.weight);
                const __m128i blended = output.bright ? blend4(brightSrc, _mm_mul_ps(brightS, k))
                                                      : blend4(base, _mm_mul_ps(plainS, k));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(output.pixels + y * output.stride + x),
                                 selectI(insideI, blended, base));
            }
        }
        for (; x < width; ++x) {
            const std::uint32_t base = in[x];
            const float dx = static_cast<float>(x) * g.fx - 1.0f;
            for (int o = 0; o < count; ++o)
                outputs[o].pixels[y * outputs[o].stride + x] =
                    blendOne(base, dx, dyf, g.c, outputs[o].weight, outputs[o].bright, white);
        }
    }
}

#endif

void ringPass(const std::uint32_t *source, qsizetype sourceStride, int width, int height, QColor color,
              const RingOutput *outputs, int count, std::uint32_t white)
{
    const RingSetup g = ringSetup(width, height, color);
#if defined(__SSE2__)
    vectorPass(source, sourceStride, width, height, g, outputs, count, white);
#else
    scalarPass(source, sourceStride, width, height, g, outputs, count, white);
#endif
}

} // namespace

void BlendRing(std::uint32_t *pixels, int width, int height, qsizetype stride, QColor color, float weight,
               bool bright)
{
    if (width < 2 || height < 2)
        return;
    const RingOutput output{pixels, stride, weight, bright};
    ringPass(pixels, stride, width, height, color, &output, 1, algorithmWhite);
}

void BlendRing(QImage &image, QColor color, float weight, bool bright)
{
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    BlendRing(reinterpret_cast<std::uint32_t *>(image.bits()), image.width(), image.height(),
              image.bytesPerLine() / 4, color, weight, bright);
}

RingImages buildRingImages(const QImage &beneath, QColor tint, float restWeight, float litWeight,
                           float brightWeight)
{
    const QImage source = beneath.convertToFormat(QImage::Format_RGB32);
    RingImages images;
    if (source.width() < 2 || source.height() < 2) {
        // No ellipse to draw: all three are the picture as it is.
        images.rest = images.lit = images.bright = source;
        return images;
    }
    images.rest = QImage(source.size(), QImage::Format_RGB32);
    images.lit = QImage(source.size(), QImage::Format_RGB32);
    images.bright = QImage(source.size(), QImage::Format_RGB32);
    // The ring is evaluated at the picture's own pixels; drawn, the images cover what the picture covers.
    for (QImage *image : {&images.rest, &images.lit, &images.bright})
        image->setDevicePixelRatio(source.devicePixelRatio());
    const auto output = [](QImage &image, float weight, bool bright) {
        return RingOutput{reinterpret_cast<std::uint32_t *>(image.bits()), image.bytesPerLine() / 4, weight,
                          bright};
    };
    const RingOutput outputs[3] = {output(images.rest, restWeight, false),
                                   output(images.lit, litWeight, false),
                                   output(images.bright, brightWeight, true)};
    ringPass(reinterpret_cast<const std::uint32_t *>(source.constBits()), source.bytesPerLine() / 4,
             source.width(), source.height(), tint, outputs, 3, qtWhite);
    return images;
}

} // namespace SetupCtrls
