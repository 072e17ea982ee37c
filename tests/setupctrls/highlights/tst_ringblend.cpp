#include "ringblend.h"
#include "ringblendreference.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstring>

namespace {

constexpr std::uint32_t grey100 = 0xFF646464u; // fourth byte 0xFF, blue = green = red = 100

std::uint32_t bgr(int red, int green, int blue, int fourth)
{
    return (std::uint32_t(fourth) << 24) | (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) |
           std::uint32_t(blue);
}

// A W x 3 image of grey 100; the middle row has dy = 0, so there x alone gives the radius.
QImage greyRow(int width)
{
    QImage image(width, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y) {
        auto *row = reinterpret_cast<std::uint32_t *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = grey100;
    }
    return image;
}

std::uint32_t pixel(const QImage &image, int x, int y)
{
    return reinterpret_cast<const std::uint32_t *>(image.constScanLine(y))[x];
}

} // namespace

class TestRingBlend : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Values worked by hand from the algorithm, on grey 100 under a yellow ring (blue 0, green and red 255).
    void handWorkedPixels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("x");
        QTest::addColumn<float>("weight");
        QTest::addColumn<bool>("bright");
        QTest::addColumn<quint32>("expected");

        // 17 wide: fx = 0.125. x = 8 is the centre, x = 2 at r = 0.75 (inside 0.77), x = 1 at r = 0.875.
        // Wash: s = 0.16 * 0.5 = 0.08: red 100 * 0.92 + 255 * 0.08 = 112.4, blue 92.
        QTest::newRow("wash at the centre") << 17 << 8 << 0.5f << false << bgr(112, 112, 92, 0xFF);
        QTest::newRow("wash at r 0.75") << 17 << 2 << 0.5f << false << bgr(112, 112, 92, 0xFF);
        // The bright flag is ignored in the wash: s = 0.16, red 84 + 40.8 = 124.8.
        QTest::newRow("bright wash") << 17 << 8 << 1.0f << true << bgr(125, 125, 84, 0xFF);
        // Full ring strength at r = 0.875: s = 0.5, red 50 + 127.5 = 177.5 goes to the even 178.
        QTest::newRow("ring peak, half to even") << 17 << 1 << 0.5f << false << bgr(178, 178, 50, 0xFF);
        // Bright at the peak: doubled s = 2 exceeds 1, the base turns white and s = 0: pure white, fourth 0.
        QTest::newRow("bright peak turns white") << 17 << 1 << 1.0f << true << bgr(255, 255, 255, 0);
        // The edge column lies on the ellipse (r = 1) and is untouched.
        QTest::newRow("edge untouched") << 17 << 0 << 1.0f << true << grey100;
        // 65 wide: fx = 0.03125. x = 3 at r = 0.90625, s = 0.75; bright: 1.5 > 1, white base, s = 0.5:
        // red 127.5 + 127.5 = 255, blue 127.5 goes to the even 128.
        QTest::newRow("bright band blends to white") << 65 << 3 << 1.0f << true << bgr(255, 255, 128, 0);
        // Not bright, weight 0.5: s = 0.375, m = 0.625: red 62.5 + 95.625 = 158.125, blue 62.5 to 62.
        QTest::newRow("falling ring") << 65 << 3 << 0.5f << false << bgr(158, 158, 62, 0xFF);
        // x = 1 at r = 0.96875: s = 0.25, bright 0.5 (no white): red 50 + 127.5 = 177.5 to 178.
        QTest::newRow("outer ring, bright below 1") << 65 << 1 << 1.0f << true << bgr(178, 178, 50, 0xFF);
        // 33 wide: x = 1 at r = 0.9375, s = 0.5; bright doubles to exactly 1, which does not exceed 1: the
        // pure colour, the base's fourth byte kept.
        QTest::newRow("doubled strength exactly 1") << 33 << 1 << 1.0f << true << bgr(255, 255, 0, 0xFF);
    }

    void handWorkedPixels()
    {
        QFETCH(int, width);
        QFETCH(int, x);
        QFETCH(float, weight);
        QFETCH(bool, bright);
        QFETCH(quint32, expected);
        const QColor yellow(255, 255, 0);

        QImage fast = greyRow(width);
        SetupCtrls::BlendRing(fast, yellow, weight, bright);
        QCOMPARE(QString::number(pixel(fast, x, 1), 16), QString::number(expected, 16));
        // The mirror column on the right gives the same value.
        QCOMPARE(pixel(fast, width - 1 - x, 1), expected);

        QImage reference = greyRow(width);
        testsupport::blendRingReference(reinterpret_cast<std::uint32_t *>(reference.bits()), width, 3,
                                        reference.bytesPerLine() / 4, yellow, weight, bright);
        QCOMPARE(pixel(reference, x, 1), expected);
    }

    void outsideTheEllipseUntouched()
    {
        // The top and bottom rows lie at dy = -1 and 1: nothing there is inside the ellipse.
        QImage image = greyRow(17);
        SetupCtrls::BlendRing(image, QColor(0, 0, 255), 1.0f, true);
        for (int x = 0; x < 17; ++x) {
            QCOMPARE(pixel(image, x, 0), grey100);
            QCOMPARE(pixel(image, x, 2), grey100);
        }
    }

    void degenerateSizesLeftAlone_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("one column") << QSize(1, 9);
        QTest::newRow("one row") << QSize(9, 1);
        QTest::newRow("one pixel") << QSize(1, 1);
    }

    void degenerateSizesLeftAlone()
    {
        QFETCH(QSize, size);
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(100, 100, 100));
        const QImage before = image;
        SetupCtrls::BlendRing(image, QColor(255, 0, 0), 1.0f, true);
        QCOMPARE(image, before);
    }

    // The three images of a highlight in one pass: BlendRing's bits, with Qt's fourth byte in the white band.
    void threeImagesInOnePass()
    {
        QRandomGenerator random(3);
        for (const QSize size : {QSize(84, 40), QSize(75, 56), QSize(7, 5), QSize(1, 4)}) {
            QImage beneath(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    beneath.setPixel(x, y, 0xFF000000u | random.generate());
            const QColor yellow(255, 255, 0);
            const SetupCtrls::RingImages images =
                SetupCtrls::buildRingImages(beneath, yellow, 0.5f, 0.75f, 1.0f);
            QImage rest = beneath;
            QImage lit = beneath;
            QImage bright = beneath;
            SetupCtrls::BlendRing(rest, yellow, 0.5f, false);
            SetupCtrls::BlendRing(lit, yellow, 0.75f, false);
            SetupCtrls::BlendRing(bright, yellow, 1.0f, true);
            QCOMPARE(images.rest, rest);
            QCOMPARE(images.lit, lit);
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    QCOMPARE(pixel(images.bright, x, y), pixel(bright, x, y) | 0xFF000000u);
        }
    }

    // The vectorised blend must give the reference's bits, for every size and setting.
    void fastEqualsReference()
    {
        QRandomGenerator random(24);
        const QList<QSize> sizes = {{84, 40}, {75, 56}, {46, 32}, {56, 385}, {70, 34}, {62, 345}, {2, 2},
                                    {3, 7},   {5, 5},   {7, 3},   {9, 11},   {13, 1},  {101, 67}, {65, 65}};
        const QList<QColor> colours = {QColor(0, 0, 255), QColor(255, 255, 0), QColor(255, 0, 0)};
        const float weights[] = {0.25f, 0.5f, 0.75f, 1.0f};
        for (const QSize &size : sizes) {
            QImage source(size, QImage::Format_RGB32);
            for (int y = 0; y < size.height(); ++y) {
                auto *row = reinterpret_cast<std::uint32_t *>(source.scanLine(y));
                for (int x = 0; x < size.width(); ++x)
                    row[x] = random.generate();
            }
            for (const QColor &colour : colours) {
                for (float weight : weights) {
                    for (bool bright : {false, true}) {
                        QImage fast = source;
                        QImage reference = source;
                        SetupCtrls::BlendRing(fast, colour, weight, bright);
                        testsupport::blendRingReference(reinterpret_cast<std::uint32_t *>(reference.bits()),
                                                        size.width(), size.height(),
                                                        reference.bytesPerLine() / 4, colour, weight, bright);
                        for (int y = 0; y < size.height(); ++y) {
                            if (std::memcmp(fast.constScanLine(y), reference.constScanLine(y),
                                            size_t(size.width()) * 4) != 0)
                                QFAIL(qPrintable(QStringLiteral("%1x%2 row %3 differs")
                                                     .arg(size.width())
                                                     .arg(size.height())
                                                     .arg(y)));
                        }
                    }
                }
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestRingBlend)
#include "tst_ringblend.moc"
