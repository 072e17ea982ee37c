// The board page on a screen of twice the density (QT_SCALE_FACTOR=2): the layout keeps its units, the
// photograph is the dense rendition pixel for pixel, the rings are built from it at the screen's pixels, and
// the jumper is drawn at the screen's pixels.
#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "jpegdecoder.h"
#include "mainform.h"
#include "messagebox.h"
#include "page.h"
#include "picture.h"
#include "ringblend.h"
#include "seamoverride.h"
#include "template.h"
#include "threejumper.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// What the board image itself draws (without its highlights), at the screen's pixels.
QImage ownPainting(QWidget *widget)
{
    const qreal ratio = widget->devicePixelRatio();
    QImage image(widget->size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    widget->render(&image, QPoint(), QRegion(widget->rect()), QWidget::DrawWindowBackground);
    return image;
}

} // namespace

class TestDensePage : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;
    testsupport::SeamOverride<QMessageBox::StandardButton(const talvo::MessageRequest &)> m_box{
        talvo::showMessage, [](const talvo::MessageRequest &) {
            return QMessageBox::Ok;
        }};
    QImage dense =
        SetupCtrls::decodeJpeg(settings::denseBoardPhotograph()).convertToFormat(QImage::Format_RGB32);

private Q_SLOTS:
    void init()
    {
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
        talvo::setMainForm(nullptr);
        form = settings::createMainForm();
        // The offscreen screen is 800 x 600 pixels, 400 x 300 units at this density: too small for the page
        // maximized, so the window takes the page's size of its own.
        form->setWindowState(Qt::WindowNoState);
        form->resize(1000, 800);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (TBoardHighlight *h : form->BoardImage1->findChildren<TBoardHighlight *>())
            QTRY_VERIFY(h->FirstPaintDone());
    }

    void cleanup() { form.reset(); }

    void photographIsTheDenseRenditionPixelForPixel()
    {
        QCOMPARE(dense.size(), QSize(1200, 1006));
        TBoardImage *image = form->BoardImage1;
        QCOMPARE(image->size(), QSize(600, 503));
        QCOMPARE(image->Picture()->width(), 600);
        QCOMPARE(image->Picture()->highDensityImage().size(), QSize(1200, 1006));
        const QImage drawn = ownPainting(image);
        QCOMPARE(drawn.size(), QSize(1200, 1006));
        QVERIFY(drawn == dense);
    }

    // Each ring is the blend rule evaluated on the dense photograph beneath it, at the screen's pixels.
    void ringsAreBuiltFromTheDensePhotograph()
    {
        for (TBoardHighlight *h : form->BoardImage1->findChildren<TBoardHighlight *>()) {
            const QRect beneath(h->geometry().topLeft() * 2, h->size() * 2);
            const SetupCtrls::RingImages expected = SetupCtrls::buildRingImages(
                dense.copy(beneath), h->TintColor(), h->RestWeight(), h->LitWeight(), h->BrightWeight());
            QCOMPARE(h->RestImage().devicePixelRatio(), 2.0);
            QVERIFY2(h->RestImage() == expected.rest, qPrintable(h->objectName()));
            QVERIFY2(h->LitImage() == expected.lit, qPrintable(h->objectName()));
            QVERIFY2(h->BrightImage() == expected.bright, qPrintable(h->objectName()));
        }
    }

    void jumperIsDrawnAtTheScreensPixels()
    {
        TThreeJumper *jumper = form->VJumper;
        const QSize units = jumper->size();
        jumper->grab();
        QCOMPARE(jumper->ViewBuffer().size(), units * 2);
        QCOMPARE(jumper->ViewBuffer().devicePixelRatio(), 2.0);
        QCOMPARE(jumper->size(), units);
    }

    // The windows' words are drawn at the screen's pixels: a letter twice as tall as at 1x, not the 1x
    // letter laid out at twice the spacing.
    void textIsDrawnAtTheScreensPixels()
    {
        const auto inkHeight = [](qreal ratio) {
            QImage image(QSize(80, 30) * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.setFont(QApplication::font());
            painter.setPen(Qt::black);
            painter.drawText(QPointF(4, 20), QStringLiteral("THE"));
            painter.end();
            int top = image.height(), bottom = -1;
            for (int y = 0; y < image.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if (qGray(line[x]) < 128) {
                        top = std::min(top, y);
                        bottom = y;
                    }
                }
            }
            return bottom - top + 1;
        };
        const int single = inkHeight(1), dense = inkHeight(2);
        QVERIFY2(
            single > 4 && dense >= single * 17 / 10,
            qPrintable(QStringLiteral("capital height %1 px at 1x, %2 px at 2x").arg(single).arg(dense)));
    }
};

int main(int argc, char **argv)
{
    qputenv("QT_SCALE_FACTOR", "2");
    talvo::Application app(argc, argv);
    TestDensePage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_densepage.moc"
