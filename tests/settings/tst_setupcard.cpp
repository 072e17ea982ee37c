// The setup card, read back as a reader would: its text in order with pdftotext, its first page as pixels
// with pdftoppm, its fonts with pdffonts. The card the build made is checked against the page itself; small
// pages made here check what a page without rings or without a photograph gets.

#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "densephotograph.h"
#include "page.h"
#include "radiopanel.h"
#include "setupcard.h"
#include "template.h"
#include "threejumper.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>

using enum SetupCtrls::TJumperState;

using namespace Qt::StringLiterals;

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString textOf(const QString &pdf)
{
    return run(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
}

QString withoutSpace(QString text)
{
    return text.remove(QRegularExpression(u"\\s+"_s));
}

double distance(QRgb a, QRgb b)
{
    return std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b));
}

// The guide's category menus and their entries, in menu order, each category before its entries. Read from
// the page shown, after its highlights have made their entries.
QList<const QAction *> guideMenuItems(TMainForm &form)
{
    form.show();
    (void)QTest::qWaitFor([&form] {
        const auto highlights = form.findChildren<TBoardHighlight *>();
        return std::all_of(highlights.begin(), highlights.end(),
                           [](const TBoardHighlight *h) { return h->FirstPaintDone(); });
    });
    QList<const QAction *> items;
    for (const QAction *item : form.MainMenu1->actions()) {
        if (item == form.File1->menuAction() || item == form.Help1->menuAction())
            continue;
        items.append(item);
        for (const QAction *entry : item->menu()->actions())
            items.append(entry);
    }
    return items;
}

// The texts the guide shows, in the order of its own menus: each category's caption, then each entry's
// caption and its popup's status text.
QStringList guideTexts(TMainForm &form)
{
    QStringList texts;
    for (const QAction *item : guideMenuItems(form)) {
        texts.append(SetupCtrls::popupCaptionFor(item->text()));
        if (item->menu())
            continue; // a category
        for (const TBoardHighlight *highlight : form.findChildren<TBoardHighlight *>()) {
            if (highlight->Title() == item->text()) {
                texts.append(highlight->RadioPanel()->Lines());
                break;
            }
        }
    }
    return texts;
}

// A line of text on the card as pdftotext places it: its page (from 1), its box in points from the page's top
// left from the face's ascent to its descent, and its words.
struct PrintedLine {
    int page = 0;
    QRectF box;
    QStringList words;
    QList<QRectF> wordBoxes;
};
using PrintedBlock = QList<PrintedLine>;

QRectF boxOf(const QXmlStreamAttributes &a)
{
    const auto at = [&a](QLatin1StringView name) {
        return a.value(name).toDouble();
    };
    return QRectF(QPointF(at("xMin"_L1), at("yMin"_L1)), QPointF(at("xMax"_L1), at("yMax"_L1)));
}

// The card's text in pdftotext's blocks of lines.
QList<PrintedBlock> printedBlocks(const QString &pdf)
{
    QXmlStreamReader xml(run(u"pdftotext"_s, {u"-bbox-layout"_s, pdf, u"-"_s}));
    QList<PrintedBlock> blocks;
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == "page"_L1) {
            ++page;
        } else if (xml.name() == "block"_L1) {
            blocks.append(PrintedBlock());
        } else if (xml.name() == "line"_L1 && !blocks.isEmpty()) {
            blocks.last().append({page, boxOf(xml.attributes()), {}, {}});
        } else if (xml.name() == "word"_L1 && !blocks.isEmpty() && !blocks.last().isEmpty()) {
            const QRectF box = boxOf(xml.attributes());
            blocks.last().last().words.append(xml.readElementText());
            blocks.last().last().wordBoxes.append(box);
        }
    }
    return blocks;
}

} // namespace

class TestSetupCard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(QStringLiteral(TALVO_SETUP_CARD)), "the build made no card");
    }

    // Every menu caption and every status text of the page, in the guide's menu order.
    void buildsCardHoldsTheGuidesTextsInOrder()
    {
        const auto form = settings::createMainForm();
        const QStringList expected = guideTexts(*form);
        QCOMPARE(expected.size(), 2 + 2 * (1 + 4)); // two menus; their five entries, each with its text
        const QString text = withoutSpace(textOf(QStringLiteral(TALVO_SETUP_CARD)));
        qsizetype from = 0;
        for (const QString &wanted : expected) {
            const qsizetype at = text.indexOf(withoutSpace(wanted), from);
            QVERIFY2(at >= 0, qPrintable(u"not found after the previous text: "_s + wanted));
            from = at + 1;
        }
    }

    // Page 1 as paper shows it: the photograph where the card says, and every ring of the page at its place
    // on it, in its highlight's colour.
    void buildsCardDrawsTheRingsOnThePhotograph()
    {
        const auto form = settings::createMainForm();
        QTemporaryDir dir;
        const QString stem = dir.filePath(u"page"_s);
        // Twice the card's units, the photograph's print pixels.
        run(u"pdftoppm"_s,
            {u"-r"_s, QString::number(2 * settings::setupCardResolution), u"-f"_s, u"1"_s, u"-l"_s, u"1"_s,
             u"-png"_s, u"-singlefile"_s, QStringLiteral(TALVO_SETUP_CARD), stem});
        const QImage page = QImage(stem + u".png"_s).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!page.isNull());

        const QImage photo =
            settings::densePhotograph(*form->BoardImage1->Picture()).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(photo.size(), form->BoardImage1->size() * 2);
        const QRectF place = settings::setupCardPhotographRect(form->BoardImage1->size());
        const auto onPage = [&place](QPointF inImage) {
            return ((place.topLeft() + inImage) * 2).toPoint();
        };

        // Outside every ring the photograph itself (up to the PDF's compression).
        for (const QPointF at : {QPointF(300, 250), QPointF(200, 150), QPointF(450, 300)}) {
            for (const TBoardHighlight *h : form->findChildren<TBoardHighlight *>())
                QVERIFY(!h->geometry().contains(at.toPoint()));
            QVERIFY2(distance(page.pixel(onPage(at)), photo.pixel((at * 2).toPoint())) < 40,
                     qPrintable(u"photograph not at its place at %1,%2"_s.arg(at.x()).arg(at.y())));
        }
        // On each ring, at its strongest (0.875 of the half-axes) on both axes, the ring's colour.
        int checked = 0;
        for (const TBoardHighlight *h : form->findChildren<TBoardHighlight *>()) {
            const QRectF r = h->geometry();
            const QPointF c = r.center();
            const qreal ax = 0.875 * (r.width() - 1) / 2, ay = 0.875 * (r.height() - 1) / 2;
            for (const QPointF at :
                 {c - QPointF(ax, 0), c + QPointF(ax, 0), c - QPointF(0, ay), c + QPointF(0, ay)}) {
                const QRgb shown = page.pixel(onPage(at));
                const QRgb beneath = photo.pixel((at * 2).toPoint());
                if (distance(beneath, h->TintColor().rgb()) < 120)
                    continue; // the photograph has the ring's colour there already
                QVERIFY2(distance(shown, h->TintColor().rgb()) < 90,
                         qPrintable(u"%1: no ring at %2,%3 (shown %4, beneath %5)"_s.arg(h->objectName())
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(QColor(shown).name(), QColor(beneath).name())));
                ++checked;
            }
        }
        QVERIFY(checked >= 12);
    }

    // Captions are printed as words, without the accelerator marks a menu underlines: no '&', no word broken
    // where its mark was, and nothing drawn under the caption's first letter.
    void buildsCardPrintsCaptionsWithoutAcceleratorMarks()
    {
        const auto form = settings::createMainForm();
        QStringList captions; // as a menu shows them, with their accelerator marks
        for (const QAction *item : guideMenuItems(*form))
            captions.append(item->text());
        QVERIFY(
            std::any_of(captions.begin(), captions.end(), [](const QString &c) { return c.contains(u'&'); }));
        const QString card = QStringLiteral(TALVO_SETUP_CARD);
        QVERIFY(!textOf(card).contains(u'&'));

        // The pages at four pixels per card unit; pdftotext places the lines in points.
        QTemporaryDir dir;
        const int resolution = 4 * settings::setupCardResolution;
        const qreal pixelsPerPoint = resolution / 72.0;
        QHash<int, QImage> pages;
        const auto pageImage = [&](int page) {
            if (!pages.contains(page)) {
                const QString stem = dir.filePath(u"page"_s);
                run(u"pdftoppm"_s,
                    {u"-r"_s, QString::number(resolution), u"-f"_s, QString::number(page), u"-l"_s,
                     QString::number(page), u"-png"_s, u"-singlefile"_s, u"-gray"_s, card, stem});
                pages.insert(page, QImage(stem + u".png"_s).convertToFormat(QImage::Format_Grayscale8));
            }
            return pages.value(page);
        };

        const QList<PrintedBlock> blocks = printedBlocks(card);
        for (const QString &caption : captions) {
            const QString printed = SetupCtrls::popupCaptionFor(caption);
            const PrintedLine *found = nullptr;
            for (const PrintedBlock &block : blocks)
                for (const PrintedLine &line : block)
                    if (withoutSpace(line.words.join(QString())) == withoutSpace(printed))
                        found = &line;
            QVERIFY2(found, qPrintable(u"not printed: "_s + printed));
            // The rows with ink in the first letter's columns (0.6 of the line's height covers a capital):
            // one run, the letter itself, with no mark below.
            const QRectF first = found->wordBoxes.first();
            const QRect letter = QRectF(first.topLeft() * pixelsPerPoint,
                                        QSizeF(0.6 * first.height(), first.height()) * pixelsPerPoint)
                                     .toRect();
            const QImage page = pageImage(found->page);
            QVERIFY(!page.isNull());
            QList<int> inked;
            for (int y = letter.top(); y <= letter.bottom(); ++y)
                for (int x = letter.left(); x <= letter.right(); ++x)
                    if (qGray(page.pixel(x, y)) < 128) {
                        inked.append(y);
                        break;
                    }
            QVERIFY2(!inked.isEmpty(), qPrintable(printed));
            QVERIFY2(inked.last() - inked.first() + 1 == inked.size(),
                     qPrintable(u"a mark under the first letter of "_s + printed));
            QVERIFY2(found->words.join(u' ') == printed, qPrintable(u"broken apart: "_s + printed));
        }
    }

    // Body text at normal leading: successive lines of the same face stand at least 1.2 times their box (the
    // face's ascent to descent, about its size) apart from baseline to baseline.
    void buildsCardSetsTextAtNormalLeading()
    {
        int pairs = 0;
        for (const PrintedBlock &block : printedBlocks(QStringLiteral(TALVO_SETUP_CARD))) {
            for (qsizetype i = 1; i < block.size(); ++i) {
                const QRectF above = block[i - 1].box, below = block[i].box;
                if (qAbs(above.height() - below.height()) > 0.01 || below.top() <= above.top())
                    continue; // another face or size, or beside rather than below
                QVERIFY2(
                    below.top() - above.top() >= 1.2 * above.height(),
                    qPrintable(u"\"%1\" only %2 pt under \"%3\" (%4 pt high)"_s.arg(block[i].words.join(u' '))
                                   .arg(below.top() - above.top())
                                   .arg(block[i - 1].words.join(u' '))
                                   .arg(above.height())));
                ++pairs;
            }
        }
        QVERIFY(pairs >= 2); // the two status texts that wrap, at least
    }

    void buildsCardEmbedsItsFonts()
    {
        const QStringList lines =
            run(u"pdffonts"_s, {QStringLiteral(TALVO_SETUP_CARD)}).split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 2);
        // name, type (one or two words), encoding, emb, sub, uni, object, ID
        const QRegularExpression font(u"^\\S+\\s+.+\\s+(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+$"_s);
        for (const QString &line : lines.mid(2)) {
            const QRegularExpressionMatch match = font.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            QVERIFY2(match.captured(1) == "yes"_L1, qPrintable(u"not embedded: "_s + line));
        }
    }

    // The card runs the page's own jumper clicks to draw each position; afterwards the page is as it was.
    void writingLeavesThePageAsItWas()
    {
        const auto form = settings::createMainForm();
        form->VJumper->Click(); // jsRight, "LVTTL"
        QTemporaryDir dir;
        QVERIFY(settings::writeSetupCard(*form, dir.filePath(u"card.pdf"_s)));
        QCOMPARE(form->VJumper->JumperState(), jsRight);
        QVERIFY(form->LVTTLRadio->isChecked());
        // Every position of the jumper appears, each with its radio button checked.
        const QString text = textOf(dir.filePath(u"card.pdf"_s));
        QVERIFY2(text.count(u"+3.3V"_s) == 3, qPrintable(text));
    }

    // Pages that lack a part still get a card, which says what is missing.
    void pageLackingParts_data()
    {
        QTest::addColumn<bool>("image");
        QTest::addColumn<bool>("photograph");
        QTest::addColumn<bool>("highlight");
        QTest::addColumn<QString>("says");
        QTest::newRow("no highlights") << true << true << false << u"This page has no rings"_s;
        QTest::newRow("no photograph") << true << false << true << u"This page has no board photograph"_s;
        QTest::newRow("no board image") << false << false << false << u"This page has no board image"_s;
    }

    void pageLackingParts()
    {
        QFETCH(bool, image);
        QFETCH(bool, photograph);
        QFETCH(bool, highlight);
        QFETCH(QString, says);
        QMainWindow form;
        auto *menuBar = new QMenuBar(&form);
        menuBar->setObjectName(u"Menu"_s);
        form.setMenuBar(menuBar);
        if (image) {
            auto *board = new TBoardImage(&form);
            board->setAutoSize(false);
            board->setStretch(true);
            board->setGeometry(10, 10, 300, 200);
            board->setMenu(menuBar);
            if (photograph)
                board->setPicture(u":/settings/board.jpg"_s);
            if (highlight) {
                auto *ring = new TBoardHighlight(board);
                ring->setGeometry(20, 20, 60, 40);
                ring->setTitle(u"&Lonely Ring"_s);
            }
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"card.pdf"_s);
        QVERIFY(settings::writeSetupCard(form, pdf));
        const QString text = textOf(pdf);
        QVERIFY2(text.contains(says), qPrintable(text));
        QCOMPARE(text.contains(u"Lonely Ring"_s), highlight);
    }

    void unwritableFile()
    {
        QMainWindow form;
        QString error;
        QVERIFY(!settings::writeSetupCard(form, u"/nonexistent/folder/card.pdf"_s, &error));
        QVERIFY(error.contains(u"/nonexistent/folder/card.pdf"_s));
    }
};

int main(int argc, char **argv)
{
    talvo::Application app(argc, argv);
    TestSetupCard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_setupcard.moc"
