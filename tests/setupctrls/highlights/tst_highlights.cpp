/*
 * Exercises board highlights from end to end: the coloured rings painted over a board picture, the
 * popup a highlight opens, the menu entry that opens and closes it, and the walk from one popup to
 * the next. Tests that need widgets build a Page, add highlights and panels, call show(), and only
 * then send mouse, click or menu actions and read back the state of highlights, popups and
 * entries. A page registers its window as the main form for as long as it lives. The cursor is
 * shared by the whole run and is parked before each test, because leaving is judged by the
 * cursor's place.
 */
#include "boardhighlight.h"
#include "boardimage.h"
#include "designmodescope.h"
#include "guidedwalk.h"
#include "mainform.h"
#include "makehighlight.h"
#include "menuentries.h"
#include "messagebox.h"
#include "picture.h"
#include "popupform.h"
#include "radiopanel.h"
#include "ringblend.h"
#include "seamoverride.h"
#include "tag.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>

#include <utility>

using SetupCtrls::THighlightType;
using enum SetupCtrls::THighlightType;

namespace {

// A small board page: a main window with "&File" and "&Help", a board image with a picture, highlights on
// it and radio panels on the window.
class Page {
public:
    // The window comes first, then its client area, then the image placed in it, since each needs
    // the one before. Passing false leaves the menu bar on the window but does not give it to the
    // image, which is the case without menu entries. Nothing is shown yet, so a test can add
    // highlights and panels before show().
    explicit Page(bool withMenu = true)
    {
        window.setObjectName(QStringLiteral("MainForm"));
        window.move(10, 10);
        // Tests often place a panel at x = 450, beyond this width, so that the popup that takes
        // the panel's place stands beside the window and not over it.
        window.resize(420, 330);
        talvo::setMainForm(&window);
        menu = window.menuBar();
        menu->setObjectName(QStringLiteral("MainMenu1"));
        menu->addMenu(QStringLiteral("&File"))->setObjectName(QStringLiteral("File1"));
        menu->addMenu(QStringLiteral("&Help"))->setObjectName(QStringLiteral("Help1"));
        client = talvo::clientArea(&window);
        image = new TBoardImage(client);
        image->setObjectName(QStringLiteral("BoardImage1"));
        image->setAutoSize(false);
        image->setCenterOnForm(false);
        // The size equals that of the photo below, so a highlight's geometry in the image is also
        // its rectangle in the photo. The ring tests rely on this when they crop the photo with
        // h->geometry().
        image->setGeometry(40, 30, 300, 200);
        image->setStretch(true);
        QImage photo(300, 200, QImage::Format_RGB32);
        // Red follows x and green follows y, so a crop taken from the wrong place has different
        // pixels: (50, 40) holds red 50, green 40, blue 90. Red starts again at 0 from x = 256; y
        // stays below 200 and needs no wrap.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                photo.setPixel(x, y, qRgb(x % 256, y, 90));
        TPicture picture;
        picture.setImage(photo);
        image->setPicture(picture);
        if (withMenu)
            image->setMenu(menu);
    }

    // The body runs before the members are destroyed, so the main form is withdrawn while the
    // window still exists and the registration does not outlive it.
    ~Page() { talvo::setMainForm(nullptr); }

    // The order of these calls becomes the order of the image's children, which the tests for menu
    // order, walking and bringing to the front count on.
    TBoardHighlight *highlight(const QString &name, const QRect &place, THighlightType type,
                               const QString &title, TRadioPanel *panel = nullptr)
    {
        return testsupport::makeHighlight(image, name, place, type, title, panel);
    }

    // Two linked highlights, "USB" and then "MiniUSB", titled "&USB Connector" in "&Options".
    std::pair<TBoardHighlight *, TBoardHighlight *> linkedPair()
    {
        const QString title = QStringLiteral("&USB Connector");
        // A braced list is evaluated from left to right, so "USB" is created first. Tests depend
        // on it: the first of the pair owns the shared menu entry, whichever of the two builds the
        // popup.
        return {highlight(QStringLiteral("USB"), QRect(10, 10, 40, 30), htOptions, title),
                highlight(QStringLiteral("MiniUSB"), QRect(60, 10, 40, 30), htOptions, title)};
    }

    // The panel is a child of the client area and not of the image, so its place is in client
    // coordinates. With an empty line the panel's Lines are left untouched.
    TRadioPanel *panel(const QString &name, const QRect &place, const QString &line = QString())
    {
        auto *p = new TRadioPanel(client);
        p->setObjectName(name);
        p->setGeometry(place);
        if (!line.isEmpty())
            p->setLines({line});
        return p;
    }

    // Shows the page and waits for every highlight's first paint.
    bool show()
    {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        // An exposed window does not prove that its children have painted, so each highlight is
        // polled for its own first paint. The list is taken here, which means that highlights
        // added after show() are not waited for. A timeout gives false, and the tests stop there
        // through QVERIFY.
        const QList<TBoardHighlight *> all = image->findChildren<TBoardHighlight *>();
        for (TBoardHighlight *h : all) {
            if (!QTest::qWaitFor([h] { return h->FirstPaintDone(); }))
                return false;
        }
        return true;
    }

    // Compares the caption with its '&' marks, as in "&Options". Null means that the bar has no
    // such item; texts() takes that null and gives an empty list.
    QMenu *category(const QString &caption) const
    {
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            if (item->text() == caption)
                return item->menu();
        }
        return nullptr;
    }

    // The lookup is made afresh on each call, so a test can ask after show() without having kept a
    // pointer. Caption and title are both given with their '&' marks.
    QAction *entry(const QString &caption, const QString &title) const
    {
        return SetupCtrls::findMenuEntry(menu, caption, title).entry;
    }

    QStringList topLevelCaptions() const
    {
        QStringList captions;
        const QList<QAction *> items = menu->actions();
        for (const QAction *item : items)
            captions << item->text();
        return captions;
    }

    // Held by value, so it goes with the page. The menu bar belongs to it and the image to the
    // client area, and the page itself deletes none of the three objects pointed to below.
    QMainWindow window;
    QMenuBar *menu = nullptr;
    QWidget *client = nullptr;
    TBoardImage *image = nullptr;
};

// Null gives an empty list, so a missing category shows up as a failed comparison instead of a
// crash. The texts keep their '&' marks.
QStringList texts(const QMenu *menu)
{
    QStringList result;
    if (menu) {
        const QList<QAction *> actions = menu->actions();
        for (const QAction *a : actions)
            result << a->text();
    }
    return result;
}

// A point on the screen that no visible window covers.
QPoint nowhere()
{
    // The points lie two pixels in from the edge: on an 800 x 600 screen the first is (798, 598),
    // inside the range that ends at (799, 599). Only the screen's size is used, so this counts on
    // a primary screen that starts at (0, 0).
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QList<QPoint> candidates = {{screen.width() - 2, screen.height() - 2},
                                      {screen.width() - 2, 2},
                                      {2, screen.height() - 2},
                                      {screen.width() / 2, screen.height() - 2}};
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QPoint &p : candidates) {
        bool covered = false;
        // Hidden windows do not count, since a closed popup stays among the top level widgets. The
        // frame does count, so a point on a title bar is taken as covered.
        for (const QWidget *w : windows)
            covered = covered || (w->isVisible() && w->frameGeometry().contains(p));
        if (!covered)
            return p;
    }
    // With every candidate covered the first is returned all the same, so callers get a point on
    // the screen, though one that a window then covers.
    return candidates.first();
}

// Pumping the events here lets any enter or leave caused by the move arrive now, and not in the
// middle of the test that follows.
void parkCursor()
{
    QCursor::setPos(nowhere());
    QCoreApplication::processEvents();
}

// Hidden popups are found too. A size of 1 therefore proves that no second popup was built, not
// that the one popup can be seen. The caption is the window title, which has no '&' marks.
QList<TPopupForm *> popupsCaptioned(const QString &caption)
{
    QList<TPopupForm *> found;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (auto *popup = qobject_cast<TPopupForm *>(w); popup && popup->windowTitle() == caption)
            found << popup;
    }
    return found;
}

// The alpha byte is dropped because a grabbed widget and a stored ring image may carry it
// differently: 0xFF102030 and 0x00102030 both become 0x00102030, and only the colours are
// compared.
QRgb rgbAt(const QImage &image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFFu;
}

} // namespace

// Declares the struct to Qt's meta type system, which carries it as a column from
// popupPlace_data() to the QFETCH in popupPlace().
Q_DECLARE_METATYPE(SetupCtrls::PopupPlacement)

// A highlight of a class derived from the board highlight: never linked.
class DerivedHighlight : public TBoardHighlight {
    Q_OBJECT

public:
    using TBoardHighlight::TBoardHighlight;
};

// Qt Test runs each private slot as a test, apart from initTestCase(), init() and the slots ending
// in _data. Those fill a table, and the test of the same name runs once for each row. A failed
// QVERIFY or QCOMPARE returns from the function it stands in, so the steps after it are skipped,
// while a Page on the stack is still destroyed.
class TestHighlights : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The offscreen platform cannot stack windows or pass size hints; it says so on every popup.
        static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
        // Installing nullptr above handed back the handler in force; this second call puts the
        // filter in its place. The lambda must stay without captures to convert to the plain
        // function pointer that Qt takes, and it can use previous only because that variable is
        // static.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            if (message.startsWith(QLatin1String("This plugin does not support")))
                return;
            // Other messages go on to the handler found at the start, so unexpected warnings are
            // still reported.
            previous(type, context, message);
        });
    }

    // Without this, a cursor left on the spot of an earlier popup could enter a new widget by
    // itself, or make MouseLeave() find the pointer inside the popup and pin it instead of closing
    // it.
    void init() { parkCursor(); }

    // One title has two derived forms: the popup's caption, which only loses its '&' marks, and
    // the base for a component name, which also loses whatever an identifier cannot hold.
    void titleForms_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("nameBase");
        QTest::newRow("board settings") << "&TTL/LVTTL Configuration"
                                        << "TTL/LVTTL Configuration"
                                        << "TTLLVTTLConfiguration";
        QTest::newRow("connector") << "&Digital I/O Connector"
                                   << "Digital I/O Connector"
                                   << "DigitalIOConnector";
        QTest::newRow("no marks") << "LED Light"
                                  << "LED Light"
                                  << "LEDLight";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        // A doubled '&' is not read as a literal ampersand. All five marks go, and the spaces on
        // both sides of the middle pair stay, which gives the caption its double space.
        QTest::newRow("doubled marks") << "&&Save && E&xit"
                                       << "Save  Exit"
                                       << "SaveExit";
        // A name cannot begin with a digit, so "3" and "-" are dropped until "P" starts it. The
        // underscore and the final 2 come later and are kept, giving "Pin_Jumper2".
        QTest::newRow("leading digits") << "3-Pin _Jumper 2"
                                        << "3-Pin _Jumper 2"
                                        << "Pin_Jumper2";
        // An underscore is a valid start, so the 9 that follows it is no longer a leading digit
        // and stays.
        QTest::newRow("underscore first") << "_9 lives"
                                          << "_9 lives"
                                          << "_9lives";
        // No letter or underscore ever starts the name, so the digits all count as leading and the
        // base is empty. The empty stem row of componentNameRule_data() covers what numbering
        // makes of that.
        QTest::newRow("no letter at all") << "12 & 34"
                                          << "12  34"
                                          << "";
        // Only ASCII letters pass into the name: "Ü" and "ï" fall out, and "n", "code" and "2"
        // join up to "ncode2". The caption keeps them.
        QTest::newRow("non-ASCII letters")
            << QString::fromUtf8("Ünïcode 2") << QString::fromUtf8("Ünïcode 2") << "ncode2";
    }

    void titleForms()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        QFETCH(QString, nameBase);
        QCOMPARE(SetupCtrls::popupCaptionFor(title), caption);
        QCOMPARE(SetupCtrls::entryNameBaseFor(title), nameBase);
        // A highlight with no parent and no page has to give the same answers, so both forms
        // depend on the title alone and can be read before anything is shown.
        TBoardHighlight highlight;
        highlight.setTitle(title);
        QCOMPARE(highlight.PopupCaption(), caption);
        QCOMPARE(highlight.EntryNameBase(), nameBase);
    }

    void componentNameRule_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << "Settings" << QStringList{} << "Settings1";
        // Names are compared without regard to case, so "settings1" takes the number 1 away from
        // "Settings".
        QTest::newRow("taken without regard to case")
            << "Settings" << QStringList{"settings1"} << "Settings2";
        // Gaps are filled: 1 and 3 are taken, one of them in another case, so the answer is 2 and
        // not 4.
        QTest::newRow("smallest free number")
            << "Options" << QStringList{"Options1", "OPTIONS3"} << "Options2";
        // Whole names are compared, not beginnings: "LEDLight12" starts with "LEDLight1" but does
        // not occupy it.
        QTest::newRow("other stems do not count")
            << "LEDLight" << QStringList{"LEDLight12", "Light1"} << "LEDLight1";
        // With no stem the name is the bare number, and since "1" is taken the result is "2".
        QTest::newRow("empty stem") << "" << QStringList{"1"} << "2";
    }

    void componentNameRule()
    {
        QFETCH(QString, stem);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        QCOMPARE(SetupCtrls::freeComponentName(stem, taken), expected);
    }

    // What a page gets from a highlight it only names, places and titles: a 65 x 65 yellow circle of the
    // Settings type, in the Settings menu, that opens a popup tagged with that type's ordinal, 1.
    void aNewHighlightIsASettingsCircle()
    {
        Page page;
        // Created directly and not through page.highlight(), so that the size and the type are the
        // constructor's own defaults.
        auto *h = new TBoardHighlight(page.image);
        QCOMPARE(h->size(), QSize(65, 65));
        h->setObjectName(QStringLiteral("H"));
        h->move(20, 20);
        h->setTitle(QStringLiteral("&Jumper"));
        QVERIFY(page.show());
        // The expected rings are built here from the plain photo, cropped at (20, 20) with 65 x 65
        // pixels, and do not use anything the highlight has computed.
        const QImage beneath = page.image->Picture()->image().copy(h->geometry());
        const SetupCtrls::RingImages yellow =
            SetupCtrls::buildRingImages(beneath, QColor(255, 255, 0), 0.5f, 0.75f, 1.0f);
        QCOMPARE(h->RestImage(), yellow.rest);
        QCOMPARE(h->LitImage(), yellow.lit);
        QCOMPARE(h->BrightImage(), yellow.bright);
        QCOMPARE(texts(page.category(QStringLiteral("&Settings"))), QStringList{"&Jumper"});
        h->MouseEnter(false);
        QVERIFY(h->Popup());
        QCOMPARE(talvo::tag(h->Popup()), 1);
    }

    // Each type's ring colour and strengths, seen in the images a highlight of that type builds from the
    // photograph beneath it.
    void ringsInTheColoursOfTheirType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<float>("rest");
        QTest::addColumn<float>("lit");
        QTest::addColumn<float>("bright");
        // Options highlights are fainter than the others, 0.25 at rest and 0.5 when lit against
        // 0.5 and 0.75. All three types reach full strength in the bright image.
        QTest::newRow("options: blue") << int(htOptions) << QColor(0, 0, 255) << 0.25f << 0.5f << 1.0f;
        QTest::newRow("settings: yellow") << int(htSettings) << QColor(255, 255, 0) << 0.5f << 0.75f << 1.0f;
        QTest::newRow("calibration: red") << int(htCalibration) << QColor(255, 0, 0) << 0.5f << 0.75f << 1.0f;
    }

    void ringsInTheColoursOfTheirType()
    {
        QFETCH(int, type);
        QFETCH(QColor, color);
        QFETCH(float, rest);
        QFETCH(float, lit);
        QFETCH(float, bright);
        Page page;
        auto *h = page.highlight(QStringLiteral("A"), QRect(20, 20, 60, 40), THighlightType(type),
                                 QStringLiteral("A"));
        // Set from another type, so that the setter, not the constructor, gives the look.
        h->setHighlightType(THighlightType((type + 1) % 3));
        // The detour through (type + 1) % 3 never lands on the type itself: 0 goes through 1, and
        // 1 goes through 2. A setter that ignores an unchanged value therefore still has real work
        // to do in this call.
        h->setHighlightType(THighlightType(type));
        QVERIFY(page.show());
        const QImage beneath = page.image->Picture()->image().copy(h->geometry());
        const SetupCtrls::RingImages expected =
            SetupCtrls::buildRingImages(beneath, color, rest, lit, bright);
        QCOMPARE(h->RestImage(), expected.rest);
        QCOMPARE(h->LitImage(), expected.lit);
        QCOMPARE(h->BrightImage(), expected.bright);
    }

    // The rings are built from the photograph beneath, not from an overlapping highlight; each paint
    // copies the image that Lit and PopupActive select.
    void ringImagesAndPainting()
    {
        Page page;
        auto *a = page.highlight(QStringLiteral("A"), QRect(20, 20, 60, 40), htSettings, QStringLiteral("A"));
        // The two overlap on purpose. The first covers x 20 to 79 and y 20 to 59, this one x 50 to
        // 109 and y 30 to 69, so a ring built from the painted screen would differ from the photo
        // within x 50 to 79 and y 30 to 59.
        auto *b = page.highlight(QStringLiteral("B"), QRect(50, 30, 60, 40), htOptions, QStringLiteral("B"));
        QVERIFY(page.show());

        const QImage photo = page.image->Picture()->image();
        for (TBoardHighlight *h : {a, b}) {
            const SetupCtrls::RingImages fromPhoto =
                SetupCtrls::buildRingImages(photo.copy(h->geometry()), h->TintColor(), h->RestWeight(),
                                            h->LitWeight(), h->BrightWeight());
            QCOMPARE(h->RestImage(), fromPhoto.rest);
            QCOMPARE(h->LitImage(), fromPhoto.lit);
            QCOMPARE(h->BrightImage(), fromPhoto.bright);
        }
        // The centre of the rest image: the photograph with a faint wash of 0.16 * 0.5 of yellow.
        const QRgb beneath = photo.pixel(20 + 30, 20 + 20);
        // (30, 20) is the middle of the 60 x 40 image and lies over photo pixel (50, 40), which is
        // red 50, green 40, blue 90. Yellow has full red and no blue, so even a faint wash moves
        // both: a linear blend at 0.08 takes blue to about 83 and red to about 66.
        const QRgb centre = a->RestImage().pixel(30, 20);
        QVERIFY(qBlue(centre) < qBlue(beneath));
        QVERIFY(qRed(centre) > qRed(beneath));

        // Pixel (3, 20) is at half the height, close to the left edge. The last check of this test
        // shows that lit and bright differ at this point, without which the comparisons between
        // them would prove nothing.
        QCOMPARE(rgbAt(a->grab().toImage(), 3, 20), rgbAt(a->RestImage(), 3, 20));
        a->MouseEnter(false);
        QTRY_COMPARE(rgbAt(a->grab().toImage(), 3, 20), rgbAt(a->LitImage(), 3, 20));
        a->Pin();
        // Activation may reach the popup through the event loop only after Pin() has returned, so
        // it is polled, and so is the repaint that follows from it.
        QTRY_VERIFY(a->PopupActive());
        QTRY_COMPARE(rgbAt(a->grab().toImage(), 3, 20), rgbAt(a->BrightImage(), 3, 20));
        QVERIFY(rgbAt(a->BrightImage(), 3, 20) != rgbAt(a->LitImage(), 3, 20));
    }

    void linkedPairLightsTogether()
    {
        Page page;
        auto *usb = page.highlight(QStringLiteral("USBHighlight"), QRect(100, 150, 75, 40), htOptions,
                                   QStringLiteral("&USB Connector"));
        // Created between the two members of the pair, so linking cannot depend on being
        // neighbours. It shares their type, and only its title keeps it apart.
        auto *other = page.highlight(QStringLiteral("LedHighlight"), QRect(200, 150, 40, 30), htOptions,
                                     QStringLiteral("LED Light"));
        auto *mini = page.highlight(QStringLiteral("MiniUSBHighlight"), QRect(100, 110, 70, 34), htOptions,
                                    QStringLiteral("&USB Connector"));
        // Type and title match the pair exactly, which leaves the class as the only reason for
        // this highlight to stay out of the group and dark.
        auto *derived = new DerivedHighlight(page.image);
        derived->setHighlightType(htOptions);
        derived->setTitle(QStringLiteral("&USB Connector"));
        derived->setCreatePopup(false);
        QVERIFY(page.show());
        // The list includes the highlight that is asked and follows the order of creation, not of
        // place: mini lies above usb on the board but comes second.
        QCOMPARE(usb->linkedHighlights(), (QList<TBoardHighlight *>{usb, mini}));

        mini->MouseEnter(false);
        QVERIFY(usb->Lit());
        QVERIFY(mini->Lit());
        QVERIFY(!other->Lit());
        QVERIFY(!derived->Lit());
        QCOMPARE(popupsCaptioned(QStringLiteral("USB Connector")).size(), 1);
        // The member that was entered builds the popup and holds it. The other member only lights
        // up, so code that needs the group's popup has to look through the whole group.
        QVERIFY(mini->Popup());
        QVERIFY(!usb->Popup());
        QVERIFY(mini->Popup()->isVisible());

        // Leaving with the cursor away from the popup closes it and unlights the pair.
        mini->MouseLeave(false);
        // The popup is hidden, not deleted, and mini keeps its pointer. That is what allows the
        // next entry, through the other member, to show the same window again.
        QVERIFY(mini->Popup()->isHidden());
        QVERIFY(!usb->Lit());
        QVERIFY(!mini->Lit());

        // Entering the other member shows the same popup; clicking it pins it.
        usb->MouseEnter(false);
        QVERIFY(mini->Popup()->isVisible());
        QCOMPARE(popupsCaptioned(QStringLiteral("USB Connector")).size(), 1);
        usb->Click();
        // The click went to usb, but the pin is recorded on mini, because it belongs to the member
        // that holds the popup.
        QVERIFY(mini->Pinned());
        QVERIFY(page.entry(QStringLiteral("&Options"), QStringLiteral("&USB Connector"))->isChecked());
        usb->MouseLeave(false);
        QVERIFY(mini->Popup()->isVisible());
        QVERIFY(usb->Lit());

        // Entering a lit highlight does nothing: the popup is neither shown again nor moved.
        mini->Popup()->move(mini->Popup()->pos() + QPoint(7, 5));
        const QPoint moved = mini->Popup()->pos();
        // hide() goes round the popup's close path, so the pair stays lit beside a hidden popup.
        // The offset applied before would also reveal a mere repositioning.
        mini->Popup()->hide();
        usb->MouseEnter(false);
        QVERIFY(mini->Popup()->isHidden());
        QCOMPARE(mini->Popup()->pos(), moved);
    }

    void captionAndTagBlockAPopup()
    {
        Page page;
        auto *first = page.highlight(QStringLiteral("First"), QRect(10, 10, 40, 30), htOptions,
                                     QStringLiteral("&USB Connector"));
        auto *second = page.highlight(QStringLiteral("Second"), QRect(60, 10, 40, 30), htOptions,
                                      QStringLiteral("USB &Connector"));
        auto *relay = page.highlight(QStringLiteral("Relay"), QRect(110, 10, 40, 30), htOptions,
                                     QStringLiteral("Relay Connector"));
        // Same title as relay but another type. Both would get the caption "Relay Connector", and
        // only the tag, 1 here against 0 for relay, tells their popups apart.
        auto *settings = page.highlight(QStringLiteral("Settings"), QRect(160, 10, 40, 30), htSettings,
                                        QStringLiteral("Relay Connector"));
        QVERIFY(page.show());
        QVERIFY(!first->isLinkedTo(second));

        // Titles that differ only by '&' are not linked, yet share the caption: the second opens nothing.
        first->MouseEnter(false);
        first->MouseLeave(false);
        second->MouseEnter(false);
        QVERIFY(second->Lit());
        QVERIFY(!second->Popup());
        QVERIFY(first->Popup()->isHidden());

        // Any window with the caption and the type's ordinal as tag, shown or hidden, blocks as well: 0 for
        // htOptions.
        QWidget foreign;
        foreign.setWindowTitle(QStringLiteral("Relay Connector"));
        // The window is never shown, as a hidden one has to count as well. Caption and tag must
        // both be set before relay is entered, since that is when the existing windows are looked
        // through.
        talvo::setTag(&foreign, 0);
        relay->MouseEnter(false);
        QVERIFY(relay->Lit());
        QVERIFY(!relay->Popup());
        // A tag of another type does not.
        settings->MouseEnter(false);
        QVERIFY(settings->Popup());
        QCOMPARE(talvo::tag(settings->Popup()), 1);
    }

    // A group has one popup, also once its members are retitled after it was built: the popup keeps its
    // caption, and the member that did not build it builds no second one under the new caption.
    void aRetitledGroupKeepsItsOnePopup()
    {
        Page page;
        const auto [usb, mini] = page.linkedPair();
        QVERIFY(page.show());
        usb->MouseEnter(false);
        // Leaving hides the popup and unlights the group. Without this step, entering mini further
        // down would do nothing, because a lit highlight ignores an entry.
        usb->MouseLeave(false);
        QVERIFY(usb->Popup());
        usb->setTitle(QStringLiteral("&USB Port"));
        // Both members get the same new title, as highlights with different titles would no longer
        // be linked and mini would be free to build a popup of its own.
        mini->setTitle(QStringLiteral("&USB Port"));
        mini->MouseEnter(false);
        QVERIFY(!mini->Popup());
        QVERIFY(usb->Popup()->isVisible());
        QVERIFY(popupsCaptioned(QStringLiteral("USB Port")).isEmpty());
    }

    void clickPinsAndLeaveKeepsIt()
    {
        Page page;
        auto *h =
            page.highlight(QStringLiteral("H"), QRect(10, 10, 40, 30), htSettings, QStringLiteral("&Jumper"));
        int clicks = 0;
        // A check that fails inside the lambda leaves only the lambda. The counter is therefore
        // raised last, and the comparison with 1 after the click also proves that the checks
        // before it passed.
        h->OnClick = [&](QObject *sender) {
            QCOMPARE(sender, h);
            QVERIFY(!h->Pinned()); // OnClick comes before the pin
            ++clicks;
        };
        QVERIFY(page.show());

        // Real enter and click events.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), h->mapToGlobal(QPointF(5, 5)));
        // sendEvent() returns after the handler has run, so the result can be read at once. The
        // real cursor stays parked and takes no part.
        QApplication::sendEvent(h, &enter);
        QVERIFY(h->Lit());
        QVERIFY(h->Popup()->isVisible());
        QTest::mouseClick(h, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicks, 1);
        QVERIFY(h->Pinned());
        QVERIFY(page.entry(QStringLiteral("&Settings"), QStringLiteral("&Jumper"))->isChecked());
        QEvent leave(QEvent::Leave);
        // The cursor is parked outside the popup, so an unpinned popup would close here; the pin
        // from the click is what keeps it open and the ring lit.
        QApplication::sendEvent(h, &leave);
        QVERIFY(h->Popup()->isVisible());
        QVERIFY(h->Lit());

        // Closing runs the close handler before close() returns, and only hides the window.
        QPointer<TPopupForm> popup = h->Popup();
        // The QPointer becomes null if the popup is deleted, so the checks below can tell a popup
        // that was only hidden from one that was destroyed.
        popup->close();
        QVERIFY(!h->Lit());
        QVERIFY(!page.entry(QStringLiteral("&Settings"), QStringLiteral("&Jumper"))->isChecked());
        QVERIFY(popup);
        QVERIFY(popup->isHidden());
        // Shown again, unpinned, where it was and at the size the user gave it.
        popup->resize(popup->size() + QSize(20, 10));
        const QRect geometry = popup->geometry();
        h->MouseEnter(false);
        QCOMPARE(h->Popup(), popup.data());
        QVERIFY(!h->Pinned());
        // Polled, because the window system may settle a window's place and size only some time
        // after it is shown.
        QTRY_COMPARE(popup->geometry(), geometry);
    }

    void leavingIntoThePopupPinsItUntilTheMouseLeavesIt()
    {
        Page page;
        TRadioPanel *panel =
            page.panel(QStringLiteral("Panel"), QRect(450, 100, 200, 60), QStringLiteral("Text"));
        auto *h = page.highlight(QStringLiteral("H"), QRect(10, 10, 40, 30), htOptions,
                                 QStringLiteral("&Part"), panel);
        QVERIFY(page.show());
        h->MouseEnter(false);
        TPopupForm *popup = h->Popup();
        // The native window has to be on the screen first: until then the frame's size may not be
        // known, and the next steps aim the cursor by frameGeometry().
        QTRY_VERIFY(popup->windowHandle() && popup->windowHandle()->isExposed());

        // The cursor moves first, because MouseLeave() looks at where it is at the moment of the
        // call. Found inside the popup, it leads to a pin and to CloseOnLeave instead of to
        // closing.
        QCursor::setPos(popup->frameGeometry().center());
        h->MouseLeave(false);
        QVERIFY(popup->isVisible());
        QVERIFY(popup->CloseOnLeave());
        QVERIFY(h->Pinned());
        QVERIFY(page.entry(QStringLiteral("&Options"), QStringLiteral("&Part"))->isChecked());

        // Moving between the popup's own controls, or onto its frame, closes nothing.
        QEvent leave(QEvent::Leave);
        // A text edit receives its mouse events through its viewport, so the watch has to reach
        // that inner widget and not only the popup's direct children.
        QApplication::sendEvent(popup->StatusMemo()->viewport(), &leave);
        QVERIFY(popup->isVisible());
        QCursor::setPos(popup->frameGeometry().topLeft());
        QApplication::sendEvent(popup->DoneButton(), &leave);
        QVERIFY(popup->isVisible());
        // A control added later is watched as well.
        auto *late = new QPushButton(panel);
        // bottomRight() of a QRect is the last pixel inside it, so one step further in both
        // directions is the nearest point outside. The button was added to the hosted panel after
        // the popup was built, and its Leave still has to reach the popup.
        QCursor::setPos(popup->frameGeometry().bottomRight() + QPoint(1, 1));
        QApplication::sendEvent(late, &leave);
        QTRY_VERIFY(popup->isHidden());
        // Closing also resets CloseOnLeave, so the popup does not carry the rule over into its
        // next opening.
        QVERIFY(!popup->CloseOnLeave());
        QVERIFY(!h->Lit());
        QVERIFY(!page.entry(QStringLiteral("&Options"), QStringLiteral("&Part"))->isChecked());
    }

    void leavingOutsideWithoutCloseOnLeaveKeepsAPinnedPopup()
    {
        Page page;
        auto *h =
            page.highlight(QStringLiteral("H"), QRect(10, 10, 40, 30), htOptions, QStringLiteral("&Part"));
        QVERIFY(page.show());
        h->MouseEnter(false);
        h->Click();
        QEvent leave(QEvent::Leave);
        // The cursor is parked outside the popup, and a Leave reaches it, yet nothing closes: a
        // click pins without setting CloseOnLeave, and only that flag lets a Leave close a pinned
        // popup.
        QApplication::sendEvent(h->Popup(), &leave);
        QVERIFY(h->Popup()->isVisible());
    }

    // The window manager's frame sends no Leave: a pointer that leaves over the title bar or a border, or
    // jumps away, must still close a close-on-leave popup. The cursor watch runs only while it is needed.
    void closeOnLeaveWithoutALeaveEvent()
    {
        Page page;
        auto *h =
            page.highlight(QStringLiteral("H"), QRect(10, 10, 40, 30), htOptions, QStringLiteral("&Part"));
        QVERIFY(page.show());
        // Counts the timers registered for the popup object itself. Zero shows that the cursor
        // watch is not running, so a timer started on the popup for another purpose would upset
        // these checks.
        const auto timersOf = [](QObject *object) {
            return QAbstractEventDispatcher::instance()->registeredTimers(object).size();
        };
        h->MouseEnter(false);
        TPopupForm *popup = h->Popup();
        QTRY_VERIFY(popup->windowHandle() && popup->windowHandle()->isExposed());
        // Open but not yet in close-on-leave mode: leaving the ring is still reported by the
        // highlight, and the watch is not needed.
        QCOMPARE(timersOf(popup), 0);

        QCursor::setPos(popup->frameGeometry().center());
        h->MouseLeave(false);
        QVERIFY(popup->CloseOnLeave());
        // On the frame, still inside the outer rectangle: it stays.
        QCursor::setPos(popup->frameGeometry().topLeft());
        // A fixed wait, since there is no change to poll for: the popup must still be there after
        // the watch has had time to look at the cursor.
        QTest::qWait(150);
        QVERIFY(popup->isVisible());
        // Out through the right edge, with no Leave delivered.
        QCursor::setPos(popup->frameGeometry().topRight() + QPoint(1, 5));
        // The point lies one pixel past the right edge and five rows below the top. No Leave is
        // sent, so the watch alone can notice that the cursor has gone.
        QTRY_VERIFY(popup->isHidden());
        QVERIFY(!h->Lit());
        QVERIFY(!page.entry(QStringLiteral("&Options"), QStringLiteral("&Part"))->isChecked());
        // The watch ends with the closing, so a hidden popup leaves no timer behind.
        QCOMPARE(timersOf(popup), 0);

        // Pinned by a click, the popup does not close on leaving and nothing watches the cursor.
        h->MouseEnter(false);
        h->Click();
        QCOMPARE(timersOf(popup), 0);
    }

    // Every way a popup closes runs its close handler exactly once, whether the window was shown or already
    // hidden. Hidden: the window manager closed it (Alt+F4), which drops its native window, so Qt delivers
    // no close event for a later close(). The frame and the leave rules need a shown window.
    void everyClosePathRunsTheCloseHandlerOnce_data()
    {
        // Three ways of closing run both with a shown and with a hidden popup, and three more only
        // with a shown one, which makes nine rows.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("hidden");
        for (const bool hidden : {false, true}) {
            const char *state = hidden ? "hidden" : "shown";
            QTest::addRow("Done, %s", state) << QStringLiteral("done") << hidden;
            QTest::addRow("checked menu entry, %s", state) << QStringLiteral("entry") << hidden;
            QTest::addRow("Next, %s", state) << QStringLiteral("next") << hidden;
        }
        QTest::newRow("frame's close button or Alt+F4") << QStringLiteral("frame") << false;
        QTest::newRow("leaving the highlight") << QStringLiteral("leave highlight") << false;
        QTest::newRow("leaving a close-on-leave popup") << QStringLiteral("leave popup") << false;
    }

    void everyClosePathRunsTheCloseHandlerOnce()
    {
        QFETCH(QString, path);
        QFETCH(bool, hidden);
        Page page;
        auto *h =
            page.highlight(QStringLiteral("H"), QRect(10, 10, 40, 30), htOptions, QStringLiteral("&Part"));
        auto *next =
            page.highlight(QStringLiteral("N"), QRect(60, 10, 40, 30), htOptions, QStringLiteral("Next"));
        QVERIFY(page.show());
        QAction *entry = page.entry(QStringLiteral("&Options"), QStringLiteral("&Part"));

        // The "leave" paths need a popup that is not pinned, so they open it by entering. The
        // others open it through the menu entry, which pins it and sets the check mark.
        if (path.startsWith(QLatin1String("leave")))
            h->MouseEnter(false);
        else
            h->MenuEntryClick(h);
        TPopupForm *popup = h->Popup();
        QTRY_VERIFY(popup->windowHandle() && popup->windowHandle()->isExposed());
        // CloseOnLeave is reached the way a user reaches it, by moving from the ring into the
        // popup, and is not set by hand.
        if (path == QLatin1String("leave popup")) {
            QCursor::setPos(popup->frameGeometry().center());
            h->MouseLeave(false);
            QVERIFY(popup->CloseOnLeave());
        }
        if (hidden) {
            // Acts on the native window, as a window manager does, and not on the popup widget's
            // own close functions.
            popup->windowHandle()->close();
            QVERIFY(popup->isHidden());
            // The check mark the user saw beside a hidden popup before pinning showed it again.
            entry->setChecked(true);
        }
        // Created only after the preparation, so that the closing that hid the popup for the
        // "hidden" rows is not counted.
        const QSignalSpy closed(popup, &TPopupForm::closed);

        if (path == QLatin1String("done")) {
            popup->DoneButton()->click();
        } else if (path == QLatin1String("entry")) {
            // The entry works as a switch: triggered while checked it closes the popup, and
            // unchecked it would open it. The state is confirmed first so that this path really is
            // a closing one.
            QVERIFY(entry->isChecked());
            entry->trigger();
        } else if (path == QLatin1String("next")) {
            // Next closes this popup and opens the neighbour's. The spy listens to this popup
            // alone, so showing the other one does not change the count.
            popup->NextButton()->click();
            QVERIFY(next->Popup() && next->Popup()->isVisible());
        } else if (path == QLatin1String("frame")) {
            popup->windowHandle()->close();
        } else if (path == QLatin1String("leave highlight")) {
            h->MouseLeave(false);
        } else {
            // What remains is "leave popup". The cursor has to be outside the frame before the
            // Leave is sent, because a Leave with the cursor still inside is ignored.
            QCursor::setPos(popup->frameGeometry().bottomRight() + QPoint(1, 1));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(popup->StatusMemo()->viewport(), &leave);
        }
        // Some paths hide the window and also run into a close event, or do neither because the
        // window is hidden already. The handler must come out at exactly one run in each case,
        // neither two nor none.
        QCOMPARE(closed.size(), 1);
        QVERIFY(popup->isHidden());
        QVERIFY(!entry->isChecked());
        QVERIFY(!h->Lit());
        QVERIFY(!popup->CloseOnLeave());
    }

    // Pinning a popup that is hidden (closed by the window manager, the pointer still on its ring) shows it,
    // whether the popup is the highlight's own or a linked highlight's.
    void pinningShowsAHiddenPopup_data()
    {
        QTest::addColumn<bool>("throughLinked");
        QTest::newRow("own popup") << false;
        QTest::newRow("linked highlight's popup") << true;
    }

    void pinningShowsAHiddenPopup()
    {
        QFETCH(bool, throughLinked);
        Page page;
        const auto [builder, other] = page.linkedPair();
        QVERIFY(page.show());
        // Entering makes builder the holder of the popup, so a click on the other member has to
        // find that popup through the group.
        builder->MouseEnter(false);
        TPopupForm *popup = builder->Popup();
        QVERIFY(!other->Popup());
        QTRY_VERIFY(popup->windowHandle() && popup->windowHandle()->isExposed());
        // Taken before the window is closed, to show that pinning brings the popup back to the
        // same place and does not work out a new one.
        const QPoint place = popup->pos();
        popup->windowHandle()->close();
        QVERIFY(popup->isHidden());

        (throughLinked ? other : builder)->Click();
        QVERIFY(popup->isVisible());
        // The pin is read from builder in both rows. A click on the linked member is passed on to
        // the one that holds the popup.
        QVERIFY(builder->Pinned());
        QVERIFY(page.entry(QStringLiteral("&Options"), QStringLiteral("&USB Connector"))->isChecked());
        QTRY_COMPARE(popup->pos(), place);
        QTRY_COMPARE(QApplication::activeWindow(), popup);
    }

    // A popup that a window manager maximized or minimized before it was closed reopens in its normal state,
    // at its place and size.
    void popupReopensNormal_data()
    {
        QTest::addColumn<Qt::WindowState>("state");
        QTest::newRow("maximized") << Qt::WindowMaximized;
        QTest::newRow("minimized") << Qt::WindowMinimized;
        QTest::newRow("full screen") << Qt::WindowFullScreen;
    }

    void popupReopensNormal()
    {
        QFETCH(Qt::WindowState, state);
        Page page;
        auto *h =
            page.highlight(QStringLiteral("H"), QRect(10, 10, 40, 30), htOptions, QStringLiteral("&Part"));
        QVERIFY(page.show());
        h->MouseEnter(false);
        TPopupForm *popup = h->Popup();
        QTRY_VERIFY(popup->windowHandle() && popup->windowHandle()->isExposed());
        const QRect normal = popup->geometry();
        popup->setWindowState(state);
        // Maximized and full screen show as a changed geometry, and closing before that change
        // would test nothing. A minimized window may keep its geometry, so for that state the wait
        // ends at once.
        QTRY_VERIFY(popup->geometry() != normal || state == Qt::WindowMinimized);
        popup->closeWindow();

        h->MouseEnter(false);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->windowState(), Qt::WindowNoState);
        // The normal geometry has to survive the detour: it was read before the state changed and
        // must come back without being worked out again.
        QTRY_COMPARE(popup->geometry(), normal);
    }

    void createPopupOffLightsOnly()
    {
        Page page;
        auto *h =
            page.highlight(QStringLiteral("H"), QRect(10, 10, 40, 30), htOptions, QStringLiteral("&Part"));
        h->setCreatePopup(false);
        QVERIFY(page.show());
        h->MouseEnter(false);
        h->MouseLeave(false);
        // The ring is still lit after the leave, because it is the closing of a popup that
        // unlights it and there is no popup here. Code that follows a lone highlight must not
        // expect a leave to darken it.
        QVERIFY(h->Lit());
        QVERIFY(!h->Popup());
    }

    void popupForNarrowPanel()
    {
        Page page;
        TRadioPanel *panel = page.panel(QStringLiteral("TTLPanel"), QRect(312, 80, 153, 121),
                                        QStringLiteral("The digital I/O bits."));
        auto *h = page.highlight(QStringLiteral("TTLHighlight"), QRect(25, 12, 84, 40), htSettings,
                                 QStringLiteral("&TTL/LVTTL Configuration"), panel);
        QVERIFY(page.show());
        // The test does not hide the panel, yet it is off the page by now. It becomes visible only
        // when the popup takes it in.
        QVERIFY(panel->isHidden());
        h->MouseEnter(false);
        TPopupForm *popup = h->Popup();
        QVERIFY(popup->isWindow());
        QVERIFY(popup->windowFlags().testFlag(Qt::Tool));
        QVERIFY(popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(popup->windowTitle(), QStringLiteral("TTL/LVTTL Configuration"));
        QCOMPARE(talvo::tag(popup), int(htSettings));
        // A window of its own, but a child object of the highlight, so the popup is destroyed
        // together with the highlight that built it.
        QCOMPARE(popup->parent(), h);

        // Outer width 194 once the frame is known; the panel keeps its size at the left.
        QTRY_COMPARE(popup->frameGeometry().width(), 194);
        // These are client sizes, read only after the outer width has settled: cw is 194 less the
        // frame's left and right borders, so the checks below hold for frames of different
        // thickness.
        const int cw = popup->width();
        const int ch = popup->height();
        // The sum is 230. From the bottom up, the status bar takes rows 211 to 229, the buttons
        // 186 to 210 and the memo 122 to 179, with the panel in rows 0 to 120.
        QCOMPARE(ch, 121 + 58 + 51);
        // The size at opening is also the smallest allowed, so the user can only enlarge the popup
        // and the controls cannot be pushed into each other.
        QCOMPARE(popup->minimumSize(), popup->size());
        QCOMPARE(panel->parentWidget(), popup);
        QCOMPARE(panel->geometry(), QRect(0, 0, 153, 121));
        QVERIFY(panel->isVisible());
        QVERIFY(panel->Hosted());
        QCOMPARE(popup->PopupStatus()->objectName(), QStringLiteral("PopupStatus"));
        QCOMPARE(popup->PopupStatus()->geometry(), QRect(0, ch - 19, cw, 19));
        QCOMPARE(popup->PreviousButton()->geometry(), QRect(6, ch - 44, 58, 25));
        // For a client width of 188 the three buttons start at 6, 65 and 124: Previous and Done
        // keep 6 pixels from their edges, and Next takes the middle by integer division.
        QCOMPARE(popup->NextButton()->geometry(), QRect((cw - 58) / 2, ch - 44, 58, 25));
        QCOMPARE(popup->DoneButton()->geometry(), QRect(cw - 64, ch - 44, 58, 25));
        QCOMPARE(popup->PreviousButton()->text(), QStringLiteral("Previous"));
        QCOMPARE(popup->NextButton()->objectName(), QStringLiteral("NextButton"));
        QCOMPARE(popup->DoneButton()->objectName(), QStringLiteral("DoneButton"));
        QCOMPARE(popup->StatusMemo()->objectName(), QStringLiteral("StatusMemo"));
        QCOMPARE(popup->StatusMemo()->geometry(), QRect(6, 122, cw - 12, 58)); // one pixel below the panel
        QVERIFY(popup->StatusMemo()->isReadOnly());
        QCOMPARE(popup->StatusMemo()->toPlainText(), QStringLiteral("The digital I/O bits."));
        // The keyboard focus is on the panel.
        QTRY_COMPARE(QApplication::focusWidget(), panel);

        // The anchors: the memo grows, the buttons and the status bar keep to the bottom, Next stays centred.
        popup->resize(cw + 40, ch + 30);
        // The popup grew by 40 and 30, and the memo takes up all of it, while its corner stays at
        // (6, 122).
        QTRY_COMPARE(popup->StatusMemo()->geometry(), QRect(6, 122, cw + 40 - 12, 58 + 30));
        QCOMPARE(popup->DoneButton()->geometry(), QRect(cw + 40 - 64, ch + 30 - 44, 58, 25));
        QCOMPARE(popup->PreviousButton()->geometry(), QRect(6, ch + 30 - 44, 58, 25));
        QCOMPARE(popup->PopupStatus()->geometry(), QRect(0, ch + 30 - 19, cw + 40, 19));
        // One pixel of tolerance, because halving an odd width rounds and center() rounds as well.
        QVERIFY(qAbs(popup->NextButton()->geometry().center().x() - (cw + 40) / 2) <= 1);
        // The panel keeps its size and corner while the popup grows, as its anchors were left at
        // their defaults here. finalAnchorsApplyOnlyInThePopup() covers a panel that is given
        // others.
        QCOMPARE(panel->geometry(), QRect(0, 0, 153, 121));

        // Later changes to the panel's Lines do not reach the memo.
        panel->setLines({QStringLiteral("Other")});
        QCOMPARE(popup->StatusMemo()->toPlainText(), QStringLiteral("The digital I/O bits."));
    }

    void popupForTextOnlyPanel()
    {
        Page page;
        TRadioPanel *panel = page.panel(QStringLiteral("USBPanel"), QRect(144, 300, 242, 9),
                                        QStringLiteral("The main USB connector."));
        auto *h = page.highlight(QStringLiteral("USB"), QRect(25, 12, 84, 40), htOptions,
                                 QStringLiteral("&USB Connector"), panel);
        QVERIFY(page.show());
        h->MouseEnter(false);
        TPopupForm *popup = h->Popup();
        // The two rectangles are equal until the frame is known, so a difference means that the
        // margins below can be measured.
        QTRY_VERIFY(popup->frameGeometry() != popup->geometry());
        // In the order left, top, right, bottom. Right and bottom are compared as last pixels on
        // both sides, so the usual one pixel offset of QRect cancels out. A frame of 1 pixel above
        // and below, for example, makes the expected height 122 - 2 = 120 and not 118.
        const QMargins frame(popup->geometry().left() - popup->frameGeometry().left(),
                             popup->geometry().top() - popup->frameGeometry().top(),
                             popup->frameGeometry().right() - popup->geometry().right(),
                             popup->frameGeometry().bottom() - popup->geometry().bottom());
        // 9 + 58 + 51, unless the frame is too thin for the 122 pixel minimum.
        QCOMPARE(popup->height(), qMax(118, 122 - frame.top() - frame.bottom()));
        // The panel's own width. At 242 it is past the 194 pixel outer minimum that widened the
        // popup of the narrow panel.
        QCOMPARE(popup->width(), 242);
        QCOMPARE(popup->StatusMemo()->toPlainText(), QStringLiteral("The main USB connector."));
    }

    void popupWithoutPanel()
    {
        Page page;
        // Switched on here, unlike in the Page constructor, so the image may stand elsewhere than
        // at its design place when the popup opens.
        page.image->setCenterOnForm(true);
        auto *h =
            page.highlight(QStringLiteral("H"), QRect(25, 12, 84, 40), htOptions, QStringLiteral("Plain"));
        QVERIFY(page.show());
        h->MouseEnter(false);
        TPopupForm *popup = h->Popup();
        // Without a panel the popup falls back to its smallest outer size. It is polled, as the
        // frame has to be known before the outer size is right.
        QTRY_COMPARE(popup->frameGeometry().size(), QSize(194, 141));
        QCOMPARE(popup->StatusMemo()->toPlainText(), QString());
        QCOMPARE(popup->StatusMemo()->height(), 58);
        // 38 pixels below the board image, in line with its left edge, whatever the image's design place.
        QCOMPARE(popup->pos(), page.client->mapToGlobal(
                                   QPoint(page.image->x(), page.image->y() + page.image->height() + 38)));
        // With no panel to take the keyboard focus, it goes to the Done button.
        QTRY_COMPARE(QApplication::focusWidget(), popup->DoneButton());
    }

    // The popup stands at its panel's designed place, moved as far as the board image moved since its
    // first paint, on the main window's client area wherever that is on the screen.
    void popupPlacement()
    {
        Page page;
        // Away from the usual (10, 10), so a place worked out without the window's position on the
        // screen would not match.
        page.window.move(130, 95);
        TRadioPanel *panel = page.panel(QStringLiteral("Panel"), QRect(450, 60, 160, 50));
        auto *h = page.highlight(QStringLiteral("H"), QRect(25, 12, 84, 40), htSettings, QStringLiteral("X"),
                                 panel);
        QVERIFY(page.show());
        // The design place is the one the image had at its first paint. It is confirmed before the
        // image moves, because the shift is measured from it.
        QCOMPARE(page.image->DesignLeft(), 40);
        // From (40, 30) to (52, 21) is a shift of +12 and -9, which takes the popup from the
        // panel's (450, 60) to (462, 51) in the client area.
        page.image->move(52, 21);
        h->MouseEnter(false);
        QCOMPARE(h->Popup()->pos(), page.client->mapToGlobal(QPoint(450 + 12, 60 - 9)));
    }

    void popupPlace_data()
    {
        QTest::addColumn<SetupCtrls::PopupPlacement>("placement");
        QTest::addColumn<QPoint>("expected");
        // The page's board image (600 x 503, designed at 142, 66) and its panels; a 194 x 230 popup on a
        // 1280 x 1024 screen.
        const auto onImage = [](QPoint imagePos, QPoint origin, std::optional<QPoint> panel) {
            // With a panel, the expected point is panel + (imagePos - design) + origin, then kept
            // on the screen. In the first row the image has moved by 340 - 142 = 198 and 160 - 66
            // = 94, so the popup goes to (312 + 198 + 0, 80 + 94 + 37) = (510, 211).
            SetupCtrls::PopupPlacement placement;
            placement.parentPos = imagePos;
            placement.parentHeight = 503;
            placement.origin = origin;
            placement.design = QPoint(142, 66);
            placement.panel = panel;
            return placement;
        };
        // Maximized: the client area starts below the title bar and the menu bar; the image has centred.
        QTest::newRow("maximized, image centred")
            << onImage({340, 160}, {0, 37}, QPoint(312, 80)) << QPoint(312 + 198, 80 + 94 + 37);
        // The image stands at its design place, so there is no shift and only the origin is added:
        // (312 + 400, 80 + 300).
        QTest::newRow("restored and moved")
            << onImage({142, 66}, {400, 300}, QPoint(312, 80)) << QPoint(712, 380);
        // A panel designed at a negative x is not an error in itself: -56 + 400 = 344 is on the
        // screen and is left alone.
        QTest::newRow("left of the image, inside the moved window")
            << onImage({142, 66}, {400, 300}, QPoint(-56, 128)) << QPoint(344, 428);
        // Here x comes to -56 + 0 and is raised to 0, while y, 128 + 37 = 165, is within the
        // screen and stays.
        QTest::newRow("left of the image, off the screen's left edge")
            << onImage({142, 66}, {0, 37}, QPoint(-56, 128)) << QPoint(0, 165);
        // Unlimited, the corner would be (1312, 980). The whole popup has to fit, so it is pulled
        // back to (1086, 794), which is the screen less the popup's size.
        QTest::newRow("moved past the screen's right and bottom edges")
            << onImage({142, 66}, {1000, 900}, QPoint(312, 80)) << QPoint(1280 - 194, 1024 - 230);
        // With no panel the image itself gives the place: x is 142 + 400 = 542, and y is the
        // image's bottom edge, 100 + 66 + 503, plus 38, which makes 707.
        QTest::newRow("no panel: 38 below the image, in line with it")
            << onImage({142, 66}, {400, 100}, std::nullopt) << QPoint(542, 100 + 66 + 503 + 38);
        // design is left unset here, and the popup goes to the parent's own place: (10 + 100, 20 +
        // 100). Neither the panel at (300, 40) nor the parent's height has any influence.
        SetupCtrls::PopupPlacement plain;
        plain.parentPos = QPoint(10, 20);
        plain.parentHeight = 50;
        plain.origin = QPoint(100, 100);
        plain.panel = QPoint(300, 40);
        QTest::newRow("parent not a board image: at the parent") << plain << QPoint(110, 120);
        // The row above keeps its own copy, so the same object can be changed and used again. With
        // a zero origin the parent's place is taken as it is.
        plain.origin = QPoint();
        QTest::newRow("parent is a window: its place is on the screen") << plain << QPoint(10, 20);
    }

    void popupPlace()
    {
        QFETCH(SetupCtrls::PopupPlacement, placement);
        QFETCH(QPoint, expected);
        // The rules the popup is built with, at a client size that gives the outer size with no frame.
        const talvo::OuterRules rules = SetupCtrls::popupRules(placement, QSize(194, 230), QSize(1280, 1024));
        QCOMPARE(talvo::outerRect(rules, QMargins()).topLeft(), expected);
    }

    void popupKeptOnScreen()
    {
        Page page;
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        // The panel starts 50 pixels short of the screen's width and 40 pixels above the client
        // area, which aims the popup past the right edge and past the top at once.
        TRadioPanel *panel = page.panel(QStringLiteral("Panel"), QRect(screen.width() - 50, -40, 200, 60));
        auto *h = page.highlight(QStringLiteral("H"), QRect(25, 12, 84, 40), htSettings, QStringLiteral("X"),
                                 panel);
        QVERIFY(page.show());
        h->MouseEnter(false);
        TPopupForm *popup = h->Popup();
        // right() is the last column inside the frame, so touching the screen's edge means width -
        // 1 and not width.
        QTRY_COMPARE(popup->frameGeometry().right(), screen.width() - 1);
        QCOMPARE(popup->frameGeometry().top(), 0);
    }

    void activationLightsTheGroupBright()
    {
        Page page;
        auto *a =
            page.highlight(QStringLiteral("A"), QRect(10, 10, 40, 30), htOptions, QStringLiteral("&USB"));
        // Stands between the linked two both in the order of creation and in place, overlapping
        // each of them, so the group has to pass it to come out on top.
        auto *x =
            page.highlight(QStringLiteral("X"), QRect(20, 20, 40, 30), htOptions, QStringLiteral("Other"));
        auto *b =
            page.highlight(QStringLiteral("B"), QRect(30, 30, 40, 30), htOptions, QStringLiteral("&USB"));
        TRadioPanel *panel = page.panel(QStringLiteral("Panel"), QRect(450, 60, 160, 50));
        // Records who sent each event and whether it was an activation, in order. value() below
        // gives an empty pair for a missing event, so its absence fails the comparison and does
        // not go out of range.
        QList<std::pair<QObject *, bool>> events;
        panel->OnActivate = [&](QObject *sender) {
            events << std::make_pair(sender, true);
        };
        panel->OnDeactivate = [&](QObject *sender) {
            events << std::make_pair(sender, false);
        };
        a->setRadioPanel(panel);
        b->setRadioPanel(panel);
        QVERIFY(page.show());

        b->MouseEnter(false);
        b->Pin();
        TPopupForm *popup = b->Popup();
        QTRY_VERIFY(a->PopupActive());
        QVERIFY(b->PopupActive());
        QVERIFY(!x->PopupActive());
        // The panel's handlers are told about the popup that was activated, not about the panel
        // they were set on.
        QCOMPARE(events.value(0), std::make_pair(static_cast<QObject *>(popup), true));
        // The group is drawn above its overlapping siblings.
        const QObjectList children = page.image->children();
        // Later children are painted over earlier ones, so a higher index means further to the
        // front.
        QVERIFY(children.indexOf(a) > children.indexOf(x));
        QVERIFY(children.indexOf(b) > children.indexOf(x));
        QTRY_COMPARE(rgbAt(a->grab().toImage(), 2, 15), rgbAt(a->BrightImage(), 2, 15));

        // The popup is pinned and stays open, but it is no longer the active window. The group
        // therefore falls back from bright to lit, and not to its look at rest.
        page.window.activateWindow();
        QTRY_VERIFY(!a->PopupActive());
        QVERIFY(!b->PopupActive());
        QCOMPARE(events.value(1), std::make_pair(static_cast<QObject *>(popup), false));
        QTRY_COMPARE(rgbAt(a->grab().toImage(), 2, 15), rgbAt(a->LitImage(), 2, 15));
    }

    // Bringing a linked child to the front moves it to the end; the walk visits every child once.
    void bringToFrontVisitsEveryChildOnce()
    {
        Page page;
        auto *a1 = page.highlight(QStringLiteral("A1"), QRect(0, 0, 10, 10), htOptions, QStringLiteral("A"));
        auto *x = page.highlight(QStringLiteral("X"), QRect(0, 0, 10, 10), htOptions, QStringLiteral("X"));
        auto *a2 = page.highlight(QStringLiteral("A2"), QRect(0, 0, 10, 10), htOptions, QStringLiteral("A"));
        auto *y = page.highlight(QStringLiteral("Y"), QRect(0, 0, 10, 10), htOptions, QStringLiteral("Y"));
        auto *a3 = page.highlight(QStringLiteral("A3"), QRect(0, 0, 10, 10), htOptions, QStringLiteral("A"));
        QVERIFY(page.show());
        // Raising a child changes the list of children that the walk goes through, so a walk by
        // index over the changing list could skip one child or meet another twice.
        a2->SetPopupActive(true, true);
        QList<QObject *> highlights;
        const QObjectList children = page.image->children();
        for (QObject *c : children) {
            if (qobject_cast<TBoardHighlight *>(c))
                highlights << c;
        }
        // The order was a1, x, a2, y, a3. The highlight that was called goes to the end first, and
        // then a1 and a3 follow in their old order. Those outside the group keep their order
        // before them.
        QCOMPARE(highlights, (QList<QObject *>{x, y, a2, a1, a3}));
        QVERIFY(a1->PopupActive() && a2->PopupActive() && a3->PopupActive());
        QVERIFY(!x->PopupActive() && !y->PopupActive());
    }

    void menuOrderAndNames()
    {
        Page page;
        // A name the window already owns, in another case: the category takes the next number.
        auto *squatter = new QObject(&page.window);
        // The window owns this object, and it has to exist before show(), as the menus have their
        // names by the time show() returns.
        squatter->setObjectName(QStringLiteral("settings1"));
        // The types are mixed in the order of creation, so the order of the categories can be told
        // from the order in which the highlights were made.
        page.highlight(QStringLiteral("USB"), QRect(0, 0, 10, 10), htOptions,
                       QStringLiteral("&USB Connector"));
        page.highlight(QStringLiteral("TTL"), QRect(0, 0, 10, 10), htSettings,
                       QStringLiteral("&TTL/LVTTL Configuration"));
        page.highlight(QStringLiteral("Led"), QRect(0, 0, 10, 10), htOptions, QStringLiteral("LED Light"));
        page.highlight(QStringLiteral("Data"), QRect(0, 0, 10, 10), htOptions,
                       QStringLiteral("&Digital I/O Connector"));
        // Shares type and title with the first highlight, so the two are linked and the Options
        // menu has one entry for both.
        page.highlight(QStringLiteral("MiniUSB"), QRect(0, 0, 10, 10), htOptions,
                       QStringLiteral("&USB Connector"));
        page.highlight(QStringLiteral("Relay"), QRect(0, 0, 10, 10), htOptions,
                       QStringLiteral("Relay Connector"));
        page.highlight(QStringLiteral("Cal"), QRect(0, 0, 10, 10), htCalibration, QStringLiteral("&Offsets"));
        // No title, so no entry: the Calibration menu below holds only "&Offsets".
        page.highlight(QStringLiteral("Untitled"), QRect(0, 0, 10, 10), htCalibration, QString());
        QVERIFY(page.show());

        // The categories have a fixed order, Settings, Calibration, Options, although an options
        // highlight was created first. They go in just before "&Help".
        QCOMPARE(page.topLevelCaptions(),
                 (QStringList{"&File", "&Settings", "&Calibration", "&Options", "&Help"}));
        QCOMPARE(texts(page.category(QStringLiteral("&Settings"))), QStringList{"&TTL/LVTTL Configuration"});
        QCOMPARE(texts(page.category(QStringLiteral("&Options"))),
                 (QStringList{"&USB Connector", "LED Light", "&Digital I/O Connector", "Relay Connector"}));
        QCOMPARE(texts(page.category(QStringLiteral("&Calibration"))), QStringList{"&Offsets"});
        QCOMPARE(page.category(QStringLiteral("&Settings"))->objectName(), QStringLiteral("Settings2"));
        QCOMPARE(page.category(QStringLiteral("&Options"))->objectName(), QStringLiteral("Options1"));
        // The '&', the '/' and the spaces are dropped from the title, and then the first free
        // number is added.
        QCOMPARE(
            page.entry(QStringLiteral("&Options"), QStringLiteral("&Digital I/O Connector"))->objectName(),
            QStringLiteral("DigitalIOConnector1"));
        // The window owns the entry, not the menu that lists it, so searching for it among the
        // menu's children would find nothing.
        QCOMPARE(page.entry(QStringLiteral("&Options"), QStringLiteral("LED Light"))->parent(), &page.window);
        QVERIFY(page.entry(QStringLiteral("&Options"), QStringLiteral("LED Light"))->isCheckable());
        QVERIFY(!page.entry(QStringLiteral("&Options"), QStringLiteral("LED Light"))->isChecked());
    }

    void categoriesGoToTheEndWithoutHelp()
    {
        Page page;
        // Empties the bar and puts back only "&File", so there is no "&Help" to insert before. It
        // has to happen ahead of show(), by which time the categories are in the bar.
        page.menu->clear();
        page.menu->addMenu(QStringLiteral("&File"));
        page.highlight(QStringLiteral("O"), QRect(0, 0, 10, 10), htOptions, QStringLiteral("O"));
        page.highlight(QStringLiteral("S"), QRect(0, 0, 10, 10), htSettings, QStringLiteral("S"));
        QVERIFY(page.show());
        QCOMPARE(page.topLevelCaptions(), (QStringList{"&File", "&Settings", "&Options"}));
    }

    void noMenuNoEntries()
    {
        Page page(false);
        auto *h =
            page.highlight(QStringLiteral("H"), QRect(0, 0, 10, 10), htOptions, QStringLiteral("&Part"));
        QVERIFY(page.show());
        QVERIFY(!h->EntryMenu());
        QCOMPARE(page.topLevelCaptions(), (QStringList{"&File", "&Help"}));
        // Works without an entry as well: the popup opens, and there is simply no check mark to
        // set.
        h->MenuEntryClick(h);
        QVERIFY(h->Popup()->isVisible());
        // With no menu there are no entries to walk along, so Next and Previous leave the popup
        // open and do not close it without a successor.
        h->NextClick();
        h->PreviousClick();
        QVERIFY(h->Popup()->isVisible());
        h->Popup()->DoneButton()->click();
        QVERIFY(h->Popup()->isHidden());
    }

    void menuEntryOpensAndCloses()
    {
        Page page;
        // Named by role: the first one created owns the shared entry, and the second one is made
        // to build the popup.
        const auto [owner, builder] = page.linkedPair();
        QVERIFY(page.show());
        // The popup is built by the member that is not the entry's owner.
        builder->MouseEnter(false);
        builder->MouseLeave(false);
        TPopupForm *popup = builder->Popup();
        QVERIFY(popup && popup->isHidden());
        QVERIFY(!owner->Popup());

        QAction *entry = page.entry(QStringLiteral("&Options"), QStringLiteral("&USB Connector"));
        // The entry belongs to owner, while the popup and the pin are builder's. A handler that
        // looked only at its own highlight would build a second popup here.
        entry->trigger();
        QVERIFY(popup->isVisible());
        QVERIFY(builder->Pinned());
        QVERIFY(entry->isChecked());
        QCOMPARE(popupsCaptioned(QStringLiteral("USB Connector")).size(), 1);

        entry->trigger();
        QVERIFY(popup->isHidden());
        QVERIFY(!entry->isChecked());
        // Closing through the entry unlights both members, although only one of them holds the
        // popup.
        QVERIFY(!owner->Lit());
        QVERIFY(!builder->Lit());
    }

    void walkingWrapsAround()
    {
        Page page;
        auto *usb =
            page.highlight(QStringLiteral("USB"), QRect(10, 10, 40, 30), htOptions, QStringLiteral("&USB"));
        auto *led =
            page.highlight(QStringLiteral("Led"), QRect(60, 10, 40, 30), htOptions, QStringLiteral("LED"));
        auto *relay = page.highlight(QStringLiteral("Relay"), QRect(110, 10, 40, 30), htOptions,
                                     QStringLiteral("Relay"));
        // Of another type, and so in another category. The walk through the three options
        // highlights must never reach it, and it has its own category to itself.
        auto *ttl =
            page.highlight(QStringLiteral("TTL"), QRect(160, 10, 40, 30), htSettings, QStringLiteral("&TTL"));
        QVERIFY(page.show());

        usb->MenuEntryClick(usb);
        QVERIFY(usb->Popup()->isVisible());
        usb->Popup()->NextButton()->click();
        QVERIFY(usb->Popup()->isHidden());
        QVERIFY(!usb->Lit());
        QVERIFY(led->Popup()->isVisible());
        // A popup reached by walking is pinned like one opened from the menu, so moving the mouse
        // does not close it.
        QVERIFY(led->Pinned());
        QVERIFY(page.entry(QStringLiteral("&Options"), QStringLiteral("LED"))->isChecked());
        QVERIFY(!page.entry(QStringLiteral("&Options"), QStringLiteral("&USB"))->isChecked());

        led->NextClick();
        QVERIFY(relay->Popup()->isVisible());
        relay->NextClick(); // last to first
        QVERIFY(relay->Popup()->isHidden());
        QVERIFY(usb->Popup()->isVisible());
        usb->Popup()->PreviousButton()->click(); // first to last
        QVERIFY(usb->Popup()->isHidden());
        QVERIFY(relay->Popup()->isVisible());
        QVERIFY(relay->Pinned());

        // A category of one: the popup closes and opens again, pinned, where it was.
        ttl->MenuEntryClick(ttl);
        TPopupForm *popup = ttl->Popup();
        // Moved away from the place worked out at first, so a reopening that places the popup anew
        // would be noticed.
        popup->move(popup->pos() + QPoint(11, 7));
        const QPoint place = popup->pos();
        QAction *entry = page.entry(QStringLiteral("&Settings"), QStringLiteral("&TTL"));
        // Next leads from the only entry back to itself. The popup must be closed before it is
        // opened: in the opposite order the closing would have the last word and leave it hidden,
        // unpinned and unchecked.
        ttl->NextClick();
        QVERIFY(popup->isVisible());
        QVERIFY(ttl->Pinned());
        QVERIFY(ttl->Lit());
        QVERIFY(entry->isChecked());
        QCOMPARE(popup->pos(), place);
        ttl->PreviousClick();
        QVERIFY(popup->isVisible());

        popup->DoneButton()->click();
        QVERIFY(popup->isHidden());
        QVERIFY(!entry->isChecked());
    }

    void emptyTitleMakesTheCategoryOnly()
    {
        Page page;
        auto *h = page.highlight(QStringLiteral("H"), QRect(10, 10, 40, 30), htCalibration, QString());
        QVERIFY(page.show());
        // Checked by itself first, because texts() gives an empty list for a missing menu too, and
        // the next line alone could not tell the two apart.
        QVERIFY(page.category(QStringLiteral("&Calibration")));
        QVERIFY(texts(page.category(QStringLiteral("&Calibration"))).isEmpty());
        h->MouseEnter(false);
        h->Click();
        // An untitled highlight has no entry to start walking from, so the popup stays open, as it
        // does without a menu.
        h->NextClick();
        QVERIFY(h->Popup()->isVisible());
    }

    void startGuideOpensFirstPinned()
    {
        Page page;
        auto *first = page.highlight(QStringLiteral("First"), QRect(10, 10, 40, 30), htSettings,
                                     QStringLiteral("&TTL/LVTTL Configuration"));
        // The image has to know its first highlight before the walk starts, as start() is given
        // only the image.
        page.image->setFirst(first);
        QVERIFY(page.show());
        SetupCtrls::GuidedWalk::start(page.image);
        QVERIFY(first->Popup()->isVisible());
        QVERIFY(first->Pinned());
        QVERIFY(first->Lit());
        QVERIFY(
            page.entry(QStringLiteral("&Settings"), QStringLiteral("&TTL/LVTTL Configuration"))->isChecked());
    }

    void panelAssignmentRules()
    {
        Page page;
        TRadioPanel *panel = page.panel(QStringLiteral("USBPanel"), QRect(450, 60, 160, 50));
        auto *usb =
            page.highlight(QStringLiteral("USB"), QRect(10, 10, 40, 30), htOptions, QStringLiteral("&USB"));
        auto *mini =
            page.highlight(QStringLiteral("Mini"), QRect(60, 10, 40, 30), htOptions, QStringLiteral("&USB"));
        auto *led =
            page.highlight(QStringLiteral("Led"), QRect(110, 10, 40, 30), htOptions, QStringLiteral("LED"));
        int boxes = 0;
        QString text;
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        // Messages end up in this lambda, so no modal box stops the run. The answer is captured by
        // reference, and the test can change it between steps.
        testsupport::SeamOverride box(talvo::showMessage, [&](const talvo::MessageRequest &request) {
            ++boxes;
            text = request.text;
            return answer;
        });
        usb->setRadioPanel(panel);
        mini->setRadioPanel(panel); // the same group may share it
        QCOMPARE(mini->RadioPanel(), panel);
        TRadioPanel *own = page.panel(QStringLiteral("LEDPanel"), QRect(450, 160, 160, 50));
        led->setRadioPanel(own);
        // led keeps the panel it had: a refused assignment changes nothing, rather than leaving
        // the highlight with no panel.
        led->setRadioPanel(panel); // another group's panel: refused, silently
        QCOMPARE(led->RadioPanel(), own);
        QCOMPARE(boxes, 0);
        // Null is accepted as a way to give a panel up, and it also leaves led without one before
        // the next part begins.
        led->setRadioPanel(nullptr);
        QVERIFY(!led->RadioPanel());

        // While a page is edited, the refusal is reported and the group is offered the panel.
        const testsupport::DesignModeScope designMode;
        // From here on each message is answered with Yes. That matters for the question to the
        // group, where Yes is what passes the new panel on.
        answer = QMessageBox::Yes;
        led->setRadioPanel(panel);
        QCOMPARE(text, QStringLiteral("USBPanel has already been assigned to USB."));
        TRadioPanel *other = page.panel(QStringLiteral("OtherPanel"), QRect(450, 260, 160, 50));
        // Both members give up the first panel, so the group has none when the next one is
        // assigned. Messages on the way do no harm, since text keeps only the latest.
        usb->setRadioPanel(nullptr);
        mini->setRadioPanel(nullptr);
        usb->setRadioPanel(other);
        QCOMPARE(text,
                 QStringLiteral("USB's RadioPanel property changed. Synchronize linked component Mini?"));
        // The test never assigned this panel to mini. It got there through the Yes, which is how a
        // linked pair stays on one panel.
        QCOMPARE(mini->RadioPanel(), other);
    }

    void finalAnchorsApplyOnlyInThePopup()
    {
        Page page;
        TRadioPanel *panel = page.panel(QStringLiteral("Panel"), QRect(450, 60, 160, 50));
        auto *h =
            page.highlight(QStringLiteral("H"), QRect(10, 10, 40, 30), htOptions, QStringLiteral("X"), panel);
        const talvo::Anchors stretch = talvo::allAnchors;
        panel->setFinalAnchors(stretch);
        // Before the popup exists the value is only kept, and the panel's current anchors stay at
        // their defaults while it belongs to the page.
        QCOMPARE(talvo::anchors(panel), talvo::defaultAnchors);
        QVERIFY(page.show());
        h->MouseEnter(false);
        QCOMPARE(talvo::anchors(panel), stretch);
        // Once the panel sits in the popup the setter takes effect at once, so there is no need to
        // open the popup again.
        panel->setFinalAnchors(talvo::defaultAnchors);
        QCOMPARE(talvo::anchors(panel), talvo::defaultAnchors);
    }
};

// Supplies main() with a QApplication. The generated file included below is needed because the
// classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestHighlights)
#include "tst_highlights.moc"
