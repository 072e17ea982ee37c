#include "boardimage.h"
#include "designmodescope.h"
#include "mainform.h"
#include "picture.h"
#include "syscolors.h"

#include <QMainWindow>
#include <QTest>

#include <memory>

namespace {

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// Gives the image a picture the way a page does: through the setter, which copies.
void setPicture(TBoardImage &image, const QImage &graphic)
{
    TPicture picture;
    picture.setImage(graphic);
    image.setPicture(picture);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestBoardImage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { talvo::setMainForm(nullptr); }

    // What a page gets from an image it has only created: 105 x 105 in the button face, not covering what is
    // behind it; a smaller picture, once it has one, in the top-left corner at its own size; and in a
    // designer, kept square until it has a picture. (An unset First is the start guide's "First unset".)
    void aNewImage()
    {
        QWidget window;
        window.resize(400, 300);
        auto *image = new TBoardImage(&window);
        QCOMPARE(image->size(), QSize(105, 105));
        QVERIFY(!image->isOpaque());
        QCOMPARE(image->grab().toImage().pixelColor(104, 104), talvo::buttonFaceColor());

        image->setAutoSize(false);
        setPicture(*image, solid(QSize(40, 30), Qt::red));
        QCOMPARE(image->size(), QSize(105, 105));
        const QImage shot = image->grab().toImage();
        QCOMPARE(shot.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(39, 29), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(40, 30), talvo::buttonFaceColor());

        const testsupport::DesignModeScope designMode;
        QWidget designer;
        auto *designed = new TBoardImage(&designer);
        designed->resize(200, 80);
        designed->grab();
        QCOMPARE(designed->size(), QSize(200, 200));
    }

    // The board page: the photograph fills the control 1:1, the image remembers its designed place at the
    // first paint and from then on sits centred on the window's outer size, following it.
    void boardPage()
    {
        QMainWindow form;
        talvo::registerMainForm(&form);
        auto *image = new TBoardImage(talvo::clientArea(&form));
        image->setGeometry(142, 66, 600, 503);
        image->setAutoSize(false);
        image->setStretch(true);
        QImage photo(600, 503, QImage::Format_RGB888);
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x)
                photo.setPixelColor(x, y, QColor(x % 256, y % 256, (x + y) % 256));
        setPicture(*image, photo);

        QCOMPARE(image->geometry(), QRect(142, 66, 600, 503));
        QVERIFY(image->isOpaque());
        QCOMPARE(image->AspectRatio(), 503.0 / 600.0);
        QCOMPARE(image->PictureRect(), QRect(0, 0, 600, 503));
        // A popup placed before the first paint finds no designed place yet.
        QCOMPARE(image->DesignLeft(), 0);
        QCOMPARE(image->DesignTop(), 0);

        form.resize(1000, 800);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(image->DesignPosSaved());
        QCOMPARE(image->DesignLeft(), 142);
        QCOMPARE(image->DesignTop(), 66);
        auto centred = [&] {
            const QSize outer = form.frameGeometry().size();
            return QPoint((outer.width() - 600) / 2, (outer.height() - 503) / 2);
        };
        QTRY_COMPARE(image->pos(), centred());
        QCOMPARE(image->grab().toImage().convertToFormat(QImage::Format_RGB888), photo);

        form.resize(900, 700);
        QTRY_COMPARE(image->pos(), centred());
        QCOMPARE(image->DesignLeft(), 142);
        QCOMPARE(image->DesignTop(), 66);
    }

    // Centring in a parent that is no window: on its own size, with division toward zero.
    void centring_data()
    {
        QTest::addColumn<QSize>("parent");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("wider") << QSize(800, 600) << QPoint(100, 48);
        QTest::newRow("one pixel wider") << QSize(601, 504) << QPoint(0, 0);
        QTest::newRow("narrower: -5 div 2 = -2") << QSize(595, 500) << QPoint(-2, -1);
        QTest::newRow("much smaller") << QSize(100, 50) << QPoint(-250, -226);
    }

    void centring()
    {
        QFETCH(QSize, parent);
        QFETCH(QPoint, expected);
        QWidget window;
        window.resize(900, 700);
        auto *container = new QWidget(&window);
        container->setGeometry(QRect(QPoint(0, 0), parent));
        auto *image = new TBoardImage(container);
        image->setAutoSize(false);
        image->setGeometry(10, 20, 600, 503);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(image->pos(), expected);
        QCOMPARE(image->DesignLeft(), 10);
        QCOMPARE(image->DesignTop(), 20);
    }

    void centreOnFormOff()
    {
        QWidget window;
        window.resize(800, 600);
        auto *image = new TBoardImage(&window);
        image->setCenterOnForm(false);
        image->move(7, 9);
        PaintCounter counter(image);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(counter.paints > 0);
        QCOMPARE(image->pos(), QPoint(7, 9));
    }

    // Where the picture goes, whether the image covers its whole area, and what shows around the picture.
    void pictureRect_data()
    {
        QTest::addColumn<QSize>("control");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<bool>("center");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("opaque");
        QTest::newRow("top-left, smaller")
            << QSize(200, 150) << QSize(120, 90) << false << false << QRect(0, 0, 120, 90) << false;
        QTest::newRow("top-left, larger")
            << QSize(200, 150) << QSize(260, 170) << false << false << QRect(0, 0, 260, 170) << true;
        QTest::newRow("stretched") << QSize(200, 150) << QSize(50, 80) << true << false
                                   << QRect(0, 0, 200, 150) << true;
        QTest::newRow("centred, smaller")
            << QSize(200, 150) << QSize(120, 91) << false << true << QRect(40, 29, 120, 91) << false;
        QTest::newRow("centred, 10 wider")
            << QSize(200, 150) << QSize(210, 150) << false << true << QRect(-5, 0, 210, 150) << true;
        QTest::newRow("centred, 10 wider, lower")
            << QSize(200, 150) << QSize(210, 140) << false << true << QRect(-5, 5, 210, 140) << false;
        QTest::newRow("stretch wins over centre")
            << QSize(200, 150) << QSize(20, 20) << true << true << QRect(0, 0, 200, 150) << true;
    }

    void pictureRect()
    {
        QFETCH(QSize, control);
        QFETCH(QSize, picture);
        QFETCH(bool, stretch);
        QFETCH(bool, center);
        QFETCH(QRect, expected);
        QFETCH(bool, opaque);
        TBoardImage image;
        image.setAutoSize(false);
        image.setCenterOnForm(false);
        image.resize(control);
        image.setStretch(stretch);
        image.setCenter(center);
        setPicture(image, solid(picture, Qt::red));
        QCOMPARE(image.PictureRect(), expected);
        QCOMPARE(image.isOpaque(), opaque);

        const QImage shot = image.grab().toImage();
        const QRect covered = expected.intersected(image.rect());
        for (const QPoint &p : {QPoint(0, 0), QPoint(control.width() - 1, control.height() - 1),
                                QPoint(control.width() / 2, control.height() / 2)}) {
            const QColor want = covered.contains(p) ? QColor(Qt::red) : talvo::buttonFaceColor();
            QCOMPARE(shot.pixelColor(p), want);
        }
    }

    // An equal value changes nothing at all; a new value re-runs the picture handling (here visible as the
    // size going back to the picture's, AutoSize being on) and repaints.
    void settersCompareFirst_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::newRow("Stretch") << QByteArray("Stretch");
        QTest::newRow("Center") << QByteArray("Center");
        QTest::newRow("Scale") << QByteArray("Scale");
        QTest::newRow("Transparent") << QByteArray("Transparent");
    }

    void settersCompareFirst()
    {
        QFETCH(QByteArray, property);
        QWidget window;
        window.resize(400, 300);
        auto *image = new TBoardImage(&window);
        image->setCenterOnForm(false);
        setPicture(*image, solid(QSize(50, 40), Qt::blue));
        QCOMPARE(image->size(), QSize(50, 40));
        image->resize(80, 80);
        PaintCounter counter(image);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(counter.paints > 0);
        QTest::qWait(50);
        counter.paints = 0;

        const bool value = image->property(property.constData()).toBool();
        QVERIFY(image->setProperty(property.constData(), value));
        QTest::qWait(50);
        QCOMPARE(counter.paints, 0);
        QCOMPARE(image->size(), QSize(80, 80));

        QVERIFY(image->setProperty(property.constData(), !value));
        QCOMPARE(image->property(property.constData()).toBool(), !value);
        QCOMPARE(image->size(), QSize(50, 40));
        QTRY_VERIFY(counter.paints > 0);
    }

    void transparentIsHandedToThePicture()
    {
        TBoardImage image;
        image.setAutoSize(false);
        image.resize(50, 40);
        setPicture(image, solid(QSize(50, 40), Qt::blue));
        QVERIFY(image.isOpaque());
        image.setTransparent(true);
        QVERIFY(image.Picture()->transparent());
        QVERIFY(!image.isOpaque());
        image.Picture()->clear();
        QVERIFY(!image.isOpaque());
    }

    void autoSizeTakesThePicturesSize()
    {
        TBoardImage image;
        image.move(7, 9);
        setPicture(image, solid(QSize(120, 80), Qt::green));
        QCOMPARE(image.geometry(), QRect(7, 9, 120, 80));
        QCOMPARE(image.AspectRatio(), 80.0 / 120.0);
        // An empty picture leaves the size and the ratio alone.
        image.Picture()->setImage(QImage());
        QCOMPARE(image.geometry(), QRect(7, 9, 120, 80));
        QCOMPARE(image.AspectRatio(), 80.0 / 120.0);
        // The image keeps its own copy of the picture.
        TPicture other;
        other.setImage(solid(QSize(30, 20), Qt::green));
        image.setPicture(other);
        other.setImage(solid(QSize(60, 60), Qt::green));
        QCOMPARE(image.size(), QSize(30, 20));
    }

    // The picture's change notice is wired to the image as its receiver: once the image is gone, a
    // picture that lives on no longer reaches it.
    void pictureOutlivingItsImageNoLongerReachesIt()
    {
        auto image = std::make_unique<TBoardImage>();
        std::unique_ptr<TPicture> picture(image->Picture());
        picture->setParent(nullptr);
        image.reset();
        picture->setImage(solid(QSize(30, 20), Qt::green));
        QCOMPARE(picture->width(), 30);
    }

    void canAutoSize_data()
    {
        QTest::addColumn<bool>("designing");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("proposed");
        QTest::newRow("picture") << false << QSize(30, 20) << QSize(30, 20);
        QTest::newRow("empty at run time") << false << QSize() << QSize(0, 0);
        QTest::newRow("picture in design") << true << QSize(30, 20) << QSize(30, 20);
        QTest::newRow("empty in design") << true << QSize() << QSize(77, 66);
    }

    void canAutoSize()
    {
        QFETCH(bool, designing);
        QFETCH(QSize, picture);
        QFETCH(QSize, proposed);
        const testsupport::DesignModeScope designMode(designing);
        QWidget designer;
        TBoardImage image(&designer);
        if (picture.isValid())
            setPicture(image, solid(picture, Qt::gray));
        int w = 77, h = 66;
        QVERIFY(image.CanAutoSize(w, h));
        QCOMPARE(QSize(w, h), proposed);
    }
};

QTEST_MAIN(TestBoardImage)
#include "tst_boardimage.moc"
