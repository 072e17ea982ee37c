// The TALVO-24 board page as built: its components against the page's tables, the menus after the first
// paint, the jumper and radio buttons in step, the linked USB highlights, and the supporter's build.
#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "eventloop.h"
#include "mainform.h"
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
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <memory>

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

    void cleanup()
    {
        Application::instance()->OnIdle = nullptr;
        form.reset();
    }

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

    void highlights_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("title");
        QTest::newRow("1") << "TTLHighlight" << QRect(65, 12, 84, 40) << int(htSettings) << "TTLPanel"
                           << "&TTL/LVTTL Configuration";
        QTest::newRow("2") << "USBHighlight" << QRect(261, 447, 75, 56) << int(htOptions) << "USBPanel"
                           << "&USB Connector";
        QTest::newRow("3") << "LedHighlight" << QRect(384, 461, 46, 32) << int(htOptions) << "LEDPanel"
                           << "LED Light";
        QTest::newRow("4") << "DataHighlight" << QRect(4, 56, 56, 385) << int(htOptions) << "DIOPanel"
                           << "&Digital I/O Connector";
        QTest::newRow("5") << "MiniUSBHighlight" << QRect(263, 406, 70, 34) << int(htOptions) << "USBPanel"
                           << "&USB Connector";
        QTest::newRow("6") << "RelayHighlight" << QRect(534, 56, 62, 345) << int(htOptions) << "RelayPanel"
                           << "Relay Connector";
    }

    void highlights()
    {
        QFETCH(QString, name);
        QFETCH(QRect, bounds);
        QFETCH(int, type);
        QFETCH(QString, panel);
        QFETCH(QString, title);
        // Creation order: the row number is the highlight's place among the board image's children.
        const int index = QString::fromLatin1(QTest::currentDataTag()).toInt() - 1;
        const auto children = form->BoardImage1->findChildren<TBoardHighlight *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(children.size(), 6);
        TBoardHighlight *h = children.at(index);
        QCOMPARE(h->objectName(), name);
        QCOMPARE(h->geometry(), bounds);
        QCOMPARE(int(h->HighlightType()), type);
        QVERIFY(h->RadioPanel());
        QCOMPARE(h->RadioPanel()->objectName(), panel);
        QCOMPARE(h->Title(), title);
        QVERIFY(h->CreatePopup());
        QCOMPARE(form->findChild<TBoardHighlight *>(name), h);
    }

    void radioPanels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("line");
        QTest::newRow("TTLPanel")
            << "TTLPanel" << QRect(312, 80, 153, 121)
            << "The digital I/O bits can use a high-level of 5 volts (TTL, most common), "
               "3.3 volts (LVTTL), or a custom voltage as low as 1.2 volts brought in on "
               "the middle post of this jumper.";
        QTest::newRow("USBPanel") << "USBPanel" << QRect(144, 576, 242, 9)
                                  << "The main USB connector on this board is a USB type micro-B socket. A "
                                     "header connector is also provided, linked to the main USB connector to "
                                     "provide a compact interface within embedded devices.";
        QTest::newRow("DIOPanel") << "DIOPanel" << QRect(-56, 128, 192, 9)
                                  << "The digital I/O pins are on this 34-pin header.";
        QTest::newRow("LEDPanel") << "LEDPanel" << QRect(592, 576, 145, 9)
                                  << "The LED indicates power and activity.";
        QTest::newRow("RelayPanel") << "RelayPanel" << QRect(744, 128, 192, 9)
                                    << "The relay pins are on this 26-pin header.";
    }

    void radioPanels()
    {
        QFETCH(QString, name);
        QFETCH(QRect, bounds);
        QFETCH(QString, line);
        auto *panel = form->findChild<TRadioPanel *>(name);
        QVERIFY(panel);
        QCOMPARE(panel->parentWidget(), talvo::clientArea(form.get()));
        QCOMPARE(panel->geometry(), bounds);
        QCOMPARE(panel->Lines(), QStringList{line});
        QCOMPARE(panel->BevelOuter(), bvNone);
        QCOMPARE(panel->MemoHeight(), 58);
        QVERIFY(!panel->RadioEnabled());
        QCOMPARE(panel->FinalAnchors(), talvo::defaultAnchors);
        QVERIFY(panel->isHidden());
    }

    void radioPanelsInTabOrder()
    {
        const QList<QWidget *> panels{form->TTLPanel, form->USBPanel, form->DIOPanel, form->LEDPanel,
                                      form->RelayPanel};
        for (int i = 0; i + 1 < panels.size(); ++i)
            QCOMPARE(panels[i]->nextInFocusChain(), panels[i + 1]);
    }

    void ttlPanelContents()
    {
        QWidget *panel = form->TTLPanel;
        const QList<QObject *> order{form->Label4,   form->VJumper,    form->Label14,        form->Label13,
                                     form->TTLRadio, form->LVTTLRadio, form->CustomHighRadio};
        QCOMPARE(panel->children(), order);

        const QList<std::tuple<QLabel *, QString, QRect, Qt::Alignment>> labels{
            {form->Label4, QStringLiteral("VIO"), QRect(48, 8, 41, 17), Qt::AlignHCenter},
            {form->Label14, QStringLiteral("+3.3V"), QRect(88, 8, 41, 17), Qt::AlignLeft},
            {form->Label13, QStringLiteral("+5V"), QRect(8, 8, 41, 17), Qt::AlignRight},
        };
        for (const auto &[label, text, bounds, alignment] : labels) {
            QCOMPARE(label->text(), text);
            QCOMPARE(label->geometry(), bounds);
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, alignment);
            QCOMPARE(label->font().pixelSize(), 11);
        }

        TThreeJumper *jumper = form->VJumper;
        QCOMPARE(jumper->objectName(), QStringLiteral("VJumper"));
        QCOMPARE(jumper->geometry(), QRect(48, 26, 43, 18));
        QCOMPARE(jumper->JumperState(), jsLeft);
        QCOMPARE(jumper->Orientation(), otUp);
        QCOMPARE(jumper->BaseColor(), QColor(128, 128, 128));
        QCOMPARE(jumper->PinColor(), QColor(255, 255, 0));
        QCOMPARE(jumper->JumperColor(), QColor(128, 0, 0));
        QCOMPARE(jumper->BorderStyle(), bsSingle);
        QVERIFY(jumper->AllowOpen());
        QVERIFY(jumper->OnClick);

        const QList<std::tuple<QRadioButton *, QString, QRect, bool>> radios{
            {form->TTLRadio, QStringLiteral("TTL"), QRect(32, 56, 121, 17), true},
            {form->LVTTLRadio, QStringLiteral("LVTTL"), QRect(32, 72, 121, 17), false},
            {form->CustomHighRadio, QStringLiteral("Custom"), QRect(32, 88, 121, 17), false},
        };
        for (const auto &[radio, text, bounds, checked] : radios) {
            QCOMPARE(radio->text(), text);
            QCOMPARE(radio->geometry(), bounds);
            QCOMPARE(radio->isChecked(), checked);
            QCOMPARE(radio->font().pixelSize(), 11);
        }
    }

    void supporterSettings()
    {
        TSetupSupporter *s = form->SetSup;
        QVERIFY(s);
        QCOMPARE(s->objectName(), QStringLiteral("SetSup"));
        QCOMPARE(s->parent(), form.get());
        QCOMPARE(s->CompanyName(), QStringLiteral("Orvex"));
        QCOMPARE(s->CardNameA(), QStringLiteral("TALVO-24"));
        QCOMPARE(s->CardNameB(), QStringLiteral("TALVO-24"));
        QVERIFY(!s->UseCardNameB());
        QVERIFY(!s->CallHow().isEmpty());
        QVERIFY(!s->MultiPort());
        QCOMPARE(s->Channels(), quint8(4));
        QVERIFY(s->ChangeButtons());
        QVERIFY(!s->bSeries());
        QVERIFY(!s->OnBeginCalib() && !s->OnGetCardString && !s->OnGetCalibString && !s->OnStopButtonClick &&
                !s->OnStartButtonClick);
        // FormCreate handed the supporter's idle handler to the application; nothing is built yet.
        QVERIFY(Application::instance()->OnIdle);
        QVERIFY(!s->HelpForm() && !s->TechForm() && !s->HeaderLabel());
    }

    void supportTextReadsAsASentence()
    {
        const QString text = setupSupportText(form->SetSup->CompanyName(), form->SetSup->CallHow());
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
        QVERIFY(!Application::instance()->OnIdle);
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
    Application app(argc, argv);
    TestPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_page.moc"
