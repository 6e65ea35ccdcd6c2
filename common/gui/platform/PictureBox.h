#pragma once
// A picture box: a widget that keeps what is drawn on it in a persistent image in
// pixels and shows that image whenever it repaints. Its mouse events carry the button
// mask (1 left, 2 right, 4 middle) and the shift state (1 shift, 2 control, 4 alt).
// A form that draws on its own background uses one as its client area.
#include "gui/platform/DrawSurface.h"

#include <QImage>
#include <QWidget>

#include <string>

namespace MouseButton {
constexpr int Left = 1;
constexpr int Right = 2;
constexpr int Middle = 4;
} // namespace MouseButton

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // The drawing surface of the persistent image, kept at the box's size.
    DrawSurface* hDC();
    // Size of the drawing area in pixels.
    int ScaleWidth() const { return width(); }
    int ScaleHeight() const { return height(); }
    // Moves and sizes the box at once; a new size raises Resize even while hidden.
    void Move(int left, int top, int width, int height);

    int BackColor() const { return surface_.BackColor(); }
    void SetBackColor(int color);
    // Paints the whole image with the background colour and the picture, if any.
    void Cls();
    // Shows the persistent image on the screen.
    void Refresh();

    const std::string& FontName() const { return fontName_; }
    float FontSize() const { return fontSize_; }
    bool FontBold() const { return fontBold_; }
    void SetFont(const std::string& name, float points, bool bold);
    void SetFontName(const std::string& name) { SetFont(name, fontSize_, fontBold_); }
    void SetFontSize(float points) { SetFont(fontName_, points, fontBold_); }
    void SetFontBold(bool bold) { SetFont(fontName_, fontSize_, bold); }
    float TextWidth(const std::string& text) const { return surface_.TextWidth(text); }
    float TextHeight(const std::string& text) const { return surface_.TextHeight(text); }
    size_t FittingLength(const std::string& text, float maxWidth) const {
        return surface_.FittingLength(text, maxWidth);
    }

    // Mouse capture: while the box holds it, every mouse event goes to the box. A modal
    // window that opens over the box's window ends it.
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const;

    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }

    // The picture: drawn into the persistent image from its top-left corner and again
    // by Cls. With AutoSize the box takes the picture's size.
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture);
    // Loads a BMP file (DOS path) as the picture; false, and no picture, when the file
    // is missing or unreadable.
    bool LoadPicture(const std::string& dosPath);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    // Copies the source rectangle of a picture into the box, stretched to the target.
    void PaintPicture(const QImage& picture, float x, float y, float width, float height,
                      float srcX, float srcY, float srcWidth, float srcHeight);

    // The shift state of the keyboard now (1 shift, 2 control, 4 alt).
    static int ShiftState(Qt::KeyboardModifiers modifiers);

Q_SIGNALS:
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void Click();
    void Resize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SyncSize();

    DrawSurface surface_;
    QImage picture_;
    std::string fontName_ = "Arial";
    float fontSize_ = 8.25f;
    bool fontBold_ = false;
    bool autoSize_ = false;
    bool pressInside_ = false;
};
