/*
 * Paints the scroller, the logo and the two button skins with QPainter and saves them as BMP
 * files. The scroller and skin routines take a look index, 0 normal, 1 hover, 2 held down, which
 * picks colours from small tables; for 2 the shading is also reversed and the marks shift. A skin
 * frame is first drawn with alpha, then flattened by keyed() and piled up by stacked(), because
 * the saved images hold no alpha channel. The scroller and the logo are opaque and go straight
 * onto the final image. WriteAll runs all four and is the one function here that touches the disk.
 */
#include "tools/assetgen/SuiteArt.h"

#include <QDir>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>

namespace SuiteArt {
namespace {

constexpr int kDotsPerMeter = 3780;     // 96 dpi: the stored size in pixels is the screen size
const QColor kTrack(30, 50, 80);        // the list's scroller track
const QColor kLauncherBack(64, 64, 64); // the launcher window that shows through skins
const QColor kInk(12, 20, 40);

// Each saved image starts here. Format_RGB32 stores no alpha, so transparency has to be settled
// before anything is copied in.
QImage canvas(int width, int height, const QColor& fill) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(fill);
    return image;
}

// The two heights are absolute in the painter's coordinates, so a cell further down must pass its
// own top. Beyond them the end colours simply continue.
QLinearGradient vertical(qreal top, qreal bottom, const QColor& a, const QColor& b) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    return g;
}

// A skin frame drawn with soft edges is laid over the launcher's background; what is
// mostly uncovered becomes the transparent black, and no covered pixel may be black.
QImage keyed(const QImage& art) {
    // Starting from black means that a pixel skipped below already holds the transparent colour.
    QImage out = canvas(art.width(), art.height(), Qt::black);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const QRgb p = art.pixel(x, y); // premultiplied
            const int a = qAlpha(p);
            if (a < 128)
                continue;
            // The colour is already multiplied by its alpha, so only the background needs
            // weighting: red 100 at alpha 128 gives 100 + 64 * 127 / 255 = 131. Multiplying c by
            // alpha again would darken the soft edges.
            auto over = [a](int c, int back) { return c + back * (255 - a) / 255; };
            int r = over(qRed(p), kLauncherBack.red());
            int g = over(qGreen(p), kLauncherBack.green());
            int b = over(qBlue(p), kLauncherBack.blue());
            // Only nearly solid pixels can end up black, since at alpha 251 the background still
            // adds 64 * 4 / 255 = 1. Such a pixel is lifted to 1, 1, 1, which looks the same but
            // does not turn into a hole in the skin.
            if (r == 0 && g == 0 && b == 0)
                r = g = b = 1;
            out.setPixel(x, y, qRgb(r, g, b));
        }
    return out;
}

// The alpha channel records how much of each pixel the drawing covers, which keyed() needs to tell
// the frame from its surroundings.
QImage transparentFrame(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// --- scroller -----------------------------------------------------------------------

struct Look {
    QColor top, bottom, glyph, edge;
};

// Indexed by look. The held-down entry runs from dark to light, the reverse of the other two, so
// the button seems to sink.
const std::array<Look, 3> kArrowLooks = {{
    {QColor(72, 108, 165), QColor(30, 50, 92), QColor(238, 122, 40), QColor(150, 180, 230)},
    {QColor(98, 145, 210), QColor(42, 72, 125), QColor(255, 184, 72), QColor(190, 215, 255)},
    {QColor(24, 38, 72), QColor(58, 90, 140), QColor(255, 218, 135), QColor(24, 38, 72)},
}};

// Draws one cell with its corner at x0, y0. The caller must have switched antialiasing on, as the
// half-pixel positions below count on it.
void arrowCell(QPainter& p, int x0, int y0, int look, bool up) {
    const int u = ScrollerUnit;
    const Look& l = kArrowLooks[size_t(look)];
    // The track colour goes down first because the rounded corners leave parts of the cell open
    // and blend into what is beneath.
    p.fillRect(x0, y0, u, u, kTrack);
    // With a pen one pixel wide, the half-pixel inset makes the outline fill whole pixels: 0.5 to
    // 15.5 plus half the pen covers exactly 0 to 16.
    const QRectF body(x0 + 0.5, y0 + 0.5, u - 1, u - 1);
    p.setPen(QPen(kInk, 1));
    p.setBrush(vertical(y0, y0 + u, l.top, l.bottom));
    p.drawRoundedRect(body, 3, 3);
    if (look != 2) { // a lit upper rim, gone when held down
        p.setPen(QPen(QColor(255, 255, 255, 80), 1));
        p.drawLine(QPointF(x0 + 3.5, y0 + 1.5), QPointF(x0 + u - 3.5, y0 + 1.5));
    }
    // Held down, the glyph moves one pixel down and half a pixel right along with the button.
    const qreal shift = look == 2 ? 1 : 0;
    const qreal cx = x0 + u / 2.0 + shift / 2, cy = y0 + u / 2.0 + shift;
    const qreal dir = up ? -1 : 1;
    // One formula serves both directions through the sign of dir. For a normal up arrow in a cell
    // at 0, 0 the centre is 8, 8, so the point lies at y 4.5 and the base at y 10.5, from x 3.5 to
    // 12.5.
    const QPolygonF tip({QPointF(cx, cy + dir * 3.5), QPointF(cx - 4.5, cy - dir * 2.5),
                         QPointF(cx + 4.5, cy - dir * 2.5)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(8, 12, 25, 170));
    // The dark copy one pixel lower is the glyph's shadow and must be drawn before the glyph.
    p.drawPolygon(tip.translated(0, 1));
    p.setBrush(l.glyph);
    p.drawPolygon(tip);
}

// The thumb changes only across: it is stretched to any height.
void thumbCell(QImage& image, int x0, int y0, int look) {
    // Pixels are set directly, without a painter, so that no antialiasing can make one row differ
    // from the next.
    const int u = ScrollerUnit;
    const std::array<QColor, 3> light = {QColor(150, 180, 230), QColor(190, 215, 255),
                                         QColor(40, 60, 100)};
    const std::array<QColor, 3> bodyL = {QColor(80, 118, 175), QColor(105, 152, 215),
                                         QColor(30, 48, 88)};
    const std::array<QColor, 3> bodyR = {QColor(40, 64, 110), QColor(52, 86, 140),
                                         QColor(62, 96, 150)};
    const std::array<QColor, 3> groove = {QColor(238, 122, 40), QColor(255, 184, 72),
                                          QColor(255, 218, 135)};
    const auto l = size_t(look);
    for (int i = 0; i < u; ++i) {
        QColor c;
        // The order of these tests matters: edges and groove are taken out first and the last
        // branch shades what remains. In a 16-pixel cell, columns 0 and 15 are ink, 1 and 14 the
        // rims, 7 and 8 the groove.
        if (i == 0 || i == u - 1)
            c = kInk;
        else if (i == 1)
            c = light[l];
        else if (i == u - 2)
            c = look == 2 ? light[0] : QColor(20, 32, 60);
        else if (i == u / 2 - 1 || i == u / 2)
            c = i == u / 2 - 1 ? groove[l] : groove[l].darker(150);
        else {
            // t goes from 0 at column 2 to 1 at column 13, as (13 - 2) / (16 - 5) = 1. The divisor
            // has to follow if the number of edge columns changes.
            const qreal t = qreal(i - 2) / (u - 5);
            c = QColor::fromRgbF(bodyL[l].redF() + t * (bodyR[l].redF() - bodyL[l].redF()),
                                 bodyL[l].greenF() + t * (bodyR[l].greenF() - bodyL[l].greenF()),
                                 bodyL[l].blueF() + t * (bodyR[l].blueF() - bodyL[l].blueF()));
        }
        for (int y = 0; y < u; ++y)
            image.setPixel(x0 + i, y0 + y, c.rgb());
    }
}

// --- launcher skins ---------------------------------------------------------------

QImage roundFrame(int look) {
    const int s = RoundFrame;
    QImage art = transparentFrame(s, s);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    // All circles share this centre at 16, 16. The ring's radius of 15.5 plus half its pen just
    // reaches the frame's border without being cut.
    const QPointF c(s / 2.0, s / 2.0);
    // Metal ring.
    QLinearGradient ring(0, 0, s, s);
    ring.setColorAt(0, look == 2 ? QColor(70, 80, 105) : QColor(215, 225, 245));
    ring.setColorAt(1, look == 2 ? QColor(200, 210, 235) : QColor(55, 65, 92));
    p.setPen(QPen(QColor(20, 24, 36), 1));
    p.setBrush(ring);
    p.drawEllipse(c, s / 2.0 - 0.5, s / 2.0 - 0.5);
    // Glass disc.
    const std::array<std::pair<QColor, QColor>, 3> disc = {{
        {QColor(95, 155, 255), QColor(18, 45, 130)},
        {QColor(130, 225, 255), QColor(20, 95, 175)},
        {QColor(20, 45, 120), QColor(70, 125, 220)},
    }};
    // The bright spot sits above the centre, or below it when held down, which together with the
    // swapped disc colours makes the glass look pressed in.
    QRadialGradient glass(c + QPointF(-3, look == 2 ? 4 : -4), s * 0.5);
    glass.setColorAt(0, disc[size_t(look)].first);
    glass.setColorAt(1, disc[size_t(look)].second);
    p.setPen(QPen(QColor(10, 18, 40), 1));
    p.setBrush(glass);
    p.drawEllipse(c, s / 2.0 - 4, s / 2.0 - 4);
    // Gloss on the upper half, lower when pressed in.
    QLinearGradient gloss(0, 6, 0, 16);
    gloss.setColorAt(0, QColor(255, 255, 255, look == 2 ? 40 : 150));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawEllipse(QRectF(9, look == 2 ? 8 : 6, 14, 9));
    // Play mark.
    const qreal d = look == 2 ? 1 : 0;
    // The mark is centred on y 16, the middle of the frame, and moves one pixel right and down
    // when held down.
    const QPolygonF play(
        {QPointF(13 + d, 11 + d), QPointF(13 + d, 21 + d), QPointF(22 + d, 16 + d)});
    p.setBrush(QColor(5, 15, 45, 150));
    p.drawPolygon(play.translated(1, 1));
    const std::array<QColor, 3> mark = {QColor(255, 255, 255), QColor(255, 232, 120),
                                        QColor(200, 220, 255)};
    p.setBrush(mark[size_t(look)]);
    p.drawPolygon(play);
    // Ends the painting before the image is handed out.
    p.end();
    return art;
}

QImage titleFrame(int look) {
    const int w = TitleWidth, h = TitleHeight;
    QImage art = transparentFrame(w, h);
    QPainter p(&art);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the 1.5 pixel pen, so the whole outline fits inside the frame.
    const QRectF plate(0.75, 0.75, w - 1.5, h - 1.5);
    const std::array<std::pair<QColor, QColor>, 3> face = {{
        {QColor(58, 92, 178), QColor(14, 24, 72)},
        {QColor(78, 122, 215), QColor(24, 40, 104)},
        {QColor(12, 20, 62), QColor(44, 72, 150)},
    }};
    // The hover frame stands out mainly by its orange rim, the other two keep blue ones.
    const std::array<QColor, 3> rim = {QColor(150, 182, 255), QColor(255, 176, 64),
                                       QColor(80, 100, 160)};
    p.setPen(QPen(rim[size_t(look)], 1.5));
    p.setBrush(vertical(0, h, face[size_t(look)].first, face[size_t(look)].second));
    p.drawRoundedRect(plate, 12, 12);
    // Inner line that gives the plate its thickness.
    p.setPen(QPen(QColor(0, 0, 20, 140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(plate.adjusted(2, 2, -2, -2), 10, 10);
    // Gloss on the upper half; a pressed plate catches the light at the bottom instead.
    QPainterPath glossPath;
    // With a height of 36 the gloss covers y 3.5 to about 18.6, or about 22.3 to 32.4 when held
    // down.
    const QRectF glossRect =
        look == 2 ? QRectF(8, h * 0.62, w - 16, h * 0.28) : QRectF(6, 3.5, w - 12, h * 0.42);
    glossPath.addRoundedRect(glossRect, 8, 8);
    QLinearGradient gloss(0, glossRect.top(), 0, glossRect.bottom());
    gloss.setColorAt(0, QColor(255, 255, 255, look == 2 ? 10 : look == 1 ? 95 : 75));
    gloss.setColorAt(1, QColor(255, 255, 255, look == 2 ? 45 : 8));
    p.setPen(Qt::NoPen);
    p.fillPath(glossPath, gloss);
    p.end();
    return art;
}

// All three frames must have the size of the first, which sets both the width and the step: three
// 32-pixel frames give a height of 96, with frame i starting at 32 * i.
QImage stacked(const std::array<QImage, 3>& frames) {
    const int w = frames[0].width(), h = frames[0].height();
    QImage out = canvas(w, 3 * h, Qt::black);
    QPainter p(&out);
    for (int i = 0; i < 3; ++i)
        p.drawImage(0, i * h, keyed(frames[size_t(i)]));
    return out;
}

} // namespace

// Columns follow the look and rows the part, so in this 48 x 48 image the held-down thumb starts
// at 32, 16.
QImage Scroller() {
    const int u = ScrollerUnit;
    QImage image = canvas(3 * u, 3 * u, kTrack);
    {
        // The inner block ends the painter before thumbCell writes into the same image directly.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        for (int look = 0; look < 3; ++look) {
            arrowCell(p, look * u, 0, look, true);
            arrowCell(p, look * u, 2 * u, look, false);
        }
    }
    for (int look = 0; look < 3; ++look)
        thumbCell(image, look * u, u, look);
    return image;
}

QImage Logo() {
    const int w = 73, h = 44;
    QImage image = canvas(w, h, Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 0, w, h, vertical(0, h, QColor(34, 40, 72), QColor(8, 10, 24)));
    // A fan of three cards, the front one carrying the play mark.
    const QPointF pivot(15, 38);
    const std::array<std::pair<qreal, QColor>, 3> cards = {{
        {-22, QColor(60, 100, 200)},
        {-4, QColor(230, 120, 40)},
        {14, QColor(244, 244, 250)},
    }};
    for (const auto& [angle, colour] : cards) {
        p.save();
        p.translate(pivot);
        p.rotate(angle);
        p.setPen(QPen(QColor(10, 12, 28), 1));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(-8, -29, 16, 23), 2.5, 2.5);
        p.restore();
    }
    p.save();
    p.translate(pivot);
    // This must stay the angle of the last card, or the play mark no longer lies straight on it.
    p.rotate(14);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 110, 30));
    p.drawPolygon(QPolygonF({QPointF(-3, -22), QPointF(-3, -12), QPointF(5, -17)}));
    p.restore();
    // The name in two lines.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(14);
    font.setBold(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    p.setFont(font);
    auto word = [&](const QString& text, int baseline, const QColor& colour) {
        // The box ends three pixels under the baseline value, which leaves room below the letters:
        // 20 gives y 6 to 23. It spans x 31 to 71, to the right of the cards.
        const QRectF box(31, baseline - 14, w - 33, 17);
        // The same text is drawn twice, first dark and one pixel off as a shadow.
        p.setPen(QColor(0, 0, 0, 200));
        p.drawText(box.translated(1, 1), Qt::AlignHCenter | Qt::AlignBottom, text);
        p.setPen(colour);
        p.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, text);
    };
    word(QStringLiteral("PLAY"), 20, QColor(245, 245, 255));
    word(QStringLiteral("DECK"), 37, QColor(255, 156, 48));
    // Frame: lit top and left, shaded bottom and right.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(110, 130, 190));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(QColor(4, 6, 14));
    p.drawLine(1, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 1, w - 1, h - 1);
    p.end();
    return image;
}

QImage RoundButton() {
    return stacked({roundFrame(0), roundFrame(1), roundFrame(2)});
}

QImage TitleButton() {
    return stacked({titleFrame(0), titleFrame(1), titleFrame(2)});
}

bool WriteAll(const QString& folder) {
    QDir dir(folder);
    // Creating the subfolder also creates the folder itself when it is missing.
    if (!dir.mkpath(QStringLiteral("images")))
        return false;
    // Saving stops at the first failure, and files written before it stay in place.
    return Scroller().save(dir.filePath(QStringLiteral("sBar.bmp")), "BMP") &&
           Logo().save(dir.filePath(QStringLiteral("PDeck.bmp")), "BMP") &&
           RoundButton().save(dir.filePath(QStringLiteral("images/ButRound.bmp")), "BMP") &&
           TitleButton().save(dir.filePath(QStringLiteral("images/ButWin.bmp")), "BMP");
}

} // namespace SuiteArt
