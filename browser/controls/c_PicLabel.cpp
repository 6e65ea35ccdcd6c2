#include "browser/controls/c_PicLabel.h"

#include "gui/ApiDraw.h"
#include "gui/DrawnControl.h"
#include "gui/platform/PictureBox.h"

using namespace ApiDraw;

c_PicLabel::c_PicLabel(QObject* parent)
    : QObject(parent)
    , labelForeColor_(RGB(255, 255, 255))
    , labelBackColor_(RGB(0, 0, 160))
    , labelLightColor_(RGB(0, 0, 255))
    , labelDarkColor_(RGB(0, 0, 0))
    , labelShadowColor_(RGB(0, 0, 60)) {}

void c_PicLabel::Caption(const std::string& NewCaption) {
    caption_ = NewCaption;
    if (pBox_) {
        captionWidth_ = pBox_->TextWidth(caption_);
        captionHeight_ = pBox_->TextHeight(caption_);
    }
    DrawLabel(style_);
    // The status line is a label: what it says now is read out.
    DrawnControl::Notify(pBox_, QAccessible::NameChanged);
}

void c_PicLabel::Create(PictureBox* PicBox, const std::string& Text, int LabelStyle,
                        bool HorizontallyCenter, bool VerticallyCenter) {
    if (pBox_)
        disconnect(pBox_, nullptr, this, nullptr);
    pBox_ = PicBox;
    if (pBox_)
        connect(pBox_, &PictureBox::Resize, this, &c_PicLabel::PicBox_Resize);
    DrawnControl::Attach(pBox_, this);
    style_ = LabelStyle;
    centerHorizontally_ = HorizontallyCenter;
    centerVertically_ = VerticallyCenter;
    Caption(Text);
}

void c_PicLabel::DrawLabel(int) {
    if (!pBox_ || (style_ != 0 && style_ != 1))
        return;
    const float W = float(pBox_->ScaleWidth());
    const float H = float(pBox_->ScaleHeight());
    float x = 0;
    float y = 0;
    // In a box 200 wide, a caption 80 wide starts at 200 / 2 - 80 / 2 = 60. Without centring it
    // starts at 0.
    if (centerHorizontally_)
        x = W / 2 - captionWidth_ / 2;
    if (centerVertically_)
        y = H / 2 - captionHeight_ / 2;
    BeginDraw(pBox_->hDC(), PenStyle::Solid, labelForeColor_, 1, labelBackColor_, BkMode::Opaque);
    if (style_ == 0) {
        Box3D(labelLightColor_, labelDarkColor_, labelBackColor_, 0, 0, W, H);
        DiagonalGradient(1, 1, W - 1, H - 2, labelLightColor_, labelDarkColor_);
        ChangeBkMode(BkMode::Transparent);
        ShadowText(caption_, labelForeColor_, labelShadowColor_, x, y, 2);
    } else {
        FillBox(0, 0, W, H);
        Box3D(labelLightColor_, labelDarkColor_, labelBackColor_, 0, 0, W, H - 1);
        DrawTextColor(labelForeColor_);
        ChangeBkMode(BkMode::Transparent);
        PrintText(caption_, x, y);
    }
    EndDraw();
    pBox_->Refresh();
}

void c_PicLabel::PicBox_Resize() {
    DrawLabel(style_);
}
