#include "application.h"
#include "boardimage.h"
#include "mainform.h"
#include "page.h"
#include "picture.h"
#include "template.h"

#include <QAction>
#include <QImage>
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

    // The window a user meets: the page's photograph drawn whole, at its own size, on a white client area.
    // (Caption, maximized start and the menus: e2e_settings and tst_page's menusAfterTheFirstPaint.)
    void photographIsDrawnWholeOnWhite()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        TBoardImage *image = form->BoardImage1;
        QTRY_VERIFY(image->DesignPosSaved());
        QCOMPARE(image->Picture()->stream(), settings::boardPhotograph());
        const QImage photograph = image->Picture()->image();
        QCOMPARE(image->size(), photograph.size());
        // Its own painting only: the rings over it are children.
        QImage drawn(image->size(), QImage::Format_RGB32);
        image->render(&drawn, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        QCOMPARE(drawn, photograph.convertToFormat(QImage::Format_RGB32));

        QWidget *client = talvo::clientArea(form.get());
        QImage around(client->size(), QImage::Format_RGB32);
        client->render(&around, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        const QRect place = image->geometry();
        for (const QPoint at : {place.topLeft() - QPoint(2, 2), place.bottomRight() + QPoint(2, 2)})
            QCOMPARE(around.pixelColor(at), QColor(Qt::white));
    }

    // The menu bar a user sees has its own height, whatever height the form stores for it (Qt Designer writes
    // the one it measured in its own form window when it saves the form).
    void menuBarHasItsOwnHeight()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->menuBar(), form->MainMenu1);
        QTRY_COMPARE(form->MainMenu1->height(), form->MainMenu1->sizeHint().height());
        QCOMPARE(talvo::clientArea(form.get())->geometry().top(), form->MainMenu1->geometry().bottom() + 1);
    }

    // Restored from maximized, the window stands where it was designed to, in its normal size.
    void restoredWindowStandsAtItsPlace()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        form->showNormal();
        QTRY_COMPARE(form->pos(), QPoint(307, 83));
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
        auto *app = talvo::Application::instance();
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
    talvo::Application app(argc, argv);
    TestMainForm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainform.moc"
