#pragma once
// A caption drawn into a picture box: raised (bevel, gradient, shadowed text) or flat,
// optionally centred. It draws again whenever its box is resized.
#include <QObject>
#include <QPointer>

#include <string>

class PictureBox;

class c_PicLabel : public QObject {
    Q_OBJECT
public:
    explicit c_PicLabel(QObject* parent = nullptr);

    void Caption(const std::string& NewCaption);
    const std::string& Caption() const { return caption_; }
    void Style(int NewStyle) { style_ = NewStyle; }
    int Style() const { return style_; }
    void CenterHorizontally(bool Center) { centerHorizontally_ = Center; }
    bool CenterHorizontally() const { return centerHorizontally_; }
    void CenterVertically(bool Center) { centerVertically_ = Center; }
    bool CenterVertically() const { return centerVertically_; }
    void Create(PictureBox* PicBox, const std::string& Text, int LabelStyle,
                bool HorizontallyCenter, bool VerticallyCenter);
    // Draws in the stored Style; the argument is kept for callers that pass it.
    void DrawLabel(int lStyle);

    float CaptionWidth() const { return captionWidth_; }
    float CaptionHeight() const { return captionHeight_; }
    int LabelForeColor() const { return labelForeColor_; }
    int LabelBackColor() const { return labelBackColor_; }
    int LabelLightColor() const { return labelLightColor_; }
    int LabelDarkColor() const { return labelDarkColor_; }
    int LabelShadowColor() const { return labelShadowColor_; }

public Q_SLOTS:
    void PicBox_Resize();

private:
    std::string caption_;
    float captionWidth_ = 0;
    float captionHeight_ = 0;
    bool centerHorizontally_ = false;
    bool centerVertically_ = false;
    int style_ = 0;
    const int labelForeColor_;
    const int labelBackColor_;
    const int labelLightColor_;
    const int labelDarkColor_;
    const int labelShadowColor_;
    QPointer<PictureBox> pBox_;
};
