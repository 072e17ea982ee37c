/*
 * Merges a minimum line height into the blocks of a document, keeping their other block
 * formatting.
 */
#include "linepitch.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace talvo {

void keepDesignedLinePitch(QTextDocument *document)
{
    QTextBlockFormat pitch;
    // A minimum, so taller lines keep their height.
    pitch.setLineHeight(designedLinePitch, QTextBlockFormat::MinimumHeight);
    QTextCursor all(document);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(pitch);
}

} // namespace talvo
