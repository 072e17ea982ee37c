/*
 * Drives a TSetupSupporter against a real QMainWindow and checks the help, support and cards
 * windows it builds, the timer that shows the help window, and the calibration run on that same
 * timer. Tests set the supporter's properties and event functions first, then call BuildWindows,
 * StartCalibration or TimerTick directly, or let an event loop deliver idle signals and ticks.
 * Message boxes, the screen size and, where needed, the starting of system timers are replaced
 * through SeamOverride, so nothing waits for a user or depends on the machine's display. The test
 * object's members record the boxes asked for and hold the queued answers. They outlive a single
 * test function, so init and cleanup reset them around each one.
 */
#include "application.h"
#include "boardimage.h"
#include "helpform.h"
#include "llorvwdm.h"
#include "mainform.h"
#include "memoforms.h"
#include "messagebox.h"
#include "recordinghighlight.h"
#include "rtfreader.h"
#include "seamoverride.h"
#include "setupsupporter.h"
#include "supporterform.h"
#include "timerwindow.h"
#include "windowframe.h"

#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <memory>

namespace {

// Runs the event loop for a while, with a ticking timer so that it goes idle again and again.
void runLoop(int ms)
{
    QEventLoop loop;
    QTimer ticker;
    // A tick every 5 ms wakes the loop, and after each wake-up it can run dry again. Without it
    // the loop could go idle once and then sleep, and a slot that wrongly runs on every idle would
    // not be noticed.
    ticker.start(5);
    // The loop object is the context, so the pending call is dropped if the loop is gone before it
    // fires.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

using testsupport::RecordingHighlight;

// A board image of our own kind: derived classes count as board images.
class DerivedBoardImage : public TBoardImage {
public:
    using TBoardImage::TBoardImage;
};

// Owns the window through the unique_ptr, while the two menus belong to the window's menu bar and
// stay null when it is made without menus. Tests declare it before the supporter, so on leaving
// the test the supporter is destroyed first, while its main window still exists.
struct MainWindow {
    std::unique_ptr<QMainWindow> window;
    QMenu *file = nullptr;
    QMenu *help = nullptr;
};

// Gives a window with a File menu holding one entry and an empty Help menu, and registers it as
// the application's main form. Returning the struct by value is fine: the window itself stays on
// the heap, so the registered pointer and the menu pointers remain valid.
MainWindow makeMainWindow(bool withMenu = true)
{
    MainWindow main;
    main.window = std::make_unique<QMainWindow>();
    if (withMenu) {
        // The ampersand matters, because the supporter looks for the caption "&File" when it adds
        // its cards entry. cardsWithoutFileMenu uses "File" without it and gets no entry.
        main.file = main.window->menuBar()->addMenu(QStringLiteral("&File"));
        main.file->addAction(QStringLiteral("&Exit"));
        main.help = main.window->menuBar()->addMenu(QStringLiteral("&Help"));
    }
    talvo::clientArea(main.window.get());
    main.window->resize(1024, 700);
    talvo::setMainForm(main.window.get());
    return main;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in order of declaration,
// taking the rows for a test from the slot of the same name with _data added. One object serves
// the whole run, so its members carry over unless they are reset.
class TestSetupSupporter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and before each data row. An answer left in the queue by one
    // row, as when allBadFlagIsSharedByTheChannels queues Cancel but no box appears, would
    // otherwise answer a box in the next. The card count in the environment is removed for the
    // same reason.
    void init()
    {
        m_messages.clear();
        m_answers.clear();
        qunsetenv("ORVWDM_SIM_CARDS");
    }

    void cleanup()
    {
        // The hook may hold references to local variables of the test that has just returned, so
        // it must not survive into the next one.
        m_duringMessage = nullptr;
        // The main window was a local of the test and is destroyed by now, so the registration has
        // to be dropped as well.
        talvo::setMainForm(nullptr);
    }

    // --- Texts ---------------------------------------------------------------------------------------

    void helpDocument_data()
    {
        // Three independent switches, tried one at a time and then together. The last row is the
        // one that checks the order of the two optional paragraphs.
        QTest::addColumn<bool>("series");
        QTest::addColumn<bool>("multiPort");
        QTest::addColumn<bool>("cards");
        QTest::newRow("plain") << false << false << false;
        QTest::newRow("series") << true << false << false;
        QTest::newRow("multi-port") << false << true << false;
        QTest::newRow("cards") << false << false << true;
        QTest::newRow("everything") << true << true << true;
    }

    // The help document as the rich-text reader shows it, for every variant: the title names company, board
    // and series; the note on option groups and the installed-cards sentence come only when asked for, in
    // that order, after the popups paragraph; the colour table holds the four colours, and the bold runs are
    // the title, the three circle kinds and the note's heading.
    void helpDocument()
    {
        QFETCH(bool, series);
        QFETCH(bool, multiPort);
        QFETCH(bool, cards);
        const QString board = QStringLiteral("TALVO-24B");
        const QString source =
            SetupCtrls::setupHelpDocument(QStringLiteral("Orvex"), board, series, multiPort, cards);
        // In RTF the first space after a control word only ends the word, so two spaces are needed
        // in the source for one to appear after the dash. The dash followed by "the" is expected
        // only in the multi-port variant.
        QCOMPARE(source.contains(QStringLiteral("\\emdash  the")), multiPort);
        QVERIFY(source.endsWith(QStringLiteral("\\par\\par\r\n}")));
        QTextDocument document;
        QVERIFY(SetupCtrls::readRtf(source, &document)); // read without damage

        // Blank paragraphs are dropped here, so the count covers those with text: six fixed ones
        // plus one for each option that is on. With everything on that is eight, the note at index
        // 6 and the cards sentence at index 7.
        const QStringList paragraphs = document.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(paragraphs.size(), 6 + int(multiPort) + int(cards));
        const QString title = QStringLiteral("Orvex ") + board +
                              (series ? QStringLiteral(" Series") : QString()) +
                              QStringLiteral(" Settings Program");
        QCOMPARE(paragraphs[0], title);
        QVERIFY(paragraphs[5].startsWith(QStringLiteral("Mouse over the highlight circles")));
        // Walks over the optional paragraphs. It moves on only when the note is present, so the
        // cards sentence is looked for at index 6 without the note and at index 7 with it.
        int next = 6;
        if (multiPort)
            QVERIFY(paragraphs[next++].startsWith(QStringLiteral("Note: Make sure to set the jumpers")));
        if (cards) {
            QCOMPARE(paragraphs[next++], QStringLiteral("To see a list of ") + board +
                                             QStringLiteral(" cards installed, click \"Display ") + board +
                                             QStringLiteral(" Cards Installed\" under the File menu."));
        }

        // A fragment is a stretch of text with one character format, so the three collections
        // describe the formatting run by run. The set must match exactly, which catches a stray
        // fifth colour as well as a lost one; the list keeps document order; the map finds a
        // colour by the run's whole text.
        QSet<QRgb> colours;
        QStringList bold;
        QMap<QString, QColor> colourOf;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment run = it.fragment();
                colours.insert(run.charFormat().foreground().color().rgb());
                colourOf.insert(run.text(), run.charFormat().foreground().color());
                if (run.charFormat().fontWeight() == QFont::Bold)
                    bold << run.text();
            }
        }
        QCOMPARE(colours,
                 (QSet<QRgb>{qRgb(64, 64, 64), qRgb(255, 255, 64), qRgb(64, 64, 255), qRgb(255, 64, 64)}));
        // The order is that of the document, so the note's heading comes last. The cards sentence
        // adds no bold run, which is why that switch plays no part here.
        QStringList expectedBold{title, QStringLiteral("Yellow circles"), QStringLiteral("Blue circles"),
                                 QStringLiteral("Red circles")};
        if (multiPort)
            expectedBold << QStringLiteral("Note:");
        QCOMPARE(bold, expectedBold);
        QCOMPARE(colourOf.value(QStringLiteral("Yellow circles")), QColor(255, 255, 64));
        QCOMPARE(colourOf.value(QStringLiteral("Blue circles")), QColor(64, 64, 255));
        QCOMPARE(colourOf.value(QStringLiteral("Red circles")), QColor(255, 64, 64));
    }

    // Checks that the supporter passes its own properties on to the help text. setBSeries is not
    // called, yet the title says "Series", so the property starts out on. No card text event is
    // set either, so the sentence about the File menu must be missing.
    void helpDocumentOfTheBuild()
    {
        MainWindow main = makeMainWindow();
        TSetupSupporter supporter(main.window.get());
        supporter.setCompanyName(QStringLiteral("Orvex"));
        supporter.setCardNameA(QStringLiteral("TALVO-24"));
        supporter.setMultiPort(true);
        supporter.BuildWindows();
        const QString text = supporter.HelpForm()->HelpRich->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Orvex TALVO-24 Series Settings Program\n\nThis program")));
        QVERIFY(text.contains(QStringLiteral("Note: Make sure")));
        QVERIFY(!text.contains(QStringLiteral("File menu")));
        // Filling a text edit can leave the cursor, and with it the view, at the end; position 0
        // means the user sees the title first.
        QCOMPARE(supporter.HelpForm()->HelpRich->textCursor().position(), 0); // shown from the top
    }

    // First the text function alone, compared word for word, then the same text after it has gone
    // through the support window. The call-us phrase is put into the middle of a sentence, so it
    // has to read on from "You can call us".
    void supportText()
    {
        QCOMPARE(
            SetupCtrls::setupSupportText(QStringLiteral("Orvex"),
                                         QStringLiteral("weekdays from 8 to 5 at 555-0100")),
            QStringLiteral("There are several ways to get technical support. First and fastest is to skim "
                           "the relevant sections of the manual. However, some questions require personal "
                           "assistance, and Orvex stands ready to provide that help. You can call us "
                           "weekdays from 8 to 5 at 555-0100 for any of your product questions.\r\n\r\n"
                           "In order to provide the best and fastest support possible, we ask that you be "
                           "at your computer when you call, and have the Orvex product manual and Software "
                           "Master CD at hand."));

        MainWindow main = makeMainWindow();
        TSetupSupporter supporter(main.window.get());
        supporter.setCompanyName(QStringLiteral("Orvex"));
        supporter.setCallHow(QStringLiteral("any time"));
        supporter.BuildWindows();
        // Empty parts are kept this time. The double line break between the two paragraphs must
        // arrive as exactly one blank line, which gives three parts with the middle one empty.
        const QStringList paragraphs = supporter.TechForm()->TechMemo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(paragraphs.size(), 3);
        QVERIFY(paragraphs[0].endsWith(
            QStringLiteral("You can call us any time for any of your product questions.")));
        QVERIFY(paragraphs[1].isEmpty());
        QVERIFY(paragraphs[2].startsWith(QStringLiteral("In order to provide")));
        QVERIFY(supporter.TechForm()->TechMemo->isReadOnly());
    }

    // --- Build ---------------------------------------------------------------------------------------

    void titles_data()
    {
        // Each row gives the inputs on the left and the expected header and cards text on the
        // right. The rows separate three cases: no event for card texts, an event that yields at
        // least one text, and an event that yields none.
        QTest::addColumn<bool>("useB");
        QTest::addColumn<bool>("series");
        QTest::addColumn<QByteArray>("cards");      // the substitute library's card count
        QTest::addColumn<QStringList>("cardTexts"); // empty: no card text event
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("memo");

        const QStringList none;
        // The library reports three cards, but without the event no listing is made, so the count
        // must not influence the header.
        QTest::newRow("no card listing") << false << false << QByteArray("3") << none
                                         << QStringLiteral("TALVO-24 Settings Program") << QString();
        QTest::newRow("no card listing, series")
            << false << true << QByteArray("3") << none << QStringLiteral("TALVO-24 Series Settings Program")
            << QString();
        QTest::newRow("three cards") << false << false << QByteArray("3")
                                     << QStringList{QStringLiteral("one"), QStringLiteral("two"),
                                                    QStringLiteral("three")}
                                     << QStringLiteral("TALVO-24 Settings Program")
                                     << QStringLiteral("one\ntwo\nthree");
        // Empty texts leave no blank lines behind: of "", "two" and "" only "two" remains, and one
        // text is enough for the normal header.
        QTest::newRow("some texts empty")
            << false << true << QByteArray("3") << QStringList{QString(), QStringLiteral("two"), QString()}
            << QStringLiteral("TALVO-24 Series Settings Program") << QStringLiteral("two");
        // Two cards are counted, but since neither has a text the result is the same as for no
        // cards at all: the "found none" header and "No Card Found" in the window.
        QTest::newRow("texts all empty")
            << false << false << QByteArray("2") << QStringList{QString(), QString()}
            << QStringLiteral("No TALVO-24 Found") << QStringLiteral("No Card Found");
        // The series form of the failure header also adds the word "Card", which the plain form
        // does not have, so the two are not built by inserting "Series" alone.
        QTest::newRow("texts all empty, series")
            << false << true << QByteArray("2") << QStringList{QString(), QString()}
            << QStringLiteral("No TALVO-24 Series Card Found") << QStringLiteral("No Card Found");
        QTest::newRow("no cards") << false << true << QByteArray("0") << QStringList{QStringLiteral("x")}
                                  << QStringLiteral("No TALVO-24 Series Card Found")
                                  << QStringLiteral("No Card Found");
        // A count below zero is handled as no cards: the event is not called, and the header is
        // the one for nothing found.
        QTest::newRow("negative count")
            << false << false << QByteArray("-1") << QStringList{QStringLiteral("x")}
            << QStringLiteral("No TALVO-24 Found") << QStringLiteral("No Card Found");
        QTest::newRow("second name") << true << true << QByteArray("1") << QStringList{QStringLiteral("x")}
                                     << QStringLiteral("TALVO-48 Series Settings Program")
                                     << QStringLiteral("x");
        QTest::newRow("second name, none found")
            << true << false << QByteArray("0") << QStringList{QStringLiteral("x")}
            << QStringLiteral("No TALVO-48 Found") << QStringLiteral("No Card Found");
    }

    void titles()
    {
        QFETCH(bool, useB);
        QFETCH(bool, series);
        QFETCH(QByteArray, cards);
        QFETCH(QStringList, cardTexts);
        QFETCH(QString, header);
        QFETCH(QString, memo);

        // Must be in place before BuildWindows, which asks the library for the number of cards.
        qputenv("ORVWDM_SIM_CARDS", cards);
        MainWindow main = makeMainWindow();
        TSetupSupporter supporter(main.window.get());
        supporter.setCompanyName(QStringLiteral("Orvex"));
        supporter.setCardNameA(QStringLiteral("TALVO-24"));
        supporter.setCardNameB(QStringLiteral("TALVO-48"));
        supporter.setUseCardNameB(useB);
        supporter.setBSeries(series);
        QList<int> asked;
        // An empty list stands for leaving the event unset, which is a different case from an
        // event that returns empty texts.
        if (!cardTexts.isEmpty()) {
            supporter.OnGetCardString = [&](QObject *sender, std::int32_t index) {
                // QCOMPARE returns from the enclosing function without a value when it fails,
                // which would not compile in a lambda that returns a string. The inner lambda
                // returns nothing and gives it a place to return from.
                [&] {
                    QCOMPARE(sender, &supporter);
                }();
                asked << index;
                // value() yields an empty string past the end of the list, so an index too many
                // shows up in the asked list and not as a crash.
                return cardTexts.value(index);
            };
        }
        const QString board = useB ? QStringLiteral("TALVO-48") : QStringLiteral("TALVO-24");
        supporter.BuildWindows();

        QCOMPARE(supporter.HeaderLabel()->text(), header);
        const QString helpText = supporter.HelpForm()->HelpRich->toPlainText();
        QVERIFY(helpText.startsWith(QStringLiteral("Orvex ") + board));
        const QList<QAction *> fileEntries = main.file->actions();
        // Without the event there is no cards window, and the File menu keeps just its Exit entry.
        // The rest of the test needs the window, so it ends here.
        if (cardTexts.isEmpty()) {
            QVERIFY(!supporter.PCIForm());
            QCOMPARE(fileEntries.size(), 1);
            QVERIFY(!helpText.contains(QStringLiteral("File menu")));
            return;
        }
        QVERIFY(helpText.contains(QStringLiteral("To see a list of ") + board +
                                  QStringLiteral(" cards installed")));
        // The cards are asked for in order, as many as the library counts.
        QList<int> expectedAsked;
        // The strings "0" and "-1" both give no turns of this loop, so for those rows the expected
        // list is empty: the event must not have been called even once.
        for (int i = 0; i < cards.toInt(); ++i)
            expectedAsked << i;
        QCOMPARE(asked, expectedAsked);
        QCOMPARE(supporter.PCIForm()->PCIMemo->toPlainText(), memo);
        QCOMPARE(supporter.PCIForm()->windowTitle(), board + QStringLiteral(" Cards installed"));
        // Unlike the help and support windows, the cards window is visible as soon as BuildWindows
        // returns.
        QVERIFY(supporter.PCIForm()->isVisible());
        QCOMPARE(fileEntries.size(), 2);
        // The new entry is placed first, above Exit, and is found elsewhere by this object name.
        QCOMPARE(fileEntries[0]->objectName(), QStringLiteral("DisplayPCI"));
        QCOMPARE(fileEntries[0]->text(),
                 QStringLiteral("Display ") + board + QStringLiteral(" Cards Installed"));

        // The entry shows the window again after Escape has hidden it.
        QTest::keyClick(supporter.PCIForm(), Qt::Key_Escape);
        QVERIFY(!supporter.PCIForm()->isVisible());
        fileEntries[0]->trigger();
        QVERIFY(supporter.PCIForm()->isVisible());
        QCOMPARE(supporter.PCIForm()->PCIMemo->toPlainText(), memo);
    }

    // The menu entry is optional and the window is not: with no menu captioned "&File" the cards
    // are still read and shown, and only the DisplayPCI action is missing.
    void cardsWithoutFileMenu()
    {
        qputenv("ORVWDM_SIM_CARDS", "1");
        MainWindow main = makeMainWindow(false);
        main.window->menuBar()->addMenu(QStringLiteral("File")); // not "&File"
        TSetupSupporter supporter(main.window.get());
        supporter.setCardNameA(QStringLiteral("TALVO-24"));
        supporter.OnGetCardString = [](QObject *, std::int32_t) {
            return QStringLiteral("card");
        };
        supporter.BuildWindows();
        QVERIFY(!main.window->findChild<QAction *>(QStringLiteral("DisplayPCI")));
        QVERIFY(supporter.PCIForm());
        QCOMPARE(supporter.PCIForm()->PCIMemo->toPlainText(), QStringLiteral("card"));
        QVERIFY(LLORVWDM::DriverLibraryBound);
    }

    void headerLabel()
    {
        MainWindow main = makeMainWindow();
        // The window is shown before the build because isVisible is true only when the parents are
        // shown too, and because a hidden window need not pass size changes on to its children.
        main.window->show();
        TSetupSupporter supporter(main.window.get());
        supporter.setCardNameA(QStringLiteral("TALVO-24"));
        supporter.setBSeries(false);
        supporter.BuildWindows();
        QLabel *header = supporter.HeaderLabel();
        QWidget *client = talvo::clientArea(main.window.get());
        QCOMPARE(header->parentWidget(), client);
        QCOMPARE(header->text(), QStringLiteral("TALVO-24 Settings Program"));
        QCOMPARE(header->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(header->width(), client->width());
        QCOMPARE(header->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        QCOMPARE(header->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(header->font().pointSize(), 18);
        QVERIFY(header->font().bold());
        QVERIFY(header->isVisible());
        // Across the whole width, also when the window grows.
        main.window->resize(main.window->width() + 100, main.window->height());
        // The new size may reach the client area and the label through later events, so the check
        // is repeated while events are processed.
        QTRY_COMPARE(header->width(), client->width());
    }

    // Pins the sizes and places the windows have at design size. The test object fixes the screen
    // at 800 x 600, and at that size no scaling takes place, so the numbers are the same on any
    // display.
    void windowGeometry()
    {
        MainWindow main = makeMainWindow();
        TSetupSupporter supporter(main.window.get());
        qputenv("ORVWDM_SIM_CARDS", "1");
        supporter.OnGetCardString = [](QObject *, std::int32_t) {
            return QStringLiteral("card");
        };
        supporter.BuildWindows();

        THelpForm *help = supporter.HelpForm();
        QCOMPARE(help->parentWidget(), main.window.get());
        QVERIFY(help->isWindow());
        QVERIFY(help->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(help->windowTitle(), QStringLiteral("Instructions for Settings utility"));
        QCOMPARE(help->size(), QSize(305, 138));
        QCOMPARE(help->HelpLabel->text(), QStringLiteral("How to use this program"));
        QCOMPARE(help->HelpLabel->geometry().topLeft(), QPoint(0, 0));
        QCOMPARE(help->HelpLabel->width(), 305);
        QCOMPARE(help->HelpLabel->font().family(), QStringLiteral("Verdana"));
        QCOMPARE(help->HelpLabel->font().pointSize(), 12);
        QVERIFY(help->HelpLabel->font().bold());
        // The height follows from the parts: 138 in all, less 24 for the heading above and 41 for
        // the button strip below, leaves 73.
        QCOMPARE(help->HelpRich->geometry(), QRect(0, 24, 305, 73));
        QVERIFY(help->HelpRich->isReadOnly());
        QCOMPARE(help->HelpRich->palette().color(QPalette::Base), QColor(221, 221, 221));
        QCOMPARE(help->StartButton->geometry(), QRect(66, 105, 173, 25));
        QCOMPARE(help->StartButton->text(), QStringLiteral("Start"));
        // Start is both the default and the cancel button, so Enter and Escape do the same as a
        // click. startOpensTheFirstHighlight relies on this.
        QCOMPARE(help->defaultButton(), help->StartButton);
        QCOMPARE(help->cancelButton(), help->StartButton);
        QVERIFY(!help->isVisible());

        TTechForm *tech = supporter.TechForm();
        QCOMPARE(tech->windowTitle(), QStringLiteral("Technical Support"));
        QVERIFY(tech->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(tech->size(), QSize(305, 122));
        QCOMPARE(tech->TechMemo->geometry(), QRect(0, 0, 305, 89));
        QCOMPARE(tech->CloseButton->geometry(), QRect(116, 97, 73, 25));
        QCOMPARE(tech->cancelButton(), tech->CloseButton);
        QVERIFY(!tech->isVisible());

        TPCIForm *cards = supporter.PCIForm();
        QCOMPARE(cards->size(), QSize(305, 122));
        QCOMPARE(cards->PCIMemo->geometry(), QRect(0, 0, 305, 89));
        // One pixel to the left of the button in the support window, so the two windows cannot
        // share one computed position at this size.
        QCOMPARE(cards->CloseButton->geometry(), QRect(115, 97, 73, 25));
        QCOMPARE(cards->PCIMemo->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(cards->PCIMemo->font().pointSize(), 10);
        QVERIFY(cards->PCIMemo->font().bold());

        // Anchors: the text grows with the window, the button keeps to the bottom and the middle.
        tech->setClientSize(QSize(405, 222));
        QCOMPARE(tech->TechMemo->geometry(), QRect(0, 0, 405, 189));
        QCOMPARE(tech->CloseButton->geometry().bottom(), 222 - 1);
        QVERIFY(qAbs(tech->CloseButton->x() - (405 - 73) / 2) <= 1);
    }

    // The factor is the screen width over 800, rounded to the nearest pixel and not below 1. For
    // 1024 it is 1.28: 305 becomes 390.4, so 390, and 138 becomes 176.64, so 177. At 640 wide the
    // window stays at 305 x 138 and does not shrink.
    void helpWindowScaling_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("client");
        QTest::newRow("640 x 480") << QSize(640, 480) << QSize(305, 138);
        QTest::newRow("800 x 600") << QSize(800, 600) << QSize(305, 138);
        QTest::newRow("1024 x 768") << QSize(1024, 768) << QSize(390, 177);
        // This row tells width from height: 1280 / 800 is 1.6 and gives 488 x 221 (from 220.8),
        // whereas the height ratio 720 / 600 of 1.2 would give a height of 166.
        QTest::newRow("1280 x 720") << QSize(1280, 720) << QSize(488, 221);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QSize(732, 331);
    }

    // First the calculation by itself, then the window that results from it. The local override
    // has to exist before BuildWindows, which reads the screen size, and it takes the place of the
    // fixed 800 x 600 until the test ends.
    void helpWindowScaling()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, client);
        QCOMPARE(SetupCtrls::scaledClientSize(QSize(305, 138), screen), client);

        testsupport::SeamOverride screenOverride(talvo::screenSize, [screen] { return screen; });
        MainWindow main = makeMainWindow();
        TSetupSupporter supporter(main.window.get());
        supporter.BuildWindows();
        THelpForm *help = supporter.HelpForm();
        QCOMPARE(help->size(), client);
        // The text area grows with the window; the button keeps its distance from the bottom, centred.
        QCOMPARE(help->HelpRich->geometry(), QRect(0, 24, client.width(), client.height() - 24 - 41));
        QCOMPARE(help->StartButton->size(), QSize(173, 25));
        QCOMPARE(help->StartButton->y(), client.height() - 8 - 25);
        QVERIFY(qAbs(help->StartButton->x() - (client.width() - 173) / 2) <= 1);
        QCOMPARE(help->HelpLabel->width(), client.width());
        QCOMPARE(help->HelpLabel->font().pointSize(), 12); // fonts are not scaled
    }

    // Here the build is started the way the program does it, from the idle signal, and not by a
    // direct call. Over 300 ms the loop goes idle many times; the slot must build at the first and
    // take itself off the signal, or there would be a second set of windows.
    void buildRunsOnceHoweverOftenTheLoopIdles()
    {
        MainWindow main = makeMainWindow();
        main.window->show();
        TSetupSupporter supporter(main.window.get());
        connect(talvo::Application::instance(), &talvo::Application::idle, &supporter,
                &TSetupSupporter::ApplicationIdle);
        runLoop(300);
        QVERIFY(!talvo::Application::instance()->hasIdleHandler());
        QCOMPARE(main.window->findChildren<THelpForm *>().size(), 1);
        QCOMPARE(main.window->findChildren<TTechForm *>().size(), 1);
        // The header is the one label in the client area. The help window's own label is not
        // counted, as that window's parent is the main window itself.
        QCOMPARE(talvo::clientArea(main.window.get())->findChildren<QLabel *>().size(), 1);
    }

    // BuildWindows leaves the help window hidden but pending and starts timer 1; the tick then
    // shows the window, clears the pending state and stops the timer.
    void helpWindowShowsOnceByItself()
    {
        MainWindow main = makeMainWindow();
        main.window->show();
        TSetupSupporter supporter(main.window.get());
        supporter.BuildWindows();
        QVERIFY(supporter.HelpPending());
        QVERIFY(supporter.TimerWindow()->isTimerActive(1));
        QVERIFY(!supporter.HelpForm()->isVisible());

        QTRY_VERIFY(supporter.HelpForm()->isVisible());
        QVERIFY(!supporter.HelpPending());
        // The timer stops: nothing will show the window again by itself.
        QVERIFY(!supporter.TimerWindow()->isTimerActive(1));
        supporter.HelpForm()->hide();
        // Gives a timer that was wrongly left running the time to show the window a second time.
        runLoop(250);
        QVERIFY(!supporter.HelpForm()->isVisible());
    }

    void helpWindowCentredOverMainWindowAtFirstShow()
    {
        MainWindow main = makeMainWindow();
        main.window->setGeometry(100, 80, 900, 600);
        main.window->show();
        // The frame around a window is known only once the window system has put it on the screen,
        // and the comparison below uses frame rectangles.
        QVERIFY(QTest::qWaitForWindowExposed(main.window.get()));
        TSetupSupporter supporter(main.window.get());
        supporter.BuildWindows();
        THelpForm *help = supporter.HelpForm();
        help->show();
        const QRect mainFrame = main.window->frameGeometry();
        const QRect helpFrame = help->frameGeometry();
        // One pixel of tolerance, because the centre of an even and of an odd width cannot always
        // coincide.
        QVERIFY2(qAbs(helpFrame.center().x() - mainFrame.center().x()) <= 1,
                 qPrintable(QString::number(helpFrame.x())));
        QVERIFY(qAbs(helpFrame.center().y() - mainFrame.center().y()) <= 1);
        // Moved by the user, it stays where it is when shown again.
        help->move(10, 20);
        help->hide();
        help->show();
        QCOMPARE(help->pos(), QPoint(10, 20));
    }

    void startOpensTheFirstHighlight_data()
    {
        QTest::addColumn<int>("how"); // 0: click, 1: Enter, 2: Escape, 3: Enter in the text
        QTest::newRow("click") << 0;
        QTest::newRow("Enter") << 1;
        QTest::newRow("Escape") << 2;
        QTest::newRow("Enter in the text") << 3;
    }

    // Pressing Start hides the help window and then plays a visit to the first highlight of the
    // first board image: enter, click, leave. The client area holds a plain label, a derived image
    // and a second image in that order, so the label must be skipped and the search must stop at
    // the derived one.
    void startOpensTheFirstHighlight()
    {
        QFETCH(int, how);
        MainWindow main = makeMainWindow();
        QWidget *client = talvo::clientArea(main.window.get());
        new QLabel(QStringLiteral("not an image"), client);
        auto *image = new DerivedBoardImage(client);
        auto *first = new RecordingHighlight(image);
        image->setFirst(first);
        auto *other = new TBoardImage(client);
        auto *otherFirst = new RecordingHighlight(other);
        other->setFirst(otherFirst);
        main.window->show();
        TSetupSupporter supporter(main.window.get());
        supporter.BuildWindows();
        THelpForm *help = supporter.HelpForm();
        help->show();
        // Keys and focus need an active window, and the rows that use the keyboard could fail at
        // random without this wait.
        QVERIFY(QTest::qWaitForWindowActive(help));

        switch (how) {
        case 0:
            QTest::mouseClick(help->StartButton, Qt::LeftButton);
            break;
        case 1:
            QTest::keyClick(help->StartButton, Qt::Key_Return);
            break;
        case 2:
            QTest::keyClick(help->StartButton, Qt::Key_Escape);
            break;
        case 3:
            // The focus is moved off the button, so the key arrives at the read-only text and must
            // still work as Start. The keypad's Enter is a different key code from Return, so this
            // row covers that one too.
            help->HelpRich->setFocus();
            QTest::keyClick(help->HelpRich, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        }
        QVERIFY(!help->isVisible());
        QCOMPARE(first->calls, (QStringList{QStringLiteral("enter 0"), QStringLiteral("click"),
                                            QStringLiteral("leave 0")}));
        // The second image has a first highlight as well, and it must stay untouched.
        QVERIFY(otherFirst->calls.isEmpty());
    }

    void startWithoutBoardImageOnlyHides()
    {
        MainWindow main = makeMainWindow();
        // A board image that is not a direct child of the client area does not count.
        auto *holder = new QWidget(talvo::clientArea(main.window.get()));
        auto *nested = new TBoardImage(holder);
        auto *first = new RecordingHighlight(nested);
        nested->setFirst(first);
        TSetupSupporter supporter(main.window.get());
        supporter.BuildWindows();
        supporter.HelpForm()->show();
        // With no image to open, the click still has to hide the window and must not fail on the
        // missing image.
        supporter.HelpForm()->StartButton->click();
        QVERIFY(!supporter.HelpForm()->isVisible());
        QVERIFY(first->calls.isEmpty());
    }

    // Both ways of closing, Escape and the button, only hide the window, so its text is still
    // there at the next show without being set again.
    void supportWindowCloses()
    {
        MainWindow main = makeMainWindow();
        TSetupSupporter supporter(main.window.get());
        supporter.setCompanyName(QStringLiteral("Orvex"));
        supporter.BuildWindows();
        TTechForm *tech = supporter.TechForm();
        tech->show();
        const QString text = tech->TechMemo->toPlainText();
        QTest::keyClick(tech, Qt::Key_Escape);
        QVERIFY(!tech->isVisible());
        tech->show();
        QCOMPARE(tech->TechMemo->toPlainText(), text);
        tech->CloseButton->click();
        QVERIFY(!tech->isVisible());
        QCOMPARE(main.window->findChildren<TTechForm *>().size(), 1); // hidden, never destroyed
    }

    // Three ways to show a window: showInFront directly for help and support, the supporter's own
    // timer tick, and the slot behind the File menu entry for the cards.
    void showingBringsTheMinimizedMainWindowBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("help command") << QStringLiteral("help");
        QTest::newRow("help by itself") << QStringLiteral("help timer");
        QTest::newRow("support command") << QStringLiteral("support");
        QTest::newRow("cards entry") << QStringLiteral("cards");
    }

    // The supporter's windows minimize with the main window; a window shown while it is minimized brings it
    // back first, as it was (here maximized), or the window would stay minimized with it.
    void showingBringsTheMinimizedMainWindowBack()
    {
        QFETCH(QString, window);
        qputenv("ORVWDM_SIM_CARDS", "1");
        MainWindow main = makeMainWindow();
        main.window->setWindowState(Qt::WindowMaximized);
        main.window->show();
        TSetupSupporter supporter(main.window.get());
        supporter.setCardNameA(QStringLiteral("TALVO-24"));
        supporter.OnGetCardString = [](QObject *, std::int32_t) {
            return QStringLiteral("card");
        };
        supporter.BuildWindows();
        const QMap<QString, SetupCtrls::TSupporterForm *> forms{
            {QStringLiteral("help"), supporter.HelpForm()},
            {QStringLiteral("help timer"), supporter.HelpForm()},
            {QStringLiteral("support"), supporter.TechForm()},
            {QStringLiteral("cards"), supporter.PCIForm()}};
        SetupCtrls::TSupporterForm *form = forms.value(window);
        for (SetupCtrls::TSupporterForm *owned : forms)
            QCOMPARE(owned->parentWidget(), main.window.get());
        // Let the help window appear by itself first. If its tick were still to come, that tick
        // could bring the main window back, and the test would pass without the window under test
        // having done anything. The timer row leaves it pending, since there the tick is what is
        // tested.
        if (window != QStringLiteral("help timer"))
            QTRY_VERIFY(supporter.HelpForm()->isVisible());
        form->hide();
        // The minimized flag is added to the maximized one, so the state to return to is kept.
        // Setting the minimized flag alone would lose it, and the comparison at the end would
        // fail.
        main.window->setWindowState(main.window->windowState() | Qt::WindowMinimized);

        // The slot is given a null sender, so it must not depend on one.
        if (window == QStringLiteral("cards"))
            supporter.ShowCardsWindow(nullptr);
        else if (window != QStringLiteral("help timer"))
            form->showInFront();
        QTRY_VERIFY(form->isVisible());
        QCOMPARE(main.window->windowState(), Qt::WindowMaximized);
    }

    // The ticks reach a receiver while it lives and stop reaching it when it dies.
    void timerTicksFollowTheirReceiversLifetime()
    {
        // Used here without a supporter. The number 7 is the timer's id, which the signal passes
        // on to its receivers.
        SetupCtrls::TTimerWindow window;
        QList<int> ticks;
        auto receiver = std::make_unique<QObject>();
        connect(&window, &SetupCtrls::TTimerWindow::timeout, receiver.get(), [&](int id) { ticks << id; });
        QVERIFY(window.SetTimer(7, 1));
        QTRY_VERIFY(!ticks.isEmpty());
        QCOMPARE(ticks.first(), 7);
        // The receiver is the context of the connection, and Qt removes the connection when it is
        // destroyed. The timer is not stopped, so the empty list afterwards is due to the lost
        // connection and not to missing ticks.
        receiver.reset();
        ticks.clear();
        runLoop(30);
        QVERIFY(ticks.isEmpty());
    }

    void timerRefusal()
    {
        MainWindow main = makeMainWindow();
        TSetupSupporter supporter(main.window.get());
        // Zero is what QObject::startTimer returns when it cannot start a timer, so the override
        // makes the system look out of timers.
        testsupport::SeamOverride refuse(SetupCtrls::TTimerWindow::startSystemTimer,
                                         [](QObject *, int) { return 0; });
        try {
            supporter.BuildWindows();
            QFAIL("no error");
        } catch (const SetupCtrls::EOutOfResources &error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Not enough timers available"));
        }
        // Everything is built, but the help window does not show by itself.
        QVERIFY(supporter.HelpForm() && supporter.TechForm() && supporter.HeaderLabel());
        QVERIFY(supporter.HelpPending());
        QVERIFY(!supporter.TimerWindow()->isTimerActive(1));
    }

    // The same refusal as in timerRefusal, but raised inside the idle slot, where there is no
    // caller to catch it. It has to end up as one message box, with a full stop added to the
    // error's text, and the build must not be tried again at the next idle.
    void timerRefusalInTheIdleBuildIsReported()
    {
        MainWindow main = makeMainWindow();
        main.window->show();
        TSetupSupporter supporter(main.window.get());
        testsupport::SeamOverride refuse(SetupCtrls::TTimerWindow::startSystemTimer,
                                         [](QObject *, int) { return 0; });
        connect(talvo::Application::instance(), &talvo::Application::idle, &supporter,
                &TSetupSupporter::ApplicationIdle);
        // The idle slot runs only from a real event loop that goes idle.
        runLoop(200);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QStringLiteral("Not enough timers available."));
        QCOMPARE(m_messages[0].icon, QMessageBox::Critical);
        QVERIFY(supporter.HelpForm());
        QVERIFY(!supporter.HelpForm()->isVisible());
        QVERIFY(!supporter.TimerWindow()->isTimerActive(1));
    }

    // --- Calibration ---------------------------------------------------------------------------------

    void calibrationTickAsksEveryChannelInOrder()
    {
        Fixture f;
        QStringList log;
        f.supporter.setChannels(4);
        f.supporter.setOnBeginCalib([&](QObject *sender) {
            log << QStringLiteral("begin");
            QCOMPARE(sender, &f.supporter);
        });
        f.supporter.OnGetCalibString = [&](QObject *, std::uint8_t channel, bool &allBad) {
            log << QStringLiteral("channel %1").arg(channel);
            // Clearing the flag for each channel keeps the total failure box away, which is why no
            // message is expected at the end.
            allBad = false;
            return QStringLiteral("T%1").arg(channel);
        };
        f.indicator1->show();
        f.indicator2->show();
        f.supporter.TimerTick();
        QCOMPARE(log, (QStringList{QStringLiteral("begin"), QStringLiteral("channel 0"),
                                   QStringLiteral("channel 1"), QStringLiteral("channel 2"),
                                   QStringLiteral("channel 3")}));
        for (QListWidget *display : {f.display1, f.display2}) {
            QCOMPARE(display->count(), 4);
            // A line is "Channel", the number, a tab and the text from the event, and both
            // displays receive the same lines.
            QCOMPARE(display->item(2)->text(), QStringLiteral("Channel 2\tT2"));
            QCOMPARE(display->item(0)->text(), QStringLiteral("Channel 0\tT0"));
        }
        // isHidden looks at the widget's own state. The page is never shown, so isVisible would be
        // false in either case and would prove nothing.
        QVERIFY(f.indicator1->isHidden());
        QVERIFY(f.indicator2->isHidden());
        QVERIFY(m_messages.isEmpty());
    }

    // One flag goes through the whole tick: it starts as true, is handed to the channels in turn
    // by reference, and its value after the last one decides about the box. In the last row
    // channel 0 clears it, channel 1 sees and leaves false, and channel 2 sets it again, so the
    // box appears.
    void allBadFlagIsSharedByTheChannels_data()
    {
        QTest::addColumn<QList<int>>("writes"); // per channel: -1 leave, 0 clear, 1 set
        QTest::addColumn<QList<bool>>("seen");
        QTest::addColumn<bool>("asks");
        QTest::newRow("never cleared") << QList<int>{-1, -1, -1} << QList<bool>{true, true, true} << true;
        QTest::newRow("cleared by the second")
            << QList<int>{-1, 0, -1} << QList<bool>{true, true, false} << false;
        QTest::newRow("set again by the last")
            << QList<int>{0, -1, 1} << QList<bool>{true, false, false} << true;
    }

    void allBadFlagIsSharedByTheChannels()
    {
        QFETCH(QList<int>, writes);
        QFETCH(QList<bool>, seen);
        QFETCH(bool, asks);
        Fixture f;
        f.supporter.setChannels(3);
        QList<bool> saw;
        f.supporter.OnGetCalibString = [&](QObject *, std::uint8_t channel, bool &allBad) {
            saw << allBad;
            if (writes[channel] >= 0)
                allBad = writes[channel] == 1;
            return QString();
        };
        f.supporter.StartCalibration(&f.supporter);
        // Needed only in the rows that ask. In the others it stays in the queue until init clears
        // it.
        m_answers << QMessageBox::Cancel;
        f.supporter.TimerTick();
        QCOMPARE(saw, seen);
        QCOMPARE(m_messages.size(), asks ? 1 : 0);
        QCOMPARE(f.supporter.Calibrating(), !asks);
    }

    // The event leaves the flag as it is, so both ticks count as total failures. The first is
    // answered with Retry and the second with Cancel, which shows the two ways out of the box.
    void totalFailureRetryResumesTheTicks()
    {
        Fixture f;
        f.supporter.setChannels(2);
        int calls = 0;
        f.supporter.OnGetCalibString = [&](QObject *, std::uint8_t, bool &) {
            ++calls;
            return QStringLiteral("bad");
        };
        f.supporter.StartCalibration(&f.supporter);
        // Both start as true, so the checks below fail if the hook is not called at all.
        bool calibratingWhileAsking = true;
        bool timerWhileAsking = true;
        // Runs inside the replaced message box, at the moment a real one would be open. The run
        // and its timer must be off by then, or further ticks would arrive while the user is still
        // deciding and open more boxes.
        m_duringMessage = [&](const talvo::MessageRequest &) {
            calibratingWhileAsking = f.supporter.Calibrating();
            timerWhileAsking = f.supporter.TimerWindow()->isTimerActive(1);
        };
        m_answers << QMessageBox::Retry;
        f.supporter.TimerTick();

        QCOMPARE(m_messages.size(), 1);
        const talvo::MessageRequest &box = m_messages[0];
        QCOMPARE(box.title, QStringLiteral("Total A/D failure"));
        QCOMPARE(box.text, QStringLiteral("Total A/D failure. The card may not be installed, or it may be "
                                          "installed at a different base address."));
        QCOMPARE(box.buttons, QMessageBox::Retry | QMessageBox::Cancel);
        QCOMPARE(box.defaultButton, QMessageBox::Cancel);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QVERIFY(box.stayOnTop);
        QVERIFY(!calibratingWhileAsking);
        QVERIFY(!timerWhileAsking);
        // Retry: the run goes on, the buttons keep their stop caption.
        QVERIFY(f.supporter.Calibrating());
        QVERIFY(f.supporter.TimerWindow()->isTimerActive(1));
        QCOMPARE(f.button1->text(), QStringLiteral("Stop"));

        // The ticks come again by themselves; answer Cancel this time.
        m_answers << QMessageBox::Cancel;
        QTRY_COMPARE(m_messages.size(), 2);
        // Two channels in each of two ticks; a higher number would mean that ticks went on after
        // Cancel.
        QCOMPARE(calls, 4);
        QVERIFY(!f.supporter.Calibrating());
        QVERIFY(!f.supporter.TimerWindow()->isTimerActive(1));
        QCOMPARE(f.button1->text(), QStringLiteral("Start"));
    }

    void stoppingResetsTheButtons_data()
    {
        QTest::addColumn<bool>("changeButtons");
        QTest::newRow("ChangeButtons on") << true;
        QTest::newRow("ChangeButtons off") << false;
    }

    // With ChangeButtons on, the captions and the effect of a click follow the run: Stop while it
    // is on, Start after it. With it off the supporter leaves the buttons alone, so the own
    // caption stays, the second button stays without text, and no click reaches the events.
    void stoppingResetsTheButtons()
    {
        QFETCH(bool, changeButtons);
        Fixture f;
        f.supporter.setChangeButtons(changeButtons);
        QStringList clicks;
        f.supporter.OnStartButtonClick = [&](QObject *sender) {
            clicks << QStringLiteral("start ") + sender->objectName();
        };
        f.supporter.OnStopButtonClick = [&](QObject *sender) {
            clicks << QStringLiteral("stop ") + sender->objectName();
        };
        f.button1->setText(QStringLiteral("Mine"));
        f.supporter.StartCalibration(nullptr);
        QVERIFY(f.supporter.Calibrating());
        QCOMPARE(f.button1->text(), changeButtons ? QStringLiteral("Stop") : QStringLiteral("Mine"));
        // The stop event here only writes to the log, so the run is still on after this click and
        // is ended by the call that follows. The null argument shows that no sender is needed.
        f.button2->click();
        f.supporter.StopCalibration(nullptr);
        QVERIFY(!f.supporter.Calibrating());
        QVERIFY(!f.supporter.TimerWindow()->isTimerActive(1));
        QCOMPARE(f.button1->text(), changeButtons ? QStringLiteral("Start") : QStringLiteral("Mine"));
        QCOMPARE(f.button2->text(), changeButtons ? QStringLiteral("Start") : QString());
        f.button2->click();
        if (changeButtons)
            QCOMPARE(clicks, (QStringList{QStringLiteral("stop b2"), QStringLiteral("start b2")}));
        else
            QVERIFY(clicks.isEmpty());
    }

    // Without the event for channel texts a tick still reports its beginning, then warns, ends the
    // run and resets the captions. It returns at that point, so the indicators keep their state.
    void missingChannelTextEvent()
    {
        Fixture f;
        QStringList log;
        f.supporter.setOnBeginCalib([&](QObject *) { log << QStringLiteral("begin"); });
        f.supporter.StartCalibration(nullptr);
        f.indicator1->show();
        f.supporter.TimerTick();
        QCOMPARE(log, QStringList{QStringLiteral("begin")});
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("OnGetCalibString Not Assigned"));
        QCOMPARE(m_messages[0].text,
                 QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned."));
        QCOMPARE(m_messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(m_messages[0].icon, QMessageBox::Warning);
        QVERIFY(m_messages[0].stayOnTop);
        QVERIFY(!f.supporter.Calibrating());
        QCOMPARE(f.button1->text(), QStringLiteral("Start"));
        QVERIFY(!f.indicator1->isHidden()); // the tick ended before the indicators
    }

    // The channels come from the channel count and not from the entries: with two channels and no
    // entry at all, both are asked and a total failure is still reported.
    void noChannelEntries()
    {
        MainWindow main = makeMainWindow();
        TSetupSupporter supporter(main.window.get());
        supporter.setChannels(2);
        int begins = 0;
        QList<int> channels;
        supporter.setOnBeginCalib([&](QObject *) { ++begins; });
        supporter.OnGetCalibString = [&](QObject *, std::uint8_t channel, bool &) {
            channels << channel;
            return QStringLiteral("x");
        };
        supporter.StartCalibration(nullptr);
        m_answers << QMessageBox::Cancel;
        supporter.TimerTick();
        QCOMPARE(begins, 1);
        QCOMPARE(channels, (QList<int>{0, 1}));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(!supporter.Calibrating());
    }

    // AddChannelEntry receives the addresses of the fixture's pointer variables and not the
    // controls themselves, so a changed variable takes effect at the next use.
    void entriesReachTheControlsStoredAtTheTimeOfUse()
    {
        Fixture f;
        QListWidget replacement;
        f.supporter.setChannels(1);
        f.supporter.OnGetCalibString = [&](QObject *, std::uint8_t, bool &allBad) {
            allBad = false;
            return QStringLiteral("ok");
        };
        f.display1 = &replacement;
        f.supporter.SetChannelText(5, QStringLiteral("late"));
        QCOMPARE(replacement.count(), 6); // the missing lines are added
        QCOMPARE(replacement.item(5)->text(), QStringLiteral("Channel 5\tlate"));
        QVERIFY(replacement.item(4)->text().isEmpty());
        f.indicatorHolder = nullptr; // a control that is gone is passed over
        f.supporter.TimerTick();
        QCOMPARE(replacement.item(0)->text(), QStringLiteral("Channel 0\tok"));
    }

    // The first tick is cut short by the exception before a channel is asked. The timer must
    // survive it, so a second tick comes by itself, runs through and adds no further message.
    void errorInATickIsReportedAndTheRunGoesOn()
    {
        Fixture f;
        f.supporter.setChannels(1);
        int ticks = 0;
        f.supporter.setOnBeginCalib([&](QObject *) {
            if (++ticks == 1)
                throw std::runtime_error("Sensor unplugged");
        });
        f.supporter.OnGetCalibString = [&](QObject *, std::uint8_t, bool &allBad) {
            allBad = false;
            return QString();
        };
        f.supporter.StartCalibration(nullptr);
        QTRY_VERIFY(ticks >= 2);
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].text, QStringLiteral("Sensor unplugged."));
        QCOMPARE(m_messages[0].icon, QMessageBox::Critical);
        QVERIFY(f.supporter.Calibrating());
        f.supporter.StopCalibration(nullptr);
    }

    // Setting the event stops the timer and starts it again while a run is on. The refused restart
    // shows both halves: the error comes through to the caller and the timer is no longer active.
    void settingOnBeginCalibRestartsTheTimer()
    {
        Fixture f;
        f.supporter.SetCalibrating(true);
        {
            testsupport::SeamOverride refuse(SetupCtrls::TTimerWindow::startSystemTimer,
                                             [](QObject *, int) { return 0; });
            QVERIFY_THROWS_EXCEPTION(SetupCtrls::EOutOfResources,
                                     f.supporter.setOnBeginCalib([](QObject *) {}));
            QVERIFY(!f.supporter.TimerWindow()->isTimerActive(1));
        }
        // The override ended with the block above, so system timers can be started again. Clearing
        // the event restarts the timer just as setting one does.
        f.supporter.setOnBeginCalib(nullptr);
        QVERIFY(f.supporter.TimerWindow()->isTimerActive(1));
    }

    // The help window and the calibration share timer 1. While the help window is pending, a tick
    // shows it and does nothing else, so the begin event is first called on the second tick.
    void helpPendingTickComesFirst()
    {
        MainWindow main = makeMainWindow();
        TSetupSupporter supporter(main.window.get());
        int begins = 0;
        supporter.setOnBeginCalib([&](QObject *) { ++begins; });
        supporter.OnGetCalibString = [](QObject *, std::uint8_t, bool &allBad) {
            allBad = false;
            return QString();
        };
        supporter.BuildWindows();
        supporter.SetCalibrating(true);
        supporter.TimerTick();
        QVERIFY(supporter.HelpForm()->isVisible());
        QCOMPARE(begins, 0);
        QVERIFY(supporter.TimerWindow()->isTimerActive(1)); // the calibration keeps it running
        supporter.TimerTick();
        QCOMPARE(begins, 1);
        supporter.StopCalibration(nullptr);
    }

private:
    // A supporter with two channel entries, held through variables the test can change.
    struct Fixture {
        // The order of the members matters. The supporter is built from the main window above it,
        // and the controls from the page. On destruction the page and its controls go first, then
        // the supporter, then the main window.
        MainWindow main = makeMainWindow();
        TSetupSupporter supporter{main.window.get()};
        QWidget page;
        QListWidget *display1 = new QListWidget(&page);
        QListWidget *display2 = new QListWidget(&page);
        QPushButton *button1 = new QPushButton(&page);
        QPushButton *button2 = new QPushButton(&page);
        QWidget *indicator1 = new QWidget(&page);
        // A QPointer where the others are plain pointers, so an entry is shown to accept both
        // kinds.
        QPointer<QWidget> indicator2 = new QWidget(&page);
        // A variable of its own for the first entry, so a test can set it to null while indicator1
        // still points to the widget, which the second entry also uses.
        QWidget *indicatorHolder = indicator1;
        Fixture()
        {
            button1->setObjectName(QStringLiteral("b1"));
            button2->setObjectName(QStringLiteral("b2"));
            // The entries keep pointing into this object, so a Fixture has to stay where it was
            // created. The second entry has two indicators, one of them shared with the first.
            supporter.AddChannelEntry(&display1, &button1, &indicatorHolder);
            supporter.AddChannelEntry(&display2, &button2, &indicator2, &indicator1);
        }
    };

    QList<talvo::MessageRequest> m_messages;
    QList<QMessageBox::StandardButton> m_answers;
    std::function<void(const talvo::MessageRequest &)> m_duringMessage;
    // Stands in for the message box for the whole life of the test object. It records the request
    // first, then calls the hook, and only then takes the answer, so a hook can already see the
    // request in m_messages. With no answer queued it returns OK, and a box nobody expected does
    // not block the run.
    testsupport::SeamOverride<QMessageBox::StandardButton(const talvo::MessageRequest &)> m_box{
        talvo::showMessage, [this](const talvo::MessageRequest &request) {
            m_messages << request;
            if (m_duringMessage)
                m_duringMessage(request);
            return m_answers.isEmpty() ? QMessageBox::Ok : m_answers.takeFirst();
        }};
    // At this size the help window keeps its design size, which windowGeometry depends on.
    testsupport::SeamOverride<QSize()> m_screen{talvo::screenSize, [] {
                                                    return QSize(800, 600);
                                                }};
};

// The application object must be a talvo::Application, since the idle signal the tests connect to
// comes from it, and it must exist before a widget is made. The test object is created after it
// and so destroyed before it, together with the overrides it holds.
int main(int argc, char **argv)
{
    talvo::Application app(argc, argv);
    TestSetupSupporter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_setupsupporter.moc"
