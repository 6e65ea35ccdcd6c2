#include "gui/platform/DrawSurface.h"

#include "core/TextNumber.h"
#include "core/platform/Text.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kDotsPerMeter = 3780; // 96 dpi
constexpr double kCoordLimit = 1 << 28;

QImage blankImage(int width, int height, int color) {
    // A width or height of 0 or less gives a null QImage. Format_RGB32 is what lets the other
    // methods treat a scan line as an array of QRgb.
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(DrawSurface::ToRgb(color));
    return image;
}

// Text is measured against the same resolution it is drawn at, whatever the screen says.
const QImage& measuringDevice() {
    static const QImage device = blankImage(1, 1, 0);
    return device;
}

QStringList textLines(const std::string& text) {
    QString all = toQString(text);
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Empty parts are kept: "a\r\nb\n" gives three lines, the last one empty, and an empty text
    // still counts as one line in TextHeight.
    return all.split(QLatin1Char('\n'));
}
} // namespace

int RoundCoord(double value) {
    return static_cast<int>(RoundHalfEvenWithin(value, -kCoordLimit, kCoordLimit));
}

QFont MakeFont(const std::string& name, float points, bool bold) {
    QFont font(toQString(name));
    // 8.25 points give 8.25 * 96 / 72 = 11 pixels. A non-finite size counts as 0, which the clamp
    // raises to 1 because a pixel size must be positive.
    const double pixels = std::isfinite(points) ? std::round(double(points) * 96.0 / 72.0) : 0;
    font.setPixelSize(static_cast<int>(std::clamp(pixels, 1.0, 1000.0)));
    font.setBold(bold);
    // Glyphs snap to whole pixels both ways: crisp small text, as on the screens the
    // layouts were made for.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

DrawSurface::DrawSurface(int width, int height, int backColor)
    : image_(blankImage(width, height, backColor))
    , backColor_(backColor)
    , font_(MakeFont("Arial", 8.25f, false)) {}

// Red sits in the low byte here but in the third byte of a QRgb, so 0x0000FF becomes qRgb(255, 0,
// 0). Bits above the lower 24 are ignored.
QRgb DrawSurface::ToRgb(int color) {
    return qRgb(color & 255, (color >> 8) & 255, (color >> 16) & 255);
}

int DrawSurface::FromRgb(QRgb rgb) {
    return qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16);
}

void DrawSurface::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == image_.width() && height == image_.height())
        return;
    QImage grown = blankImage(width, height, backColor_);
    const int w = std::min(width, image_.width());
    const int h = std::min(height, image_.height());
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(image_.constScanLine(y)), w,
                    reinterpret_cast<QRgb*>(grown.scanLine(y)));
    image_ = std::move(grown);
}

// Also sends the pen back to the origin; pen, brush, colours, background mode and the saved states
// stay as they are.
void DrawSurface::Clear() {
    image_.fill(ToRgb(backColor_));
    state_.penX = 0;
    state_.penY = 0;
}

float DrawSurface::TextWidth(const std::string& text) const {
    const QFontMetrics metrics(font_, &measuringDevice());
    int widest = 0;
    for (const QString& line : textLines(text))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return float(widest);
}

// A text's width grows with every character added, so a binary search takes a few
// measurements where cutting one character at a time takes one per character.
size_t DrawSurface::FittingLength(const std::string& text, float maxWidth) const {
    if (TextWidth(text) <= maxWidth)
        return text.size();
    size_t fits = 0;
    size_t tooWide = text.size();
    while (tooWide - fits > 1) {
        const size_t middle = fits + (tooWide - fits) / 2;
        if (TextWidth(text.substr(0, middle)) <= maxWidth)
            fits = middle;
        else
            tooWide = middle;
    }
    return fits;
}

float DrawSurface::TextHeight(const std::string& text) const {
    const QFontMetrics metrics(font_, &measuringDevice());
    return float(metrics.height() * textLines(text).size());
}

int DrawSurface::SaveState() {
    saved_.push_back(state_);
    return static_cast<int>(saved_.size());
}

void DrawSurface::RestoreState(int token) {
    if (token < 1 || token > static_cast<int>(saved_.size()))
        return;
    // With three states saved, token 2 brings back the second and cuts the stack to one, so the
    // next SaveState hands out token 2 again.
    state_ = saved_[static_cast<size_t>(token - 1)];
    saved_.resize(static_cast<size_t>(token - 1));
}

void DrawSurface::FillRect(int x1, int y1, int x2, int y2) {
    FillRect(x1, y1, x2, y2, state_.brushColor);
}

void DrawSurface::FillRect(int x1, int y1, int x2, int y2, int color) {
    // Clipping keeps the pointers below inside the scan line: x from -5 to 3 fills columns 0 to 2.
    // Reversed corners are not swapped; they count as empty.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image_.width());
    y2 = std::min(y2, image_.height());
    if (x2 <= x1 || y2 <= y1)
        return;
    const QRgb rgb = ToRgb(color);
    for (int y = y1; y < y2; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(line + x1, line + x2, rgb);
    }
}

void DrawSurface::MoveTo(int x, int y) {
    state_.penX = x;
    state_.penY = y;
}

void DrawSurface::LineTo(int x, int y) {
    const int x0 = state_.penX;
    const int y0 = state_.penY;
    // The pen moves before the style is checked, so a Null pen still changes where the next line
    // starts.
    state_.penX = x;
    state_.penY = y;
    if (state_.pen.Style == PenStyle::Null)
        return;
    if (state_.pen.Width <= 1)
        ThinLine(x0, y0, x, y);
    else
        WideLine(x0, y0, x, y);
}

// Steps along the longer axis, one pixel a step, the end point left out. Only the steps
// whose pixels can fall on the image are walked, so a line far off the image costs nothing.
void DrawSurface::ThinLine(int x0, int y0, int x1, int y1) {
    // The difference of two ints can exceed 32 bits, hence the 64-bit arithmetic from here on.
    const std::int64_t dx = std::int64_t(x1) - x0;
    const std::int64_t dy = std::int64_t(y1) - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0)
        return;
    const std::int64_t major0 = xMajor ? x0 : y0;
    const std::int64_t step = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const std::int64_t minor0 = xMajor ? y0 : x0;
    const std::int64_t dMinor = xMajor ? dy : dx;
    const std::int64_t extent = xMajor ? image_.width() : image_.height();
    // Steps i with 0 <= major0 + step * i < extent.
    std::int64_t first = 0;
    std::int64_t last = n; // exclusive
    // On an image 100 wide, a line from x = -5 to 10 has n = 15 and walks steps 5 to 14, columns 0
    // to 9. From 105 down to 90 it walks steps 6 to 14, columns 99 to 91. Only the longer axis is
    // clipped here; the other is checked pixel by pixel.
    if (step > 0) {
        first = std::max<std::int64_t>(first, -major0);
        last = std::min<std::int64_t>(last, extent - major0);
    } else {
        first = std::max<std::int64_t>(first, major0 - extent + 1);
        last = std::min<std::int64_t>(last, major0 + 1);
    }
    const bool dotted = state_.pen.Style == PenStyle::Dot;
    const QRgb ink = ToRgb(state_.pen.Color);
    const QRgb gap = ToRgb(backColor_);
    const std::int64_t minorSign = dMinor < 0 ? -1 : 1;
    const std::int64_t minorAbs = std::llabs(dMinor);
    if (first >= last)
        return;
    const std::int64_t width = image_.width();
    const std::int64_t height = image_.height();
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    // The minor offset at step i is the nearest whole step, (2 i |d| + n) div 2n, kept
    // as a quotient and remainder that grow without a division per pixel.
    const std::int64_t den = 2 * n;
    // From (0, 0) to (4, 2), den is 8 and the minor offsets are 0, 1, 1, 2. Starting from first
    // rather than 0 gives a clipped line the same pixels as the whole one.
    std::int64_t quot = (2 * first * minorAbs + n) / den;
    std::int64_t rem = (2 * first * minorAbs + n) % den;
    for (std::int64_t i = first; i < last; ++i) {
        const std::int64_t major = major0 + step * i;
        const std::int64_t minor = minor0 + minorSign * quot;
        // Advanced before the checks below, whose continue would otherwise skip it. One carry is
        // enough, because minorAbs is at most n and so the increment is at most den.
        rem += 2 * minorAbs;
        if (rem >= den) {
            rem -= den;
            ++quot;
        }
        QRgb rgb = ink;
        // Three steps of ink, then three of gap. Since i counts from the line's own start,
        // clipping does not shift the pattern.
        if (dotted && (i / 3) % 2 == 1) {
            if (state_.bkMode != BkMode::Opaque)
                continue;
            rgb = gap;
        }
        const std::int64_t px = xMajor ? major : minor;
        const std::int64_t py = xMajor ? minor : major;
        if (px < 0 || py < 0 || px >= width || py >= height)
            continue;
        reinterpret_cast<QRgb*>(bits + py * stride)[px] = rgb;
    }
}

// A stroke of the pen's width around the segment, with round ends: every pixel whose
// centre lies within half the width of the segment. An odd width centres on the pixel,
// an even width on the corner below and right of it, so width w covers w pixels across.
void DrawSurface::WideLine(int x0, int y0, int x1, int y1) {
    // The pen's style is not looked at here, so a dotted pen wider than one pixel draws a solid
    // stroke.
    const double w = state_.pen.Width;
    const double r = w / 2;
    const double offset = (state_.pen.Width % 2) ? 0.5 : 0.0;
    const double ax = x0 + offset, ay = y0 + offset;
    const double bx = x1 + offset, by = y1 + offset;
    const int left = std::max(0, int(std::floor(std::min(ax, bx) - r)));
    const int top = std::max(0, int(std::floor(std::min(ay, by) - r)));
    const int right = std::min(image_.width() - 1, int(std::ceil(std::max(ax, bx) + r)));
    const int bottom = std::min(image_.height() - 1, int(std::ceil(std::max(ay, by) + r)));
    const double vx = bx - ax, vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    const QRgb ink = ToRgb(state_.pen.Color);
    for (int py = top; py <= bottom; ++py) {
        QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(py));
        for (int px = left; px <= right; ++px) {
            const double cx = px + 0.5 - ax, cy = py + 0.5 - ay;
            // Holding t between 0 and 1 measures beyond the ends from the end points, which rounds
            // them; a segment of no length becomes a disc. For a vertical line at x = 10, width 2
            // covers columns 9 and 10, and width 3 covers 9 to 11.
            const double t = len2 > 0 ? std::clamp((cx * vx + cy * vy) / len2, 0.0, 1.0) : 0.0;
            const double ex = cx - t * vx, ey = cy - t * vy;
            if (ex * ex + ey * ey < r * r)
                line[px] = ink;
        }
    }
}

void DrawSurface::TextOut(int x, int y, const std::string& text) {
    if (text.empty() || image_.isNull())
        return;
    const QString wide = toQString(text);
    // The text is drawn as a single line: unlike TextWidth and TextHeight, this does not split at
    // line breaks. drawText takes the baseline, so the ascent is added to y below.
    const QFontMetrics metrics(font_, &measuringDevice());
    if (state_.bkMode == BkMode::Opaque)
        FillRect(x, y, x + metrics.horizontalAdvance(wide), y + metrics.height(), backColor_);
    QPainter painter(&image_);
    painter.setFont(font_);
    painter.setPen(QColor(ToRgb(state_.textColor)));
    painter.drawText(QPoint(x, y + metrics.ascent()), wide);
}

int DrawSurface::Pixel(int x, int y) const {
    // -1 cannot be mistaken for a colour, as FromRgb gives 0 to 0xFFFFFF.
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return -1;
    return FromRgb(image_.pixel(x, y));
}

void DrawSurface::SetPixel(int x, int y, int color) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = ToRgb(color);
}
