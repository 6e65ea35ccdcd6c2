#pragma once
// A push button drawn into a picture box: a bevelled face with a diagonal gradient and a
// shadowed caption, in three looks (normal, mouse over it, held down) and three colour
// sets (blue, green, red). Raises Clicked when the mouse button is released, or from the
// keyboard when it has the focus (Tab): Space released, or Enter; a dotted rectangle
// marks the focus.
#include <QObject>
#include <QPointer>

#include <array>
#include <string>

class PictureBox;

class c_PicButton : public QObject {
    Q_OBJECT
public:
    using Looks = std::array<int, 3>;

    explicit c_PicButton(QObject* parent = nullptr);

    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& NewCaption);
    void Create(PictureBox* PicBox, const std::string& Text);
    // Colour set 0 blue, 1 green, 2 red; any other set keeps the colours.
    void SetColors(int cSet, bool RefreshButton);
    void Click();

    int ButtonState() const { return buttonState_; }
    const Looks& FaceColor() const { return faceColor_; }
    const Looks& GradientColor() const { return gradientColor_; }
    const Looks& CaptionColor() const { return captionColor_; }
    const Looks& CaptionShadowColor() const { return captionShadowColor_; }
    const Looks& LightEdgeColor() const { return lightEdgeColor_; }
    const Looks& DarkEdgeColor() const { return darkEdgeColor_; }

Q_SIGNALS:
    void Clicked();

public Q_SLOTS:
    void PicBox_MouseDown(int Button, int Shift, float X, float Y);
    void PicBox_MouseMove(int Button, int Shift, float X, float Y);
    void PicBox_MouseUp(int Button, int Shift, float X, float Y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawButton(int State);
    void DrawFocus(int State);
    bool KeyEvent(const QEvent& event);

    std::string caption_;
    int buttonState_ = 0;
    Looks faceColor_{};
    Looks gradientColor_{};
    Looks captionColor_{};
    Looks captionShadowColor_{};
    Looks lightEdgeColor_{};
    Looks darkEdgeColor_{};
    QPointer<PictureBox> pBox_;
};
