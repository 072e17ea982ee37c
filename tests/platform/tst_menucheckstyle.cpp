#include "menucheckstyle.h"

#include <QApplication>
#include <QMenu>
#include <QStyleFactory>
#include <QTest>

namespace {

// A menu of two entries: a checked one, so that the menu reserves its column for marks, and the entry under
// test below it.
QImage renderMenu(bool firstChecked, bool secondCheckable)
{
    QMenu menu;
    QAction *first = menu.addAction(QStringLiteral("&TTL/LVTTL Configuration"));
    first->setCheckable(true);
    first->setChecked(firstChecked);
    QAction *second = menu.addAction(QStringLiteral("&USB Connector"));
    second->setCheckable(secondCheckable);
    menu.adjustSize();
    return menu.grab().toImage();
}

} // namespace

class TestMenuCheckStyle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void uncheckedEntryLooksLikeAPlainOne_data()
    {
        QTest::addColumn<QString>("style");
        for (const QString &key : QStyleFactory::keys())
            QTest::newRow(qPrintable(key)) << key;
    }

    // Whatever style is current: an unchecked checkable entry renders exactly as a plain entry, and a checked
    // entry still carries its mark.
    void uncheckedEntryLooksLikeAPlainOne()
    {
        QFETCH(QString, style);
        QApplication::setStyle(QStyleFactory::create(style));
        talvo::installMenuCheckStyle();
        QVERIFY(qobject_cast<talvo::MenuCheckStyle *>(QApplication::style()));

        const QImage unchecked = renderMenu(true, true);
        QCOMPARE(unchecked, renderMenu(true, false));
        QVERIFY(renderMenu(false, true) != unchecked);
    }
};

QTEST_MAIN(TestMenuCheckStyle)
#include "tst_menucheckstyle.moc"
