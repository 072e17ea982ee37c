// The page checker on the real page and on copies of it broken in one place each: every fault gives exactly
// one line, "FILE:LINE: component: what is wrong", at the line of the broken element.

#include "pagecheck.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reads the file anew on each call, so a test can edit its copy without touching another's. An
// unreadable form ends the whole run, since no test on the page would mean anything without it.
QByteArray realForm()
{
    QFile file(QStringLiteral(TALVO_TEMPLATE_UI));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the page's form");
    return file.readAll();
}

// The program's contract with the resources the build compiles in.
tools::PageContract buildContract()
{
    tools::PageContract contract = tools::programContract();
    // Maps the path a form writes to the file on disk behind it. The "picture size" row depends on
    // this, as its message gives the pixel size of the photograph itself.
    contract.resources.insert(u":/settings/board.jpg"_s, QStringLiteral(TALVO_SETTINGS_DIR "/board.jpg"));
    contract.resources.insert(u":/settings/board@2x.jpg"_s,
                              QStringLiteral(TALVO_SETTINGS_DIR "/board@2x.jpg"));
    return contract;
}

int lineOf(const QByteArray &text, const QByteArray &marker)
{
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? -1 : static_cast<int>(text.left(at).count('\n')) + 1;
}

// The line a fault at `marker` is reported at: that of the property the marker lies in (Designer writes a
// property's value on the lines below it), or the marker's own.
int faultLineOf(const QByteArray &text, const QByteArray &marker)
{
    qsizetype at = text.indexOf(marker);
    if (at < 0)
        return -1;
    // The nearest property opened before the marker counts only if it closes at or after it. So
    // "<x>554</x>" gives the line of its geometry property, while a name in a widget's tag follows
    // a property that is already closed, or none, and keeps its own line.
    const qsizetype property = text.lastIndexOf("<property", at);
    if (property >= 0 && text.indexOf("</property>", property) >= at)
        at = property;
    return static_cast<int>(text.left(at).count('\n')) + 1;
}

} // namespace

// The tests hand a form to the checker and compare the lines it reports and, in several, its
// verdict. The real form must come out without a line first; the broken pages are that form with a
// small edit, so what is reported for them stems from the edit.
class TestPageCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void realPageIsSound()
    {
        // An empty report also rules out warnings, which would leave `sound` true. The rows of
        // brokenPage() rely on this when they expect a single line.
        const tools::PageReport report = tools::checkPageData(u"template.ui"_s, realForm(), buildContract());
        QVERIFY2(report.lines.isEmpty(), qPrintable(report.lines.join(u'\n')));
        QVERIFY(report.sound);
    }

    // The real form with the resources its own resource file lists, as when the checker is run by hand.
    void resourcesFromTheFormsOwnCollection()
    {
        const QStringList lines =
            tools::checkPageFile(QStringLiteral(TALVO_TEMPLATE_UI), tools::programContract()).lines;
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
    }

    void brokenPage_data()
    {
        // Edits are applied in order, to the first occurrence of their text. The marker is looked
        // up in the edited form, so it may quote the replacement. A message may be just a part of
        // the reported one.
        QTest::addColumn<QStringList>("edits"); // pairs: text of the real form, its replacement
        QTest::addColumn<QByteArray>("marker"); // the fault's line is that of the property this lies in
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("message");

        // The angle brackets tie the match to the whole value of the element. Without them
        // "VJumperClick" would also be found inside a longer name.
        QTest::newRow("handler unknown")
            << QStringList{u">VJumperClick<"_s, u">VJumperClicked<"_s} << QByteArray(">VJumperClicked<")
            << u"VJumper"_s << u"OnClick names \"VJumperClicked\", which is no handler of the main window"_s;
        // The property is put in on one line below the label's tag, and the fault belongs to that
        // new line. The marker's plain <string>, without the notr attribute, tells it from a
        // string written as Designer writes them in the other rows.
        QTest::newRow("handler on a label")
            << QStringList{u"<widget class=\"QLabel\" name=\"Label4\">\n"_s,
                           u"<widget class=\"QLabel\" name=\"Label4\">\n<property name=\"OnClick\" "
                           u"stdset=\"0\">"
                           "<string>Exit2Click</string></property>\n"_s}
            << QByteArray("<string>Exit2Click") << u"Label4"_s
            << u"OnClick on a QLabel, which has no click"_s;
        QTest::newRow("panel missing")
            << QStringList{u">TTLPanel</string>"_s, u">TTLPanl</string>"_s} << QByteArray(">TTLPanl<")
            << u"TTLHighlight"_s << u"RadioPanel names \"TTLPanl\", which the form does not have"_s;
        // Unlike in the row before, the name does exist in the form, but belongs to a widget of
        // the wrong class.
        QTest::newRow("panel not a panel")
            << QStringList{u">TTLPanel</string>"_s, u">Label4</string>"_s} << QByteArray(">Label4</string>")
            << u"TTLHighlight"_s << u"RadioPanel names \"Label4\", a QLabel, not a TRadioPanel"_s;
        // Needs two edits: the first puts an empty panel beside TTLHighlight, and so among the
        // children of the image, the second makes LedHighlight name it.
        QTest::newRow("panel on the image")
            << QStringList{u"<widget class=\"TBoardHighlight\" name=\"TTLHighlight\">"_s,
                           u"<widget class=\"TRadioPanel\" name=\"ImagePanel\"/>\n"
                           "<widget class=\"TBoardHighlight\" name=\"TTLHighlight\">"_s,
                           u">LEDPanel</string>"_s, u">ImagePanel</string>"_s}
            << QByteArray(">ImagePanel</string>") << u"LedHighlight"_s
            << u"RadioPanel names \"ImagePanel\", which lies on the board image"_s;
        // The edit is made in LedHighlight, but the fault is expected at DataHighlight, the other
        // highlight naming DIOPanel; hence a marker that is not part of the edit.
        QTest::newRow("panel shared, not linked")
            << QStringList{u">LEDPanel</string>"_s, u">DIOPanel</string>"_s}
            << QByteArray("name=\"DataHighlight\"") << u"DataHighlight"_s
            << u"shares RadioPanel \"DIOPanel\" with LedHighlight, but they are not linked"_s;
        // Takes the RadioPanel away from MiniUSBHighlight. USBHighlight has the same title and
        // panel, so the quoted text runs on to the tag of RelayHighlight to settle which of the
        // two is edited. With the property gone, the fault falls on the widget's own line.
        QTest::newRow("linked, two panels")
            << QStringList{u"     <property name=\"RadioPanel\">\n"
                           "      <string notr=\"true\">USBPanel</string>\n"
                           "     </property>\n"
                           "     <property name=\"Title\">\n"
                           "      <string notr=\"true\">&amp;USB Connector</string>\n"
                           "     </property>\n"
                           "    </widget>\n"
                           "    <widget class=\"TBoardHighlight\" name=\"RelayHighlight\">"_s,
                           u"     <property name=\"Title\">\n"
                           "      <string notr=\"true\">&amp;USB Connector</string>\n"
                           "     </property>\n"
                           "    </widget>\n"
                           "    <widget class=\"TBoardHighlight\" name=\"RelayHighlight\">"_s}
            << QByteArray("name=\"MiniUSBHighlight\"") << u"MiniUSBHighlight"_s
            << u"linked with USBHighlight (same title and type), but names no RadioPanel and USBHighlight "
               "RadioPanel \"USBPanel\""_s;
        // The image is 600 wide. At 534 the ring ends at 534 + 62 = 596 and fits; at 554 it ends
        // at 616, which is 16 too far. Its height is no trouble: 56 + 345 = 401 of 503.
        QTest::newRow("ring off the image")
            << QStringList{u"<x>534</x>"_s, u"<x>554</x>"_s} << QByteArray("<x>554</x>")
            << u"RelayHighlight"_s << u"the ring (554, 56, 62 x 345) does not lie wholly on BoardImage1"_s;
        // Two rings are involved, but one line is expected, at LedHighlight, with the other ring
        // named in the message.
        QTest::newRow("rings overlap")
            << QStringList{u"<x>384</x>"_s, u"<x>330</x>"_s} << QByteArray("name=\"LedHighlight\"")
            << u"LedHighlight"_s << u"the ring overlaps that of USBHighlight, whose title differs"_s;
        // The misspelt path is not among the resources that buildContract() adds, and that makes
        // it a fault.
        QTest::newRow("picture no resource")
            << QStringList{u":/settings/board.jpg"_s, u":/settings/bord.jpg"_s}
            << QByteArray(":/settings/bord.jpg") << u"BoardImage1"_s
            << u"Picture \":/settings/bord.jpg\" is no resource of the build"_s;
        // The width is what the edit changes, yet the fault is expected at the Picture property,
        // so the marker is the untouched path.
        QTest::newRow("picture size") << QStringList{u"<width>600</width>"_s, u"<width>640</width>"_s}
                                      << QByteArray(":/settings/board.jpg") << u"BoardImage1"_s
                                      << u"the photograph is 600 x 503 pixels, the image 640 x 503"_s;
        // The whole property is removed, which leaves no property to point at; the line is that of
        // the image's own tag.
        QTest::newRow("picture missing")
            << QStringList{u"    <property name=\"Picture\">\n"
                           "     <string notr=\"true\">:/settings/board.jpg</string>\n"
                           "    </property>\n"_s,
                           QString()}
            << QByteArray("name=\"BoardImage1\"") << u"BoardImage1"_s << u"no Picture"_s;
        // LedHighlight gets the new title, but the line is expected at DataHighlight, whose entry
        // has Alt+D as well. The form holds "&amp;Data LED" as XML needs it; the message shows it
        // unescaped, as "&Data LED".
        QTest::newRow("accelerator twice") << QStringList{u">LED Light<"_s, u">&amp;Data LED<"_s}
                                           << QByteArray("name=\"DataHighlight\"") << u"DataHighlight"_s
                                           << u"its menu entry \"&Digital I/O Connector\" has the "
                                              u"accelerator Alt+D, as \"&Data LED\" (LedHighlight) "
                                              "has in the same htOptions menu"_s;
        // The class declaration is renamed together with the widget, so that TSupporter is still a
        // class the form declares and the missing supporter remains the one fault.
        QTest::newRow("no supporter")
            << QStringList{u"class=\"TSetupSupporter\" name=\"SetSup\""_s,
                           u"class=\"TSupporter\" name=\"SetSup\""_s, u"<class>TSetupSupporter</class>"_s,
                           u"<class>TSupporter</class>"_s}
            << QByteArray("name=\"MainForm\"") << u"MainForm"_s << u"no TSetupSupporter"_s;
        // SetSup0 is put in ahead of the real supporter, so it counts as the first and SetSup,
        // which was there all along, is the one reported.
        QTest::newRow("two supporters")
            << QStringList{u"<widget class=\"TSetupSupporter\" name=\"SetSup\">"_s,
                           u"<widget class=\"TSetupSupporter\" name=\"SetSup0\"/>\n"
                           "<widget class=\"TSetupSupporter\" name=\"SetSup\">"_s}
            << QByteArray("name=\"SetSup\"") << u"SetSup"_s
            << u"a second TSetupSupporter (the first is SetSup0)"_s;
        // After the edit two widgets are called Label14, so the marker runs on into the geometry
        // to pick the one at x 8. It starts in the widget's tag, and that is the line expected.
        // The message stops before the number of the other line.
        QTest::newRow("name twice")
            << QStringList{u"name=\"Label13\""_s, u"name=\"Label14\""_s}
            << QByteArray(
                   "name=\"Label14\">\n     <property name=\"geometry\">\n      <rect>\n       <x>8</x>")
            << u"Label14"_s << u"the name is taken already, by the component at line"_s;
        // A form from before the page took the class Designer writes.
        QTest::newRow("form class not the program's")
            << QStringList{u"<class>MainForm</class>"_s, u"<class>TMainForm</class>"_s}
            << QByteArray("<class>") << u"MainForm"_s
            << u"the form's class is \"TMainForm\", but the program compiles the page as Ui::MainForm"_s;
        // The "warning: " in front of the component is part of the expected text, and brokenPage()
        // also takes from it that the page must stay sound.
        QTest::newRow("main window renamed")
            << QStringList{u"name=\"MainForm\""_s, u"name=\"SetupForm\""_s}
            << QByteArray("name=\"SetupForm\"") << u"warning: SetupForm"_s
            << u"the main window's name differs from the form's class MainForm"_s;
        QTest::newRow("unknown class")
            << QStringList{u"class=\"QLabel\" name=\"Label4\""_s, u"class=\"QLable\" name=\"Label4\""_s}
            << QByteArray("name=\"Label4\"") << u"Label4"_s << u"unknown class \"QLable\""_s;
        // The text begins with the highlight's name, so that its own geometry is removed and not
        // that of another widget. The fault then falls on the line of the tag.
        QTest::newRow("ring without geometry")
            << QStringList{u"name=\"TTLHighlight\">\n"
                           "     <property name=\"geometry\">\n"
                           "      <rect>\n"
                           "       <x>65</x>\n"
                           "       <y>12</y>\n"
                           "       <width>84</width>\n"
                           "       <height>40</height>\n"
                           "      </rect>\n"
                           "     </property>\n"_s,
                           u"name=\"TTLHighlight\">\n"_s}
            << QByteArray("name=\"TTLHighlight\"") << u"TTLHighlight"_s << u"no geometry"_s;
        QTest::newRow("first names nothing")
            << QStringList{u">TTLHighlight</string>"_s, u">TTLHighlite</string>"_s}
            << QByteArray(">TTLHighlite<") << u"BoardImage1"_s
            << u"First names \"TTLHighlite\", which the form does not have"_s;
        // The quoted text runs on to RelayPanel to reach the type of RelayHighlight and not an
        // earlier one with the same value. The "<" closing the marker keeps it from matching the
        // correct htOptions.
        QTest::newRow("highlight type unknown")
            << QStringList{u"<enum>SetupCtrls::htOptions</enum>\n"
                           "     </property>\n"
                           "     <property name=\"RadioPanel\">\n"
                           "      <string notr=\"true\">RelayPanel"_s,
                           u"<enum>SetupCtrls::htOption</enum>\n"
                           "     </property>\n"
                           "     <property name=\"RadioPanel\">\n"
                           "      <string notr=\"true\">RelayPanel"_s}
            << QByteArray("SetupCtrls::htOption<") << u"RelayHighlight"_s
            << u"HighlightType \"SetupCtrls::htOption\" is none of htOptions, htSettings, htCalibration"_s;
        // The marker lies inside the opening tag of the property, so the line is that of the
        // misspelt property itself, not of the menu.
        QTest::newRow("property misspelt")
            << QStringList{u"<property name=\"title\">"_s, u"<property name=\"tilte\">"_s}
            << QByteArray("name=\"tilte\"") << u"File1"_s
            << u"a QMenu has no property \"tilte\" (did you mean \"title\"?): uic would compile a call to a "
               "setter that does not exist"_s;
        // The definition of the action is removed while the menu's <addaction> stays. The fault is
        // expected at that leftover entry and under the name of the menu, Help1.
        QTest::newRow("menu lists a deleted action")
            << QStringList{u"  <action name=\"TechnicalSupport1\">\n"
                           "   <property name=\"text\">\n"
                           "    <string notr=\"true\">&amp;Technical Support</string>\n"
                           "   </property>\n"
                           "   <property name=\"OnClick\" stdset=\"0\">\n"
                           "    <string notr=\"true\">TechnicalSupport1Click</string>\n"
                           "   </property>\n"
                           "  </action>\n"_s,
                           QString()}
            << QByteArray("<addaction name=\"TechnicalSupport1\"/>") << u"Help1"_s
            << u"lists the action \"TechnicalSupport1\", which the form does not have"_s;
        // Here the Title property stays and only its text goes, so the fault has a property line
        // to point at, unlike a property that was removed altogether.
        QTest::newRow("highlight with an empty title")
            << QStringList{u">LED Light<"_s, u"><"_s} << QByteArray("<string notr=\"true\"></string>")
            << u"LedHighlight"_s
            << u"no Title, though BoardImage1 puts an entry for every highlight into its Menu"_s;
        // The spare panel goes in beside TTLPanel and takes no highlight from another panel, so
        // the warning about it is the sole line.
        QTest::newRow("panel no highlight uses")
            << QStringList{u"<widget class=\"TRadioPanel\" name=\"TTLPanel\">"_s,
                           u"<widget class=\"TRadioPanel\" name=\"SparePanel\"/>\n"
                           "<widget class=\"TRadioPanel\" name=\"TTLPanel\">"_s}
            << QByteArray("name=\"SparePanel\"") << u"warning: SparePanel"_s
            << u"no highlight names this radio panel"_s;
    }

    void brokenPage()
    {
        QFETCH(QStringList, edits);
        QFETCH(QByteArray, marker);
        QFETCH(QString, component);
        QFETCH(QString, message);
        QString text = QString::fromUtf8(realForm());
        // Takes the edits two by two: the four strings of "no supporter" give passes at i = 0 and
        // i = 2, and the second works on the result of the first.
        for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
            // Stops the row when the real form no longer has the quoted text. Otherwise indexOf()
            // would give -1 and the page would be checked without its fault.
            QCOMPARE(text.count(edits[i]) > 0, true);
            text.replace(text.indexOf(edits[i]), edits[i].size(), edits[i + 1]);
        }
        const QByteArray broken = text.toUtf8();
        // Measured on the edited form, because several edits add or remove lines and shift what
        // follows.
        const int line = faultLineOf(broken, marker);
        QVERIFY(line > 0);

        const tools::PageReport report = tools::checkPageData(u"page.ui"_s, broken, buildContract());
        // One line of its own kind per fault; an edit that takes a panel's last user away may leave a warning
        // about that panel besides its error.
        const bool warning = component.startsWith(u"warning: "_s);
        // A copy, so that the full report, warnings included, is still there to print when a check
        // fails.
        QStringList lines = report.lines;
        // In "page.ui:12: warning: TTLPanel: ..." the parts between ": " are "page.ui:12",
        // "warning", "TTLPanel" and so on, so part 1 tells a warning from an error. The colon
        // before the line number has no space after it and does not split.
        if (!warning)
            lines.removeIf([](const QString &l) { return l.section(u": "_s, 1, 1) == u"warning"_s; });
        // Must come before the calls of first(), which need a list that is not empty; a failed
        // check leaves the function here.
        QVERIFY2(lines.size() == 1, qPrintable(report.lines.join(u'\n')));
        const QString prefix = u"page.ui:%1: %2: "_s.arg(line).arg(component);
        QVERIFY2(lines.first().startsWith(prefix), qPrintable(lines.first() + u"\nexpected: "_s + prefix));
        QVERIFY2(lines.first().contains(message), qPrintable(lines.first()));
        // A warning leaves the page sound, an error does not.
        QCOMPARE(report.sound, warning);
    }

    // The issue as a guide author meets it: a misspelt RadioPanel is an error at its own line (uic's output
    // would not compile), and the panel it meant to name is left unused.
    void misspeltRadioPanel()
    {
        const QByteArray property = "name=\"RadioPanel\"";
        QByteArray broken = realForm();
        // Changes the first RadioPanel property in the form, that of TTLHighlight. The new name
        // adds no newline, so the lines below keep their numbers.
        broken.replace(broken.indexOf(property), property.size(), "name=\"RadioPanell\"");
        const tools::PageReport report = tools::checkPageData(u"page.ui"_s, broken, buildContract());
        QVERIFY(!report.sound);
        // Compares the complete lines in their order, the error before the warning, where
        // brokenPage() looks at the beginning of a line and a part of its message.
        QCOMPARE(
            report.lines,
            (QStringList{u"page.ui:%1: TTLHighlight: a TBoardHighlight has no property \"RadioPanell\" (did "
                         "you mean \"RadioPanel\"?): uic would compile a call to a setter that does not "
                         "exist"_s.arg(lineOf(broken, "name=\"RadioPanell\"")),
                         u"page.ui:%1: warning: TTLPanel: no highlight names this radio panel in its "
                         "RadioPanel: it never shows"_s.arg(lineOf(broken, "name=\"TTLPanel\""))}));
    }

    // A handler's name with white space around it, easy to leave in Designer's property editor, names the
    // handler for the checker as it does for the program (pagehandlers.h), which binds it.
    void handlerWithSpacesAround()
    {
        QByteArray spaced = realForm();
        // Replaces all uses of the handler, with a space before the name and a tab after it, so
        // both ends and two kinds of white space are covered.
        spaced.replace(">TTLRadioClick<", "> TTLRadioClick\t<");
        const tools::PageReport report = tools::checkPageData(u"page.ui"_s, spaced, buildContract());
        QVERIFY2(report.lines.isEmpty(), qPrintable(report.lines.join(u'\n')));
    }

    // Input that is no page at all: one clear line, never a crash.
    void notAPage_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        const QByteArray form = realForm();
        // The offset where the "cut short" row ends the form, just before the tag of USBPanel. The
        // cut text has the same newlines as the form up to there, so its last line has the number
        // that lineOf() finds for that tag in the whole form.
        const qsizetype half = form.indexOf("<widget class=\"TRadioPanel\" name=\"USBPanel\">");
        QTest::newRow("empty") << QByteArray() << 1 << u"not a Qt Designer form: the file is empty"_s;
        QTest::newRow("comment only")
            << QByteArray("<!-- nothing -->\n") << 2 << u"not a Qt Designer form: no XML element in it"_s;
        QTest::newRow("not XML") << QByteArray("just some words\n") << 1 << u"not well-formed XML"_s;
        QTest::newRow("another XML") << QByteArray("<?xml version=\"1.0\"?>\n<html><body/></html>\n") << 2
                                     << u"not a Qt Designer form: the first element is <html>, not <ui>"_s;
        QTest::newRow("cut short") << form.left(half)
                                   << lineOf(form, "<widget class=\"TRadioPanel\" name=\"USBPanel\">")
                                   << u"the form ends before its last element closes"_s;
        QTest::newRow("rect not a number")
            << QByteArray(
                   "<ui version=\"4.0\"><class>TMainForm</class>\n<widget class=\"QMainWindow\" name=\"M\">\n"
                   "<property name=\"geometry\"><rect><x>a</x></rect></property></widget></ui>")
            << 3 << u"property \"geometry\": <x> is not a whole number"_s;
    }

    // These faults belong to no widget, so "form" stands where a component would. The message must
    // follow it directly, but the line may go on after it.
    void notAPage()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, line);
        QFETCH(QString, message);
        const tools::PageReport report = tools::checkPageData(u"page.ui"_s, data, buildContract());
        QVERIFY(!report.sound);
        const QStringList &lines = report.lines;
        QVERIFY2(lines.size() == 1, qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.first().startsWith(u"page.ui:%1: form: "_s.arg(line) + message),
                 qPrintable(lines.first()));
    }

    // A bare form with nothing of a page: each missing piece is named, each on its own line.
    void emptyForm()
    {
        const QStringList lines =
            tools::checkPageData(u"page.ui"_s, "<ui version=\"4.0\"/>", buildContract()).lines;
        // Unlike the inputs of notAPage(), this one is a form, though an empty one, so the checker
        // goes on after the first missing piece and reports both, in this order.
        QCOMPARE(lines, (QStringList{u"page.ui:1: form: no <class>: uic cannot compile a form without one"_s,
                                     u"page.ui:1: form: no <widget>: the form has no main window"_s}));
    }

    void unreadableFile()
    {
        const QStringList lines = tools::checkPageFile(u"/nonexistent/page.ui"_s, buildContract()).lines;
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().startsWith(u"/nonexistent/page.ui:1: form: cannot be read: "_s));
    }
};

// Runs the tests with a QCoreApplication, so they need no display. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPageCheck)
#include "tst_pagecheck.moc"
