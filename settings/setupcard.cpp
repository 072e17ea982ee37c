// The printable setup card: everything the guide explains, at once, on paper. It is taken from a built page,
// not from a copy of its texts, so a page drawn for another board gets its own card.

#include "setupcard.h"

#include "boardhighlight.h"
#include "boardimage.h"
#include "densephotograph.h"
#include "guidedwalk.h"
#include "highlighttypes.h"
#include "picture.h"
#include "radiopanel.h"
#include "ringblend.h"
#include "setupsupporter.h"
#include "threejumper.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QMenuBar>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cstdint>

using SetupCtrls::THighlightType;
using enum SetupCtrls::THighlightType;

namespace settings {

namespace {

using namespace Qt::StringLiterals;

constexpr qreal margin = 48; // half an inch
constexpr qreal titleHeight = 44;
constexpr qreal badgeRadius = 8;
// Baseline to baseline, in sizes of the font: what type is set at when nothing else is asked for.
constexpr qreal normalLeading = 1.2;

QSizeF pageSize()
{
    return QPageSize(QPageSize::A4).size(QPageSize::Inch) * setupCardResolution;
}

QFont cardFont(qreal points, bool bold = false)
{
    QFont font(u"Tahoma"_s);
    font.setPointSizeF(points);
    // No ligatures: a reader searching or copying the card's text finds "fi" as two letters.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setBold(bold);
    return font;
}

// Twice the board image's size, so that the photograph prints from its dense rendition pixel for pixel.
constexpr int printScale = 2;

// What the board image shows, at print scale: the photograph drawn into its place in the control, the rest
// white (paper rather than the screen's button face). Null without a board image.
QImage boardAtPrintScale(const TBoardImage *image)
{
    if (!image || image->width() <= 0 || image->height() <= 0)
        return {};
    QImage board(image->size() * printScale, QImage::Format_RGB32);
    board.fill(Qt::white);
    const TPicture *picture = image->Picture();
    if (!picture->hasGraphic())
        return board;
    QImage photograph = densePhotograph(*picture);
    if (photograph.isNull())
        photograph = picture->image();
    photograph.setDevicePixelRatio(1.0);
    const QRect target(image->PictureRect().topLeft() * printScale, image->PictureRect().size() * printScale);
    QPainter painter(&board);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, photograph);
    return board;
}

QList<TBoardHighlight *> highlightsOf(const TBoardImage *image)
{
    QList<TBoardHighlight *> highlights;
    if (!image)
        return highlights;
    for (QObject *child : image->children()) {
        if (auto *highlight = qobject_cast<TBoardHighlight *>(child))
            highlights.append(highlight);
    }
    return highlights;
}

// The highlights make their menu entries at their first paint; a page that has not been shown is painted
// once, off screen, for them.
void paintHighlightsOnce(TBoardImage *image, const QList<TBoardHighlight *> &highlights)
{
    if (std::all_of(highlights.begin(), highlights.end(),
                    [](const TBoardHighlight *h) { return h->FirstPaintDone(); }))
        return;
    QImage scratch(image->size(), QImage::Format_RGB32);
    image->render(&scratch);
}

} // namespace

QRectF setupCardPhotographRect(QSize imageSize)
{
    const QSizeF page = pageSize();
    const qreal available = page.width() - 2 * margin;
    const qreal scale = imageSize.width() > available ? available / imageSize.width() : 1.0;
    const QSizeF size = QSizeF(imageSize) * scale;
    return {QPointF((page.width() - size.width()) / 2, margin + titleHeight), size};
}

SetupCardContent setupCardContent(QWidget &form)
{
    SetupCardContent content;
    const auto *supporter = form.findChild<TSetupSupporter *>();
    const QString board = supporter ? supporter->BoardName() : QString();
    content.title = board.isEmpty() ? u"Setup card"_s : board + u" setup card"_s;

    auto *image = form.findChild<TBoardImage *>();
    const QList<TBoardHighlight *> highlights = highlightsOf(image);
    if (image) {
        content.imageSize = image->size();
        if (image->Picture()->hasGraphic())
            content.photograph = boardAtPrintScale(image);
        paintHighlightsOnce(image, highlights);
    }

    // The menus as the guided walk holds them: the categories in menu-bar order, each group with its entry
    // and every ring linked to the one that made it.
    QList<TBoardHighlight *> unlisted = highlights;
    int number = 0;
    QHash<const TBoardHighlight *, int> numbers;
    QMenuBar *menuBar = image ? image->Menu() : nullptr;
    const std::array types{htOptions, htSettings, htCalibration};
    const QList<QAction *> topLevel = menuBar ? menuBar->actions() : QList<QAction *>();
    QStringList categories;
    for (const QAction *item : topLevel) {
        const bool isCategory =
            item->menu() && std::any_of(types.begin(), types.end(), [item](THighlightType t) {
                return item->text() == SetupCtrls::highlightTypeMeaning(t).category.caption;
            });
        // The walk holds a category's groups once, whatever number of menus bear its caption.
        if (!isCategory || categories.contains(item->text()))
            continue;
        categories.append(item->text());
        SetupCardMenu menu{item->text(), {}};
        const QList<SetupCtrls::GuidedWalk::Group> groups =
            SetupCtrls::GuidedWalk::of(menuBar)->groups(item->text());
        for (const SetupCtrls::GuidedWalk::Group &group : groups) {
            SetupCardEntry card{++number, group.entry->text(), {}, nullptr};
            for (TBoardHighlight *highlight : group.owner->linkedHighlights()) {
                numbers.insert(highlight, card.number);
                unlisted.removeOne(highlight);
                if (!card.panel && highlight->RadioPanel()) {
                    card.panel = highlight->RadioPanel();
                    card.status = highlight->RadioPanel()->Lines();
                }
            }
            menu.entries.append(card);
        }
        content.menus.append(menu);
    }
    if (!unlisted.isEmpty()) {
        SetupCardMenu rest;
        for (TBoardHighlight *highlight : unlisted) {
            SetupCardEntry card{++number, highlight->PopupCaption(), {}, highlight->RadioPanel()};
            if (card.panel)
                card.status = highlight->RadioPanel()->Lines();
            numbers.insert(highlight, card.number);
            rest.entries.append(card);
        }
        content.menus.append(rest);
    }
    for (const TBoardHighlight *highlight : highlights)
        content.rings.append({highlight->geometry(), highlight->TintColor(), highlight->BrightWeight(),
                              numbers.value(highlight)});
    return content;
}

namespace {

// Lays the card out from the top of the page down, starting a new page when the next block does not fit.
class CardLayout {
public:
    CardLayout(QPdfWriter &writer, QPainter &painter) : m_writer(writer), m_painter(painter) {}

    qreal width() const { return pageSize().width() - 2 * margin; }
    qreal y() const { return m_y; }
    void moveTo(qreal y) { m_y = y; }
    void skip(qreal height) { m_y += height; }

    // Room for a block of `height`, on a new page when this one is full.
    void reserve(qreal height)
    {
        if (m_y + height > pageSize().height() - margin && m_y > margin) {
            m_writer.newPage();
            m_y = margin;
        }
    }

    // Text wrapped at the page's width, its lines at normal leading: `normalLeading` times the font's size
    // from baseline to baseline, or the face's own line spacing where that is wider. Tahoma's own spacing is
    // less than its size, which sets lines on paper all but touching.
    void text(const QString &text, const QFont &font, qreal indent = 0)
    {
        const QFontMetricsF metrics(font, &m_writer);
        const qreal pitch =
            std::max(metrics.lineSpacing(), normalLeading * font.pointSizeF() * setupCardResolution / 72.0);
        QTextLayout layout(QString(text).replace(u'\n', QChar::LineSeparator), font, &m_writer);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        qreal height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width() - indent);
            line.setPosition(QPointF(0, height));
            height += pitch;
        }
        layout.endLayout();
        reserve(height);
        m_painter.setPen(Qt::black);
        layout.draw(&m_painter, QPointF(margin + indent, m_y));
        m_y += height;
    }

private:
    QPdfWriter &m_writer;
    QPainter &m_painter;
    qreal m_y = margin;
};

void drawBadge(QPainter &painter, QPointF centre, const QColor &tint, int number)
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(tint);
    painter.drawEllipse(centre, badgeRadius, badgeRadius);
    painter.setPen(qGray(tint.rgb()) > 128 ? Qt::black : Qt::white);
    painter.setFont(cardFont(7, true));
    painter.drawText(
        QRectF(centre.x() - badgeRadius, centre.y() - badgeRadius, 2 * badgeRadius, 2 * badgeRadius),
        Qt::AlignCenter, QString::number(number));
}

void drawPhotograph(QPainter &painter, const SetupCardContent &content)
{
    const QRectF place = setupCardPhotographRect(content.imageSize);
    QImage board = content.photograph;
    if (board.isNull()) {
        // No photograph: the rings on white paper, in a frame the size of the board image.
        board = QImage(content.imageSize * printScale, QImage::Format_RGB32);
        board.fill(Qt::white);
    }
    for (const SetupCardRing &ring : content.rings) {
        const QRect pixels =
            QRect(ring.rect.topLeft() * printScale, ring.rect.size() * printScale) & board.rect();
        if (pixels.isEmpty())
            continue;
        auto *first = reinterpret_cast<std::uint32_t *>(board.scanLine(pixels.top())) + pixels.left();
        SetupCtrls::BlendRing(first, pixels.width(), pixels.height(), board.bytesPerLine() / 4, ring.tint,
                              ring.weight, false);
    }
    painter.drawImage(place, board);
    painter.setPen(QPen(Qt::black, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(place);
    const qreal scale = place.width() / content.imageSize.width();
    for (const SetupCardRing &ring : content.rings) {
        if (ring.number > 0)
            drawBadge(painter, place.topLeft() + QPointF(ring.rect.topLeft()) * scale, ring.tint,
                      ring.number);
    }
}

// The panel's controls as its popup shows them: a panel with a jumper drawing once for every position the
// jumper clicks through, each with the radio buttons the page's own handlers set for it.
void drawPanel(QPainter &painter, CardLayout &layout, QWidget *panel)
{
    if (!panel || panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
        return;
    // On paper the page's bitmap face gives way to its outline successor Tahoma, as on a dense screen: a
    // bitmap face has no outlines for the PDF to embed.
    const bool ownFont = panel->testAttribute(Qt::WA_SetFont);
    const QFont pageFont = panel->font();
    QFont outline = pageFont;
    outline.setFamily(u"Tahoma"_s);
    panel->setFont(outline);
    auto *jumper = panel->findChild<TThreeJumper *>();
    const int settings = jumper ? (jumper->AllowOpen() ? 3 : 2) : 1;
    const qreal gap = 16;
    const int perRow = std::max(1, static_cast<int>((layout.width() + gap) / (panel->width() + gap)));
    for (int i = 0; i < settings; ++i) {
        const int column = i % perRow;
        if (column == 0) {
            if (i > 0)
                layout.skip(panel->height() + gap / 2);
            layout.reserve(panel->height() + 2);
        }
        const QPointF at(margin + column * (panel->width() + gap), layout.y());
        painter.setPen(QPen(Qt::gray, 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(at, QSizeF(panel->size())));
        panel->render(&painter, at.toPoint(), QRegion(), QWidget::DrawChildren);
        // The next position, by the click a user gives it; after the last the jumper is back where it was.
        if (jumper)
            jumper->Click();
    }
    layout.skip(panel->height() + gap / 2);
    panel->setFont(ownFont ? pageFont : QFont());
}

} // namespace

bool writeSetupCard(QWidget &form, const QString &pdfFile, QString *error)
{
    const SetupCardContent content = setupCardContent(form);
    QPdfWriter writer(pdfFile);
    writer.setResolution(setupCardResolution);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    writer.setTitle(content.title);
    writer.setCreator(u"talvo24 setup card"_s);
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = u"cannot write %1"_s.arg(pdfFile);
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    CardLayout layout(writer, painter);
    layout.text(content.title, cardFont(16, true));
    layout.moveTo(margin + titleHeight);

    if (content.imageSize.isEmpty()) {
        layout.text(u"This page has no board image: there is no photograph and no ring to show."_s,
                    cardFont(10));
    } else {
        drawPhotograph(painter, content);
        layout.moveTo(setupCardPhotographRect(content.imageSize).bottom() + 8);
        if (content.photograph.isNull())
            layout.text(u"This page has no board photograph; its rings are drawn on blank paper."_s,
                        cardFont(10));
        if (content.rings.isEmpty())
            layout.text(u"This page has no rings: no highlight lies on its board image."_s, cardFont(10));
        else
            layout.text(u"The numbers on the rings are those of the entries below."_s, cardFont(9));
    }

    // The leading below every line already parts one block from the next; the skips add only what sets a menu
    // apart from the entry above it, and an entry from the one above, so that the page's own card keeps to
    // one sheet.
    for (const SetupCardMenu &menu : content.menus) {
        layout.skip(8);
        layout.reserve(60);
        // Captions as the popups show them: an accelerator's mark means nothing on paper.
        layout.text(menu.caption.isEmpty() ? u"Not in a menu"_s : SetupCtrls::popupCaptionFor(menu.caption),
                    cardFont(13, true));
        for (const SetupCardEntry &entry : menu.entries) {
            layout.skip(4);
            layout.reserve(50);
            const QRectF badge(margin, layout.y(), 2 * badgeRadius, 2 * badgeRadius);
            const auto ring =
                std::find_if(content.rings.begin(), content.rings.end(),
                             [&entry](const SetupCardRing &r) { return r.number == entry.number; });
            drawBadge(painter, badge.center() + QPointF(0, 1),
                      ring != content.rings.end() ? ring->tint : Qt::white, entry.number);
            layout.text(SetupCtrls::popupCaptionFor(entry.caption), cardFont(11, true), 3 * badgeRadius);
            for (const QString &line : entry.status)
                layout.text(line, cardFont(9), 3 * badgeRadius);
            layout.skip(3);
            drawPanel(painter, layout, entry.panel);
        }
    }
    if (!painter.end()) {
        if (error)
            *error = u"cannot write %1"_s.arg(pdfFile);
        return false;
    }
    return true;
}

} // namespace settings
