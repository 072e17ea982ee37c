/*
 * Tests the main window against the scripted ORVUSB library: the painted level pictures, the
 * layout, polling, clicks, keyboard use, accessibility and the start sequence. Most tests take a
 * form from startForm(), script what the device reads, and call ReadTimeTimer() themselves, so
 * each poll happens at a known point. They then compare the log of library calls, the pictures of
 * the 24 bits and the form's own state. The script and the log are shared by all tests and are
 * reset before each one.
 */
#include "accessibilityrecorder.h"
#include "application.h"
#include "bitimage.h"
#include "densedrawing.h"
#include "detectunit.h"
#include "imagelist.h"
#include "levelpictures.h"
#include "mainunit.h"
#include "orvusbrecorder.h"
#include "precisetimer.h"
#include "seamoverride.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// The index the window tries first, in the form in which the recorder logs it;
// TMainForm::kStartDeviceIndex is the same index on the form's side.
const QString kOnlyDevice = QStringLiteral("0xfffffffd");

// The six counter calls expected at start: for chips 0, 1 and 2 in turn, counter 1 in mode 2 and
// then counter 2 in mode 3. The order counts, because the result is compared with the log line by
// line.
QStringList countersAt(const QString &device)
{
    QStringList calls;
    for (int chip = 0; chip < 3; ++chip) {
        calls << QStringLiteral("CTR_8254Mode(%1, %2, 1, 2)").arg(device).arg(chip)
              << QStringLiteral("CTR_8254Mode(%1, %2, 2, 3)").arg(device).arg(chip);
    }
    return calls;
}

// Lets a test compare the calls that change the device without having to know how many polls ran
// between them.
QStringList withoutReads(const QStringList &calls)
{
    QStringList rest;
    for (const QString &call : calls) {
        if (!call.startsWith(QLatin1String("DIO_ReadAll")))
            rest << call;
    }
    return rest;
}

// Pixel maps of the two level pictures as drawn on paper: W white, L light grey, M mid grey, D dark grey,
// K black, R red.
const char *const kZeroPicture[24] = {
    "WLLLLLLLLLLLLLLLLLLLLLLM", "LWLLLLLLLLLLLLLLLLLLLLMD", "LLMMMMMMMMMMMMMMMMMMMMDD",
    "LLMMMMMMMMMMMMMMMMMMMMDD", "LLMMMMMMMKKKKKKMMMMMMMDD", "LLMMMMMKKKKKKKKKKMMMMMDD",
    "LLMMMMKKKKKKKKKKKKMMMMDD", "LLMMMKKKKKKKKKKKKKKMMMDD", "LLMMMKKKKKMMMMKKKKKMMMDD",
    "LLMMKKKKKMMMMMMKKKKKMMDD", "LLMMKKKKMMMMMMMMKKKKMMDD", "LLMMKKKKMMMMMMMMKKKKMMDD",
    "LLMMKKKKMMMMMMMMKKKKMMDD", "LLMMKKKKMMMMMMMMKKKKMMDD", "LLMMKKKKKMMMMMMKKKKKMMDD",
    "LLMMMKKKKKMMMMKKKKKMMMDD", "LLMMMKKKKKKKKKKKKKKMMMDD", "LLMMMMKKKKKKKKKKKKMMMMDD",
    "LLMMMMMKKKKKKKKKKMMMMMDD", "LLMMMMMMMKKKKKKMMMMMMMDD", "LLMMMMMMMMMMMMMMMMMMMMDD",
    "LLMMMMMMMMMMMMMMMMMMMMDD", "LMDDDDDDDDDDDDDDDDDDDDKD", "MDDDDDDDDDDDDDDDDDDDDDDK",
};
// Written like the map above, one string for each row from top to bottom. A string must have
// exactly 24 letters, as the test reads columns 0 to 23 of each.
const char *const kOnePicture[24] = {
    "WLLLLLLLLLLLLLLLLLLLLLLM", "LWLLLLLLLLLLLLLLLLLLLLMD", "LLMMMMMMMMMMMMMMMMMMMMDD",
    "LLMMMMMMMMMMMMMMMMMMMMDD", "LLMMMMMMMMRRRRMMMMMMMMDD", "LLMMMMMMMMRRRRMMMMMMMMDD",
    "LLMMMMMMMMRRRRMMMMMMMMDD", "LLMMMMMMMMRRRRMMMMMMMMDD", "LLMMMMMMMMRRRRMMMMMMMMDD",
    "LLMMMMMMMMRRRRMMMMMMMMDD", "LLMMRRRRRRRRRRRRRRRRMMDD", "LLMMRRRRRRRRRRRRRRRRMMDD",
    "LLMMRRRRRRRRRRRRRRRRMMDD", "LLMMRRRRRRRRRRRRRRRRMMDD", "LLMMMMMMMMRRRRMMMMMMMMDD",
    "LLMMMMMMMMRRRRMMMMMMMMDD", "LLMMMMMMMMRRRRMMMMMMMMDD", "LLMMMMMMMMRRRRMMMMMMMMDD",
    "LLMMMMMMMMRRRRMMMMMMMMDD", "LLMMMMMMMMRRRRMMMMMMMMDD", "LLMMMMMMMMMMMMMMMMMMMMDD",
    "LLMMMMMMMMMMMMMMMMMMMMDD", "LMDDDDDDDDDDDDDDDDDDDDKD", "MDDDDDDDDDDDDDDDDDDDDDDK",
};

QRgb colourOf(char code)
{
    switch (code) {
    case 'W':
        return qRgb(255, 255, 255);
    case 'L':
        return qRgb(198, 198, 198);
    case 'M':
        return qRgb(132, 132, 132);
    case 'D':
        return qRgb(66, 66, 66);
    case 'K':
        return qRgb(0, 0, 0);
    case 'R':
        return qRgb(255, 0, 0);
    }
    // A letter outside the key gives a fully transparent value, which no pixel of an opaque image
    // equals, so a slip in a map makes the test fail.
    return qRgba(0, 0, 0, 0);
}

} // namespace

class TestMainForm : public QObject {
    Q_OBJECT

private:
    // A dialog that a test didn't ask for is refused with a warning instead of blocking the run.
    // With nothing scripted DIO_Configure answers 0, so the window starts without one; only the
    // start test puts its own answer in place of this.
    testsupport::SeamOverride<int(QDialog &)> m_noDialog{iodemo::showModal, [](QDialog &) {
                                                             qWarning("unexpected dialog");
                                                             return int(QDialog::Rejected);
                                                         }};

    // Starts the window on the reserved index; the poll timer is stopped so that the test ticks it.
    std::unique_ptr<TMainForm> startForm()
    {
        auto form = std::make_unique<TMainForm>();
        form->ReadTime->setEnabled(false);
        // The constructor has already configured the device and its counters. Those calls are
        // dropped here so that a test sees only what it causes itself.
        testsupport::orvusbCalls().clear();
        return form;
    }

private Q_SLOTS:
    void init() { testsupport::resetOrvusb(); }

    void levelPicturesArePaintedAsDesigned_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("0: black ring") << 0;
        QTest::newRow("1: red plus") << 1;
    }

    void levelPicturesArePaintedAsDesigned()
    {
        QFETCH(int, level);
        const QImage image = iodemo::drawLevelPictures()[level];
        QCOMPARE(image.size(), QSize(24, 24));
        // Without an alpha channel pixel() returns full opacity, which the comparison with the
        // qRgb() values below depends on.
        QVERIFY(!image.hasAlphaChannel());
        const char *const *rows = level ? kOnePicture : kZeroPicture;
        for (int y = 0; y < 24; ++y) {
            QCOMPARE(qstrlen(rows[y]), 24u);
            for (int x = 0; x < 24; ++x) {
                // Stops at the first wrong pixel and names its place, its colour and the letter
                // expected there.
                if (image.pixel(x, y) != colourOf(rows[y][x]))
                    QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(image.pixel(x, y), 8, 16)
                                         .arg(QLatin1Char(rows[y][x]))));
            }
        }
    }

    // For a screen of twice the density the pictures are drawn at its pixels, not enlarged: the ring's edge
    // is finer, everything else where it was; the image list keeps all their pixels.
    void levelPicturesAtTwiceTheDensity()
    {
        // Density 1 is the reference: each dense picture is checked for departures from the single
        // one, and the ring is then checked not to be a mere enlargement of it.
        const std::array<QImage, 2> single = iodemo::drawLevelPictures();
        const std::array<QImage, 2> dense = iodemo::drawLevelPictures(2.0);
        for (int level = 0; level < 2; ++level) {
            const QString departure = testsupport::denseDeparture(single[level], dense[level]);
            QVERIFY2(departure.isEmpty(), qPrintable(departure));
        }
        QVERIFY(!testsupport::isEnlargement(single[0], dense[0]));
        // The bevel accents stay on the diagonal, one screen pixel wide.
        QCOMPARE(dense[1].pixel(3, 3), qRgb(255, 255, 255));
        // In the single map the white accent covers (0, 0) and (1, 1). Enlarging it would turn all
        // of the dense pixels 2 to 3 white in both directions, including (3, 2); drawn at screen
        // density, that pixel stays light grey.
        QCOMPARE(dense[1].pixel(3, 2), qRgb(198, 198, 198));
        QCOMPARE(dense[1].pixel(44, 44), qRgb(0, 0, 0));

        // The list is set up for 24 x 24, yet has to keep the 48 x 48 pixels together with the
        // ratio 2 that brings them back to that size on screen.
        iodemo::ImageList list(nullptr, QSize(24, 24));
        list.add(dense[0]);
        QCOMPARE(list.image(0).size(), QSize(48, 48));
        QCOMPARE(list.image(0).devicePixelRatio(), 2.0);
    }

    // What the window shows before the device has been read: its caption, its outer size centred on the
    // screen, and 24 blank bits. (That the poll runs about every millisecond: e2e_iodemo's read rate.)
    void windowOpensCentredWithBlankBits()
    {
        const auto form = startForm();
        form->show();
        QCOMPARE(form->windowTitle(), QStringLiteral("TALVO-24 Sample"));
        QTRY_COMPARE(form->frameGeometry().size(), QSize(625, 188));
        const QRect screen = form->screen()->geometry();
        // The halves are rounded down: on a screen of 1024 x 768 the frame would start at (199,
        // 290). Size and place are retried because the window system may settle them after show().
        QTRY_COMPARE(form->frameGeometry().topLeft(),
                     screen.topLeft() + QPoint((screen.width() - 625) / 2, (screen.height() - 188) / 2));
        for (const iodemo::BitImage *bit : form->findChildren<iodemo::BitImage *>())
            QVERIFY(bit->picture().isNull());
    }

    // As a user reads the window: one row of 24 bits, ports A, B and C left to right under their headings,
    // each bit under its number (7 on the left to 0 on the right), and a click on a bit drives the line that
    // heading and number name. The direction buttons stand under their port, the tristate one under both.
    void bitsStandUnderTheirPortAndNumber()
    {
        const auto form = startForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The last scripted read repeats, so each poll finds all lines at 0 and each click below
        // has to write the level 1, logged as 0xffffffff.
        testsupport::orvusbScript().reads = {0};
        form->ReadTimeTimer(form->ReadTime);

        QList<iodemo::BitImage *> bits = form->findChildren<iodemo::BitImage *>();
        QCOMPARE(bits.size(), 24);
        // findChildren() doesn't return the bits by their place on screen, so they are sorted by
        // x. From here on an index into bits is a position from the left, not a line number.
        std::sort(bits.begin(), bits.end(),
                  [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        const QList<QLabel *> labels = form->findChildren<QLabel *>();
        // Finds a visible label with this text that lies wholly above the place and reaches across
        // its horizontal centre. It gives null if there is none, which fails the check at the
        // caller.
        const auto labelAbove = [&](const QRect &place, const QString &text) -> QLabel * {
            for (QLabel *label : labels) {
                if (label->isVisible() && label->text() == text && label->geometry().bottom() < place.top() &&
                    label->geometry().left() <= place.center().x() &&
                    label->geometry().right() >= place.center().x())
                    return label;
            }
            return nullptr;
        };
        const QStringList ports{QStringLiteral("Port A"), QStringLiteral("Port B"), QStringLiteral("Port C")};
        for (int i = 0; i < 24; ++i) {
            const QRect place = bits[i]->geometry();
            QCOMPARE(place.top(), bits[0]->y());
            if (i > 0)
                QVERIFY(place.left() > bits[i - 1]->geometry().right());
            const int port = i / 8;
            const int number = 7 - i % 8;
            const QString name = ports[port] + QStringLiteral(" bit %1").arg(number);
            QVERIFY2(labelAbove(place, QString::number(number)), qPrintable(name));
            // The heading stands over the port's first bit.
            if (number == 7)
                QVERIFY2(labelAbove(place, ports[port]), qPrintable(name));
            testsupport::orvusbCalls().clear();
            // (12, 12) is the middle of a 24 x 24 picture.
            QTest::mouseClick(bits[i], Qt::LeftButton, {}, QPoint(12, 12));
            QCOMPARE(
                testsupport::orvusbCalls(),
                QStringList{QStringLiteral("DIO_Write1(0xfffffffd, %1, 0xffffffff)").arg(port * 8 + number)});
            // The click changed the level the form holds for this line; the poll sets it back to
            // the 0 that the device reads.
            form->ReadTimeTimer(form->ReadTime);
        }

        // Gives the first button with this text, so it suits only a text that occurs once. The two
        // "Output" buttons are collected separately below.
        const auto button = [&](const QString &text) -> QToolButton * {
            for (QToolButton *b : form->findChildren<QToolButton *>()) {
                if (b->text() == text)
                    return b;
            }
            return nullptr;
        };
        // True if the widget lies below the bits and reaches from the left edge of bits[first] to
        // the right edge of bits[last]. Both are positions from the left, so 0 to 7 means port A
        // and 8 to 15 port B.
        const auto spans = [&](const QWidget *widget, int first, int last) {
            return widget->geometry().left() <= bits[first]->x() &&
                   widget->geometry().right() >= bits[last]->geometry().right() &&
                   widget->geometry().top() > bits[first]->geometry().bottom();
        };
        QList<QToolButton *> outputs;
        for (QToolButton *b : form->findChildren<QToolButton *>()) {
            if (b->text() == QLatin1String("Output"))
                outputs << b;
        }
        QCOMPARE(outputs.size(), 2);
        std::sort(outputs.begin(), outputs.end(),
                  [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        QVERIFY(spans(outputs[0], 0, 7) && spans(outputs[1], 8, 15));
        QVERIFY(outputs[0]->geometry().right() < bits[8]->x());
        QToolButton *tristate = button(QStringLiteral("Tristate DIO"));
        // The null check has to come first, as a missing button would otherwise be dereferenced.
        // The right edge is tested as well, because spans() alone would let the button run on
        // under the relays.
        QVERIFY(tristate && spans(tristate, 0, 15) && tristate->geometry().right() < bits[16]->x());
        QVERIFY(labelAbove(bits[0]->geometry(), QStringLiteral("Digital I/O")));
        QVERIFY(labelAbove(bits[16]->geometry(), QStringLiteral("Relays")));
        // The left Output button turns port A to output, the right one port B as well.
        testsupport::orvusbCalls().clear();
        QTest::mouseClick(outputs[0], Qt::LeftButton);
        QTest::mouseClick(outputs[1], Qt::LeftButton);
        // The masks build up: the first click gives 0x01, and the second adds bit 1 while keeping
        // bit 0, which makes 0x03.
        const QStringList configures = withoutReads(testsupport::orvusbCalls());
        QCOMPARE(configures.size(), 2);
        QVERIFY2(configures[0].contains(QLatin1String(", 0x01, ")), qPrintable(configures[0]));
        QVERIFY2(configures[1].contains(QLatin1String(", 0x03, ")), qPrintable(configures[1]));
    }

    void pollRepaintsOnlyChangedLines()
    {
        const auto form = startForm();
        const std::uint32_t first = 0x00A5F00F;
        const std::uint32_t second = first ^ (1u << 3 | 1u << 17 | 1u << 23);
        // One entry for each of the four polls: the first levels twice, then the same with only
        // bits 24 to 31 flipped, which belong to no line, and last the three real changes.
        testsupport::orvusbScript().reads = {first, first, first ^ 0xFF000000, second};
        // How often each line has been given a picture so far. Comparing these counts reveals a
        // needless repaint that would look the same on screen.
        auto assignments = [&] {
            QList<int> counts;
            for (const iodemo::BitImage *image : form->BitImages)
                counts << image->pictureAssignments();
            return counts;
        };
        auto checkPictures = [&](std::uint32_t levels) {
            for (int n = 0; n < 24; ++n)
                QCOMPARE(form->BitImages[n]->picture(), iodemo::drawLevelPictures()[(levels >> n) & 1u]);
        };

        form->ReadTimeTimer(form->ReadTime); // the first tick draws every picture
        QCOMPARE(testsupport::orvusbCalls(), QStringList{QStringLiteral("DIO_ReadAll(0xfffffffd)")});
        QCOMPARE(assignments(), QList<int>(24, 1));
        checkPictures(first);
        // The first poll has used up the request to repaint everything, so the following ones may
        // touch only lines whose level changed.
        QVERIFY(!form->repaintAll());

        form->ReadTimeTimer(form->ReadTime); // nothing changed
        form->ReadTimeTimer(form->ReadTime); // only bits that carry no line changed
        QCOMPARE(assignments(), QList<int>(24, 1));

        form->ReadTimeTimer(form->ReadTime);
        QList<int> expected(24, 1);
        // Just the three flipped lines get a second picture; the other 21 stay at one.
        expected[3] = expected[17] = expected[23] = 2;
        QCOMPARE(assignments(), expected);
        checkPictures(second);
        // Four polls leave four entries, so a poll reads once and writes nothing.
        QCOMPARE(testsupport::orvusbCalls().size(), 4);
    }

    void bitClickWritesTheOtherLevel_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<std::uint32_t>("levels");
        QTest::addColumn<QString>("write");
        QTest::newRow("port A line reading 1 is driven to 0")
            << 3 << std::uint32_t(0x00FFFFFF) << "DIO_Write1(0xfffffffd, 3, 0x0)";
        QTest::newRow("port B line reading 0 is driven to 1")
            << 12 << std::uint32_t(0x00000000) << "DIO_Write1(0xfffffffd, 12, 0xffffffff)";
        QTest::newRow("relay 0 reading 0 is switched on")
            << 16 << std::uint32_t(0x00000000) << "DIO_Write1(0xfffffffd, 16, 0xffffffff)";
        // 0x00800000 is bit 23 alone, the highest one that belongs to a line.
        QTest::newRow("relay 7 reading 1 is switched off")
            << 23 << std::uint32_t(0x00800000) << "DIO_Write1(0xfffffffd, 23, 0x0)";
    }

    void bitClickWritesTheOtherLevel()
    {
        QFETCH(int, line);
        QFETCH(std::uint32_t, levels);
        QFETCH(QString, write);
        const auto form = startForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        testsupport::orvusbScript().reads = {levels};
        // The form has to have polled once before the click, since the level it writes is the
        // opposite of the one it last read.
        form->ReadTimeTimer(form->ReadTime);
        testsupport::orvusbCalls().clear();

        QTest::mouseClick(form->BitImages[line], Qt::LeftButton, {}, QPoint(12, 12));
        QCOMPARE(testsupport::orvusbCalls(), QStringList{write});
        // The form flips the line in its own copy at once, before the device has been read again.
        QCOMPARE(form->lineData(), levels ^ (1u << line));
        QVERIFY(form->repaintAll());

        // The next tick repaints all 24 from what the device reads back.
        form->ReadTimeTimer(form->ReadTime);
        for (const iodemo::BitImage *image : form->BitImages)
            QCOMPARE(image->pictureAssignments(), 2);
        // The scripted device ignores the write and reads the old levels again, so the picture has
        // to show the old level: what counts is what is read back, not what was written.
        QCOMPARE(form->BitImages[line]->picture(), iodemo::drawLevelPictures()[(levels >> line) & 1u]);
    }

    // The bits take the keyboard focus only with Tab, in the order they stand on screen, and Space toggles
    // the focused one as a click does. Without keyboard focus a bit looks as its picture alone; a mouse
    // click does not move the focus.
    void bitsAreWorkedWithTheKeyboard()
    {
        const auto form = startForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        testsupport::orvusbScript().reads = {0x00A5F00F};
        form->ReadTimeTimer(form->ReadTime);
        // The window opens with no bit focused; otherwise the plain look checked next and the
        // count of 24 Tabs below wouldn't hold.
        QVERIFY(!qobject_cast<iodemo::BitImage *>(QApplication::focusWidget()));
        for (iodemo::BitImage *bit : form->BitImages)
            QCOMPARE(bit->grab().toImage().convertToFormat(QImage::Format_RGB32),
                     bit->picture().convertToFormat(QImage::Format_RGB32));

        QStringList order;
        // Each Tab goes to whichever widget has the focus at that moment, so the loop follows the
        // chain just as a user would. The names collected show port A from bit 7 to 0, then port
        // B, then the relays.
        for (int n = 0; n < 24; ++n) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order.join(u' '), QStringLiteral("Image8 Image7 Image6 Image5 Image4 Image3 Image2 Image1 "
                                                  "Image16 Image15 Image14 Image13 Image12 Image11 Image10 "
                                                  "Image9 Image24 Image23 Image22 Image21 Image20 Image19 "
                                                  "Image18 Image17"));
        iodemo::BitImage *relay0 = form->BitImages[16];
        QVERIFY(relay0->hasFocus());
        // With the focus the bit must no longer look like its bare picture, or a keyboard user
        // couldn't tell which one Space will toggle.
        QVERIFY(relay0->grab().toImage().convertToFormat(QImage::Format_RGB32) !=
                relay0->picture().convertToFormat(QImage::Format_RGB32));

        testsupport::orvusbCalls().clear();
        QTest::keyClick(relay0, Qt::Key_Space); // relay 0 reads 1
        QCOMPARE(testsupport::orvusbCalls(), QStringList{QStringLiteral("DIO_Write1(0xfffffffd, 16, 0x0)")});
        QTest::mouseClick(form->BitImages[3], Qt::LeftButton, {}, QPoint(12, 12));
        QCOMPARE(testsupport::orvusbCalls().size(), 2);
        QVERIFY(relay0->hasFocus());
    }

    void bitsAreAccessibleCheckBoxes()
    {
        const auto form = startForm();
        struct Name {
            int line;
            const char *name;
        };
        for (const Name &n : {Name{0, "Port A bit 0"}, Name{3, "Port A bit 3"}, Name{8, "Port B bit 0"},
                              Name{15, "Port B bit 7"}, Name{16, "Relay 0"}, Name{21, "Relay 5"}}) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form->BitImages[n.line]);
            QCOMPARE(iface->role(), QAccessible::CheckBox);
            QCOMPARE(iface->text(QAccessible::Name), QLatin1String(n.name));
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(form->OutButtonB)->text(QAccessible::Name),
                 QStringLiteral("Port B output"));

        // Checked while the line reads 1; told only when that changes, not on every poll nor on a repaint
        // of all 24.
        testsupport::AccessibilityRecorder told;
        const std::uint32_t first = 0x00010009;
        const std::uint32_t second = first ^ (1u << 3 | 1u << 17);
        testsupport::orvusbScript().reads = {first, first, second, second};
        form->ReadTimeTimer(form->ReadTime);
        QList<int> toldLines;
        for (int n = 0; n < 24; ++n) {
            QCOMPARE(bool(QAccessible::queryAccessibleInterface(form->BitImages[n])->state().checked),
                     bool(first & (1u << n)));
            if (!told.changesOf(form->BitImages[n]).isEmpty())
                toldLines << n;
        }
        // Before the first poll the bits count as unchecked, so only the three lines that read 1
        // are reported as changed.
        QCOMPARE(toldLines, (QList<int>{0, 3, 16}));
        told.clear();
        form->ReadTimeTimer(form->ReadTime);
        form->ReadTimeTimer(form->ReadTime);
        toldLines.clear();
        for (int n = 0; n < 24; ++n) {
            for (const QAccessible::State &changes : told.changesOf(form->BitImages[n])) {
                QVERIFY(changes.checked);
                toldLines << n;
            }
        }
        QCOMPARE(toldLines, (QList<int>{3, 17}));

        // Toggling is a click: the other level is written, and the poll after it repaints all 24 but tells
        // nothing while no level changed.
        told.clear();
        testsupport::orvusbCalls().clear();
        QAccessibleInterface *relay1 = QAccessible::queryAccessibleInterface(form->BitImages[17]);
        QVERIFY(
            relay1->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        relay1->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(testsupport::orvusbCalls(), QStringList{QStringLiteral("DIO_Write1(0xfffffffd, 17, 0x0)")});
        form->ReadTimeTimer(form->ReadTime);
        QCOMPARE(form->BitImages[0]->pictureAssignments(), 2);
        for (iodemo::BitImage *bit : form->BitImages)
            QVERIFY(told.changesOf(bit).isEmpty());
    }

    void directionAndTristateClicksConfigure_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("configure");
        QTest::addColumn<bool>("repaintAll");
        // Before each click a tick reads 0x00123456 back.
        auto row = [](const char *name, const QStringList &clicks, const char *arguments, bool repaint) {
            QTest::newRow(name)
                << clicks << QStringLiteral("DIO_Configure(0xfffffffd, %1)").arg(QLatin1String(arguments))
                << repaint;
        };
        const QString a = QStringLiteral("OutButtonA"), b = QStringLiteral("OutButtonB"),
                      t = QStringLiteral("TristateButton");
        // A direction click sets the byte of its port to ff and leaves the rest as last read: for
        // port A 0x123456 becomes 0x1234ff, for port B 0x12ff56.
        row("press port A output", {a}, "0x0, 0x01, 0x1234ff", true);
        row("press port B output", {b}, "0x0, 0x02, 0x12ff56", true);
        row("release port A sets its lines high too", {a, a}, "0x0, 0x00, 0x1234ff", true);
        // Port A's byte is 56 again here, since the poll before the second click replaced the ff
        // of the first one with what the device reads.
        row("both ports output", {a, b}, "0x0, 0x03, 0x12ff56", true);
        row("output while tristate", {t, a}, "0xffffffff, 0x01, 0x1234ff", true);
        // A tristate click passes on the levels as read and asks for no full repaint.
        row("tristate on", {t}, "0xffffffff, 0x00, 0x123456", false);
        row("tristate keeps the directions", {a, b, t}, "0xffffffff, 0x03, 0x123456", false);
        row("tristate off", {a, t, t}, "0x0, 0x01, 0x123456", false);
    }

    void directionAndTristateClicksConfigure()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, configure);
        QFETCH(bool, repaintAll);
        const auto form = startForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        testsupport::orvusbScript().reads = {0x00123456};
        for (const QString &name : clicks) {
            // The poll before each click brings back the known levels and uses up a repaint
            // request left by the click before, so the flag checked at the end comes from the last
            // click alone.
            form->ReadTimeTimer(form->ReadTime);
            QTest::mouseClick(form->findChild<QToolButton *>(name), Qt::LeftButton);
        }
        const QStringList configures = withoutReads(testsupport::orvusbCalls());
        // Each click has to configure the device exactly once; only then does the last entry
        // belong to the last click.
        QCOMPARE(configures.size(), clicks.size());
        QCOMPARE(configures.last(), configure);
        QCOMPARE(form->repaintAll(), repaintAll);
        QVERIFY(!form->OutButtonA->hasFocus() && !form->TristateButton->hasFocus());
    }

    // Last: the refused dialog leaves the application terminated.
    void startConfiguresTheDevice_data()
    {
        QTest::addColumn<QList<std::uint32_t>>("configureResults");
        QTest::addColumn<int>("dialogRow"); // -1: the dialog is closed by its frame; -2: no dialog expected
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("polling");

        const QString configureStart = QStringLiteral("DIO_Configure(0xfffffffd, 0x0, 0x00, 0xffffffff)");
        // The calls the selection dialog makes for the mask 0b101, which the test scripts for all
        // rows: one for the mask, then one for each of the devices 0 and 2.
        const QStringList detection = {QStringLiteral("GetDevices()"),
                                       QStringLiteral("QueryDeviceInfo(0, ptr, 256, ptr, null, null)"),
                                       QStringLiteral("QueryDeviceInfo(2, ptr, 256, ptr, null, null)")};
        QTest::newRow("reserved index answers")
            << QList<std::uint32_t>{0} << -2 << (QStringList{configureStart} + countersAt(kOnlyDevice))
            << true;
        // The 5 makes the first attempt fail and brings up the dialog. The 7 answers the attempt
        // on device 2, and yet the counters are set up and polling starts.
        QTest::newRow("chosen device; second result not checked")
            << QList<std::uint32_t>{5, 7} << 2
            << (QStringList{configureStart} + detection +
                QStringList{QStringLiteral("DIO_Configure(0x2, 0x0, 0x00, 0xffffffff)")} +
                countersAt(QStringLiteral("0x2")))
            << true;
        // Without a device nothing follows the detection: no second configure call, no counter
        // calls and no polling.
        QTest::newRow("dialog refused")
            << QList<std::uint32_t>{1} << -1 << (QStringList{configureStart} + detection) << false;
    }

    void startConfiguresTheDevice()
    {
        QFETCH(QList<std::uint32_t>, configureResults);
        QFETCH(int, dialogRow);
        QFETCH(QStringList, calls);
        QFETCH(bool, polling);
        // All of this has to be in place before the form is created, because the whole start
        // sequence runs in its constructor.
        testsupport::orvusbScript().configureResults = configureResults;
        testsupport::orvusbScript().devices = 0b101;
        testsupport::orvusbScript().infos[0] = {0x8033, "OTHER", {}};
        testsupport::orvusbScript().infos[2] = {0x8032, "TALVO-24", {}};
        // Turns null by itself when the dialog is destroyed, so it can be checked afterwards
        // without touching a dead object.
        QPointer<QDialog> shown;
        QWidget *owner = nullptr;
        // Starts as true so that the later check fails if the dialog function never ran.
        bool mainWindowVisible = true;
        // Plays the user in place of the modal loop. For a row of 0 or more it selects that line
        // and clicks Go, then returns the result the form has set; a negative row counts as
        // closing the dialog.
        testsupport::SeamOverride dialogScript(iodemo::showModal, [&](QDialog &dialog) {
            shown = &dialog;
            owner = dialog.parentWidget();
            mainWindowVisible = owner && owner->isVisible();
            if (dialogRow < 0)
                return int(QDialog::Rejected);
            // The cast is not checked at run time, so the start sequence must pass no other kind
            // of dialog to showModal.
            auto &detect = static_cast<TDetectForm &>(dialog);
            detect.DeviceList->setCurrentRow(dialogRow);
            detect.GoButton->click();
            return dialog.result();
        });

        TMainForm form;
        QCOMPARE(testsupport::orvusbCalls(), calls);
        QCOMPARE(form.ReadTime->enabled(), polling);
        QCOMPARE(form.abandoned(), !polling);
        QCOMPARE(talvo::Application::instance()->terminated(), !polling);
        // An owner that is still null shows that no dialog was opened from the main window.
        if (dialogRow == -2) {
            QCOMPARE(owner, nullptr);
        } else {
            QCOMPARE(owner, &form);
            QVERIFY(!mainWindowVisible); // the dialog comes before the window is shown
            QVERIFY(shown.isNull());     // and is destroyed once read
        }
        if (polling) {
            // The chosen list row is the device index: row 2 means device 2. Without a dialog the
            // form stays on the index it started with.
            QCOMPARE(form.deviceIndex(),
                     dialogRow >= 0 ? std::uint32_t(dialogRow) : TMainForm::kStartDeviceIndex);
            // No poll has run yet, so the request to draw all 24 pictures must still be waiting
            // for the first one.
            QVERIFY(form.repaintAll());
        }
    }
};

// The application has to be a talvo::Application, since the start test asks its instance whether
// it was terminated, and it has to exist before the first form.
int main(int argc, char **argv)
{
    talvo::Application app(argc, argv);
    TestMainForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainform.moc"
