// Building the ring images of the board page's six highlights (three images each), against what a toolkit
// would do instead: QPainter filling the same images with an antialiased elliptical ring of a radial
// gradient.
#include "ringblend.h"
#include "ringblendreference.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

struct Spot {
    QSize size;
    QColor tint;
    float rest, lit, bright;
};

// The six highlights of the board page: one settings (yellow) ring, five option (blue) rings.
const std::vector<Spot> &spots()
{
    static const std::vector<Spot> all = {
        {{84, 40}, QColor(255, 255, 0), 0.5f, 0.75f, 1.0f}, {{75, 56}, QColor(0, 0, 255), 0.25f, 0.5f, 1.0f},
        {{46, 32}, QColor(0, 0, 255), 0.25f, 0.5f, 1.0f},   {{56, 385}, QColor(0, 0, 255), 0.25f, 0.5f, 1.0f},
        {{70, 34}, QColor(0, 0, 255), 0.25f, 0.5f, 1.0f},   {{62, 345}, QColor(0, 0, 255), 0.25f, 0.5f, 1.0f},
    };
    return all;
}

// What lies beneath each highlight: photograph-like noise, at `density` screen pixels per unit (a screen of
// twice the density builds the rings from four times the pixels).
std::vector<QImage> makeBeneath(int density)
{
    std::vector<QImage> result;
    QRandomGenerator random(7);
    for (const Spot &spot : spots()) {
        QImage image(spot.size * density, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
        result.push_back(image);
    }
    return result;
}

const std::vector<QImage> &beneath(int density = 1)
{
    static const std::vector<QImage> single = makeBeneath(1);
    static const std::vector<QImage> dense = makeBeneath(2);
    return density == 2 ? dense : single;
}

void BM_RingImages(benchmark::State &state)
{
    const auto &spotList = spots();
    const auto &under = beneath(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (size_t i = 0; i < spotList.size(); ++i) {
            const Spot &s = spotList[i];
            SetupCtrls::RingImages images =
                SetupCtrls::buildRingImages(under[i], s.tint, s.rest, s.lit, s.bright);
            benchmark::DoNotOptimize(images.bright.constBits());
        }
    }
    state.counters["images"] = 18;
}
// Argument: screen pixels per unit.
BENCHMARK(BM_RingImages)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Runs `tint` on a fresh copy of the picture beneath for each of the 18 images: every spot at rest, lit and
// bright.
template <typename Tint> void eachImage(benchmark::State &state, Tint tint)
{
    const auto &spotList = spots();
    const auto &under = beneath();
    for (auto _ : state) {
        for (size_t i = 0; i < spotList.size(); ++i) {
            const Spot &s = spotList[i];
            for (const auto &[weight, bright] :
                 {std::pair{s.rest, false}, {s.lit, false}, {s.bright, true}}) {
                QImage image = under[i];
                tint(image, s.tint, weight, bright);
                benchmark::DoNotOptimize(image.constBits());
            }
        }
    }
    state.counters["images"] = 18;
}

// The same work with the plain per-pixel blend, for comparison with the vectorised one.
void BM_RingImagesPerPixel(benchmark::State &state)
{
    eachImage(state, [](QImage &image, const QColor &tint, float weight, bool bright) {
        testsupport::blendRingReference(reinterpret_cast<std::uint32_t *>(image.bits()), image.width(),
                                        image.height(), image.bytesPerLine() / 4, tint, weight, bright);
    });
}
BENCHMARK(BM_RingImagesPerPixel)->Unit(benchmark::kMicrosecond);

// An antialiased elliptical ring of a radial gradient over a copy of the same picture.
void paintRing(QImage &image, const QColor &tint, float weight, bool bright)
{
    const QRectF box(0, 0, image.width(), image.height());
    QRadialGradient gradient(QPointF(0.5, 0.5), 0.5);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    QColor wash = tint;
    wash.setAlphaF(0.16f * weight);
    QColor peak = bright ? QColor(Qt::white) : tint;
    peak.setAlphaF(bright ? 1.0f : weight);
    QColor clear = tint;
    clear.setAlpha(0);
    gradient.setColorAt(0.0, wash);
    gradient.setColorAt(0.77, wash);
    gradient.setColorAt(0.875, peak);
    gradient.setColorAt(1.0, clear);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(box);
}

void BM_QPainterRing(benchmark::State &state)
{
    eachImage(state, paintRing);
}
BENCHMARK(BM_QPainterRing)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // Every iteration frees and allocates the images again; glibc would hand the top of the heap back to
    // the system each time and fault the pages in again, which measures the virtual machine's page faults
    // rather than the drawing. Keep freed memory in the process, as a long-running program does.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
