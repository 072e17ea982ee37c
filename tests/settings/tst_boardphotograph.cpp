// The board photograph as Settings and the setup card show it, at 1x and from its rendition for twice the
// density: every part lies within the ring the page draws around it. Read from the compiled page: its
// picture, its dense rendition and its highlights' places.

#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "densephotograph.h"
#include "page.h"
#include "picture.h"
#include "template.h"

#include <QCryptographicHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRect>
#include <QTest>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The photograph at `scale` (1, or 2 for its dense rendition), as RGB32.
QImage photograph(TMainForm &form, int scale)
{
    const TPicture &picture = *form.BoardImage1->Picture();
    const QImage image = scale == 1 ? picture.image() : settings::densePhotograph(picture);
    return image.convertToFormat(QImage::Format_RGB32);
}

QRect scaled(const QRect &r, int scale)
{
    return {r.topLeft() * scale, r.size() * scale};
}

// The tops of the header's gold-plated posts, and the silkscreen: the colours that tell them from the mask,
// the plastic and the tin around them.
bool isGold(QRgb p)
{
    return qRed(p) > 150 && qRed(p) - qBlue(p) > 70 && qGreen(p) - qBlue(p) > 40;
}

bool isSilk(QRgb p)
{
    return qRed(p) > 160 && qGreen(p) > 160 && qBlue(p) > 150;
}

void addScales()
{
    QTest::addColumn<int>("scale");
    QTest::newRow("1x") << 1;
    QTest::newRow("2x") << 2;
}

} // namespace

class TestBoardPhotograph : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The small USB header J3: its four posts, and the pin names printed above them, lie within its ring.
    void usbHeaderLiesWithinItsRing_data() { addScales(); }
    void usbHeaderLiesWithinItsRing()
    {
        QFETCH(int, scale);
        const auto form = settings::createMainForm();
        const QImage photo = photograph(*form, scale);
        QVERIFY(!photo.isNull());
        const QRect ring = scaled(form->MiniUSBHighlight->geometry(), scale);
        const QRect around = ring.adjusted(-10 * scale, -10 * scale, 10 * scale, 10 * scale) & photo.rect();

        // The posts: gold pixels near the ring, in runs of columns, one run per post.
        QList<QPoint> gold;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x)
                if (isGold(photo.pixel(x, y)))
                    gold.append({x, y});
        QList<std::pair<int, int>> posts; // first and last column
        std::ranges::sort(gold, {}, &QPoint::x);
        for (const QPoint &p : gold) {
            if (!posts.isEmpty() && p.x() - posts.last().second <= 1)
                posts.last().second = p.x();
            else
                posts.append({p.x(), p.x()});
        }
        QCOMPARE(posts.size(), 4);
        for (const QPoint &p : gold)
            QVERIFY2(ring.contains(p),
                     qPrintable(u"a post at %1,%2 outside the ring"_s.arg(p.x()).arg(p.y())));

        // The names: silkscreen above each post, a little wider than the post, lies within the ring too.
        for (const auto &[first, last] : posts) {
            int top = around.bottom();
            for (const QPoint &p : gold)
                if (p.x() >= first && p.x() <= last)
                    top = std::min(top, p.y());
            for (int y = around.top(); y < top; ++y)
                for (int x = first - 2 * scale; x <= last + 2 * scale; ++x)
                    if (isSilk(photo.pixel(x, y)))
                        QVERIFY2(ring.contains(x, y),
                                 qPrintable(u"a pin name at %1,%2 outside the ring"_s.arg(x).arg(y)));
        }
    }

    // Every other ring covers what it covered before the USB header was redrawn: its pixels are those of that
    // photograph, outside the header's reach. The header and its shadow change pixels up to 4 photograph
    // pixels beyond its ring, and the JPEG carries a change on to the end of its 16-pixel block and into the
    // next by its smoothing of colour: in both photographs that stays within 24 of their own pixels.
    void otherRingsKeepWhatTheyCover_data()
    {
        // MD5 of the RGB bytes of each ring's pixels, row by row, outside the header's reach.
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("before");
        QTest::newRow("1x") << 1
                            << u"DataHighlight d867281dbde174dce421248a5769a271\n"
                               u"LedHighlight b2fa356e384fa8e3657f29987ea83546\n"
                               u"RelayHighlight aaa251da08f318ba69c9c2642b1e89ab\n"
                               u"TTLHighlight 99f42384777c1e597297b72611bd4489\n"
                               u"USBHighlight 7095936d1a3293a6dcdd2fc71b10e34f"_s;
        QTest::newRow("2x") << 2
                            << u"DataHighlight df67d912b27204bb236735cc16bac3db\n"
                               u"LedHighlight b7d62458029755339f1bf1440cd41227\n"
                               u"RelayHighlight 406a4f73b34873a37ad412cb2f6026bd\n"
                               u"TTLHighlight 104cf7f34b059b125fa5ef9bfa8f1247\n"
                               u"USBHighlight e2dd61f62ecc64c7184b7300bcc4ba97"_s;
    }
    void otherRingsKeepWhatTheyCover()
    {
        QFETCH(int, scale);
        QFETCH(QString, before);
        const auto form = settings::createMainForm();
        const QImage photo = photograph(*form, scale);
        QVERIFY(!photo.isNull());
        const QRect reach = scaled(form->MiniUSBHighlight->geometry(), scale).adjusted(-24, -24, 24, 24);
        QMap<QString, QString> now;
        for (const TBoardHighlight *h : form->BoardImage1->findChildren<TBoardHighlight *>()) {
            if (h == form->MiniUSBHighlight)
                continue;
            const QRect ring = scaled(h->geometry(), scale) & photo.rect();
            QCryptographicHash hash(QCryptographicHash::Md5);
            for (int y = ring.top(); y <= ring.bottom(); ++y) {
                for (int x = ring.left(); x <= ring.right(); ++x) {
                    if (reach.contains(x, y))
                        continue;
                    const QRgb p = photo.pixel(x, y);
                    const char rgb[] = {static_cast<char>(qRed(p)), static_cast<char>(qGreen(p)),
                                        static_cast<char>(qBlue(p))};
                    hash.addData(QByteArrayView(rgb, 3));
                }
            }
            now.insert(h->objectName(), QString::fromLatin1(hash.result().toHex()));
        }
        QStringList lines;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            lines.append(it.key() + u' ' + it.value());
        QCOMPARE(lines.join(u'\n'), before);
    }
};

int main(int argc, char **argv)
{
    talvo::Application app(argc, argv);
    TestBoardPhotograph test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_boardphotograph.moc"
