// The TALVO-24 board page as built: its rings on the photograph, a panel for every group and a popup that
// holds it, the panels' places and texts, the menus after the first paint, the jumper and radio buttons in
// step, the linked USB highlights, and the supporter's build.
#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "eventloop.h"
#include "helpform.h"
#include "mainform.h"
#include "memoforms.h"
#include "messagebox.h"
#include "page.h"
#include "picture.h"
#include "popupform.h"
#include "radiopanel.h"
#include "seamoverride.h"
#include "setupsupporter.h"
#include "template.h"
#include "threejumper.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QSet>
#include <QStringBuilder>
#include <QTest>
#include <QTextEdit>

#include <cstdlib>
#include <memory>
#include <tuple>

using enum SetupCtrls::THighlightType;
using SetupCtrls::TJumperState;
using enum SetupCtrls::TJumperState;

namespace {

QStringList captions(const QList<QAction *> &actions)
{
    QStringList result;
    for (const QAction *a : actions)
        result << a->text();
    return result;
}

QList<QWidget *> visibleWindowsTitled(const QString &title)
{
    QList<QWidget *> result;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == title)
            result << w;
    }
    return result;
}

// Where a panel, and so its popup, stands on the page.
enum PopupSide { RightOfTheJumper, LeftOf, RightOf, Below };

} // namespace

using testsupport::runUntil;

class TestPage : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;
    testsupport::SeamOverride<QMessageBox::StandardButton(const talvo::MessageRequest &)> m_box{
        talvo::showMessage, [](const talvo::MessageRequest &request) {
            qWarning("unexpected message box: %s", qPrintable(request.text));
            return QMessageBox::Ok;
        }};

    void showAndPaint()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (TBoardHighlight *h : form->BoardImage1->findChildren<TBoardHighlight *>())
            QTRY_VERIFY(h->FirstPaintDone());
    }

private Q_SLOTS:
    void init()
    {
        talvo::setMainForm(nullptr);
        form = settings::createMainForm();
    }

    void cleanup() { form.reset(); }

    // The photograph is compiled in, but a broken one must still leave a working guide: the standard error
    // box, then the page over an empty board image.
    void photographThatDoesNotDecodeLeavesThePageWithoutIt()
    {
        form.reset();
        QStringList boxes;
        const testsupport::SeamOverride box(talvo::showMessage, [&](const talvo::MessageRequest &request) {
            boxes << (request.icon == QMessageBox::Critical ? request.text : QStringLiteral("not critical"));
            return QMessageBox::Ok;
        });
        form = settings::createMainForm(settings::boardPhotograph().left(300));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(QLatin1String("Premature end of input file")), qPrintable(boxes[0]));
        QVERIFY(form->BoardImage1->Picture()->image().isNull());
        QCOMPARE(form->BoardImage1->findChildren<TBoardHighlight *>().size(),
                 6); // the page still has its rings
        showAndPaint();
    }

    // Every ring lies whole on the photograph, wide and high enough for its ring, and no two overlap, so
    // no ring is drawn over another's part of the board; each makes its popup.
    void ringsLieOnThePhotograph()
    {
        const QRect photo(QPoint(0, 0), form->BoardImage1->Picture()->image().size());
        QVERIFY(!photo.isEmpty());
        const auto rings = form->BoardImage1->findChildren<TBoardHighlight *>(Qt::FindDirectChildrenOnly);
        QVERIFY(!rings.isEmpty());
        for (const TBoardHighlight *h : rings) {
            const QString name = h->objectName();
            QVERIFY2(photo.contains(h->geometry()), qPrintable(name));
            QVERIFY2(h->width() >= 2 && h->height() >= 2, qPrintable(name));
            QVERIFY2(h->CreatePopup(), qPrintable(name));
            for (const TBoardHighlight *other : rings) {
                QVERIFY2(other == h || !other->geometry().intersects(h->geometry()),
                         qPrintable(name % u'/' % other->objectName()));
            }
        }
    }

    // Each group of linked highlights has a panel of its own: linked highlights share one, unlinked ones
    // never do, and every panel on the page serves a group.
    void everyGroupHasItsOwnPanel()
    {
        const auto rings = form->BoardImage1->findChildren<TBoardHighlight *>(Qt::FindDirectChildrenOnly);
        QSet<const TRadioPanel *> used;
        for (const TBoardHighlight *h : rings) {
            QVERIFY2(h->RadioPanel(), qPrintable(h->objectName()));
            used.insert(h->RadioPanel());
            for (const TBoardHighlight *other : rings) {
                const bool linked =
                    other->Title() == h->Title() && other->HighlightType() == h->HighlightType();
                QVERIFY2((other->RadioPanel() == h->RadioPanel()) == linked,
                         qPrintable(h->objectName() % u'/' % other->objectName()));
            }
        }
        QCOMPARE(form->USBHighlight->RadioPanel(), form->MiniUSBHighlight->RadioPanel());
        const QList<TRadioPanel *> panels = talvo::clientArea(form.get())->findChildren<TRadioPanel *>();
        QCOMPARE(QSet<const TRadioPanel *>(panels.cbegin(), panels.cend()), used);
    }

    // Every popup opens with its group's panel in it; the linked pair opens one.
    void everyPopupHoldsItsPanel()
    {
        showAndPaint();
        const auto rings = form->BoardImage1->findChildren<TBoardHighlight *>(Qt::FindDirectChildrenOnly);
        for (TBoardHighlight *h : rings) {
            h->MouseEnter(false);
            const QString caption = SetupCtrls::popupCaptionFor(h->Title());
            const QList<QWidget *> popups = visibleWindowsTitled(caption);
            QVERIFY2(popups.size() == 1, qPrintable(caption));
            QCOMPARE(h->RadioPanel()->window(), popups.constFirst());
            QVERIFY(h->RadioPanel()->isVisible());
            // The panel's lines are the popup's status text.
            QVERIFY(!h->RadioPanel()->Lines().isEmpty());
            const auto *popup = qobject_cast<const TPopupForm *>(popups.constFirst());
            QVERIFY(popup);
            QCOMPARE(popup->StatusMemo()->toPlainText(), h->RadioPanel()->Lines().join(u'\n'));
            popups.constFirst()->close();
            QVERIFY(!h->Lit());
        }
    }

    // A panel's place on the page is where its popup opens: just right of the jumper over the image, left of
    // the image for the left header, right of it for the right header, below it for the USB connectors and
    // the LED. At run time the panels wait hidden on the window.
    void radioPanels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        QTest::newRow("TTLPanel") << "TTLPanel" << int(RightOfTheJumper);
        QTest::newRow("USBPanel") << "USBPanel" << int(Below);
        QTest::newRow("DIOPanel") << "DIOPanel" << int(LeftOf);
        QTest::newRow("LEDPanel") << "LEDPanel" << int(Below);
        QTest::newRow("RelayPanel") << "RelayPanel" << int(RightOf);
    }

    void radioPanels()
    {
        QFETCH(QString, name);
        QFETCH(int, side);
        auto *panel = form->findChild<TRadioPanel *>(name);
        QVERIFY(panel);
        QCOMPARE(panel->parentWidget(), talvo::clientArea(form.get()));
        const QRect image = form->BoardImage1->geometry();
        const QRect place = panel->geometry();
        QVERIFY(!place.isEmpty());
        switch (PopupSide(side)) {
        case RightOfTheJumper: {
            const QRect jumper = form->TTLHighlight->geometry().translated(image.topLeft());
            QVERIFY(image.contains(place.topLeft()));
            QVERIFY(place.left() > jumper.right());
            QVERIFY(place.top() <= jumper.bottom() && place.bottom() >= jumper.top());
            break;
        }
        case LeftOf:
            QVERIFY(place.right() < image.left());
            break;
        case RightOf:
            QVERIFY(place.left() > image.right());
            break;
        case Below:
            QVERIFY(place.top() > image.bottom());
            break;
        }
        QVERIFY(panel->isHidden());
    }

    // In the focus chain a panel's own controls follow it, before the next panel.
    void radioPanelsInTabOrder()
    {
        const QList<QWidget *> panels{form->TTLPanel, form->USBPanel, form->DIOPanel, form->LEDPanel,
                                      form->RelayPanel};
        QList<QWidget *> chain;
        for (QWidget *w = panels.first(); w && chain.size() < panels.size(); w = w->nextInFocusChain()) {
            if (panels.contains(w) && !chain.contains(w))
                chain << w;
        }
        QCOMPARE(chain, panels);
    }

    // The jumper with its three labels above it, "+5V" over its left end, "VIO" centred over it, "+3.3V" over
    // its right end, and the three radio buttons in a column below it; everything inside the panel, in the
    // main window's font.
    void ttlPanelContents()
    {
        QWidget *panel = form->TTLPanel;
        const QList<QObject *> order{form->Label4,   form->VJumper,    form->Label14,        form->Label13,
                                     form->TTLRadio, form->LVTTLRadio, form->CustomHighRadio};
        QCOMPARE(panel->children(), order);
        for (QObject *child : order) {
            auto *w = qobject_cast<QWidget *>(child);
            QVERIFY2(panel->rect().contains(w->geometry()), qPrintable(w->objectName()));
            QVERIFY2(w->font() == form->font(), qPrintable(w->objectName()));
        }

        // Where each label's text stands: its right edge, centre or left edge by its alignment.
        const QRect jumper = form->VJumper->geometry();
        const auto anchor = [](const QLabel *label) {
            const QRect r = label->geometry();
            const Qt::Alignment a = label->alignment() & Qt::AlignHorizontal_Mask;
            return a == Qt::AlignRight ? r.right() : a == Qt::AlignHCenter ? r.center().x() : r.left();
        };
        const QList<std::tuple<QLabel *, QString, int>> labels{
            {form->Label13, QStringLiteral("+5V"), jumper.left()},
            {form->Label4, QStringLiteral("VIO"), jumper.center().x()},
            {form->Label14, QStringLiteral("+3.3V"), jumper.right()},
        };
        for (const auto &[label, text, over] : labels) {
            QCOMPARE(label->text(), text);
            QVERIFY2(std::abs(anchor(label) - over) <= 2, qPrintable(text));
            QVERIFY2(label->geometry().bottom() < jumper.top(), qPrintable(text));
        }

        const QList<std::pair<QRadioButton *, QString>> radios{
            {form->TTLRadio, QStringLiteral("TTL")},
            {form->LVTTLRadio, QStringLiteral("LVTTL")},
            {form->CustomHighRadio, QStringLiteral("Custom")},
        };
        int above = jumper.bottom();
        for (const auto &[radio, text] : radios) {
            QCOMPARE(radio->text(), text);
            QCOMPARE(radio->x(), form->TTLRadio->x());
            QVERIFY2(radio->y() > above, qPrintable(text));
            above = radio->y(); // 17 high at a pitch of 16: the buttons may share a pixel row
        }
        // The page starts the jumper and the radio buttons in step: on the left, TTL.
        QCOMPARE(form->VJumper->JumperState(), jsLeft);
        QVERIFY(form->TTLRadio->isChecked());
        QCOMPARE(form->TTLRadio->nextInFocusChain(), form->LVTTLRadio);
        QCOMPARE(form->LVTTLRadio->nextInFocusChain(), form->CustomHighRadio);
    }

    // The supporter builds nothing with the window: FormCreate hands its idle handler to the application.
    void supporterWaitsForTheFirstIdleMoment()
    {
        TSetupSupporter *s = form->SetSup;
        QVERIFY(s);
        QCOMPARE(s->parent(), form.get());
        QVERIFY(talvo::Application::instance()->hasIdleHandler());
        QVERIFY(!s->HelpForm() && !s->TechForm() && !s->HeaderLabel());
    }

    void supportTextReadsAsASentence()
    {
        const QString text =
            SetupCtrls::setupSupportText(form->SetSup->CompanyName(), form->SetSup->CallHow());
        QVERIFY(text.contains(QStringLiteral("You can call us Monday through Friday")));
        QVERIFY(text.contains(QStringLiteral(" for any of your product questions.")));
    }

    void menusAfterTheFirstPaint()
    {
        QCOMPARE(captions(form->MainMenu1->actions()),
                 (QStringList{QStringLiteral("&File"), QStringLiteral("&Help")}));
        showAndPaint();
        const QList<QAction *> bar = form->MainMenu1->actions();
        QCOMPARE(captions(bar), (QStringList{QStringLiteral("&File"), QStringLiteral("&Settings"),
                                             QStringLiteral("&Options"), QStringLiteral("&Help")}));
        QCOMPARE(captions(bar[0]->menu()->actions()), QStringList{QStringLiteral("&Exit")});
        QCOMPARE(captions(bar[1]->menu()->actions()),
                 QStringList{QStringLiteral("&TTL/LVTTL Configuration")});
        QCOMPARE(captions(bar[2]->menu()->actions()),
                 (QStringList{QStringLiteral("&USB Connector"), QStringLiteral("LED Light"),
                              QStringLiteral("&Digital I/O Connector"), QStringLiteral("Relay Connector")}));
        QCOMPARE(captions(bar[3]->menu()->actions()), (QStringList{QStringLiteral("H&ow to use this program"),
                                                                   QStringLiteral("&Technical Support")}));
        QCOMPARE(bar[1]->menu()->objectName(), QStringLiteral("Settings1"));
        QCOMPARE(bar[2]->menu()->objectName(), QStringLiteral("Options1"));
    }

    void radioButtonsMoveTheJumper_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("state");
        QTest::newRow("Custom opens it") << "CustomHighRadio" << int(jsOpen);
        QTest::newRow("LVTTL to the right") << "LVTTLRadio" << int(jsRight);
        QTest::newRow("TTL back to the left") << "TTLRadio" << int(jsLeft);
    }

    void radioButtonsMoveTheJumper()
    {
        QFETCH(QString, radio);
        QFETCH(int, state);
        if (radio == QLatin1String("TTLRadio"))
            form->CustomHighRadio->click(); // TTL starts checked: move away first
        int jumperClicks = 0;
        const TNotifyEvent pageHandler = form->VJumper->OnClick;
        form->VJumper->OnClick = [&](QObject *sender) {
            ++jumperClicks;
            pageHandler(sender);
        };
        form->findChild<QRadioButton *>(radio)->click();
        QCOMPARE(int(form->VJumper->JumperState()), state);
        // Setting the jumper from a radio button is no click on the jumper.
        QCOMPARE(jumperClicks, 0);
    }

    void jumperClicksCycleTheRadioButtons()
    {
        const QList<std::pair<TJumperState, QRadioButton *>> cycle{
            {jsRight, form->LVTTLRadio}, {jsOpen, form->CustomHighRadio}, {jsLeft, form->TTLRadio}};
        for (const auto &[state, radio] : cycle) {
            form->VJumper->Click();
            QCOMPARE(form->VJumper->JumperState(), state);
            QVERIFY(radio->isChecked());
            const int checked = int(form->TTLRadio->isChecked()) + int(form->LVTTLRadio->isChecked()) +
                                int(form->CustomHighRadio->isChecked());
            QCOMPARE(checked, 1);
        }
    }

    void linkedUsbHighlightsShareOnePopup()
    {
        showAndPaint();
        form->MiniUSBHighlight->MouseEnter(false);
        QVERIFY(form->USBHighlight->Lit() && form->MiniUSBHighlight->Lit());
        QCOMPARE(visibleWindowsTitled(QStringLiteral("USB Connector")).size(), 1);
        QWidget *popup = visibleWindowsTitled(QStringLiteral("USB Connector")).constFirst();
        QCOMPARE(form->USBPanel->window(), popup);
        form->USBHighlight->Click();
        QVERIFY(form->USBHighlight->Pinned() || form->MiniUSBHighlight->Pinned());
        QCOMPARE(visibleWindowsTitled(QStringLiteral("USB Connector")).size(), 1);
        QAction *entry = form->MainMenu1->actions()[2]->menu()->actions()[0];
        QVERIFY(entry->isChecked());
    }

    void supporterBuildsOnceAndShowsItsHelpWindow()
    {
        // Before the build the Help commands find nothing to show.
        form->Howtousethisprogram1->trigger();
        form->TechnicalSupport1->trigger();
        showAndPaint();
        QVERIFY(runUntil([&] { return form->SetSup->HeaderLabel() != nullptr; }));
        QVERIFY(!talvo::Application::instance()->hasIdleHandler());
        QCOMPARE(form->SetSup->HeaderLabel()->text(), QStringLiteral("TALVO-24 Settings Program"));
        QVERIFY(runUntil([&] { return form->SetSup->HelpForm()->isVisible(); }));
        QVERIFY(!form->SetSup->TechForm()->isVisible());
        QVERIFY(!form->findChild<QAction *>(QStringLiteral("DisplayPCI")));
        QCOMPARE(captions(form->File1->actions()), QStringList{QStringLiteral("&Exit")});

        // The loop goes idle many times more: still one build.
        runUntil([] { return false; }, 150);
        int headers = 0;
        for (const QLabel *label : form->findChildren<QLabel *>())
            headers += label->text() == QLatin1String("TALVO-24 Settings Program");
        QCOMPARE(headers, 1);

        // Closed by the user, the help window comes back only through its command, where it was.
        QWidget *help = form->SetSup->HelpForm();
        const QPoint place = help->pos();
        help->close();
        runUntil([] { return false; }, 150);
        QVERIFY(!help->isVisible());
        form->Howtousethisprogram1->trigger();
        QVERIFY(help->isVisible());
        QCOMPARE(help->pos(), place);
        form->Howtousethisprogram1->trigger();
        QCOMPARE(help->pos(), place);

        form->TechnicalSupport1->trigger();
        QVERIFY(form->SetSup->TechForm()->isVisible());
    }

    // Every window of the guide, a message box included, speaks the main window's face: 8-point "MS Sans
    // Serif", 11 pixels high. Only the texts that name a font of their own differ (the title label, the help
    // window's heading). In that face the popup's memo shows whole lines.
    void everyWindowSpeaksOneFace()
    {
        showAndPaint();
        QVERIFY(runUntil([&] { return form->SetSup->HelpForm() && form->SetSup->HelpForm()->isVisible(); }));
        form->TechnicalSupport1->trigger();
        QTest::keyClick(form->SetSup->HelpForm(), Qt::Key_Return);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Settings"),
                        QStringLiteral("Not enough timers."));

        const QSet<const QWidget *> ownFont{form->SetSup->HeaderLabel(), form->SetSup->HelpForm()->HelpLabel};
        QWidgetList windows{&box};
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                windows << window;
        }
        QVERIFY(form->TTLHighlight->Popup()->isVisible() && form->SetSup->TechForm()->isVisible());
        for (QWidget *window : windows) {
            QWidgetList widgets = window->findChildren<QWidget *>();
            widgets.prepend(window);
            for (const QWidget *w : widgets) {
                if (ownFont.contains(w))
                    continue;
                const QString where = window->windowTitle() % u'/' %
                                      QString::fromLatin1(w->metaObject()->className()) % u' ' %
                                      w->objectName();
                QVERIFY2(w->font().family() == QLatin1String("MS Sans Serif") && w->font().pixelSize() == 11,
                         qPrintable(where % u' ' % w->font().toString()));
            }
        }

        // Scrolled to the top, the text starts below the document's margin and runs to the viewport's edge.
        const QTextEdit *memo = form->TTLHighlight->Popup()->StatusMemo();
        const int lineSpacing = memo->fontMetrics().lineSpacing();
        const int textHeight = memo->viewport()->height() - int(memo->document()->documentMargin());
        QVERIFY2(textHeight % lineSpacing == 0,
                 qPrintable(QStringLiteral("%1 px for lines of %2 px").arg(textHeight).arg(lineSpacing)));
    }

    void startOpensTheJumperPopupPinned()
    {
        showAndPaint();
        QVERIFY(runUntil([&] { return form->SetSup->HelpForm() && form->SetSup->HelpForm()->isVisible(); }));
        QTest::keyClick(form->SetSup->HelpForm(), Qt::Key_Return);
        QVERIFY(!form->SetSup->HelpForm()->isVisible());
        QCOMPARE(visibleWindowsTitled(QStringLiteral("TTL/LVTTL Configuration")).size(), 1);
        QVERIFY(form->TTLHighlight->Pinned());
        QVERIFY(form->TTLHighlight->Lit());
        QCOMPARE(form->TTLPanel->window()->windowTitle(), QStringLiteral("TTL/LVTTL Configuration"));
    }
};

int main(int argc, char **argv)
{
    talvo::Application app(argc, argv);
    TestPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_page.moc"
