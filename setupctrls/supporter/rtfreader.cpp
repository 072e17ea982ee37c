#include "rtfreader.h"

#include <QColor>
#include <QHash> // IWYU pragma: keep (its Qt 5 map sends QHash elsewhere)
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextStream>

#include <algorithm>
#include <limits>

namespace SetupCtrls {

namespace {

// Deeper groups are skipped whole: real documents nest a handful of levels.
constexpr int maxDepth = 64;
// Control words have at most 32 letters; longer ones are read on but cut.
constexpr int maxWordLength = 32;
// A parameter is a signed 32-bit number; digits beyond that are read on but ignored.
constexpr int maxParameterDigits = 10;
// Font sizes in half points: Word's largest size is 1638 points.
constexpr int maxHalfPoints = 3276;
constexpr int defaultHalfPoints = 24;
// Font names longer than this are cut.
constexpr int maxFontName = 256;
// \ucN: how many fallback characters follow a \u character.
constexpr int maxFallbackChars = 16;

// Code page 1252 from 0x80 to 0x9F; the other bytes are Latin-1. Undefined bytes map to U+FFFD.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

QChar fromCp1252(int byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(cp1252High[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

enum class Destination { Text, FontTable, ColorTable, Skip };

struct GroupState {
    Destination destination = Destination::Text;
    int font = -1; // index into the font table; -1: the document's default font
    int halfPoints = defaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = -1; // index into the colour table; -1: the default colour
    int fallbackChars = 1;
    Qt::Alignment alignment = Qt::AlignLeft;
};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

class Reader {
public:
    Reader(const QString &source, QTextDocument *document) : m_in(source), m_cursor(document) {}

    bool run();

private:
    // Input.
    bool atEnd() const { return m_pos >= m_in.size(); }
    QChar peek() const { return m_in.at(m_pos); }

    void openGroup();
    void closeGroup();
    void skipGroupRest();
    void controlSymbol(QChar symbol);
    void controlWord();
    void handleWord(const QString &word, bool hasParameter, int parameter);
    void hexCharacter();
    void character(QChar c);
    void unicodeCharacter(int code);

    // Output.
    void flush();
    void endParagraph();
    QTextCharFormat charFormat() const;
    QTextBlockFormat blockFormat() const;

    GroupState &state() { return m_stack.last(); }
    const GroupState &state() const { return m_stack.last(); }

    const QString m_in;
    qsizetype m_pos = 0;
    QTextCursor m_cursor;
    QList<GroupState> m_stack;
    bool m_damaged = false;

    // Text waiting for the next change of format.
    QString m_pending;
    // Fallback characters still to be skipped after a \u character.
    int m_skipChars = 0;
    // A high surrogate from \u waiting for its low half.
    char16_t m_highSurrogate = 0;

    int m_defaultFont = 0;
    QHash<int, QString> m_fonts;
    // The font table entry being read.
    int m_tableFont = 0;
    QString m_fontName;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
};

bool Reader::run()
{
    m_stack.append(GroupState());
    m_cursor.movePosition(QTextCursor::Start);
    while (!atEnd()) {
        const QChar c = m_in.at(m_pos++);
        if (c == QLatin1Char('{')) {
            openGroup();
        } else if (c == QLatin1Char('}')) {
            closeGroup();
        } else if (c == QLatin1Char('\\')) {
            if (atEnd()) {
                m_damaged = true;
                break;
            }
            if (isLetter(peek()))
                controlWord();
            else
                controlSymbol(m_in.at(m_pos++));
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Line breaks in the source mean nothing.
        } else {
            character(c);
        }
    }
    if (m_stack.size() > 1)
        m_damaged = true;
    flush();
    return !m_damaged;
}

void Reader::openGroup()
{
    flush();
    m_skipChars = 0;
    if (m_stack.size() > maxDepth) {
        m_damaged = true;
        skipGroupRest();
        return;
    }
    m_stack.append(state());
}

void Reader::closeGroup()
{
    flush();
    m_skipChars = 0;
    if (m_stack.size() <= 1) {
        m_damaged = true; // a stray closing brace
        return;
    }
    const Destination leaving = state().destination;
    m_stack.removeLast();
    // A font table entry in a group of its own ends with its group, whether or not it had its ';'.
    if (leaving == Destination::FontTable && state().destination == Destination::FontTable &&
        !m_fontName.isEmpty()) {
        m_fonts.insert(m_tableFont, m_fontName.trimmed());
        m_fontName.clear();
    }
}

// Passes over the rest of a group (its opening brace read) and everything nested in it.
void Reader::skipGroupRest()
{
    int depth = 1;
    while (!atEnd() && depth > 0) {
        const QChar c = m_in.at(m_pos++);
        if (c == QLatin1Char('\\')) {
            if (!atEnd())
                ++m_pos;
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            --depth;
        }
    }
}

void Reader::controlSymbol(QChar symbol)
{
    switch (symbol.unicode()) {
    case '\\':
    case '{':
    case '}':
        character(symbol);
        break;
    case '~':
        character(QChar(0x00A0));
        break;
    case '_':
        character(QChar(0x2011));
        break;
    case '-': // optional hyphen
        if (m_skipChars > 0)
            --m_skipChars;
        break;
    case '\'':
        hexCharacter();
        break;
    case '*':
        // Only destinations we do not know are marked ignorable: skip the group.
        state().destination = Destination::Skip;
        break;
    case '\r':
    case '\n':
        handleWord(QStringLiteral("par"), false, 0);
        break;
    default:
        break;
    }
}

void Reader::hexCharacter()
{
    int value = 0;
    int digits = 0;
    while (digits < 2 && !atEnd() && hexValue(peek()) >= 0) {
        value = value * 16 + hexValue(peek());
        ++m_pos;
        ++digits;
    }
    if (digits == 0) {
        m_damaged = true;
        return;
    }
    character(fromCp1252(value));
}

void Reader::controlWord()
{
    QString word;
    while (!atEnd() && isLetter(peek())) {
        if (word.size() < maxWordLength)
            word.append(peek());
        else
            m_damaged = true;
        ++m_pos;
    }
    bool negative = false;
    bool hasParameter = false;
    long long value = 0;
    if (!atEnd() && peek() == QLatin1Char('-') && m_pos + 1 < m_in.size() && isDigit(m_in.at(m_pos + 1))) {
        negative = true;
        ++m_pos;
    }
    int digits = 0;
    while (!atEnd() && isDigit(peek())) {
        hasParameter = true;
        if (digits < maxParameterDigits)
            value = value * 10 + (peek().unicode() - '0');
        else
            m_damaged = true;
        ++digits;
        ++m_pos;
    }
    if (negative)
        value = -value;
    value = std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // One space ends the control word and belongs to it.
    if (!atEnd() && peek() == QLatin1Char(' '))
        ++m_pos;
    handleWord(word, hasParameter, static_cast<int>(value));
}

void Reader::handleWord(const QString &word, bool hasParameter, int parameter)
{
    GroupState &s = state();
    const auto is = [&word](const char *name) {
        return word == QLatin1String(name);
    };
    const bool on = !hasParameter || parameter != 0;

    if (s.destination == Destination::Skip)
        return;

    // \bin: that many raw bytes follow.
    if (is("bin")) {
        if (hasParameter && parameter > 0)
            m_pos = std::min<qsizetype>(m_in.size(), m_pos + parameter);
        return;
    }

    // Destinations.
    static const char *const skipped[] = {
        "info",
        "stylesheet",
        "pict",
        "object",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "fldinst",
        "listtable",
        "listoverridetable",
        "revtbl",
        "rsidtbl",
        "xmlnstbl",
        "themedata",
        "colorschememapping",
        "latentstyles",
        "datastore",
        "filetbl",
        "private",
        "generator",
        "pntext",
        "pntxta",
        "pntxtb",
        "falt",
        "panose",
        "mmathPr",
    };
    for (const char *name : skipped) {
        if (is(name)) {
            s.destination = Destination::Skip;
            return;
        }
    }
    if (is("fonttbl")) {
        s.destination = Destination::FontTable;
        m_fontName.clear();
        return;
    }
    if (is("colortbl")) {
        s.destination = Destination::ColorTable;
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        return;
    }

    if (s.destination == Destination::FontTable) {
        if (is("f")) {
            m_tableFont = parameter;
            m_fontName.clear();
        }
        return;
    }
    if (s.destination == Destination::ColorTable) {
        const int component = std::clamp(parameter, 0, 255);
        if (is("red")) {
            m_red = component;
            m_colorSet = true;
        } else if (is("green")) {
            m_green = component;
            m_colorSet = true;
        } else if (is("blue")) {
            m_blue = component;
            m_colorSet = true;
        }
        return;
    }

    // Characters.
    if (is("par") || is("sect") || is("page")) {
        endParagraph();
    } else if (is("line")) {
        character(QChar(QChar::LineSeparator));
    } else if (is("tab")) {
        character(QLatin1Char('\t'));
    } else if (is("emdash")) {
        character(QChar(0x2014));
    } else if (is("endash")) {
        character(QChar(0x2013));
    } else if (is("bullet")) {
        character(QChar(0x2022));
    } else if (is("lquote")) {
        character(QChar(0x2018));
    } else if (is("rquote")) {
        character(QChar(0x2019));
    } else if (is("ldblquote")) {
        character(QChar(0x201C));
    } else if (is("rdblquote")) {
        character(QChar(0x201D));
    } else if (is("u")) {
        if (hasParameter)
            unicodeCharacter(parameter);
    } else {
        // Formatting: a new run begins.
        flush();
        if (is("uc")) {
            s.fallbackChars = std::clamp(hasParameter ? parameter : 1, 0, maxFallbackChars);
        } else if (is("deff")) {
            m_defaultFont = parameter;
        } else if (is("f")) {
            s.font = parameter;
        } else if (is("fs")) {
            if (!hasParameter)
                s.halfPoints = defaultHalfPoints;
            else if (parameter > 0)
                s.halfPoints = std::min(parameter, maxHalfPoints);
        } else if (is("b")) {
            s.bold = on;
        } else if (is("i")) {
            s.italic = on;
        } else if (is("ul")) {
            s.underline = on;
        } else if (is("ulnone")) {
            s.underline = false;
        } else if (is("cf")) {
            s.color = parameter;
        } else if (is("plain")) {
            s.font = -1;
            s.halfPoints = defaultHalfPoints;
            s.bold = s.italic = s.underline = false;
            s.color = -1;
        } else if (is("pard")) {
            s.alignment = Qt::AlignLeft;
        } else if (is("ql")) {
            s.alignment = Qt::AlignLeft;
        } else if (is("qc")) {
            s.alignment = Qt::AlignHCenter;
        } else if (is("qr")) {
            s.alignment = Qt::AlignRight;
        } else if (is("qj")) {
            s.alignment = Qt::AlignJustify;
        }
        // Everything else (\rtf, \ansi, \ansicpg, \viewkind, ...) changes nothing we show.
    }
}

void Reader::unicodeCharacter(int code)
{
    // The parameter is a signed 16-bit number.
    if (code < 0)
        code += 65536;
    if (code < 0 || code > 0xFFFF)
        code = 0xFFFD;
    const char16_t unit = static_cast<char16_t>(code);
    if (QChar::isHighSurrogate(unit)) {
        if (m_highSurrogate)
            character(QChar(0xFFFD));
        m_highSurrogate = unit;
    } else if (QChar::isLowSurrogate(unit) && m_highSurrogate) {
        if (state().destination == Destination::Text) {
            m_pending.append(QChar(m_highSurrogate));
            m_pending.append(QChar(unit));
        }
        m_highSurrogate = 0;
    } else {
        character(QChar(unit));
    }
    m_skipChars = state().fallbackChars;
}

void Reader::character(QChar c)
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    if (m_highSurrogate) {
        // A lone high half: the pair never completed.
        m_highSurrogate = 0;
        m_damaged = true;
        character(QChar(0xFFFD));
    }
    GroupState &s = state();
    switch (s.destination) {
    case Destination::Skip:
        return;
    case Destination::FontTable:
        if (c == QLatin1Char(';')) {
            m_fonts.insert(m_tableFont, m_fontName.trimmed());
            m_fontName.clear();
        } else if (m_fontName.size() < maxFontName && c.unicode() >= 0x20) {
            m_fontName.append(c);
        }
        return;
    case Destination::ColorTable:
        if (c == QLatin1Char(';')) {
            m_colors.append(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_colorSet = false;
            m_red = m_green = m_blue = 0;
        }
        return;
    case Destination::Text:
        break;
    }
    const char16_t u = c.unicode();
    // Characters that would mean structure to the document (paragraph and frame marks, object
    // placeholders), lone surrogate halves and control characters do not go in as text.
    if (u == 0x2029 || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1 || QChar::isSurrogate(u)) {
        m_pending.append(QChar(0xFFFD));
        m_damaged = true;
        return;
    }
    if ((u < 0x20 && u != '\t') || u == 0x7F) {
        m_damaged = true;
        return;
    }
    m_pending.append(c);
}

QTextCharFormat Reader::charFormat() const
{
    const GroupState &s = state();
    QTextCharFormat format;
    const QString family = m_fonts.value(s.font < 0 ? m_defaultFont : s.font);
    if (!family.isEmpty())
        format.setFontFamilies(QStringList{family});
    format.setFontPointSize(s.halfPoints / 2.0);
    format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(s.italic);
    format.setFontUnderline(s.underline);
    if (s.color >= 0 && s.color < m_colors.size() && m_colors.at(s.color).isValid())
        format.setForeground(m_colors.at(s.color));
    return format;
}

QTextBlockFormat Reader::blockFormat() const
{
    QTextBlockFormat format;
    format.setAlignment(state().alignment);
    return format;
}

void Reader::flush()
{
    if (m_pending.isEmpty())
        return;
    // The paragraph takes the properties in force at its text (and at its mark, see endParagraph).
    m_cursor.setBlockFormat(blockFormat());
    m_cursor.insertText(m_pending, charFormat());
    m_pending.clear();
}

void Reader::endParagraph()
{
    flush();
    // Paragraph properties in force at the paragraph mark belong to the paragraph it ends; the mark's
    // character format sizes an empty paragraph.
    m_cursor.setBlockFormat(blockFormat());
    m_cursor.insertBlock(blockFormat(), charFormat());
}

} // namespace

bool readRtf(const QString &text, QTextDocument *document)
{
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    Reader reader(text, document);
    const bool intact = reader.run();
    document->setUndoRedoEnabled(undo);
    return intact;
}

bool readRtf(QTextStream &stream, QTextDocument *document)
{
    return readRtf(stream.readAll(), document);
}

} // namespace SetupCtrls
