/*
 * Derives a popup caption and an identifier from a highlight's title. Both functions are pure, and
 * a title without usable characters gives an empty identifier.
 */
#include "titleforms.h"

namespace {

bool isAsciiLetterOrUnderscore(QChar c)
{
    // Spelled out because QChar::isLetter also accepts letters beyond ASCII.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

namespace SetupCtrls {

QString popupCaptionFor(const QString &title)
{
    QString caption = title;
    caption.remove(u'&');
    return caption;
}

QString entryNameBaseFor(const QString &title)
{
    qsizetype start = 0;
    while (start < title.size() && !isAsciiLetterOrUnderscore(title.at(start)))
        ++start;
    QString base;
    for (qsizetype i = start; i < title.size(); ++i) {
        const QChar c = title.at(i);
        if (isAsciiLetterOrUnderscore(c) || isAsciiDigit(c))
            base += c;
    }
    return base;
}

} // namespace SetupCtrls
