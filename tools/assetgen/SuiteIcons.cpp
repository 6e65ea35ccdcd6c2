/*
 * Draws the two desktop icons and saves each as a PNG in every size of kSizes. Both drawing
 * functions start with a transparent square and call prepare(), after which all coordinates are on
 * a 256-unit grid whatever the real size. WriteAll draws each size afresh instead of shrinking one
 * picture.
 */
#include "tools/assetgen/SuiteIcons.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>

namespace {
// A size added here is written by WriteAll without further change, and appears in the file name.
constexpr std::array kSizes = {48, 256};

QImage blank(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Drawing happens on a 256-unit square, scaled to the icon's size.
void prepare(QPainter& p, int size) {
    // Has to run before anything is drawn. At size 48 the scale is 0.1875, so a pen of 10 units
    // comes out just under 2 pixels wide.
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
}
} // namespace

namespace SuiteIcons {

QImage FragWatch(int size) {
    QImage image = blank(size);
    QPainter p(&image);
    prepare(p, size);
    QRadialGradient face(128, 128, 120);
    face.setColorAt(0, QColor(40, 90, 150));
    face.setColorAt(1, QColor(12, 28, 60));
    p.setPen(QPen(QColor(190, 215, 255), 10));
    p.setBrush(face);
    p.drawEllipse(QPointF(128, 128), 116, 116);
    // The sweep: a wedge fading behind its leading edge.
    QConicalGradient sweep(128, 128, 45);
    sweep.setColorAt(0, QColor(255, 184, 72, 220));
    sweep.setColorAt(0.25, QColor(255, 184, 72, 0));
    sweep.setColorAt(1, QColor(255, 184, 72, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sweep);
    p.drawEllipse(QPointF(128, 128), 108, 108);
    // Rings and crosshair come after the sweep so that they remain visible across it.
    p.setPen(QPen(QColor(150, 180, 230, 160), 5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(128, 128), 72, 72);
    p.drawEllipse(QPointF(128, 128), 36, 36);
    p.drawLine(QPointF(128, 24), QPointF(128, 232));
    p.drawLine(QPointF(24, 128), QPointF(232, 128));
    // Three servers found.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 218, 135));
    for (const QPointF& dot : {QPointF(170, 86), QPointF(92, 170), QPointF(184, 168)})
        p.drawEllipse(dot, 11, 11);
    return image;
}

QImage Playdeck(int size) {
    QImage image = blank(size);
    QPainter p(&image);
    prepare(p, size);
    p.setPen(QPen(QColor(20, 20, 20), 6));
    p.setBrush(QColor(64, 64, 64));
    p.drawRoundedRect(QRectF(16, 28, 224, 200), 28, 28);
    const std::array<QColor, 3> faces = {QColor(238, 122, 40), QColor(98, 145, 210),
                                         QColor(120, 190, 90)};
    for (int i = 0; i < 3; ++i) {
        // Gradient and button move down together by 60 units, giving tops at 46, 106 and 166.
        // Changing one step without the other would shift the shading off its button.
        QLinearGradient body(0, 48 + i * 60, 0, 92 + i * 60);
        body.setColorAt(0, faces[size_t(i)].lighter(140));
        body.setColorAt(1, faces[size_t(i)].darker(130));
        p.setPen(QPen(QColor(230, 230, 230), 4));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(44, 46 + i * 60, 168, 44), 22, 22);
    }
    // A play mark on the middle button.
    QPainterPath play;
    // The mark is centred on y 128, the middle of the second button, which reaches from 106 to
    // 150.
    play.moveTo(116, 112);
    play.lineTo(116, 144);
    play.lineTo(144, 128);
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(play);
    return image;
}

bool WriteAll(const QString& folder) {
    if (!QDir().mkpath(folder))
        return false;
    // The first image that fails ends the loop with false; icons already saved remain. The PNG
    // format follows from the file name's ending.
    for (int size : kSizes) {
        const QString suffix = QStringLiteral("-%1.png").arg(size);
        if (!FragWatch(size).save(folder + QStringLiteral("/fragwatch") + suffix) ||
            !Playdeck(size).save(folder + QStringLiteral("/playdeck") + suffix))
            return false;
    }
    return true;
}

} // namespace SuiteIcons
