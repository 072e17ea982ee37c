// The checker of the high-density real-window test: given a screenshot of Settings on a screen of twice the
// density, it finds the photograph on the screen at twice its size and checks that it is the dense
// rendition pixel for pixel (and not the page's photograph enlarged), and that the TTL ring is the blend
// rule evaluated on the dense photograph at the screen's pixels.
//
//   talvo_densecheck SCREENSHOT.png
//
// Prints what it measured; exits 0 when everything holds, 1 when something does not, 2 on bad input.
#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "jpegdecoder.h"
#include "page.h"
#include "photographsearch.h"
#include "ringblend.h"
#include "template.h"

#include <QImage>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kScale = 2;

QImage rgb32(const QImage &image)
{
    QImage result = image.convertToFormat(QImage::Format_RGB32);
    result.setDevicePixelRatio(1.0);
    return result;
}

// The share of the photograph's pixels outside the rings that the screen shows exactly.
double sameShare(const QImage &screen, QPoint origin, const QImage &photo, const std::vector<QRect> &rings)
{
    qint64 same = 0, all = 0;
    for (int y = 0; y < photo.height(); ++y) {
        for (int x = 0; x < photo.width(); ++x) {
            const QPoint at(x, y);
            if (std::any_of(rings.begin(), rings.end(), [&](const QRect &r) { return r.contains(at); }))
                continue;
            const QPoint s = origin + at;
            if (!screen.rect().contains(s))
                continue;
            ++all;
            same += screen.pixel(s) == photo.pixel(at);
        }
    }
    return all ? static_cast<double>(same) / static_cast<double>(all) : 0.0;
}

} // namespace

int main(int argc, char **argv)
{
    // The page is built off screen, at one pixel per unit, only to read its layout.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    talvo::Application app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: talvo_densecheck SCREENSHOT.png\n");
        return 2;
    }
    const QImage screen = rgb32(QImage(QString::fromLocal8Bit(argv[1])));
    if (screen.isNull()) {
        std::fprintf(stderr, "densecheck: cannot read %s\n", argv[1]);
        return 2;
    }
    const QImage dense = rgb32(SetupCtrls::decodeJpeg(settings::denseBoardPhotograph()));
    const QImage single = rgb32(SetupCtrls::decodeJpeg(settings::boardPhotograph()));

    const std::unique_ptr<TMainForm> form = settings::createMainForm();
    std::vector<QRect> rings;
    for (const TBoardHighlight *h : form->BoardImage1->findChildren<TBoardHighlight *>())
        rings.emplace_back(h->geometry().topLeft() * kScale, h->size() * kScale);

    const std::optional<QPoint> origin = testsupport::findPhotograph(screen, dense, QPoint(600, 500), 64);
    if (!origin) {
        std::printf("densecheck: the dense photograph is not on the screen (once, pixel for pixel)\n");
        return 1;
    }
    const double denseShare = sameShare(screen, *origin, dense, rings);
    const QSize denseSize = single.size() * kScale;
    const double enlargedShare = std::max(
        sameShare(screen, *origin, rgb32(single.scaled(denseSize)), rings),
        sameShare(screen, *origin,
                  rgb32(single.scaled(denseSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), rings));
    std::printf("densecheck: photograph at %d,%d; outside the rings %.4f of its pixels are the dense "
                "rendition's, at most %.4f those of the 1x photograph enlarged\n",
                origin->x(), origin->y(), denseShare, enlargedShare);

    const TBoardHighlight *ttl = form->TTLHighlight;
    const QRect ttlRect(ttl->geometry().topLeft() * kScale, ttl->size() * kScale);
    const QImage expected =
        SetupCtrls::buildRingImages(dense.copy(ttlRect), ttl->TintColor(), ttl->RestWeight(),
                                    ttl->LitWeight(), ttl->BrightWeight())
            .rest;
    const QImage shown = screen.copy(QRect(*origin + ttlRect.topLeft(), ttlRect.size()));
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            differing += (shown.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF);
    std::printf("densecheck: TTL ring %dx%d, %d pixels differ from the blend rule at twice the density\n",
                expected.width(), expected.height(), differing);

    return denseShare >= 0.999 && enlargedShare < 0.5 && differing == 0 ? 0 : 1;
}
