// The page's form loaded at run time through QUiLoader with the plugin: the same components, in the same
// order, with the same properties as the page compiled into Settings; and loading it never enters design
// mode. A form naming a handler or a panel that does not exist fails with a clear error.
#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "designmode.h"
#include "mainform.h"
#include "page.h"
#include "radiopanel.h"
#include "setupsupporter.h"
#include "template.h"

#include <QFile>
#include <QMetaProperty>
#include <QRadioButton>
#include <QTest>
#include <QUiLoader>

#include <memory>

namespace {

// Every named component below `root`, depth first in creation order, as "class name".
QList<QObject *> components(QObject *root)
{
    QList<QObject *> result;
    for (QObject *child : root->children()) {
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            result << child;
        result << components(child);
    }
    return result;
}

// What a form stores of a component: the properties its own class declares (our controls), the common
// ones of the standard widgets, and the handler name.
QVariantMap stored(const QObject *o)
{
    QVariantMap values;
    const QMetaObject *meta = o->metaObject();
    const bool ours = QByteArray(meta->className()).startsWith('T');
    const int first = ours ? meta->superClass()->propertyCount() : 0;
    for (int i = first; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QByteArray name = p.name();
        if (ours || name == "geometry" || name == "text" || name == "title" || name == "checked" ||
            name == "alignment" || name == "windowTitle")
            values.insert(QString::fromLatin1(name), p.read(o));
    }
    if (const auto *widget = qobject_cast<const QWidget *>(o))
        values.insert(QStringLiteral("geometry"), widget->geometry());
    values.insert(QStringLiteral("OnClick"), o->property("OnClick"));
    return values;
}

} // namespace

class TestTemplateUi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadedFormMatchesTheCompiledPage()
    {
        talvo::setMainForm(nullptr);
        const std::unique_ptr<TMainForm> compiled = settings::createMainForm();
        // The compiled page's supporter is not to build its windows here.
        QObject::disconnect(talvo::Application::instance(), &talvo::Application::idle, nullptr, nullptr);

        QUiLoader loader;
        loader.clearPluginPaths();
        loader.addPluginPath(QStringLiteral(TALVO_DESIGNER_PLUGIN_DIR));
        QFile file(QStringLiteral(TALVO_TEMPLATE_UI));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::unique_ptr<QWidget> loaded(loader.load(&file));
        QVERIFY2(loaded, qPrintable(loader.errorString()));
        QVERIFY(!talvo::inDesignMode(loaded.get()));

        // The compiled page hands the supporter to the window itself; the loaded form leaves it on the client
        // area where the form has it.
        const auto isSupporter = [](const QObject *o) {
            return qobject_cast<const TSetupSupporter *>(o) != nullptr;
        };
        QList<QObject *> expected = components(compiled.get());
        QList<QObject *> actual = components(loaded.get());
        expected.removeIf(isSupporter);
        actual.removeIf(isSupporter);
        const auto names = [](const QList<QObject *> &objects) {
            QStringList result;
            for (const QObject *o : objects)
                result << QLatin1String(o->metaObject()->className()) + QLatin1Char(' ') + o->objectName();
            return result;
        };
        QCOMPARE(names(actual), names(expected));
        QVERIFY(names(actual).contains(QStringLiteral("TBoardHighlight MiniUSBHighlight")));
        for (qsizetype i = 0; i < actual.size(); ++i)
            QCOMPARE(stored(actual[i]), stored(expected[i]));
    }

    void unknownNamesFailClearly_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("error");
        QTest::newRow("all resolve") << QStringLiteral("TTLRadioClick") << QStringLiteral("Panel")
                                     << QString();
        // White space around a handler's name, easy to leave in Designer's property editor, is no part of it,
        // for the program as for the page checker.
        QTest::newRow("handler with a space after it")
            << QStringLiteral("TTLRadioClick ") << QStringLiteral("Panel") << QString();
        QTest::newRow("handler in other case")
            << QStringLiteral("ttlradioclick") << QStringLiteral("Panel")
            << QStringLiteral("Radio.OnClick: no handler named \"ttlradioclick\" on the main window");
        QTest::newRow("handler")
            << QStringLiteral("TTLRadioClik") << QStringLiteral("Panel")
            << QStringLiteral("Radio.OnClick: no handler named \"TTLRadioClik\" on the main window");
        QTest::newRow("panel") << QStringLiteral("TTLRadioClick") << QStringLiteral("Panle")
                               << QStringLiteral("Ring.RadioPanel: no radio panel named \"Panle\"");
    }

    // The names a form gives are bound once every component exists; a misspelt one is a page error naming
    // the component, its property and the name.
    void unknownNamesFailClearly()
    {
        QFETCH(QString, handler);
        QFETCH(QString, panel);
        QFETCH(QString, error);
        talvo::setMainForm(nullptr);
        TMainForm form;
        QWidget *client = talvo::clientArea(&form);
        auto *image = new TBoardImage(client);
        auto *ring = new TBoardHighlight(image);
        ring->setObjectName(QStringLiteral("Ring"));
        ring->setRadioPanel(panel); // before the panel exists, as a form loads it
        auto *radio = new QRadioButton(client);
        radio->setObjectName(QStringLiteral("Radio"));
        radio->setProperty("OnClick", handler);
        (new TRadioPanel(client))->setObjectName(QStringLiteral("Panel"));
        QString what;
        try {
            form.bindComponents();
        } catch (const settings::PageError &e) {
            what = QString::fromUtf8(e.what());
        }
        QCOMPARE(what, error);
        if (error.isEmpty())
            QCOMPARE(ring->RadioPanel(), client->findChild<TRadioPanel *>(QStringLiteral("Panel")));
    }
};

int main(int argc, char **argv)
{
    talvo::Application app(argc, argv);
    TestTemplateUi test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_templateui.moc"
