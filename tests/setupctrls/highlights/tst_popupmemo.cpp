// The popup's status memo in the programs' default font, run at one pixel per unit and again at twice the
// density (QT_SCALE_FACTOR=2 from the test's environment), where "MS Sans Serif" is drawn in Tahoma: at
// either density the memo of the default height shows four whole lines of a long text, none cut.
#include "application.h"
#include "boardhighlight.h"
#include "makehighlight.h"
#include "popupform.h"
#include "radiopanel.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

using enum SetupCtrls::THighlightType;

class TestPopupMemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void memoShowsWholeLines()
    {
        QWidget window;
        window.resize(400, 300);
        auto *panel = new TRadioPanel(&window);
        panel->setGeometry(10, 10, 153, 121);
        // The board page's jumper text: six lines in the memo's width.
        panel->setLines({QStringLiteral(
            "The digital I/O bits can use a high-level of 5 volts (TTL, most common), 3.3 volts (LVTTL), or "
            "a "
            "custom voltage as low as 1.2 volts brought in on the middle post of this jumper.")});
        TBoardHighlight *h =
            testsupport::makeHighlight(&window, QStringLiteral("TTLHighlight"), QRect(200, 10, 80, 40),
                                       htSettings, QStringLiteral("&TTL/LVTTL Configuration"), panel);
        window.show();
        h->MouseEnter(false);
        TPopupForm *popup = h->Popup();
        QVERIFY(popup);
        QTextEdit *memo = popup->StatusMemo();
        QTRY_VERIFY(memo->isVisible());
        QCOMPARE(memo->height(), TRadioPanel::defaultMemoHeight);
        QCOMPARE(memo->verticalScrollBar()->value(), 0);

        // Every line's letters, from the top of the line to its lowest descender, in the memo's viewport.
        const int bottom = memo->viewport()->height();
        int whole = 0;
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
            const qreal blockTop = memo->document()->documentLayout()->blockBoundingRect(block).top();
            const QTextLayout *layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qreal top = blockTop + line.y();
                const qreal letters = top + line.ascent() + line.descent();
                QVERIFY2(top >= bottom || letters <= bottom,
                         qPrintable(QStringLiteral("line %1 from %2 to %3 is cut by the memo's bottom at %4")
                                        .arg(i)
                                        .arg(top)
                                        .arg(letters)
                                        .arg(bottom)));
                if (letters <= bottom)
                    ++whole;
            }
        }
        QCOMPARE(whole, 4);
        h->Popup()->closeWindow();
    }
};

int main(int argc, char **argv)
{
    talvo::Application app(argc, argv);
    TestPopupMemo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_popupmemo.moc"
