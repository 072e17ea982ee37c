#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace settings {

// The card's page: A4 portrait, laid out in units of 1/96 inch, the unit the page itself is designed in, so
// that the photograph and the panels stand on paper at their size on a 96 dpi screen.
inline constexpr int setupCardResolution = 96;

// Where the photograph stands on the card, in card units, for a board image of `imageSize`: centred across
// the page below the title, at its own size, or smaller when it is wider than the printable width.
QRectF setupCardPhotographRect(QSize imageSize);

// One ring on the photograph: its place in the board image, its colour and its number on the card.
struct SetupCardRing {
    QRect rect;
    QColor tint;
    float weight = 1.0f;
    int number = 0;
};

// One menu entry of the guide, with what its popup explains.
struct SetupCardEntry {
    int number = 0;
    QString caption; // the menu entry's caption, '&' marks included
    QStringList status;
    QWidget *panel = nullptr; // the radio panel its popup shows, or none
};

// One category menu of the guide, in its order on the menu bar; the last may be the rings that have no menu
// entry (a highlight without a title, or a page whose board image names no menu), with an empty caption.
struct SetupCardMenu {
    QString caption;
    QList<SetupCardEntry> entries;
};

// What a card shows, taken from a built page.
struct SetupCardContent {
    QString title;
    // What the board image shows, at twice its size (from the photograph's dense rendition where the page has
    // one), without the rings; null without a photograph.
    QImage photograph;
    QSize imageSize; // the board image's size, in which the rings are placed
    QList<SetupCardRing> rings;
    QList<SetupCardMenu> menus;
};

// Reads the card's content from a page built in `form` (its main window): the board image's photograph and
// rings, and the category menus with their entries as the highlights make them at their first paint, which
// this runs when it has not happened yet.
SetupCardContent setupCardContent(QWidget &form);

// Writes the printable setup card of the page built in `form` as a PDF: the photograph with every ring drawn
// and numbered in the guide's colours, then every menu entry in menu order with its status text and the
// controls of its panel (a panel with a jumper drawing once for each position of the jumper, as its popup
// shows it). A page without a photograph or without rings still gets a card that says so. False, with the
// reason in `error`, when the file cannot be written.
bool writeSetupCard(QWidget &form, const QString &pdfFile, QString *error = nullptr);

} // namespace settings
