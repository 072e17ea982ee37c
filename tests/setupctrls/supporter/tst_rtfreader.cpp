/*
 * Checks what an RTF reader makes of its input by reading sources into a QTextDocument and
 * inspecting the text, character formats and alignment that result. Two tests read the generated
 * setup help text, and the others use small RTF strings, each aimed at one rule. Small helpers
 * flatten the document into paragraphs of runs so that a test can look up a format by the text
 * that carries it. Well-formed sources must return true; the damaged ones must return false and
 * still leave the readable text in the document.
 */
#include "helpform.h"
#include "rtfreader.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextStream>

namespace {

struct Run {
    QString text;
    QTextCharFormat format;
};

// The document as paragraphs of formatted runs.
QList<QList<Run>> paragraphs(const QTextDocument &document)
{
    // One entry per text block, in document order. A block without text has no fragments, so it
    // gives an empty run list and is not left out.
    QList<QList<Run>> result;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QList<Run> runs;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            runs.append({it.fragment().text(), it.fragment().charFormat()});
        result.append(runs);
    }
    return result;
}

// The run that is `text`, else the first run that holds it, or an empty format.
QTextCharFormat formatOf(const QTextDocument &document, const QString &text)
{
    // The exact match must be tried over the whole document first. In the help text "features"
    // also occurs inside the grey run about "optional features", which comes before the separate
    // blue run; a plain search by content would return the grey format.
    for (const QList<Run> &runs : paragraphs(document)) {
        for (const Run &run : runs) {
            if (run.text == text)
                return run.format;
        }
    }
    // Reached when no run equals the text, as with "This program will help", which is only the
    // start of a longer run. The first run in document order wins.
    for (const QList<Run> &runs : paragraphs(document)) {
        for (const Run &run : runs) {
            if (run.text.contains(text))
                return run.format;
        }
    }
    return {};
}

// The text has to lie within a single run. Text that is present but split by a change of format
// gives false.
bool hasRun(const QTextDocument &document, const QString &text)
{
    for (const QList<Run> &runs : paragraphs(document)) {
        for (const Run &run : runs) {
            if (run.text.contains(text))
                return true;
        }
    }
    return false;
}

const QColor grey(64, 64, 64);
const QColor yellow(255, 255, 64);
const QColor blue(64, 64, 255);
const QColor red(255, 64, 64);

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs before its namesake and
// fills the table from which QFETCH takes one row per call, so column names and types must agree
// in both.
class TestRtfReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void helpDocumentParagraphs()
    {
        QString source = SetupCtrls::setupHelpDocument(QStringLiteral("Orvex"), QStringLiteral("TALVO-24"),
                                                       true, true, true);
        // The stream works on the string through a pointer, so source must be a modifiable
        // variable that outlives it. This test takes the stream form of readRtf; the other tests
        // pass the string directly.
        QTextStream stream(&source, QIODevice::ReadOnly);
        QTextDocument document;
        QVERIFY(SetupCtrls::readRtf(stream, &document));

        // With these flags the title contains the word "Series"; with the flags false, true, false
        // in helpDocumentFormats it does not.
        const QString title = QStringLiteral("Orvex TALVO-24 Series Settings Program");
        const QStringList expected = {
            title,
            QString(),
            QStringLiteral(
                "This program will help you configure the option jumpers and settings associated with "
                "this product. You should have the product in-hand when first using this program."),
            QString(),
            QStringLiteral("Yellow circles provide information on configuring jumpers and switches."),
            QString(),
            QStringLiteral("Blue circles are informational only. They provide information on standard and "
                           "optional features of the product family."),
            QString(),
            QStringLiteral(
                "Red circles handle calibration and types of configuration that require actually "
                "controlling the hardware device. Run this settings program again once the card is "
                "installed. Repeat the setup circles (using the same settings) to configure this "
                "program, then perform the calibration circles."),
            QString(),
            QStringLiteral(
                "Mouse over the highlight circles to see configuration or information popups for "
                "setup, features, and calibration. Click a highlight circle to make its popup remain "
                "on-screen. You can have all or as many of these popups onscreen at the same time as "
                "you desire."),
            QString(),
            QStringLiteral(
                "Note: Make sure to set the jumpers for each option group \u2014 the configuration "
                "options for each port are handled identically; this program only shows the setup "
                "once, but you need to perform this setup for each group of options on your device."),
            QString(),
            QStringLiteral("To see a list of TALVO-24 cards installed, click \"Display TALVO-24 Cards "
                           "Installed\" under the File menu."),
            QString(),
            QString(),
        };
        // toPlainText puts a newline between paragraphs, so the split gives one entry per
        // paragraph. Empty strings in the list are empty paragraphs, and the two at its end must
        // be there too.
        QCOMPARE(document.toPlainText().split(QLatin1Char('\n')), expected);
    }

    void helpDocumentFormats()
    {
        QTextDocument document;
        QVERIFY(
            SetupCtrls::readRtf(SetupCtrls::setupHelpDocument(QStringLiteral("Orvex"),
                                                              QStringLiteral("TALVO-24"), false, true, false),
                                &document));

        // The title: bold, 16 points, Verdana, colour 0 of the table.
        const QTextCharFormat title = formatOf(document, QStringLiteral("Orvex TALVO-24 Settings Program"));
        QCOMPARE(title.fontWeight(), int(QFont::Bold));
        QCOMPARE(title.fontPointSize(), 16.0);
        // fontFamilies returns a QVariant, hence the conversion. Comparing whole lists also rules
        // out additional fallback families.
        QCOMPARE(title.fontFamilies().toStringList(), QStringList{QStringLiteral("Verdana")});
        QCOMPARE(title.foreground().color(), grey);

        // The body: plain, 12 points, dark grey.
        const QTextCharFormat body = formatOf(document, QStringLiteral("This program will help"));
        QCOMPARE(body.fontWeight(), int(QFont::Normal));
        QCOMPARE(body.fontPointSize(), 12.0);
        QCOMPARE(body.fontFamilies().toStringList(), QStringList{QStringLiteral("Verdana")});
        QCOMPARE(body.foreground().color(), grey);

        // The three circle kinds in the colours of their highlights, bold; the rest of their lines plain.
        const struct {
            const char *text = nullptr;
            QColor color;
            bool bold = false;
        } runs[] = {
            {"Yellow circles", yellow, true},
            {" provide information", grey, false},
            {"Blue circles", blue, true},
            {"Red circles", red, true},
            {"setup circles", yellow, false},
            {"calibration circles", red, false},
            {"setup", yellow, false},
            {"features", blue, false},
            {" (using the same settings)", grey, false},
        };
        // The texts are chosen for the order in which formatOf searches. "setup" finds the run
        // that is exactly that word, not the earlier "setup circles"; " provide information", with
        // its leading space, finds the rest of the yellow circles' line.
        for (const auto &run : runs) {
            const QTextCharFormat format = formatOf(document, QLatin1String(run.text));
            QVERIFY2(format.isValid(), run.text);
            QCOMPARE(format.foreground().color(), run.color);
            QCOMPARE(format.fontWeight(), int(run.bold ? QFont::Bold : QFont::Normal));
            QCOMPARE(format.fontPointSize(), 12.0);
        }
        // The note's heading is as large as the title.
        const QTextCharFormat note = formatOf(document, QStringLiteral("Note:"));
        QCOMPARE(note.fontPointSize(), 16.0);
        QCOMPARE(note.fontWeight(), int(QFont::Bold));
        // Because hasRun looks within single runs, this also shows that the dash did not split the
        // text around it.
        QVERIFY(hasRun(document, QStringLiteral("group \u2014 the configuration")));
        // The empty paragraph after the title is as tall as the title's line.
        const QTextBlock afterTitle = document.begin().next();
        QVERIFY(afterTitle.text().isEmpty());
        // An empty block has no fragment to carry a format, so formatOf cannot see it. The size
        // that gives the empty line its height is in the block's own character format.
        QCOMPARE(afterTitle.charFormat().fontPointSize(), 16.0);
    }

    void characters_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::newRow("escapes") << QStringLiteral(R"({\rtf1 a\\b\{c\}d\~e})")
                                 << QStringLiteral("a\\b{c}d\u00A0e");
        // The bytes 93 and 94 are curly quotes in code page 1252 but control characters in
        // Latin-1, so a plain Latin-1 conversion would fail here.
        QTest::newRow("code page 1252") << QStringLiteral(R"({\rtf1\ansi\ansicpg1252 \'93caf\'e9\'94})")
                                        << QStringLiteral("\u201Ccaf\u00E9\u201D");
        QTest::newRow("unicode with one fallback")
            << QStringLiteral(R"({\rtf1\uc1\u8364?x})") << QStringLiteral("\u20ACx");
        // A hex escape counts as one substitute character although it takes four characters in the
        // source.
        QTest::newRow("unicode with hex fallback")
            << QStringLiteral(R"({\rtf1\uc1\u8364\'80x})") << QStringLiteral("\u20ACx");
        QTest::newRow("fallback count per group")
            << QStringLiteral(R"({\rtf1\uc2{\uc0\u8364 a}\u8364 bcd})") << QStringLiteral("\u20ACa\u20ACd");
        // The parameter is a signed 16-bit number, so negative values have 65536 added: -4064
        // becomes 61472, which is F020 in hex.
        QTest::newRow("negative unicode")
            << QStringLiteral(R"({\rtf1\uc0\u-4064 })") << QStringLiteral("\uF020");
        // The two halves are -10179 + 65536 = D83D and -8704 + 65536 = DE00, which together make
        // the single character U+1F600.
        QTest::newRow("surrogate pair")
            << QStringLiteral(R"({\rtf1\uc0\u-10179\u-8704 })") << QString::fromUtf8("\xF0\x9F\x98\x80");
        // This is not a raw literal, so the source holds a real CR LF pair, a lone LF and a lone
        // CR.
        QTest::newRow("line breaks in the source mean nothing")
            << QStringLiteral("{\\rtf1 ab\r\ncd\ne\rf}") << QStringLiteral("abcdef");
        // One space ends a control word and is swallowed; the second is text. The semicolon also
        // ends \b0 but is not swallowed.
        QTest::newRow("control word delimiter")
            << QStringLiteral(R"({\rtf1\b  two\b0;x})") << QStringLiteral(" two;x");
        QTest::newRow("emdash keeps the second space")
            << QStringLiteral(R"({\rtf1 a \emdash  b})") << QStringLiteral("a \u2014 b");
        // A group opened by \* with an unknown word is dropped whole, including groups nested in
        // it, such as the one holding b.
        QTest::newRow("ignorable destination")
            << QStringLiteral(R"({\rtf1{\*\generator Riched20;}a{\*\x{b}}c})") << QStringLiteral("ac");
        // These groups have no \* mark, so the reader has to know them by name to keep their
        // content out of the text.
        QTest::newRow("known destinations skipped")
            << QStringLiteral(R"({\rtf1{\info{\title T}}{\stylesheet{\s0 Normal;}}a{\pict 0123}b})")
            << QStringLiteral("ab");
        QTest::newRow("field result shown")
            << QStringLiteral(R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})")
            << QStringLiteral("link");
        // After the delimiting space, three characters are data: the braces }{} must be passed
        // over without opening or closing a group.
        QTest::newRow("binary data skipped")
            << QStringLiteral(R"({\rtf1 a\bin3 }{}b})") << QStringLiteral("ab");
        QTest::newRow("paragraphs and lines")
            << QStringLiteral(R"({\rtf1 a\par b\line c\tab d})") << QStringLiteral("a\u2029b\u2028c\td");
        QTest::newRow("plain text") << QStringLiteral("hello world") << QStringLiteral("hello world");
    }

    void characters()
    {
        QFETCH(QString, source);
        QFETCH(QString, text);
        QTextDocument document;
        QVERIFY(SetupCtrls::readRtf(source, &document));
        // toRawText keeps U+2029, U+2028 and the no-break space. toPlainText would turn them into
        // newlines and a plain space and hide the differences these rows test.
        QCOMPARE(document.toRawText(), text);
    }

    void colourTable()
    {
        QTextDocument document;
        QVERIFY(SetupCtrls::readRtf(
            QStringLiteral(
                R"({\rtf1{\colortbl\red10\green20\blue30;\red1\green2\blue3;}\cf0 a\cf1 b\cf7 c{\cf1 d}e\plain f})"),
            &document));
        QCOMPARE(formatOf(document, QStringLiteral("a")).foreground().color(), QColor(10, 20, 30));
        QCOMPARE(formatOf(document, QStringLiteral("b")).foreground().color(), QColor(1, 2, 3));
        // \cf7 points beyond the two entries of the table, so no foreground may be set at all,
        // rather than black or the colour used before.
        QVERIFY(!formatOf(document, QStringLiteral("c")).hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(formatOf(document, QStringLiteral("d")).foreground().color(), QColor(1, 2, 3));
        // The colour 1 chosen inside the group ends with it, and e falls back to the \cf7 in force
        // outside.
        QVERIFY(!formatOf(document, QStringLiteral("e")).hasProperty(QTextFormat::ForegroundBrush));

        // An entry without components is the default colour.
        QVERIFY(SetupCtrls::readRtf(QStringLiteral(R"({\rtf1{\colortbl;\red1\green2\blue3;}\cf0 a\cf1 b})"),
                                    &document));
        // The same document is read into again. In the first reading "a" had a colour, so its
        // absence here comes from the new table.
        QVERIFY(!formatOf(document, QStringLiteral("a")).hasProperty(QTextFormat::ForegroundBrush));
        QCOMPARE(formatOf(document, QStringLiteral("b")).foreground().color(), QColor(1, 2, 3));
    }

    void fontsAndStyles()
    {
        QTextDocument document;
        QVERIFY(SetupCtrls::readRtf(
            QStringLiteral(R"({\rtf1\deff1{\fonttbl{\f0\froman Times;}\f1\fswiss\fcharset0 Arial;{\f2 Cour)"
                           R"({\*\panose 02}ier New;}}a\f0 b\f2\fs20\i\ul c\ulnone\i0\b d\b0 e\fs f})"),
            &document));
        // No \f precedes "a", so the font is the one named by \deff1. Entry 1 stands in the table
        // without braces of its own and must be recognised all the same.
        QCOMPARE(formatOf(document, QStringLiteral("a")).fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Arial")});
        QCOMPARE(formatOf(document, QStringLiteral("b")).fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Times")});
        const QTextCharFormat c = formatOf(document, QStringLiteral("c"));
        // The name is broken by a nested ignorable group, so "Cour" and "ier New" have to be
        // joined around it.
        QCOMPARE(c.fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
        // \fs counts half points: 20 gives 10 points.
        QCOMPARE(c.fontPointSize(), 10.0);
        QVERIFY(c.fontItalic());
        QVERIFY(c.fontUnderline());
        const QTextCharFormat d = formatOf(document, QStringLiteral("d"));
        QVERIFY(!d.fontItalic() && !d.fontUnderline());
        QCOMPARE(d.fontWeight(), int(QFont::Bold));
        QCOMPARE(formatOf(document, QStringLiteral("e")).fontWeight(), int(QFont::Normal));
        // \fs without a number returns to the default 12 points and does not keep the 10 set
        // earlier.
        QCOMPARE(formatOf(document, QStringLiteral("f")).fontPointSize(), 12.0);
    }

    void paragraphAlignment()
    {
        QTextDocument document;
        QVERIFY(SetupCtrls::readRtf(QStringLiteral(R"({\rtf1\qc centred\par\pard left\par\qr right})"),
                                    &document));
        QCOMPARE(document.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
        // \pard resets the paragraph's properties; without it the centring would carry over from
        // the first paragraph.
        QCOMPARE(document.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignLeft);
        QCOMPARE(document.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignRight);
    }

    void damagedInput_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");
        QTest::newRow("unclosed groups")
            << QStringLiteral(R"({\rtf1 abc {\b def)") << QStringLiteral("abc def");
        QTest::newRow("stray closing braces") << QStringLiteral(R"({\rtf1 a}}b})") << QStringLiteral("ab");
        // Text below the accepted depth is dropped, but its braces still have to be counted so
        // that " y" is recognised as back in the outer group.
        QTest::newRow("deep nesting")
            << QStringLiteral(R"({\rtf1 x)") + QString(100000, QLatin1Char('{')) + QStringLiteral("deep") +
                   QString(100000, QLatin1Char('}')) + QStringLiteral(" y}")
            << QStringLiteral("x y");
        QTest::newRow("nesting never closed")
            << QStringLiteral(R"({\rtf1 x)") + QString(100000, QLatin1Char('{')) + QStringLiteral("deep")
            << QStringLiteral("x");
        QTest::newRow("huge parameters")
            << QStringLiteral(
                   R"({\rtf1\fs99999999999999999 big\cf4294967296 c\u99999999 dx\uc2147483647\u65 yz})")
            << QStringLiteral("bigc\uFFFDxA");
        QTest::newRow("long control word")
            << QStringLiteral("{\\rtf1\\") + QString(5000, QLatin1Char('a')) + QStringLiteral(" text}")
            << QStringLiteral("text");
        // The length 15 is given because the data contains a zero byte, at which a conversion
        // without a length would stop.
        QTest::newRow("binary junk") << QString::fromLatin1("\x01\x02\x1f{\\rtf1 o\x00k\x7f}", 15)
                                     << QStringLiteral("ok");
        QTest::newRow("backslash at the end") << QStringLiteral(R"({\rtf1 a\)") << QStringLiteral("a");
        // Only what cannot be part of a hex number is kept as text: both letters of "zz", but just
        // the x of "4x".
        QTest::newRow("bad hex escapes") << QStringLiteral(R"({\rtf1 \'zz\'4x})") << QStringLiteral("zzx");
        QTest::newRow("unclosed ignorable group")
            << QStringLiteral(R"({\rtf1 a{\*\x b c)") << QStringLiteral("a");
        // 8233 is the paragraph separator, -4 is FFFC, the object placeholder, and -560 is FDD0,
        // which QTextDocument uses to mark frames. As text they would upset the document's
        // structure, so each becomes U+FFFD.
        QTest::newRow("structure characters")
            << QStringLiteral(R"({\rtf1 a\uc0\u8233\u-4\u-560 b})") << QStringLiteral("a\uFFFD\uFFFD\uFFFDb");
        QTest::newRow("lone surrogate")
            << QStringLiteral(R"({\rtf1\uc0\u-10179 x})") << QStringLiteral("\uFFFDx");
        // The skip has to stop at the end of the input, so everything after \bin is lost and only
        // "a" remains.
        QTest::newRow("binary length beyond the end")
            << QStringLiteral(R"({\rtf1 a\bin2147483647 bcd})") << QStringLiteral("a");
    }

    void damagedInput()
    {
        QFETCH(QString, source);
        QFETCH(QString, text);
        QTextDocument document;
        // False reports the damage; it does not mean that the document was left unfilled.
        QVERIFY(!SetupCtrls::readRtf(source, &document));
        QCOMPARE(document.toPlainText(), text);
        // What was read can be laid out.
        document.setTextWidth(305);
        // Asking for the size forces a layout.
        QVERIFY(document.size().height() > 0);
    }

    void hugeFontSizeIsClamped()
    {
        QTextDocument document;
        SetupCtrls::readRtf(QStringLiteral(R"({\rtf1\fs99999999999 big\fs0 same\fs-4 still})"), &document);
        QCOMPARE(formatOf(document, QStringLiteral("big")).fontPointSize(), 1638.0);
        // \fs0 and \fs-4 are ignored, so the clamped size stays in force. All three words then
        // share one format, and formatOf finds them by content.
        QCOMPARE(formatOf(document, QStringLiteral("still")).fontPointSize(), 1638.0);
    }

    void readingReplacesTheDocument()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("old"));
        QVERIFY(SetupCtrls::readRtf(QStringLiteral(R"({\rtf1 new})"), &document));
        // The earlier text must be gone, not followed by the new text.
        QCOMPARE(document.toPlainText(), QStringLiteral("new"));
    }
};

// Supplies main, which creates the application object before the tests run.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
