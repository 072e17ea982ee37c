#pragma once

class QTextDocument;
class QTextStream;
class QString;

namespace SetupCtrls {

// Reads a rich-text (RTF) document into a QTextDocument, replacing its contents.
//
// Understood: groups; \fonttbl and \colortbl (colour 0 is a colour like any other, an entry without
// components is the default colour); character formatting \f, \fs (half points), \b, \i, \ul, \cf,
// \plain; paragraphs \par, \pard, \ql, \qc, \qr, \qj, \line, \tab; the characters \emdash, \endash,
// \bullet, \lquote, \rquote, \ldblquote, \rdblquote, \~, \_, \'hh (code page 1252), \uN with \ucN, and the
// escaped \\ \{ \}; ignorable destinations {\*...} and the usual non-text destinations (\info,
// \stylesheet, \pict, ...) are skipped; CR and LF in the source mean nothing.
//
// Damaged input renders what can be read: unbalanced braces, unknown control words and stray bytes are
// passed over; groups nested deeper than a fixed limit are skipped whole; parameters are clamped. Returns
// false when the input was damaged in one of those ways.
bool readRtf(QTextStream &stream, QTextDocument *document);
bool readRtf(const QString &text, QTextDocument *document);

} // namespace SetupCtrls
