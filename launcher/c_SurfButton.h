#pragma once
// A skinned button: one picture box of the launcher window bound to a skin image of three
// frames stacked (normal, under the mouse, pressed). Pure black is transparent: the
// window's background shows through it, and only the other pixels take a click.
#include "launcher/c_Surface.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

#include "gui/platform/PictureBox.h"

namespace ButtonState {
constexpr int16_t Normal = 0;
constexpr int16_t Hover = 1;
constexpr int16_t Pressed = 2;
constexpr int16_t Redraw = 99; // the next state asked for is drawn in any case
} // namespace ButtonState

namespace TextPlacement {
constexpr int16_t Centred = 0;
constexpr int16_t RightOfButton = 1;
} // namespace TextPlacement

class c_SurfButton : public QObject {
    Q_OBJECT
public:
    static constexpr int White = 16777215;

    explicit c_SurfButton(QObject* parent = nullptr);

    // The box must be a child of the picture box that is the window's background. Throws
    // PlatformError when the skin cannot be loaded.
    void Create(PictureBox* aPictureBoxControl, const std::string& FileName,
                const std::string& Text);
    // Binds another box to the skin of an already created button.
    void Clone(PictureBox* aPictureBoxControl, const c_SurfButton& CloneSurf,
               const std::string& Text);
    // 99 redraws the current look; any other state is drawn even when it is the current one.
    void Refresh(int16_t NewState);
    // True on an opaque pixel of the top frame.
    bool IsTouching(float X, float Y) const;
    void Click();
    void CenterX();
    void CenterY();
    // Shows the box, then lets pending window events run.
    void Show();
    void Hide();
    void MakePicMask(PictureBox* PicBox, int TransColor, int ForeColor, int BackColor);

    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& Text) { caption_ = Text; }
    int Width() const;
    int Height() const;
    int xPos() const;
    void xPos(int Left);
    int yPos() const;
    void yPos(int Top);
    int16_t State() const { return state_; }
    PictureBox* Box() const { return pBox_; }
    const std::shared_ptr<c_Surface>& Surf() const { return surf_; }

    int16_t bTextPlacement = TextPlacement::Centred;
    int bTextColor = White;
    bool Locked = false;

Q_SIGNALS:
    void Clicked();
    void ButtonDraw(int16_t State);

private Q_SLOTS:
    void pBox_MouseDown(int Button, int Shift, float X, float Y);
    void pBox_MouseMove(int Button, int Shift, float X, float Y);
    void pBox_MouseUp(int Button, int Shift, float X, float Y);

private:
    void Bind(PictureBox* box);
    void SetState(int16_t NewState);
    void Compose(PictureBox* background);
    void DrawCaption(PictureBox* background);
    void DrawFocus();
    PictureBox* Background() const;

    QPointer<PictureBox> pBox_;
    std::shared_ptr<c_Surface> surf_;
    std::string caption_;
    int16_t state_ = ButtonState::Normal;
};
