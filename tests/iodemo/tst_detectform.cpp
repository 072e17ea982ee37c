/*
 * Tests the device selection dialog against the scripted ORVUSB library: its layout, the eight
 * lines it lists, and which button or key closes it. Detection runs in the form's constructor, so
 * a test has to fill the script before it creates the form. Results are read from the form's
 * widgets, from the log of library calls and from a counter that takes the place of the beep. The
 * script, the log and the counter are reset before each test.
 */
#include "application.h"
#include "detectunit.h"
#include "orvusbrecorder.h"
#include "seamoverride.h"

#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kFound = QStringLiteral("Select the device you want to work with and click Go.");
const QString kNoneFound =
    QStringLiteral("No compatible devices found; your device may not be installed, or may "
                   "not be installed properly. Click Redetect to check again.");
const QString kNoDevice = QStringLiteral("<no device at this index>");

QStringList lines(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Eight lines "i: <no device at this index>" with the given lines replaced.
QStringList listWith(const QMap<int, QString> &names)
{
    // Only keys 0 to 7 are looked up, so a name given for any other index would silently be
    // missing from the expected list.
    QStringList texts;
    for (int i = 0; i < 8; ++i)
        texts << QString::number(i) % QStringLiteral(": ") % names.value(i, kNoDevice);
    return texts;
}

using Infos = QMap<std::uint32_t, testsupport::ScriptedDevice>;
using Flags = QList<bool>;

} // namespace

class TestDetectForm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the calls or beeps of another.
    void init()
    {
        testsupport::resetOrvusb();
        m_beeps = 0;
    }

    void dialogIsLaidOutAsDesigned()
    {
        TDetectForm form(nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Device Selection"));
        QCOMPARE(form.font().pixelSize(), 11);
        QCOMPARE(form.size(), QSize(257, 162));
        // The form is not shown yet, so the layout has to be activated by hand before the child
        // geometries can be compared.
        form.layout()->activate();
        QCOMPARE(form.Panel1->geometry(), QRect(168, 0, 89, 105));
        QCOMPARE(form.DeviceList->geometry(), QRect(0, 0, 168, 105));
        QCOMPARE(form.StatusMemo->geometry(), QRect(0, 105, 257, 57));
        QCOMPARE(form.GoButton->geometry(), QRect(8, 8, 73, 25));
        QCOMPARE(form.GoButton->text(), QStringLiteral("Go"));
        QCOMPARE(form.DetectButton->geometry(), QRect(8, 40, 73, 25));
        QCOMPARE(form.DetectButton->text(), QStringLiteral("Redetect"));
        QCOMPARE(form.DeviceList->selectionMode(), QAbstractItemView::SingleSelection);
        QVERIFY(!form.StatusMemo->isReadOnly());
        QCOMPARE(form.StatusMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // Item 1 exists although no device is scripted, because the list has eight lines in any
        // case.
        QCOMPARE(form.DeviceList->visualItemRect(form.DeviceList->item(1)).height(), 13);
        for (QPushButton *button : {form.GoButton, form.DetectButton})
            QVERIFY(button->autoDefault() && !button->isDefault());
        QCOMPARE(form.GoButton->nextInFocusChain(), form.DetectButton);
        QCOMPARE(form.DetectButton->nextInFocusChain(), form.DeviceList);

        form.show();
        // The frame is 8 pixels wider and 34 taller than the 257 x 162 client area, so this holds
        // only on a desktop whose window frame has these measures. The comparison is retried
        // because the frame may arrive some time after show().
        QTRY_COMPARE(form.frameGeometry().size(), QSize(265, 196));
        QTRY_COMPARE(form.DeviceList->width(), form.width() - 89);
        // Neither Enter nor Escape closes the dialog: it has no default and no cancel button.
        QTest::keyClick(&form, Qt::Key_Escape);
        QTest::keyClick(form.DeviceList, Qt::Key_Return);
        QVERIFY(form.isVisible());
        // 0 is also the result of a dialog that was never closed or was rejected, so the
        // visibility check before it is the one that shows Escape had no effect.
        QCOMPARE(form.result(), 0);
    }

    void detectionListsEightLines_data()
    {
        QTest::addColumn<std::uint32_t>("present");
        QTest::addColumn<Infos>("infos");
        QTest::addColumn<QStringList>("expectedLines");
        QTest::addColumn<Flags>("compatible");
        QTest::addColumn<QString>("status");

        QTest::newRow("no device") << 0u << Infos{} << listWith({}) << Flags(8, false) << kNoneFound;
        QTest::newRow("mixed") << 0b10100101u
                               << Infos{{0, {0x8032, "TALVO-24", {}}},
                                        {2, {0x8033, "OTHER-BOARD", {}}},
                                        {5, {32818, "Bench board", {}}},
                                        {7, {0, "", {}}}}
                               << listWith({{0, QStringLiteral("TALVO-24")},
                                            {2, QStringLiteral("OTHER-BOARD <not for this sample>")},
                                            {5, QStringLiteral("Bench board")},
                                            {7, QStringLiteral(" <not for this sample>")}})
                               << Flags{true, false, false, false, false, true, false, false} << kFound;
        QTest::newRow("only another product")
            << 0b10u << Infos{{1, {0x1234, "X", {}}}}
            << listWith({{1, QStringLiteral("X <not for this sample>")}}) << Flags(8, false) << kNoneFound;
        // The low byte of the mask is clear, so device 8 must neither be queried nor listed,
        // although it has a compatible product id.
        QTest::newRow("indexes above 7 are ignored") << 0xFFFFFF00u << Infos{{8, {0x8032, "HIGH", {}}}}
                                                     << listWith({}) << Flags(8, false) << kNoneFound;
        // The recorder copies all 14 bytes but reports 8, so the form has to go by the reported
        // length: "TALVO-24" remains.
        QTest::newRow("name cut to the reported length")
            << 0b1u << Infos{{0, {0x8032, "TALVO-24 rev B", 8}}}
            << listWith({{0, QStringLiteral("TALVO-24")}})
            << Flags{true, false, false, false, false, false, false, false} << kFound;
        // 256 of the 300 bytes are written and 100000 is reported; a form that trusted that number
        // would read far past its buffer.
        QTest::newRow("length above the buffer is taken as 256")
            << 0b1u << Infos{{0, {0x8032, QByteArray(300, 'n'), 100000}}}
            << listWith({{0, QString(256, QLatin1Char('n'))}})
            << Flags{true, false, false, false, false, false, false, false} << kFound;
        // The literal is split after \x9C because the "be" that follows would otherwise be read as
        // more digits of the hex escape.
        QTest::newRow("names are UTF-8")
            << 0b11u
            << Infos{{0,
                      {0x8032,
                       "\xC3\x9C"
                       "berkarte \xC2\xB5",
                       {}}},
                     {1, {0x8033, "Gr\xC3\xBC\xC3\x9F", {}}}}
            << listWith({{0, QStringLiteral("\u00DCberkarte \u00B5")},
                         {1, QStringLiteral("Gr\u00FC\u00DF <not for this sample>")}})
            << Flags{true, false, false, false, false, false, false, false} << kFound;
        // \xFF can't occur in UTF-8 and the final \xC3 lacks its second byte, so each gives one
        // U+FFFD. The split keeps the B out of the hex escape.
        QTest::newRow("bytes that are not UTF-8 show as the replacement character")
            << 0b1u
            << Infos{{0,
                      {0x8032,
                       "A\xFF"
                       "B\xC3",
                       {}}}}
            << listWith({{0, QStringLiteral("A\uFFFDB\uFFFD")}})
            << Flags{true, false, false, false, false, false, false, false} << kFound;
        // Passed back as an unsigned 32-bit number, -5 reaches the form as 4294967291. The line
        // stays empty, yet the device counts as compatible because its product id matches.
        QTest::newRow("negative length is taken as 0")
            << 0b1u << Infos{{0, {0x8032, "TALVO-24", -5}}} << listWith({{0, QString()}})
            << Flags{true, false, false, false, false, false, false, false} << kFound;
    }

    void detectionListsEightLines()
    {
        QFETCH(std::uint32_t, present);
        QFETCH(Infos, infos);
        QFETCH(QStringList, expectedLines);
        QFETCH(Flags, compatible);
        QFETCH(QString, status);
        testsupport::orvusbScript().devices = present;
        testsupport::orvusbScript().infos = infos;

        TDetectForm form(nullptr);
        QCOMPARE(lines(form.DeviceList), expectedLines);
        // Copied into a list so that all eight flags are compared at once.
        QCOMPARE(Flags(form.Compatible.begin(), form.Compatible.end()), compatible);
        QCOMPARE(form.StatusMemo->toPlainText(), status);
        // With nothing selected, value(0) gives an invalid index whose row is -1, so the
        // comparison fails instead of reading past the end of the list.
        QCOMPARE(form.DeviceList->selectionModel()->selectedRows().value(0).row(), 0);
        // Detection asks once for the device mask and then only for the set bits among the lowest
        // eight, in rising order. For 0b10100101 that means queries for 0, 2, 5 and 7.
        QStringList queries{QStringLiteral("GetDevices()")};
        for (int i = 0; i < 8; ++i) {
            if (present & (1u << i))
                queries << QStringLiteral("QueryDeviceInfo(%1, ptr, 256, ptr, null, null)").arg(i);
        }
        QCOMPARE(testsupport::orvusbCalls(), queries);

        // Redetect runs the same detection again and leaves no line selected.
        testsupport::orvusbCalls().clear();
        QTest::mouseClick(form.DetectButton, Qt::LeftButton);
        QCOMPARE(testsupport::orvusbCalls(), queries);
        QCOMPARE(lines(form.DeviceList), expectedLines);
        QVERIFY(form.DeviceList->selectionModel()->selectedRows().isEmpty());
    }

    void goAcceptsOnlyACompatibleLine()
    {
        testsupport::orvusbScript().devices = 0b1010u;
        testsupport::orvusbScript().infos = {{1, {0x8033, "OTHER", {}}}, {3, {0x8032, "TALVO-24", {}}}};
        TDetectForm form(nullptr);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Line 0 is selected but empty; then an incompatible line; then nothing after Redetect.
        QTest::mouseClick(form.GoButton, Qt::LeftButton);
        form.DeviceList->setCurrentRow(1);
        QTest::mouseClick(form.GoButton, Qt::LeftButton);
        QTest::mouseClick(form.DetectButton, Qt::LeftButton);
        QTest::mouseClick(form.GoButton, Qt::LeftButton);
        // One beep for each of the three refused clicks; the dialog has to stay open after all of
        // them.
        QCOMPARE(m_beeps, 3);
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);

        // A double click on a compatible line does nothing by itself.
        const QRect line3 = form.DeviceList->visualItemRect(form.DeviceList->item(3));
        QTest::mouseDClick(form.DeviceList->viewport(), Qt::LeftButton, {}, line3.center());
        QVERIFY(form.isVisible());
        QCOMPARE(form.result(), 0);

        QTest::mouseClick(form.GoButton, Qt::LeftButton);
        QCOMPARE(m_beeps, 3);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.ChosenIndex, 3);
        QVERIFY(!form.isVisible());
    }

    // Each button takes Return while it has the focus; in the list Return clicks neither, also after both
    // buttons have had the focus.
    void returnClicksTheFocusedButton()
    {
        testsupport::orvusbScript().devices = 0b1u;
        // The only device is incompatible on purpose: Go then beeps and leaves the dialog open, so
        // the later steps still have a window to work with.
        testsupport::orvusbScript().infos = {{0, {0x8033, "OTHER", {}}}};
        TDetectForm form(nullptr);
        form.show();
        // Being exposed is not enough here, because keyboard focus needs the window to be active.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        form.GoButton->setFocus();
        QTest::keyClick(form.GoButton, Qt::Key_Return);
        QCOMPARE(m_beeps, 1);

        testsupport::orvusbCalls().clear();
        form.DetectButton->setFocus();
        QTest::keyClick(form.DetectButton, Qt::Key_Return);
        QCOMPARE(testsupport::orvusbCalls().value(0), QStringLiteral("GetDevices()"));
        QVERIFY(form.DeviceList->selectionModel()->selectedRows().isEmpty());

        testsupport::orvusbCalls().clear();
        form.DeviceList->setFocus();
        form.DeviceList->setCurrentRow(0);
        // Either button would leave a trace if it took this Return: Redetect would log library
        // calls and Go would beep a second time.
        QTest::keyClick(form.DeviceList, Qt::Key_Return);
        QVERIFY(testsupport::orvusbCalls().isEmpty());
        QCOMPARE(m_beeps, 1);
        QVERIFY(form.isVisible());
    }

private:
    int m_beeps = 0;
    // Stands in for iodemo::beep and counts instead of sounding. It captures this, so the counter
    // has to be declared before it.
    testsupport::SeamOverride<void()> m_beep{iodemo::beep, [this] {
                                                 ++m_beeps;
                                             }};
};

// Written out instead of using a Qt Test macro because the forms are to run under
// talvo::Application, which has to exist before any widget is created.
int main(int argc, char **argv)
{
    talvo::Application app(argc, argv);
    TestDetectForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_detectform.moc"
