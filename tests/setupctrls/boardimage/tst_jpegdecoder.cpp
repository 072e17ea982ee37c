/*
 * Runs a JPEG decoder on a stored photograph, on damaged copies of its bytes and on streams that
 * encode() writes with QImageWriter. Good streams are judged by size, format and pixels, where
 * maxDifference() boils two images down to one number that a test holds against its own tolerance.
 * Bad streams are judged by the text of the JpegError they raise. The last test goes one level up,
 * to TPicture, and checks that a failed load leaves the old picture in place and signals nothing.
 */
#include "jpegdecoder.h"
#include "page.h"
#include "picture.h"

#include <QBuffer>
#include <QImageWriter>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace {

// The largest difference of any channel of any pixel; images of different size differ by 256.
int maxDifference(const QImage &a, const QImage &b)
{
    // The loops below take their bounds from the first image alone, so unequal sizes have to leave
    // here. 256 is one more than two bytes can differ by, so it fails whatever tolerance a caller
    // uses.
    if (a.size() != b.size())
        return 256;
    // With both images at three bytes a pixel in the same order, the byte loop compares like
    // channel with like, whatever formats came in.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        // Counts pixel bytes rather than bytesPerLine(), because scan lines are padded to four
        // bytes and the padding holds no picture data.
        for (int i = 0; i < x.width() * 3; ++i)
            worst = std::max(worst, std::abs(p[i] - q[i]));
    }
    return worst;
}

QByteArray encode(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot encode the test image");
    return bytes;
}

// Start-of-frame markers: baseline and progressive.
bool hasMarker(const QByteArray &jpeg, uchar marker)
{
    const char bytes[] = {char(0xFF), char(marker)};
    // The length is given because the two bytes have no terminating zero. This is a plain byte
    // search that does not parse the segments.
    return jpeg.contains(QByteArrayView(bytes, 2));
}

} // namespace

class TestJpegDecoder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void photograph()
    {
        const QByteArray stream = settings::boardPhotograph();
        // brokenStreams_data() finds the frame header by this same marker, so a photograph stored
        // as baseline would break its rows as well.
        QVERIFY(hasMarker(stream, 0xC2)); // stored progressive
        const QImage image = SetupCtrls::decodeJpeg(stream);
        QCOMPARE(image.size(), QSize(600, 503));
        QCOMPARE(image.format(), QImage::Format_RGB888);
        // Same pixels as the toolkit's own reader of the same bytes (which uses the same library): rules out
        // swapped channels, wrong rows or a scaled decode.
        QImage reference;
        QVERIFY(reference.loadFromData(stream, "JPEG"));
        QVERIFY2(maxDifference(image, reference) <= 2, "our decode differs from the toolkit's");
    }

    void brokenStreams_data()
    {
        QTest::addColumn<QByteArray>("stream");
        // Holds a part of the expected error text; brokenStreams() looks for it inside what().
        QTest::addColumn<QString>("message");
        const QByteArray photo = settings::boardPhotograph();

        QTest::newRow("empty") << QByteArray() << QStringLiteral("Empty input file");
        QTest::newRow("truncated in the header")
            << photo.left(200) << QStringLiteral("Premature end of input file");
        QTest::newRow("truncated in the scans")
            << photo.left(photo.size() / 2) << QStringLiteral("Premature end of input file");
        // A JPEG stream closes with a two-byte marker. Without it the scans are still complete,
        // yet the decoder has to refuse the stream.
        QTest::newRow("end marker missing")
            << photo.left(photo.size() - 2) << QStringLiteral("Premature end of input file");
        QByteArray notJpeg = photo;
        // Overwrites the two-byte start marker and leaves the rest of the photograph as it was.
        notJpeg[0] = 'G';
        notJpeg[1] = 'I';
        QTest::newRow("not a JPEG") << notJpeg << QStringLiteral("Not a JPEG file");
        QTest::newRow("text") << QByteArray("hello, world") << QStringLiteral("Not a JPEG file");
        // The frame header says the image has no lines.
        QByteArray noLines = photo;
        const qsizetype sof = noLines.indexOf(QByteArray("\xFF\xC2", 2));
        // indexOf() gives -1 when nothing is found, and the offsets below would then overwrite
        // bytes at the start of the stream.
        QVERIFY(sof > 0);
        // Counted from the marker's 0xFF, the frame header has its length at +2, the sample
        // precision at +4, the height at +5 and the width at +7, the sizes as two bytes each.
        noLines[sof + 5] = 0;
        noLines[sof + 6] = 0;
        QTest::newRow("frame without lines") << noLines << QStringLiteral("Empty JPEG image");
        // A header that claims a size far beyond any photograph is refused before anything is allocated.
        auto claiming = [&](int width, int height) {
            QByteArray stream = photo;
            // Sizes are stored high byte first: 16385 is 0x4001 and becomes 0x40, 0x01.
            stream[sof + 5] = char(height >> 8);
            stream[sof + 6] = char(height & 0xFF);
            stream[sof + 7] = char(width >> 8);
            stream[sof + 8] = char(width & 0xFF);
            return stream;
        };
        QTest::newRow("65500 x 65500") << claiming(65500, 65500) << QStringLiteral("Picture too large");
        // The area is only 131080 pixels, less than the photograph's 301800, so it must be the
        // length of the side that gets this refused.
        QTest::newRow("one side too long") << claiming(16385, 8) << QStringLiteral("Picture too large");
        // Here the sides are well below the 16385 of the row above, but together they make 81
        // million pixels.
        QTest::newRow("too many pixels") << claiming(9000, 9000) << QStringLiteral("Picture too large");
    }

    void brokenStreams()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, message);
        try {
            SetupCtrls::decodeJpeg(stream);
            QFAIL("decoding succeeded");
        } catch (const SetupCtrls::JpegError &e) {
            const QString what = QString::fromUtf8(e.what());
            QVERIFY2(what.contains(message), qPrintable(what));
        }
    }

    // Damage inside the entropy-coded data is only a warning for libjpeg: the picture decodes, with a
    // blemish, and the program goes on.
    void damagedScanDataStillDecodes()
    {
        QByteArray stream = settings::boardPhotograph();
        // XOR with a value other than zero changes each of the 64 bytes, whatever it was. The
        // header lies well before the middle and stays whole.
        for (qsizetype i = stream.size() / 2; i < stream.size() / 2 + 64; ++i)
            stream[i] = static_cast<char>(stream[i] ^ 0x5A);
        const QImage image = SetupCtrls::decodeJpeg(stream);
        QCOMPARE(image.size(), QSize(600, 503));
    }

    void codingsDecodeAlike_data()
    {
        QTest::addColumn<QImage>("source");
        const QImage photo = SetupCtrls::decodeJpeg(settings::boardPhotograph());
        QTest::newRow("photograph") << photo;
        // Neither side is a multiple of 8: 101 is 12 blocks and 5 pixels, 67 is 8 blocks and 3.
        // The blocks at the right and bottom edges are therefore only partly picture.
        QTest::newRow("odd size") << photo.copy(13, 7, 101, 67);
        // The decoder must return RGB888 for this source too, as codingsDecodeAlike() checks the
        // format for each row.
        QTest::newRow("greyscale") << photo.convertToFormat(QImage::Format_Grayscale8);
    }

    void codingsDecodeAlike()
    {
        QFETCH(QImage, source);
        const QByteArray baseline = encode(source, false);
        const QByteArray progressive = encode(source, true);
        QVERIFY(hasMarker(baseline, 0xC0) && !hasMarker(baseline, 0xC2));
        QVERIFY(hasMarker(progressive, 0xC2));
        const QImage a = SetupCtrls::decodeJpeg(baseline);
        const QImage b = SetupCtrls::decodeJpeg(progressive);
        QCOMPARE(a.size(), source.size());
        QCOMPARE(a.format(), QImage::Format_RGB888);
        QCOMPARE(b.format(), QImage::Format_RGB888);
        // Progressive coding stores the same quantised coefficients in another order, so the two
        // decodes must agree exactly, not just closely.
        QCOMPARE(maxDifference(a, b), 0);
        // The bound is loose because JPEG at quality 90 loses detail; swapped channels or shifted
        // rows in a photograph would go well past it.
        QVERIFY(maxDifference(a, source) < 64); // and both are the picture that went in
    }

    // A picture that cannot take a new stream keeps what it had.
    void pictureKeepsItsGraphicOnError()
    {
        TPicture picture;
        picture.loadJpeg(settings::boardPhotograph());
        int changes = 0;
        // Connected after the first load, so the count covers the failing load alone.
        QObject::connect(&picture, &TPicture::changed, &picture, [&] { ++changes; });
        QVERIFY_THROWS_EXCEPTION(SetupCtrls::JpegError, picture.loadJpeg(QByteArray("broken")));
        QCOMPARE(changes, 0);
        QCOMPARE(picture.width(), 600);
        QCOMPARE(picture.stream(), settings::boardPhotograph());
    }
};

QTEST_MAIN(TestJpegDecoder)
#include "tst_jpegdecoder.moc"
