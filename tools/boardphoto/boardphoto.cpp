// boardphoto: renders the top view of the TALVO-24 board that the setup guide shows, and writes it as the
// progressive JPEG that Settings carries as a resource.
//
//   boardphoto [--scale 1|2] [--size BYTES] [--png FILE] OUTPUT.jpg
//
// --scale 2 renders the same board for screens of twice the density: 1200 x 1006 pixels, every part at the
// same place in the photograph's own coordinates, finer where a denser sensor would see finer (grain, edges,
// text). The scale-1 rendering is the committed photograph and stays as it is.
//
// The parts sit where the guide's highlight rings expect them (photograph pixel coordinates):
//   VIO jumper 65,12 84x40   micro-B socket 261,447 75x56   LED 384,461 46x32
//   34-pin header 4,56 56x385   USB header 263,406 70x34   26-pin header 534,56 62x345
// The JPEG quality is chosen so that the file lands as near to --size bytes (default 103293) as possible.
// The output is deterministic: the same build writes the same bytes.

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath> // IWYU pragma: keep (its Qt 5 map sends QPainterPath elsewhere)
#include <QRadialGradient>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int imageWidth = 600;
constexpr int imageHeight = 503;
constexpr double pitch = 22.0; // 2.54 mm at this photograph's scale
const QRectF boardRect(1.5, 2.5, 597, 487);

// Pixels per photograph pixel of the rendering under way (1 or 2). Everything is laid out in photograph
// pixels; only the per-pixel passes and the blur radii work in the rendering's own pixels.
int renderScale = 1;

int renderWidth()
{
    return imageWidth * renderScale;
}

int renderHeight()
{
    return imageHeight * renderScale;
}

// The photograph coordinate of a rendered pixel's centre (x itself at scale 1).
double photoCoord(int pixel)
{
    return (pixel + 0.5) / renderScale - 0.5;
}

// A painter on a rendered image that draws in photograph coordinates.
void usePhotoCoords(QPainter &p)
{
    if (renderScale != 1)
        p.scale(renderScale, renderScale);
}

// ---------------------------------------------------------------------------------------------------------
// Small image helpers

// A deterministic source of noise; std::normal_distribution differs between libraries, this does not.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_engine(seed) {}
    double uniform() { return (m_engine() >> 8) * (1.0 / 16777216.0); }
    double gaussian()
    {
        // Irwin-Hall with 4 terms, scaled to a unit variance: close enough to a normal for grain.
        double s = 0;
        for (int i = 0; i < 4; ++i)
            s += uniform();
        return (s - 2.0) * std::sqrt(3.0);
    }

private:
    std::mt19937 m_engine;
};

// Three box passes approximate a gaussian blur; works on premultiplied ARGB.
void boxBlurPass(QImage &image, int radius, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    std::vector<std::uint32_t> line(length);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> QRgb & {
            return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(l))[i]
                              : reinterpret_cast<QRgb *>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        int sa = 0, sr = 0, sg = 0, sb = 0;
        const int window = 2 * radius + 1;
        auto add = [&](int i, int sign) {
            const QRgb p = line[std::clamp(i, 0, length - 1)];
            sa += sign * qAlpha(p);
            sr += sign * qRed(p);
            sg += sign * qGreen(p);
            sb += sign * qBlue(p);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            at(i) = qRgba(sr / window, sg / window, sb / window, sa / window);
            add(i + radius + 1, 1);
            add(i - radius, -1);
        }
    }
}

void blur(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(image, radius, true);
        boxBlurPass(image, radius, false);
    }
}

QImage transparentLayer()
{
    QImage layer(renderWidth(), renderHeight(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    return layer;
}

// Smooth value noise for blotches in the solder mask and the mat.
class ValueNoise {
public:
    ValueNoise(int cell, std::uint32_t seed) : m_cell(cell)
    {
        Noise n(seed);
        m_cols = imageWidth / cell + 2;
        m_rows = imageHeight / cell + 2;
        m_values.resize(static_cast<std::size_t>(m_cols * m_rows));
        for (double &v : m_values)
            v = n.uniform() * 2.0 - 1.0;
    }
    double at(double x, double y) const
    {
        const double fx = x / m_cell, fy = y / m_cell;
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const double tx = smooth(fx - ix), ty = smooth(fy - iy);
        auto v = [&](int cx, int cy) {
            return m_values[static_cast<std::size_t>(cy * m_cols + cx)];
        };
        const double a = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
        const double b = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
        return a + (b - a) * ty;
    }

private:
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    int m_cell, m_cols, m_rows;
    std::vector<double> m_values;
};

// ---------------------------------------------------------------------------------------------------------
// The board

const QColor maskGreen(22, 92, 50);
const QColor maskOverCopper(38, 122, 66);
const QColor silk(236, 238, 228);
const QColor tin(196, 198, 200);
const QColor gold(212, 172, 82);

QFont silkFont(double pixelSize, bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setBold(bold);
    font.setStretch(88);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void silkText(QPainter &p, const QPointF &at, const QString &text, double size,
              Qt::Alignment align = Qt::AlignLeft, bool bold = true)
{
    p.save();
    p.setFont(silkFont(size, bold));
    p.setPen(silk);
    const QFontMetricsF fm(p.font());
    QPointF origin = at;
    const double w = fm.horizontalAdvance(text);
    if (align & Qt::AlignHCenter)
        origin.rx() -= w / 2;
    else if (align & Qt::AlignRight)
        origin.rx() -= w;
    p.drawText(origin, text);
    p.restore();
}

void silkRect(QPainter &p, const QRectF &r, double width = 1.6)
{
    p.save();
    p.setPen(QPen(silk, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    p.restore();
}

// The mat the board lies on, the board outline, its mask with texture and the copper showing through.
void drawBase(QImage &image)
{
    // Grey-blue anti-static mat with a coarse weave.
    const ValueNoise matNoise(18, 7);
    Noise grain(11);
    for (int y = 0; y < renderHeight(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int py = y / renderScale;
        for (int x = 0; x < renderWidth(); ++x) {
            const int px = x / renderScale;
            const double v = 58 + 6 * matNoise.at(photoCoord(x), photoCoord(y)) + 3 * grain.gaussian() +
                             ((px + py) % 4 == 0 ? 2 : 0);
            line[x] =
                qRgb(static_cast<int>(v * 0.92), static_cast<int>(v * 0.97), static_cast<int>(v * 1.08));
        }
    }

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The board's shadow on the mat.
    QImage shadow = transparentLayer();
    {
        QPainter s(&shadow);
        usePhotoCoords(s);
        s.setRenderHint(QPainter::Antialiasing);
        s.setPen(Qt::NoPen);
        s.setBrush(QColor(0, 0, 0, 190));
        s.drawRoundedRect(boardRect.translated(3, 5), 9, 9);
    }
    blur(shadow, 4 * renderScale);
    p.drawImage(0, 0, shadow);
    usePhotoCoords(p);

    // Board edge (the FR4 shows at the routed edge) and the mask.
    QPainterPath outline;
    outline.addRoundedRect(boardRect, 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 96));
    p.drawPath(outline);
    QPainterPath mask;
    mask.addRoundedRect(boardRect.adjusted(1, 1, -1, -1), 8, 8);
    p.setBrush(maskGreen);
    p.drawPath(mask);
    p.setClipPath(mask);

    // Ground pour in the lower left, with its clearance gap.
    QPainterPath pour;
    pour.addRoundedRect(QRectF(84, 238, 170, 245), 6, 6);
    p.setBrush(QColor(30, 106, 58));
    p.drawPath(pour);
}

// Traces: lines in the copper under the mask, drawn with 45-degree bends.
void trace(QPainter &p, const std::vector<QPointF> &points, double width = 3.2)
{
    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(maskOverCopper, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.restore();
}

void via(QPainter &p, const QPointF &c)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(maskOverCopper);
    p.drawEllipse(c, 3.4, 3.4);
    p.setBrush(QColor(14, 60, 32));
    p.drawEllipse(c, 1.4, 1.4);
    p.restore();
}

// Where the parts go. Kept in one place so that the shadow pass and the drawing pass agree.
struct Header {
    QRectF shroud;
    int rows = 0;
    int pins = 0; // per row
    bool shrouded = false;
    bool latches = false;
};

const Header dioHeader{QRectF(9, 60, 46, 377), 2, 17, true, false};
const Header relayHeader{QRectF(541, 62, 48, 333), 2, 13, true, true};
const Header usbHeader{QRectF(270, 413, 56, 20), 1, 4, false, false};
const Header vioJumper{QRectF(72.5, 16, 70, 20), 1, 3, false, false};

QPointF pinCentre(const Header &h, int row, int pin)
{
    const QPointF c = h.shroud.center();
    if (h.rows == 1) {
        const double span = (h.pins - 1) * pitch;
        return {c.x() - span / 2 + pin * pitch, c.y()};
    }
    // Two rows run along the long side of the header.
    const double span = (h.pins - 1) * pitch;
    if (h.shroud.height() > h.shroud.width())
        return {c.x() + (row == 0 ? -pitch / 2 : pitch / 2), c.y() - span / 2 + pin * pitch};
    return {c.x() - span / 2 + pin * pitch, c.y() + (row == 0 ? -pitch / 2 : pitch / 2)};
}

struct Relay {
    QRectF body;
    QString name;
};

std::vector<Relay> relays()
{
    std::vector<Relay> list;
    const double left = 90, top = 64, w = 96, h = 60, gapX = 10, gapY = 36;
    for (int i = 0; i < 8; ++i) {
        const int col = i % 4, row = i / 4;
        list.push_back({QRectF(left + col * (w + gapX), top + row * (h + gapY), w, h),
                        QStringLiteral("K%1").arg(i + 1)});
    }
    return list;
}

const QRectF mcuBody(290, 296, 58, 58); // TQFP-44, body
const QRectF driverA(100, 250, 38, 88); // SOIC-18 relay drivers
const QRectF driverB(186, 250, 38, 88);
const QRectF crystal(384, 290, 26, 56);   // HC-49 can
const QRectF regulator(444, 272, 50, 36); // SOT-223
const QPointF bulkCap(478, 420);          // electrolytic, radius 24
const QRectF usbSocket(267, 455, 63, 46); // micro-B shell, over the board edge
const QPointF ledCentre(407, 477);

// Everything that stands up from the board casts a shadow; `height` is in pixels of apparent height.
struct Shadowed {
    QPainterPath path;
    double height;
};

std::vector<Shadowed> bodies()
{
    std::vector<Shadowed> list;
    auto rect = [&](const QRectF &r, double height, double radius = 1.5) {
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        list.push_back({path, height});
    };
    rect(dioHeader.shroud, 7);
    rect(relayHeader.shroud.adjusted(0, -12, 0, 12), 7);
    rect(usbHeader.shroud, 4);
    rect(vioJumper.shroud, 4);
    rect(QRectF(vioJumper.shroud.left() + 1, vioJumper.shroud.top() - 3, pitch * 2 - 2,
                vioJumper.shroud.height() + 6),
         9);
    for (const Relay &r : relays())
        rect(r.body, 10, 2);
    rect(mcuBody, 2);
    rect(driverA, 2);
    rect(driverB, 2);
    rect(crystal, 5, 12);
    rect(regulator, 3);
    {
        QPainterPath path;
        path.addEllipse(bulkCap, 24, 24);
        list.push_back({path, 14});
    }
    rect(usbSocket, 4, 3);
    {
        QPainterPath path;
        path.addEllipse(ledCentre, 10, 10);
        list.push_back({path, 6});
    }
    return list;
}

// The solder mask is glossy and lies over woven glass: a faint weave, slow mottling, and the broad reflection
// of the lamp across the upper left of the board.
void drawMaskTexture(QImage &image)
{
    const ValueNoise mottling(24, 5);
    const QRectF inner = boardRect.adjusted(2, 2, -2, -2);
    const int s = renderScale;
    for (int y = static_cast<int>(inner.top() * s); y < static_cast<int>(inner.bottom() * s); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int iy = y / s;
        const double fy = photoCoord(y);
        for (int x = static_cast<int>(inner.left() * s); x < static_cast<int>(inner.right() * s); ++x) {
            const QRgb px = line[x];
            // Only the green of the mask takes the texture, not the silkscreen on it.
            if (qGreen(px) > 160 || qGreen(px) < qRed(px))
                continue;
            // The glass weave has the photograph's pixel as its cell.
            const int ix = x / s;
            const double weave = ((ix + iy) / 3 % 2 == 0) == ((ix - iy + 900) / 3 % 2 == 0) ? 1.6 : -1.6;
            const double fx = photoCoord(x);
            const double blot = 4.0 * mottling.at(fx, fy);
            // Reflection: strongest along a line from the upper left towards the centre.
            const double along = (fx * 0.8 + fy * 0.6) / 600.0;
            const double across = (fx * 0.6 - fy * 0.8) / 120.0;
            const double reflection =
                22.0 * std::exp(-across * across) * std::exp(-(along - 0.35) * (along - 0.35) * 6);
            auto channel = [&](int v, double k) {
                return std::clamp(static_cast<int>(std::lround(v + (weave + blot) * k + reflection)), 0, 255);
            };
            line[x] = qRgb(channel(qRed(px), 0.5), channel(qGreen(px), 1.0), channel(qBlue(px), 0.7));
        }
    }
}

void drawShadows(QImage &image)
{
    QImage layer = transparentLayer();
    {
        QPainter p(&layer);
        usePhotoCoords(p);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        for (const Shadowed &b : bodies()) {
            // Light from the upper left: the shadow falls right and down.
            const double alpha = std::min(200.0, 90 + b.height * 9);
            p.setBrush(QColor(0, 12, 4, static_cast<int>(alpha)));
            p.drawPath(b.path.translated(b.height * 0.45, b.height * 0.6));
        }
    }
    blur(layer, 3 * renderScale);
    QPainter p(&image);
    p.drawImage(0, 0, layer);
}

void drawCopper(QPainter &p)
{
    // Each digital line leaves its header pin with a short jog and drops to the bottom layer through a via.
    for (int i = 0; i < 17; ++i) {
        for (int row = 0; row < 2; ++row) {
            const QPointF pin = pinCentre(dioHeader, row, i);
            const double stagger = (i % 2) * 9.0 + row * 4.0;
            const QPointF end(66 + stagger, pin.y() + (row == 0 ? 8 : -8));
            if (row == 1)
                trace(p, {pin, {62, pin.y()}, {66, end.y()}, end}, 2.4);
            else
                trace(p, {pin, {pin.x(), pin.y() + 8}, end}, 2.2);
            via(p, end);
        }
    }
    // The relays' contacts run to the right header in pairs.
    int n = 0;
    for (const Relay &r : relays()) {
        for (int k = 0; k < 2; ++k) {
            const QPointF from(r.body.right() - 10, r.body.top() + 16 + k * 26);
            const QPointF pin = pinCentre(relayHeader, k, std::min(12, n + (n >= 4 ? 4 : 0)));
            const double laneX = 512 + k * 7 + (n % 4) * 2.0;
            trace(p, {from, {laneX, from.y()}, {laneX, pin.y()}, pin}, 3.8);
        }
        ++n;
    }
    // Coil drivers: outputs on the right-hand side climb to the relays' coils, inputs drop through vias.
    const double leadStep = (driverA.height() - 8) / 8;
    for (int i = 0; i < 4; ++i) {
        const double y = driverA.top() + 4 + i * leadStep;
        const double laneA = 152 + i * 6.0;
        trace(p,
              {{driverA.right() + 6, y},
               {laneA, y},
               {laneA, 236.0 - i * 4},
               {108 + i * 106.0, 236.0 - i * 4},
               {108 + i * 106.0, relays()[static_cast<std::size_t>(i)].body.bottom() - 8}},
              2.2);
        const double laneB = 240 + i * 6.0;
        trace(p,
              {{driverB.right() + 6, y},
               {laneB, y},
               {laneB, 228.0},
               {laneB + 10 + i * 96.0, 228.0},
               {laneB + 10 + i * 96.0, 214.0}},
              2.2);
        for (const QRectF &drv : {driverA, driverB}) {
            const QPointF lead(drv.left() - 6, drv.top() + 4 + (i + 1) * leadStep);
            trace(p, {lead, lead - QPointF(9, 0)}, 2.2);
            via(p, lead - QPointF(9, 0));
        }
    }
    // USB data pair from the socket and the header to the microcontroller.
    trace(p, {{296, 458}, {296, 444}, {306, 434}, {306, 378}, {312, 366}}, 2.4);
    trace(p, {{302, 458}, {302, 446}, {312, 436}, {312, 380}, {318, 366}}, 2.4);
    // Supply from the socket to the regulator, and the regulated rail.
    trace(p, {{284, 458}, {284, 448}, {258, 448}, {258, 398}, {430, 398}, {430, 330}, {452, 316}}, 5.0);
    trace(p, {{494, 308}, {522, 308}, {522, 396}, {478, 396}}, 5.0);
    trace(p, {{348, 322}, {380, 312}}, 2.2);
    trace(p, {{348, 336}, {380, 346}}, 2.2);
    // The VIO jumper's middle pin feeds the I/O supply.
    trace(p, {pinCentre(vioJumper, 0, 1), {107, 54}, {180, 54}, {200, 40}, {440, 40}, {470, 54}}, 3.4);
    for (const QPointF &v : {QPointF(258, 398), QPointF(430, 330), QPointF(200, 40), QPointF(522, 396),
                             QPointF(470, 54), QPointF(380, 440), QPointF(212, 478), QPointF(112, 478),
                             QPointF(360, 290), QPointF(420, 268), QPointF(240, 250), QPointF(250, 380)})
        via(p, v);
}

void drawMountingHole(QPainter &p, const QPointF &c)
{
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient ring(c - QPointF(2, 2), 11);
    ring.setColorAt(0, tin.lighter(115));
    ring.setColorAt(1, tin.darker(125));
    p.setBrush(ring);
    p.drawEllipse(c, 10.5, 10.5);
    p.setBrush(QColor(40, 42, 48));
    p.drawEllipse(c, 6.5, 6.5);
    p.setBrush(QColor(24, 26, 30));
    p.drawEllipse(c + QPointF(1, 1), 5, 5);
    p.restore();
}

// A square post seen from above: the cut top catches the light.
void drawPost(QPainter &p, const QPointF &c, const QColor &metal)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 22));
    p.drawRect(QRectF(c.x() - 5, c.y() - 5, 10, 10));
    QLinearGradient g(c - QPointF(3, 3), c + QPointF(3, 3));
    g.setColorAt(0, metal.lighter(140));
    g.setColorAt(0.5, metal);
    g.setColorAt(1, metal.darker(160));
    p.setBrush(g);
    p.drawRect(QRectF(c.x() - 3.2, c.y() - 3.2, 6.4, 6.4));
    p.restore();
}

void drawHeader(QPainter &p, const Header &h)
{
    p.save();
    p.setPen(Qt::NoPen);
    if (h.latches) {
        // Ejector latches at both ends, light grey plastic.
        for (const QRectF &l :
             {QRectF(h.shroud.left() + 4, h.shroud.top() - 13, h.shroud.width() - 8, 15),
              QRectF(h.shroud.left() + 4, h.shroud.bottom() - 2, h.shroud.width() - 8, 15)}) {
            QLinearGradient g(l.topLeft(), l.bottomRight());
            g.setColorAt(0, QColor(96, 96, 100));
            g.setColorAt(1, QColor(44, 44, 48));
            p.setBrush(g);
            p.drawRoundedRect(l, 2, 2);
        }
    }
    QLinearGradient body(h.shroud.topLeft(), h.shroud.bottomRight());
    body.setColorAt(0, QColor(52, 52, 56));
    body.setColorAt(1, QColor(22, 22, 24));
    p.setBrush(body);
    p.drawRoundedRect(h.shroud, 1.5, 1.5);
    if (h.shrouded) {
        // The well inside the shroud and the polarisation key in the wall.
        const QRectF well = h.shroud.adjusted(4.5, 5, -4.5, -5);
        p.setBrush(QColor(12, 12, 13));
        p.drawRect(well);
        const bool vertical = h.shroud.height() > h.shroud.width();
        const QPointF c = h.shroud.center();
        QRectF key = vertical ? QRectF(h.shroud.left() - 0.5, c.y() - 20, 5.5, 40)
                              : QRectF(c.x() - 20, h.shroud.top(), 40, 5);
        if (vertical && h.shroud.left() > imageWidth / 2)
            key.moveLeft(h.shroud.right() - 5);
        p.setBrush(QColor(10, 10, 11));
        p.drawRect(key);
        // The top edge of the wall catches the light.
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawRect(QRectF(h.shroud.left(), h.shroud.top(), h.shroud.width(), 2));
        p.drawRect(QRectF(h.shroud.left(), h.shroud.top(), 2, h.shroud.height()));
    } else {
        // An unshrouded strip: a moulded base with a groove between posts.
        p.setBrush(QColor(255, 255, 255, 18));
        p.drawRect(QRectF(h.shroud.left(), h.shroud.top(), h.shroud.width(), 2));
        for (int i = 1; i < h.pins; ++i) {
            const QPointF a = pinCentre(h, 0, i - 1), b = pinCentre(h, 0, i);
            p.setBrush(QColor(8, 8, 9));
            p.drawRect(QRectF((a.x() + b.x()) / 2 - 0.6, h.shroud.top() + 1, 1.2, h.shroud.height() - 2));
        }
    }
    p.restore();
    for (int row = 0; row < h.rows; ++row)
        for (int i = 0; i < h.pins; ++i)
            drawPost(p, pinCentre(h, row, i), gold);
}

void drawRelay(QPainter &p, const Relay &r, int index)
{
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient g(r.body.topLeft(), r.body.bottomRight());
    g.setColorAt(0, QColor(42, 58, 112));
    g.setColorAt(0.6, QColor(30, 44, 92));
    g.setColorAt(1, QColor(22, 32, 70));
    p.setBrush(g);
    p.drawRoundedRect(r.body, 2.5, 2.5);
    // Bevel: a lit top-left edge and a darker bottom-right edge.
    p.setBrush(QColor(255, 255, 255, 30));
    p.drawRect(QRectF(r.body.left() + 1, r.body.top() + 1, r.body.width() - 2, 2));
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRect(QRectF(r.body.left() + 1, r.body.bottom() - 3, r.body.width() - 2, 2));
    // The sealing nub and the moulded markings.
    p.setBrush(QColor(18, 26, 58));
    p.drawEllipse(QPointF(r.body.right() - 11, r.body.top() + 11), 3.5, 3.5);
    p.setPen(QColor(200, 206, 222));
    p.setFont(silkFont(9.5, true));
    p.drawText(QPointF(r.body.left() + 8, r.body.top() + 20), QStringLiteral("ORX-05D"));
    p.setFont(silkFont(7.5, false));
    p.drawText(QPointF(r.body.left() + 8, r.body.top() + 33), QStringLiteral("5VDC  COIL 70mA"));
    p.drawText(QPointF(r.body.left() + 8, r.body.top() + 44), QStringLiteral("1A 30VDC  0.5A 125VAC"));
    p.drawText(QPointF(r.body.left() + 8, r.body.top() + 54),
               QStringLiteral("2%1%2").arg(3 + index % 2).arg(17 - index));
    p.restore();
    silkText(p, QPointF(r.body.left(), r.body.bottom() + 14), r.name, 11);
}

void drawSmd(QPainter &p, const QPointF &c, bool vertical, const QColor &body, double length = 14,
             double width = 7)
{
    p.save();
    if (vertical) {
        p.translate(c);
        p.rotate(90);
        p.translate(-c);
    }
    p.setPen(Qt::NoPen);
    const QRectF r(c.x() - length / 2, c.y() - width / 2, length, width);
    // Solder fillets on the pads.
    p.setBrush(tin.darker(110));
    p.drawRect(r.adjusted(-1.5, -0.5, 1.5, 0.5));
    p.setBrush(body);
    p.drawRect(r.adjusted(length * 0.22, 0, -length * 0.22, 0));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRect(QRectF(r.left(), r.top(), length * 0.22, 1.5));
    p.drawRect(QRectF(r.right() - length * 0.22, r.top(), length * 0.22, 1.5));
    p.restore();
}

void drawIc(QPainter &p, const QRectF &body, int pinsPerSide, bool quad, const QString &marking,
            const QString &second)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Gull-wing leads.
    p.setBrush(tin);
    const bool tall = body.height() > body.width();
    auto leads = [&](bool alongHeight) {
        const double length = alongHeight ? body.height() : body.width();
        const double step = (length - 8) / std::max(1, pinsPerSide - 1);
        for (int i = 0; i < pinsPerSide; ++i) {
            const double at = 4 + i * step;
            if (alongHeight) {
                p.drawRect(QRectF(body.left() - 7, body.top() + at - 1.6, 7, 3.2));
                p.drawRect(QRectF(body.right(), body.top() + at - 1.6, 7, 3.2));
            } else {
                p.drawRect(QRectF(body.left() + at - 1.6, body.top() - 7, 3.2, 7));
                p.drawRect(QRectF(body.left() + at - 1.6, body.bottom(), 3.2, 7));
            }
        }
    };
    leads(tall || quad);
    if (quad)
        leads(false);
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(46, 46, 48));
    g.setColorAt(1, QColor(26, 26, 28));
    p.setBrush(g);
    p.drawRect(body);
    p.setBrush(QColor(16, 16, 17));
    p.drawEllipse(body.topLeft() + QPointF(6, 6), 2.6, 2.6);
    p.setPen(QColor(150, 150, 150));
    p.setFont(silkFont(8, false));
    p.translate(body.center());
    if (tall && !quad)
        p.rotate(90);
    p.drawText(QRectF(-40, -12, 80, 12), Qt::AlignCenter, marking);
    p.drawText(QRectF(-40, 0, 80, 12), Qt::AlignCenter, second);
    p.restore();
}

void drawCrystal(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(150, 152, 156));
    g.setColorAt(0.35, QColor(236, 238, 240));
    g.setColorAt(1, QColor(110, 112, 116));
    p.setBrush(g);
    p.drawRoundedRect(r, r.width() / 2, r.width() / 2);
    p.setPen(QColor(70, 70, 74));
    p.setFont(silkFont(7, false));
    p.translate(r.center());
    p.rotate(90);
    p.drawText(QRectF(-28, -6, 56, 12), Qt::AlignCenter, QStringLiteral("12.000"));
    p.restore();
}

void drawRegulator(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(tin);
    p.drawRect(QRectF(r.left() + 8, r.top() - 9, r.width() - 16, 10)); // tab
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(r.left() + 6 + i * 17, r.bottom(), 5, 9));
    p.setBrush(QColor(36, 36, 38));
    p.drawRect(r);
    p.setPen(QColor(150, 150, 150));
    p.setFont(silkFont(7.5, false));
    p.drawText(r, Qt::AlignCenter, QStringLiteral("1117\n3.3"));
    p.restore();
}

void drawElectrolytic(QPainter &p, const QPointF &c, double radius)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Sleeve, then the aluminium top with its vent cross.
    p.setBrush(QColor(26, 34, 70));
    p.drawEllipse(c, radius, radius);
    p.setBrush(QColor(170, 180, 210));
    QPainterPath stripe;
    stripe.moveTo(c);
    stripe.arcTo(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), 200, 55);
    stripe.closeSubpath();
    p.drawPath(stripe);
    QRadialGradient top(c - QPointF(radius * 0.3, radius * 0.35), radius * 1.1);
    top.setColorAt(0, QColor(238, 240, 244));
    top.setColorAt(0.6, QColor(176, 180, 186));
    top.setColorAt(1, QColor(120, 124, 130));
    p.setBrush(top);
    p.drawEllipse(c, radius - 3, radius - 3);
    p.setPen(QPen(QColor(112, 116, 122), 1.6));
    p.drawLine(c + QPointF(-radius * 0.55, 0), c + QPointF(radius * 0.55, 0));
    p.drawLine(c + QPointF(0, -radius * 0.55), c + QPointF(0, radius * 0.55));
    p.restore();
}

void drawMicroUsb(QPainter &p, const QRectF &r)
{
    p.save();
    p.setPen(Qt::NoPen);
    // Solder tabs either side.
    p.setBrush(tin.darker(105));
    p.drawRect(QRectF(r.left() - 6, r.top() + 6, 8, 14));
    p.drawRect(QRectF(r.right() - 2, r.top() + 6, 8, 14));
    // Drawn steel shell.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(128, 130, 134));
    g.setColorAt(0.25, QColor(224, 226, 230));
    g.setColorAt(0.55, QColor(188, 190, 194));
    g.setColorAt(1, QColor(112, 114, 118));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    // The formed seam and the two latch windows.
    p.setPen(QPen(QColor(96, 98, 102), 1));
    p.drawLine(QPointF(r.left() + 3, r.top() + 12), QPointF(r.right() - 3, r.top() + 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 72, 76));
    p.drawRect(QRectF(r.left() + 16, r.top() + 22, 8, 5));
    p.drawRect(QRectF(r.right() - 24, r.top() + 22, 8, 5));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawRect(QRectF(r.left() + 3, r.top() + 2, r.width() - 6, 2));
    // The mouth at the board edge, seen just at the bottom.
    p.setBrush(QColor(30, 30, 32));
    p.drawRoundedRect(QRectF(r.left() + 4, r.bottom() - 5, r.width() - 8, 4), 1.5, 1.5);
    p.restore();
}

void drawLed(QPainter &p, const QPointF &c)
{
    p.save();
    // Silkscreen ring with the flat for the cathode.
    QPainterPath ring;
    ring.addEllipse(c, 13, 13);
    QPainterPath flat;
    flat.addRect(QRectF(c.x() + 10.5, c.y() - 14, 6, 28));
    p.setPen(QPen(silk, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring.subtracted(flat));
    p.drawLine(QPointF(c.x() + 10.5, c.y() - 7.6), QPointF(c.x() + 10.5, c.y() + 7.6));
    // Clear green epoxy dome.
    p.setPen(Qt::NoPen);
    QRadialGradient dome(c - QPointF(3, 3), 11);
    dome.setColorAt(0, QColor(190, 255, 190));
    dome.setColorAt(0.35, QColor(70, 200, 90));
    dome.setColorAt(1, QColor(20, 110, 40));
    p.setBrush(dome);
    p.drawEllipse(c, 9.5, 9.5);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(c - QPointF(3.5, 3.5), 2.2, 1.6);
    p.restore();
}

void drawSilkscreen(QPainter &p)
{
    // Header outlines, pin 1 marks and names.
    silkRect(p, dioHeader.shroud.adjusted(-2.5, -2.5, 2.5, 2.5));
    silkRect(p, relayHeader.shroud.adjusted(-2.5, -15, 2.5, 15));
    silkText(p, QPointF(64, 73), QStringLiteral("1"), 9);
    silkText(p, QPointF(64, 456), QStringLiteral("P1 DIGITAL I/O"), 10);
    silkText(p, QPointF(531, 73), QStringLiteral("1"), 9, Qt::AlignRight);
    silkText(p, QPointF(596, 440), QStringLiteral("P2 RELAYS"), 10, Qt::AlignRight);
    // Port names along the digital header.
    silkText(p, QPointF(64, 120), QStringLiteral("A"), 10);
    silkText(p, QPointF(64, 296), QStringLiteral("B"), 10);

    // VIO jumper: "+5V" under the left pin, "+3.3V" under the right one.
    silkRect(p, vioJumper.shroud.adjusted(-2, -2, 2, 2), 1.4);
    silkText(p, QPointF(pinCentre(vioJumper, 0, 0).x(), 49), QStringLiteral("+5V"), 10, Qt::AlignHCenter);
    silkText(p, QPointF(pinCentre(vioJumper, 0, 2).x(), 49), QStringLiteral("+3.3V"), 10, Qt::AlignHCenter);
    silkText(p, QPointF(150, 30), QStringLiteral("VIO"), 10);
    silkText(p, QPointF(150, 42), QStringLiteral("J1"), 9);

    // USB header and socket.
    silkRect(p, usbHeader.shroud.adjusted(-2, -2, 2, 2), 1.4);
    const char *const usbPins[] = {"V", "-", "+", "G"};
    for (int i = 0; i < 4; ++i)
        silkText(p, pinCentre(usbHeader, 0, i) + QPointF(0, -13), QString::fromLatin1(usbPins[i]), 9,
                 Qt::AlignHCenter);
    silkText(p, QPointF(336, 428), QStringLiteral("J3"), 9);
    silkText(p, QPointF(232, 478), QStringLiteral("USB"), 10);
    silkText(p, QPointF(340, 470), QStringLiteral("J2"), 9);

    // LED.
    silkText(p, QPointF(426, 468), QStringLiteral("D1"), 9);
    silkText(p, QPointF(426, 480), QStringLiteral("PWR"), 8);

    // Maker, product, revision.
    silkText(p, QPointF(160, 402), QStringLiteral("TALVO-24"), 22, Qt::AlignHCenter);
    silkText(p, QPointF(160, 418), QStringLiteral("USB DIGITAL I/O + 8 RELAYS"), 8.5, Qt::AlignHCenter);
    silkText(p, QPointF(160, 438), QStringLiteral("Orvex"), 13, Qt::AlignHCenter);
    silkText(p, QPointF(524, 488), QStringLiteral("REV B"), 8, Qt::AlignRight);
    silkText(p, QPointF(88, 482), QStringLiteral("RoHS"), 7, Qt::AlignLeft, false);

    // Part outlines and designators.
    silkRect(p, mcuBody.adjusted(-10, -10, 10, 10), 1.2);
    silkText(p, QPointF(mcuBody.center().x(), mcuBody.top() - 14), QStringLiteral("U1"), 9, Qt::AlignHCenter);
    silkText(p, QPointF(driverA.center().x(), driverA.top() - 5), QStringLiteral("U2"), 9, Qt::AlignHCenter);
    silkText(p, QPointF(driverB.center().x(), driverB.top() - 5), QStringLiteral("U3"), 9, Qt::AlignHCenter);
    silkText(p, QPointF(crystal.center().x(), crystal.top() - 6), QStringLiteral("Y1"), 9, Qt::AlignHCenter);
    silkText(p, QPointF(regulator.center().x(), regulator.top() - 13), QStringLiteral("U4"), 9,
             Qt::AlignHCenter);
    silkText(p, QPointF(bulkCap.x() - 34, bulkCap.y() - 20), QStringLiteral("C1"), 9);
    silkText(p, bulkCap + QPointF(-18, -26), QStringLiteral("+"), 10);
}

void drawParts(QPainter &p)
{
    for (const QPointF &c : {QPointF(24, 24), QPointF(575, 24), QPointF(24, 465), QPointF(575, 465)})
        drawMountingHole(p, c);

    drawHeader(p, dioHeader);
    drawHeader(p, relayHeader);
    drawHeader(p, usbHeader);
    drawHeader(p, vioJumper);

    // The jumper's shunt over the left two pins (+5V): black, with the open top showing a sliver of metal.
    {
        const QPointF a = pinCentre(vioJumper, 0, 0), b = pinCentre(vioJumper, 0, 1);
        const QRectF shunt(a.x() - 10, a.y() - 12.5, b.x() - a.x() + 20, 25);
        p.save();
        p.setPen(Qt::NoPen);
        QLinearGradient g(shunt.topLeft(), shunt.bottomRight());
        g.setColorAt(0, QColor(64, 64, 68));
        g.setColorAt(1, QColor(18, 18, 20));
        p.setBrush(g);
        p.drawRoundedRect(shunt, 2.5, 2.5);
        p.setBrush(QColor(10, 10, 11));
        p.drawRect(QRectF(shunt.left() + 8, shunt.top() + 7, shunt.width() - 16, 11));
        p.setBrush(QColor(150, 130, 80));
        p.drawRect(QRectF(shunt.left() + 12, shunt.top() + 11, shunt.width() - 24, 3));
        p.restore();
    }

    int index = 0;
    for (const Relay &r : relays())
        drawRelay(p, r, index++);

    drawIc(p, mcuBody, 11, true, QStringLiteral("ORX24"), QStringLiteral("2314"));
    drawIc(p, driverA, 9, false, QStringLiteral("ULN2803"), QStringLiteral("A 07"));
    drawIc(p, driverB, 9, false, QStringLiteral("ULN2803"), QStringLiteral("A 07"));
    drawCrystal(p, crystal);
    drawRegulator(p, regulator);
    drawElectrolytic(p, bulkCap, 24);
    drawMicroUsb(p, usbSocket);
    drawLed(p, ledCentre);

    // Passives: decoupling capacitors and resistors, each with a designator.
    const QColor ceramic(176, 150, 108), resistor(24, 24, 26);
    struct Passive {
        QPointF at;
        bool vertical = false;
        bool isResistor = false;
        const char *name = nullptr;
    };
    const Passive passives[] = {
        {{282, 374}, false, false, "C3"}, {{364, 282}, false, false, "C4"}, {{397, 362}, false, false, "C5"},
        {{420, 284}, true, false, "C6"},  {{236, 428}, true, true, "R1"},   {{250, 428}, true, true, "R2"},
        {{364, 406}, false, true, "R3"},  {{470, 332}, false, false, "C2"}, {{120, 362}, false, false, "C7"},
        {{206, 362}, false, false, "C8"}, {{212, 30}, false, false, "C9"},  {{268, 286}, true, false, "C10"},
        {{360, 378}, false, true, "R4"},
    };
    for (const Passive &c : passives) {
        drawSmd(p, c.at, c.vertical, c.isResistor ? resistor : ceramic);
        const QPointF label = c.vertical ? c.at + QPointF(7, 4) : c.at + QPointF(-7, -7);
        silkText(p, label, QString::fromLatin1(c.name), 7.5, Qt::AlignLeft);
    }
    // Flyback diodes beside the relays (SOD-123, cathode band).
    for (const Relay &r : relays()) {
        const QPointF c(r.body.left() + 44, r.body.bottom() + 10);
        drawSmd(p, c, false, QColor(30, 30, 32), 18, 8);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(c.x() + 3, c.y() - 4, 2, 8));
        p.restore();
        silkText(p, c + QPointF(14, 4), QStringLiteral("D%1").arg(r.name.mid(1).toInt() + 1), 7.5);
    }
}

// Light falls from the upper left and the lens darkens the corners; the sensor adds grain and the optics
// take the edge off.
void finish(QImage &image)
{
    const ValueNoise mottling(40, 3);
    Noise grain(1234);
    const double cx = imageWidth * 0.42, cy = imageHeight * 0.38;
    const double maxDist = std::hypot(imageWidth * 0.6, imageHeight * 0.65);
    for (int y = 0; y < renderHeight(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double fy = photoCoord(y);
        for (int x = 0; x < renderWidth(); ++x) {
            const double fx = photoCoord(x);
            const double d = std::hypot(fx - cx, fy - cy) / maxDist;
            const double light = 1.08 - 0.28 * d * d + 0.025 * mottling.at(fx, fy);
            const double g = 3.0 * grain.gaussian();
            auto channel = [&](int v, double warm) {
                return std::clamp(static_cast<int>(std::lround(v * light * warm + g)), 0, 255);
            };
            const QRgb px = line[x];
            line[x] = qRgb(channel(qRed(px), 1.03), channel(qGreen(px), 1.0), channel(qBlue(px), 0.96));
        }
    }
    // A light optical softening: half of a blur over one photograph pixel either side mixed back in.
    QImage soft = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    boxBlurPass(soft, renderScale, true);
    boxBlurPass(soft, renderScale, false);
    for (int y = 0; y < renderHeight(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const auto *s = reinterpret_cast<const QRgb *>(soft.constScanLine(y));
        for (int x = 0; x < renderWidth(); ++x)
            line[x] = qRgb((qRed(line[x]) + qRed(s[x])) / 2, (qGreen(line[x]) + qGreen(s[x])) / 2,
                           (qBlue(line[x]) + qBlue(s[x])) / 2);
    }
}

QImage renderBoard()
{
    QImage image(renderWidth(), renderHeight(), QImage::Format_RGB32);
    drawBase(image);
    {
        QPainter p(&image);
        usePhotoCoords(p);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QPainterPath mask;
        mask.addRoundedRect(boardRect.adjusted(1, 1, -1, -1), 8, 8);
        p.setClipPath(mask);
        drawCopper(p);
        drawSilkscreen(p);
    }
    drawMaskTexture(image);
    drawShadows(image);
    {
        QPainter p(&image);
        usePhotoCoords(p);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        drawParts(p);
    }
    finish(image);
    return image;
}

// ---------------------------------------------------------------------------------------------------------
// JPEG output: progressive, YCbCr with 2x2 luminance sampling, JFIF at 72 dpi.

std::vector<unsigned char> encodeJpeg(const QImage &source, int quality)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr); // the default handler ends the tool on an error, which is fine here
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, JCS_YCbCr);
    cinfo.comp_info[0].h_samp_factor = 2;
    cinfo.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 72;
    cinfo.Y_density = 72;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto *row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

int usage()
{
    std::fprintf(stderr, "usage: boardphoto [--scale 1|2] [--size BYTES] [--png FILE] OUTPUT.jpg\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Text needs a font database, which needs a GUI application; no window is ever shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    long target = 103293;
    QString png;
    QString output;
    const QStringList args = QGuiApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--size") && i + 1 < args.size())
            target = args[++i].toLong();
        else if (args[i] == QLatin1String("--scale") && i + 1 < args.size())
            renderScale = args[++i].toInt();
        else if (args[i] == QLatin1String("--png") && i + 1 < args.size())
            png = args[++i];
        else if (!args[i].startsWith(QLatin1Char('-')) && output.isEmpty())
            output = args[i];
        else
            return usage();
    }
    if (output.isEmpty() || target <= 0 || (renderScale != 1 && renderScale != 2))
        return usage();

    const QImage board = renderBoard();
    if (!png.isEmpty() && !board.save(png, "PNG")) {
        std::fprintf(stderr, "boardphoto: cannot write %s\n", qPrintable(png));
        return 1;
    }

    // The file size grows with the quality; find the quality whose file comes nearest the target.
    std::vector<unsigned char> best;
    int bestQuality = 0;
    int low = 30, high = 98;
    while (low <= high) {
        const int q = (low + high) / 2;
        std::vector<unsigned char> bytes = encodeJpeg(board, q);
        const long size = static_cast<long>(bytes.size());
        if (best.empty() || std::labs(size - target) < std::labs(static_cast<long>(best.size()) - target)) {
            best = std::move(bytes);
            bestQuality = q;
        }
        if (size < target)
            low = q + 1;
        else
            high = q - 1;
    }

    std::FILE *file = std::fopen(qPrintable(output), "wb");
    if (!file || std::fwrite(best.data(), 1, best.size(), file) != best.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "boardphoto: cannot write %s\n", qPrintable(output));
        return 1;
    }
    std::printf("boardphoto: %s, %dx%d, quality %d, %zu bytes\n", qPrintable(output), board.width(),
                board.height(), bestQuality, best.size());
    return 0;
}
