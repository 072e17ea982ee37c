#include "application.h"
#include "boardimage.h"
#include "mainform.h"
#include "page.h"
#include "picture.h"
#include "template.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

class TestMainForm : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TMainForm> form;

private Q_SLOTS:
    void init()
    {
        talvo::setMainForm(nullptr);
        form = settings::createMainForm();
    }

    void cleanup() { form.reset(); }

    void windowSettings()
    {
        QCOMPARE(talvo::mainForm(), form.get());
        QCOMPARE(form->windowTitle(), QStringLiteral("Setup"));
        QWidget *client = talvo::clientArea(form.get());
        QVERIFY(client->autoFillBackground());
        QCOMPARE(client->palette().color(QPalette::Window), QColor(255, 255, 255));
        QCOMPARE(form->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(form->font().pixelSize(), 11);
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        QCOMPARE(form->pos(), QPoint(307, 83));
    }

    void menu()
    {
        QCOMPARE(form->menuBar(), form->MainMenu1);
        QCOMPARE(form->MainMenu1->objectName(), QStringLiteral("MainMenu1"));
        QStringList bar;
        for (QAction *a : form->MainMenu1->actions())
            bar << a->text();
        QCOMPARE(bar, (QStringList{QStringLiteral("&File"), QStringLiteral("&Help")}));
        QCOMPARE(form->File1->objectName(), QStringLiteral("File1"));
        QCOMPARE(form->Help1->objectName(), QStringLiteral("Help1"));
        QCOMPARE(form->File1->actions(), (QList<QAction *>{form->Exit2}));
        QCOMPARE(form->Help1->actions(),
                 (QList<QAction *>{form->Howtousethisprogram1, form->TechnicalSupport1}));
        const QList<std::pair<QAction *, QString>> items{
            {form->Exit2, QStringLiteral("Exit2|&Exit")},
            {form->Howtousethisprogram1, QStringLiteral("Howtousethisprogram1|H&ow to use this program")},
            {form->TechnicalSupport1, QStringLiteral("TechnicalSupport1|&Technical Support")},
        };
        for (const auto &[action, expected] : items)
            QCOMPARE(action->objectName() + QLatin1Char('|') + action->text(), expected);
    }

    void boardImage()
    {
        TBoardImage *image = form->BoardImage1;
        QVERIFY(image);
        QCOMPARE(image->objectName(), QStringLiteral("BoardImage1"));
        QCOMPARE(image->parentWidget(), talvo::clientArea(form.get()));
        QCOMPARE(image->geometry(), QRect(142, 66, 600, 503));
        QVERIFY(!image->AutoSize());
        QVERIFY(image->Stretch());
        QVERIFY(!image->Center() && image->CenterOnForm() && image->Scale() && !image->Transparent());
        QCOMPARE(image->Menu(), form->MainMenu1);
        QCOMPARE(image->Picture()->image().size(), QSize(600, 503));
        QCOMPARE(image->Picture()->stream(), settings::boardPhotograph());
        QVERIFY(image->isOpaque());
    }

    // Every component the page made belongs to the window.
    void ownership()
    {
        const QList<QObject *> components{
            form->MainMenu1,         form->File1,      form->Help1, form->Howtousethisprogram1, form->Exit2,
            form->TechnicalSupport1, form->BoardImage1};
        for (QObject *c : components) {
            QVERIFY(c);
            QObject *o = c;
            while (o && o != form.get())
                o = o->parent();
            QVERIFY2(o == form.get(), qPrintable(c->objectName()));
        }
    }

    void shownCentredOnTheOuterSize()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTRY_VERIFY(form->BoardImage1->DesignPosSaved());
        QCOMPARE(form->BoardImage1->DesignLeft(), 142);
        QCOMPARE(form->BoardImage1->DesignTop(), 66);
        const QSize outer = form->frameGeometry().size();
        QTRY_COMPARE(form->BoardImage1->pos(), QPoint((outer.width() - 600) / 2, (outer.height() - 503) / 2));
    }

    // "&Exit" closes the main window and ends the program; the help commands do nothing yet.
    void exitEndsTheProgram()
    {
        auto *app = Application::instance();
        QVERIFY(app);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->Howtousethisprogram1->trigger();
        form->TechnicalSupport1->trigger();
        QVERIFY(form->isVisible());
        QVERIFY(!app->terminated());
        form->Exit2->trigger();
        QVERIFY(!form->isVisible());
        QVERIFY(app->terminated());
    }
};

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestMainForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainform.moc"
