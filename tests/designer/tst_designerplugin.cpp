// The Designer plugin loaded as Designer loads it: the five controls in their own group, each created in
// design mode, and what design mode changes: the board image's dashed outline, scaling and no centring, a
// highlight that rebuilds its rings on every paint and makes no menu entry, the panel-assignment boxes, a
// panel that stays visible and a supporter that builds nothing; and the page's form, loaded through the
// plugin, comes out of any handling of its rings as it went in.
#include "boardhighlight.h"
#include "boardimage.h"
#include "designmode.h"
#include "guidedwalk.h"
#include "messagebox.h"
#include "picture.h"
#include "popupform.h"
#include "radiopanel.h"
#include "seamoverride.h"
#include "setupsupporter.h"

#include <QtDesigner/QFormBuilder>                             // IWYU pragma: keep
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface> // IWYU pragma: keep (the module's name)
#include <QtUiPlugin/QDesignerCustomWidgetInterface>           // IWYU pragma: keep

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QTest>

namespace {

QImage solid(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB888);
    image.fill(color);
    return image;
}

// The components a form's text names, in its order: the named widgets, without the ones the toolkit makes
// inside a widget (named qt_..., or nothing) that a form builder writes out as well.
QStringList componentNames(const QByteArray &ui)
{
    static const QRegularExpression widget(QStringLiteral(R"re(<widget class="[^"]*" name="([^"]*)")re"));
    QStringList names;
    for (const QRegularExpressionMatch &match : widget.globalMatch(QString::fromUtf8(ui))) {
        const QString name = match.captured(1);
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            names << name;
    }
    return names;
}

// A form builder's warnings about the standard properties it cannot write say nothing about the page: they
// are left out while it saves.
QtMessageHandler unquietHandler = nullptr;
void quietFormBuilder(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (unquietHandler && !message.contains(QLatin1String("could not be written")))
        unquietHandler(type, context, message);
}

} // namespace

class TestDesignerPlugin : public QObject {
    Q_OBJECT

private:
    QPluginLoader m_loader{QStringLiteral(TALVO_DESIGNER_PLUGIN)};
    QMap<QString, QDesignerCustomWidgetInterface *> m_controls;

    template <class T> T *create(const QString &className, QWidget *parent)
    {
        QWidget *widget = m_controls.value(className)->createWidget(parent);
        auto *control = qobject_cast<T *>(widget);
        if (!control)
            qFatal("%s made no control of its class", qPrintable(className));
        return control;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QObject *instance = m_loader.instance();
        QVERIFY2(instance, qPrintable(m_loader.errorString()));
        auto *collection = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(instance);
        QVERIFY(collection);
        QVERIFY(!talvo::inDesignMode(nullptr)); // loading alone does not enter design mode
        for (QDesignerCustomWidgetInterface *control : collection->customWidgets()) {
            control->initialize(nullptr);
            m_controls.insert(control->name(), control);
        }
        QVERIFY(talvo::inDesignMode(nullptr));
    }

    void offersTheFiveControlsInTheirOwnGroup()
    {
        const QStringList names{QStringLiteral("TBoardHighlight"), QStringLiteral("TBoardImage"),
                                QStringLiteral("TRadioPanel"), QStringLiteral("TSetupSupporter"),
                                QStringLiteral("TThreeJumper")};
        QCOMPARE(m_controls.keys(), names);
        for (QDesignerCustomWidgetInterface *control : std::as_const(m_controls)) {
            const QString name = control->name();
            QCOMPARE(control->group(), QStringLiteral("TALVO-24 Board Page"));
            QVERIFY2(!control->icon().isNull() && !control->toolTip().isEmpty(), qPrintable(name));
            QVERIFY2(control->isInitialized(), qPrintable(name));
            QVERIFY2(control->domXml().contains(QStringLiteral("class=\"%1\"").arg(name)), qPrintable(name));
            // The image holds the highlights and a panel its controls.
            QCOMPARE(control->isContainer(),
                     name == QLatin1String("TBoardImage") || name == QLatin1String("TRadioPanel"));
            QWidget parent;
            std::unique_ptr<QWidget> widget(control->createWidget(&parent));
            QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), name);
        }
    }

    // The outline is dashed, the height follows the picture's aspect ratio, and the image stays where it was
    // placed instead of centring itself in its window.
    void boardImageDrawsItsOutlineScalesAndStaysPut()
    {
        QWidget form;
        form.resize(400, 300);
        auto *image = create<TBoardImage>(QStringLiteral("TBoardImage"), &form);
        image->setAutoSize(false);
        image->setGeometry(10, 20, 200, 50);
        TPicture picture;
        picture.setImage(solid(QSize(100, 75), Qt::white));
        image->setPicture(picture);
        image->setCenter(true); // picture at its own size, inside the outline
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(image->height(), 150); // 200 x 75 / 100
        QCOMPARE(image->pos(), QPoint(10, 20));
        const QImage shot = image->grab().toImage();
        int black = 0;
        int other = 0;
        for (int x = 0; x < shot.width(); ++x)
            (shot.pixelColor(x, 0) == Qt::black ? black : other)++;
        QVERIFY2(black > 50 && other > 20,
                 qPrintable(QStringLiteral("%1 dash, %2 gap").arg(black).arg(other)));
        QCOMPARE(shot.pixelColor(0, shot.height() / 2 - 1), QColor(Qt::black));
    }

    // Every paint rebuilds the rings from the photograph beneath (a designer changes it at will), and no
    // paint adds a menu entry.
    void highlightRebuildsEveryPaintAndMakesNoMenuEntry()
    {
        QMainWindow form;
        auto *menu = new QMenuBar(&form);
        menu->setObjectName(QStringLiteral("MainMenu1"));
        form.setMenuBar(menu);
        auto *image = create<TBoardImage>(QStringLiteral("TBoardImage"), &form);
        form.setCentralWidget(image);
        image->setAutoSize(false);
        image->setStretch(true);
        TPicture picture;
        picture.setImage(solid(QSize(200, 100), Qt::darkGreen));
        image->setPicture(picture);
        image->setMenu(menu);
        auto *highlight = create<TBoardHighlight>(QStringLiteral("TBoardHighlight"), image);
        highlight->setGeometry(20, 20, 40, 40);
        highlight->setTitle(QStringLiteral("&Ring"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(!highlight->RestImage().isNull());
        const QColor before = highlight->RestImage().pixelColor(20, 20);

        picture.setImage(solid(QSize(200, 100), Qt::darkRed));
        image->setPicture(picture);
        highlight->update();
        QTRY_VERIFY(highlight->RestImage().pixelColor(20, 20) != before);
        QVERIFY(!highlight->FirstPaintDone());
        QVERIFY(menu->actions().isEmpty());
    }

    // The refusal of another group's panel is an error box; linking a panel offers it to the rest of the
    // group with Yes and No. Names go by the components' names, as the property editor shows them.
    void panelAssignmentAsksAndRefusesThroughBoxes()
    {
        QMainWindow form;
        auto *image = create<TBoardImage>(QStringLiteral("TBoardImage"), &form);
        form.setCentralWidget(image);
        const auto highlight = [&](const char *name, const char *title) {
            auto *h = create<TBoardHighlight>(QStringLiteral("TBoardHighlight"), image);
            h->setObjectName(QLatin1String(name));
            h->setTitle(QLatin1String(title));
            return h;
        };
        TBoardHighlight *usb = highlight("USBHighlight", "&USB");
        TBoardHighlight *mini = highlight("MiniUSBHighlight", "&USB");
        TBoardHighlight *led = highlight("LedHighlight", "LED");
        for (const char *name : {"USBPanel", "LEDPanel"})
            create<TRadioPanel>(QStringLiteral("TRadioPanel"), image)->setObjectName(QLatin1String(name));

        QList<talvo::MessageRequest> boxes;
        QMessageBox::StandardButton answer = QMessageBox::No;
        const testsupport::SeamOverride box(talvo::showMessage, [&](const talvo::MessageRequest &request) {
            boxes << request;
            return answer;
        });
        usb->setRadioPanel(QStringLiteral("USBPanel"));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text,
                 QStringLiteral("USBHighlight's RadioPanel property changed. Synchronize linked component "
                                "MiniUSBHighlight?"));
        QCOMPARE(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(mini->RadioPanelName(), QString()); // No

        led->setRadioPanel(QStringLiteral("USBPanel"));
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].text, QStringLiteral("USBPanel has already been assigned to USBHighlight."));
        QCOMPARE(boxes[1].buttons, QMessageBox::Ok);
        QCOMPARE(led->RadioPanelName(), QString());

        answer = QMessageBox::Yes;
        usb->setRadioPanel(QStringLiteral("LEDPanel"));
        QCOMPARE(mini->RadioPanelName(), QStringLiteral("LEDPanel"));

        // A form being opened names a panel before the panel exists: linked afterwards, without a question.
        boxes.clear();
        TBoardHighlight *late = highlight("LateHighlight", "&USB");
        late->setRadioPanel(QStringLiteral("LatePanel"));
        create<TRadioPanel>(QStringLiteral("TRadioPanel"), image)->setObjectName(QStringLiteral("LatePanel"));
        QTRY_VERIFY(late->RadioPanel());
        QVERIFY(boxes.isEmpty());
    }

    // A designer stores no visibility and drops hidden children from the form: the panel stays visible
    // while edited. The supporter shows its name, and builds nothing.
    void panelStaysVisibleAndSupporterBuildsNothing()
    {
        QMainWindow form;
        auto *client = new QWidget(&form);
        form.setCentralWidget(client);
        auto *panel = create<TRadioPanel>(QStringLiteral("TRadioPanel"), client);
        auto *supporter = create<TSetupSupporter>(QStringLiteral("TSetupSupporter"), client);
        supporter->setObjectName(QStringLiteral("SetSup"));
        supporter->setCardNameA(QStringLiteral("TALVO-24"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(50);
        QVERIFY(panel->isVisible());
        QVERIFY(supporter->isVisible());
        QCOMPARE(supporter->CardNameA(), QStringLiteral("TALVO-24"));
        QVERIFY(supporter->findChild<QLabel *>()->text().startsWith(QLatin1String("SetSup")));
        supporter->BuildWindows();
        QVERIFY(!supporter->HeaderLabel() && !supporter->HelpForm());
    }

    // A page under edit keeps its panels whatever is done to its rings, by the pointer, the keyboard, the
    // accessibility actions, the guide's start or a menu entry's handler: no popup opens (it would take its
    // panel out of the form) and no ring stays lit. The form saved afterwards is the form saved before.
    void ringsLeaveThePageWholeWhateverIsDone()
    {
        QFormBuilder builder;
        builder.setPluginPath({QFileInfo(QStringLiteral(TALVO_DESIGNER_PLUGIN)).absolutePath()});
        QFile file(QStringLiteral(TALVO_TEMPLATE_UI));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList components = componentNames(file.readAll());
        QCOMPARE(components.size(), 25);
        file.seek(0);
        const std::unique_ptr<QWidget> form(builder.load(&file));
        QVERIFY2(form, qPrintable(builder.errorString()));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto *image = form->findChild<TBoardImage *>();
        QVERIFY(image);
        QVERIFY(image->resolveReferences().isEmpty()); // the guide's start has a First to open
        const QList<TBoardHighlight *> rings = image->findChildren<TBoardHighlight *>();
        QCOMPARE(rings.size(), 6);
        for (TBoardHighlight *ring : rings)
            QTRY_VERIFY2(ring->RadioPanel(), qPrintable(ring->objectName()));

        const auto saved = [&] {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            unquietHandler = qInstallMessageHandler(quietFormBuilder);
            builder.save(&buffer, form.get());
            qInstallMessageHandler(unquietHandler);
            return buffer.data();
        };
        const QByteArray before = saved();
        QCOMPARE(componentNames(before), components);

        for (TBoardHighlight *ring : rings) {
            const QPoint centre = ring->rect().center();
            QEnterEvent enter(centre, ring->mapTo(form.get(), centre), ring->mapToGlobal(centre));
            QCoreApplication::sendEvent(ring, &enter);
            QTest::mouseClick(ring, Qt::LeftButton, {}, centre);
            QTest::mouseDClick(ring, Qt::LeftButton, {}, centre);
            for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
                QTest::keyClick(ring, Qt::Key(key));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(ring);
            QVERIFY(accessible && accessible->actionInterface());
            for (const QString &action : accessible->actionInterface()->actionNames())
                accessible->actionInterface()->doAction(action);
            ring->MenuEntryClick(ring);
            ring->ShowPopup();
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(ring, &leave);
        }
        SetupCtrls::GuidedWalk::start(image);
        QCoreApplication::processEvents();

        const QByteArray after = saved();
        QCOMPARE(componentNames(after), components);
        QCOMPARE(after, before);
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (const QWidget *window : windows)
            QVERIFY2(!qobject_cast<const TPopupForm *>(window), qPrintable(window->windowTitle()));
        for (const TBoardHighlight *ring : rings)
            QVERIFY2(!ring->Lit(), qPrintable(ring->objectName()));
    }
};

QTEST_MAIN(TestDesignerPlugin)
#include "tst_designerplugin.moc"
