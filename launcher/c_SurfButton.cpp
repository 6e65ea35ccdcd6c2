/*
 * Draws a skinned button into a picture box and turns mouse and key events into Clicked. Create or
 * Clone must come first, as they bind the box and supply the skin. The mouse handlers test the
 * point against the skin's mask and ask SetState for a look; it blends that frame with the
 * window's background, then adds the caption and the focus mark. Clones share one skin object,
 * while box, caption and state belong to each button. state_ selects the frame, so it must be 0 to
 * 2 whenever Compose runs.
 */
#include "launcher/c_SurfButton.h"

#include "core/platform/PlatformError.h"
#include "gui/ApiDraw.h"
#include "gui/DrawnControl.h"
#include "gui/KeyboardBox.h"
#include "gui/platform/PictureBox.h"
#include "launcher/LauncherFolder.h"
#include "launcher/Mous.h"

using namespace ApiDraw;

namespace {
constexpr int kFrames = 3;
constexpr int kCaptionGap = 5;
constexpr float kCaptionRaise = 2;
constexpr float kShadowOffset = 2;
constexpr int kMaskSurface = 1;
constexpr int kImageSurface = 0;
// kTransparent and kBlack have the same value but different roles: one is the skin colour to see
// through, the other marks an opaque pixel in the mask.
constexpr int kTransparent = 0;
constexpr int kBlack = 0;
} // namespace

c_SurfButton::c_SurfButton(QObject* parent)
    : QObject(parent) {}

void c_SurfButton::Bind(PictureBox* box) {
    // Cuts the mouse signals of an earlier box, which would otherwise go on driving this button
    // after it was bound to another one.
    if (pBox_)
        disconnect(pBox_, nullptr, this, nullptr);
    pBox_ = box;
    DrawnControl::Attach(box, this);
    // Enter alone: Space, like the arrows, turns to the next category in this window.
    auto* keys = new KeyboardBox(box, KeyboardBox::Keys::Enter);
    // Click does not look at Locked, so the key path tests it here.
    connect(keys, &KeyboardBox::Clicked, this, [this] {
        if (!Locked)
            Click();
    });
    connect(keys, &KeyboardBox::FocusChanged, this, [this] { Refresh(ButtonState::Redraw); });
    connect(box, &PictureBox::MouseDown, this, &c_SurfButton::pBox_MouseDown);
    connect(box, &PictureBox::MouseMove, this, &c_SurfButton::pBox_MouseMove);
    connect(box, &PictureBox::MouseUp, this, &c_SurfButton::pBox_MouseUp);
}

PictureBox* c_SurfButton::Background() const {
    return pBox_ ? qobject_cast<PictureBox*>(pBox_->parentWidget()) : nullptr;
}

void c_SurfButton::Create(PictureBox* aPictureBoxControl, const std::string& FileName,
                          const std::string& Text) {
    Bind(aPictureBoxControl);
    caption_ = Text;
    pBox_->SetAutoSize(true);
    if (!pBox_->LoadPicture(LauncherFile(FileName)))
        throw PlatformError(ErrNo::FileNotFound, "File not found: " + FileName);
    const QImage whole = pBox_->Picture();
    pBox_->SetAutoSize(false);
    pBox_->SetPicture(QImage());
    if (!surf_)
        surf_ = std::make_shared<c_Surface>();
    surf_->CreateSurface(pBox_->hDC(), whole.width(), whole.height(), FileName);
    // A second copy of the whole skin, all three frames, for CreateMask to recolour; the first
    // surface must stay unchanged because Compose takes the visible colours from it.
    DrawSurface* mask = surf_->CreateSurface(pBox_->hDC(), whole.width(), whole.height());
    if (mask)
        mask->Image() = whole.convertToFormat(QImage::Format_RGB32);
    // Black skin pixels become white and the rest black, the form the AND step in Compose needs.
    surf_->CreateMask(kMaskSurface, kTransparent, kBlack, White);
    // The box is one frame high: a skin of 90 rows gives a box of 30, and the frames begin at rows
    // 0, 30 and 60.
    pBox_->Move(pBox_->x(), pBox_->y(), whole.width(), whole.height() / kFrames);
    // Until the first drawing the box shows the normal look on black.
    pBox_->PaintPicture(whole, 0, 0, float(whole.width()), float(whole.height() / kFrames), 0, 0,
                        float(whole.width()), float(whole.height() / kFrames));
}

void c_SurfButton::Clone(PictureBox* aPictureBoxControl, const c_SurfButton& CloneSurf,
                         const std::string& Text) {
    Bind(aPictureBoxControl);
    caption_ = Text;
    if (CloneSurf.pBox_)
        pBox_->Move(pBox_->x(), pBox_->y(), CloneSurf.pBox_->width(), CloneSurf.pBox_->height());
    // The skin is shared, not copied, and lives until the last button holding it lets go.
    surf_ = CloneSurf.surf_;
}

void c_SurfButton::Refresh(int16_t NewState) {
    // The target is read before state_ becomes 99; that value then gets an unchanged look past the
    // equality test in SetState.
    const int16_t target = NewState == ButtonState::Redraw ? state_ : NewState;
    state_ = ButtonState::Redraw;
    SetState(target);
}

void c_SurfButton::SetState(int16_t NewState) {
    if (Locked || NewState == state_ || !pBox_ || !pBox_->isVisible() || !surf_)
        return;
    state_ = NewState;
    PictureBox* background = Background();
    // Compose overwrites every pixel of the box, so it must run before the caption and the focus
    // mark; it also wipes the mark of the previous drawing.
    Compose(background);
    DrawCaption(background);
    DrawFocus();
    pBox_->Refresh();
    if (background && bTextPlacement == TextPlacement::RightOfButton)
        background->Refresh();
    Q_EMIT ButtonDraw(state_);
}

// The frame of the state over the window's background: background AND mask, then OR image.
void c_SurfButton::Compose(PictureBox* background) {
    const DrawSurface* image = surf_->HDC(kImageSurface);
    const DrawSurface* mask = surf_->HDC(kMaskSurface);
    QImage& box = pBox_->hDC()->Image();
    const int W = box.width();
    const int H = box.height();
    const int top = H * state_;
    const QImage* back = background ? &background->hDC()->Image() : nullptr;
    const QRgb backColor = DrawSurface::ToRgb(background ? background->BackColor() : 0);
    const QPoint origin = pBox_->pos();
    for (int y = 0; y < H; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(box.scanLine(y));
        const int by = origin.y() + y;
        const bool backRow = back && by >= 0 && by < back->height();
        const QRgb* backLine =
            backRow ? reinterpret_cast<const QRgb*>(back->constScanLine(by)) : nullptr;
        const int sy = top + y;
        const bool skinRow = image && mask && sy < image->Height() && sy < mask->Height();
        const QRgb* imageLine =
            skinRow ? reinterpret_cast<const QRgb*>(image->Image().constScanLine(sy)) : nullptr;
        const QRgb* maskLine =
            skinRow ? reinterpret_cast<const QRgb*>(mask->Image().constScanLine(sy)) : nullptr;
        for (int x = 0; x < W; ++x) {
            const int bx = origin.x() + x;
            QRgb pixel = backLine && bx >= 0 && bx < back->width() ? backLine[bx] : backColor;
            // A transparent pixel has a white mask and a black image, so the background survives
            // both steps; an opaque one has a black mask, which clears the background before the
            // image is put in.
            if (imageLine && x < image->Width() && x < mask->Width())
                pixel = (pixel & maskLine[x]) | imageLine[x];
            out[x] = pixel;
        }
    }
}

void c_SurfButton::DrawCaption(PictureBox* background) {
    if (caption_.empty())
        return;
    const float W = float(pBox_->width());
    const float H = float(pBox_->height());
    const float textWidth = pBox_->TextWidth(caption_);
    const float textHeight = pBox_->TextHeight(caption_);
    DrawSurface* target = nullptr;
    float x = 0;
    float y = 0;
    if (bTextPlacement == TextPlacement::Centred) {
        target = pBox_->hDC();
        x = W / 2 - textWidth / 2;
        y = H / 2 - textHeight / 2 - kCaptionRaise;
    } else if (bTextPlacement == TextPlacement::RightOfButton && background) {
        target = background->hDC();
        x = float(pBox_->x()) + W + kCaptionGap;
        y = float(pBox_->y()) + H / 2 - textHeight / 2 - kCaptionRaise;
    }
    if (!target)
        return;
    BeginDraw(target, PenStyle::Solid, White, 4, kBlack, BkMode::Opaque);
    ChangeBkMode(BkMode::Transparent);
    DrawTextColor(kBlack);
    // The shadow goes first so that the caption covers it where they overlap.
    PrintText(caption_, x + kShadowOffset, y + kShadowOffset);
    DrawTextColor(bTextColor);
    PrintText(caption_, x, y);
    EndDraw();
}

void c_SurfButton::DrawFocus() {
    if (!pBox_->hasFocus())
        return;
    BeginDraw(pBox_->hDC(), PenStyle::Dot, bTextColor, 1, kBlack, BkMode::Transparent);
    KeyboardBox::DrawMark(0, 0, float(pBox_->width() - 1), float(pBox_->height() - 1), bTextColor);
    EndDraw();
}

// Tests the normal frame's mask whatever look is shown, so the clickable shape does not change
// under the mouse. In the mask, black means opaque.
bool c_SurfButton::IsTouching(float X, float Y) const {
    if (!surf_)
        return false;
    if (X > float(surf_->Width(kMaskSurface)) || Y > float(surf_->Height(kMaskSurface)))
        return false;
    // Only the top frame is the button: below it lie the other looks' masks, and a release
    // there, beside the button, is no click.
    if (pBox_ && Y >= float(pBox_->height()))
        return false;
    const DrawSurface* mask = surf_->HDC(kMaskSurface);
    return mask && mask->Pixel(RoundCoord(X), RoundCoord(Y)) == kBlack;
}

void c_SurfButton::Click() {
    Q_EMIT Clicked();
}

// Centres the box in its top-level window. With the caption to the right, the box moves left by
// half the text width: window 400, box 100 and text 60 give 150 - 30 = 120. The gap between box
// and text is not counted.
void c_SurfButton::CenterX() {
    if (!pBox_)
        return;
    const float windowWidth = float(pBox_->window()->width());
    const float left = (windowWidth - float(pBox_->width())) / 2;
    if (bTextPlacement == TextPlacement::Centred)
        xPos(RoundCoord(left));
    else if (bTextPlacement == TextPlacement::RightOfButton)
        xPos(RoundCoord(left - pBox_->TextWidth(caption_) / 2));
}

void c_SurfButton::CenterY() {
    if (pBox_)
        yPos(RoundCoord((float(pBox_->window()->height()) - float(pBox_->height())) / 2));
}

void c_SurfButton::Show() {
    if (!pBox_)
        return;
    pBox_->SetVisible(true);
    RunPendingEvents();
}

void c_SurfButton::Hide() {
    if (!pBox_)
        return;
    pBox_->ReleaseCapture();
    pBox_->SetVisible(false);
}

void c_SurfButton::MakePicMask(PictureBox* PicBox, int TransColor, int ForeColor, int BackColor) {
    if (!PicBox)
        return;
    RecolorToMask(PicBox->hDC()->Image(), TransColor, ForeColor, BackColor);
    PicBox->Refresh();
}

int c_SurfButton::Width() const {
    return pBox_ ? pBox_->width() : 0;
}

int c_SurfButton::Height() const {
    return pBox_ ? pBox_->height() : 0;
}

int c_SurfButton::xPos() const {
    return pBox_ ? pBox_->x() : 0;
}

// Moves the box without blending it again; Compose reads the background at the box's position, so
// a button already drawn needs a Refresh to match its new place.
void c_SurfButton::xPos(int Left) {
    if (pBox_)
        pBox_->Move(Left, pBox_->y(), pBox_->width(), pBox_->height());
}

int c_SurfButton::yPos() const {
    return pBox_ ? pBox_->y() : 0;
}

void c_SurfButton::yPos(int Top) {
    if (pBox_)
        pBox_->Move(pBox_->x(), Top, pBox_->width(), pBox_->height());
}

void c_SurfButton::pBox_MouseDown(int, int, float X, float Y) {
    if (!Locked && IsTouching(X, Y))
        SetState(ButtonState::Pressed);
}

void c_SurfButton::pBox_MouseMove(int, int, float X, float Y) {
    if (!pBox_)
        return;
    // Capture keeps the moves coming after the mouse leaves the box; without it the hover look
    // could stay.
    if (!pBox_->HasCapture())
        pBox_->SetCapture();
    const bool outside = !IsUnderPoint(pBox_, X, Y) || X < 0 || Y < 0 ||
                         X > float(pBox_->width()) || Y > float(pBox_->height());
    if (outside) {
        pBox_->ReleaseCapture();
        // A pressed button keeps its look while the mouse is dragged away.
        if (state_ != ButtonState::Normal && state_ != ButtonState::Pressed)
            SetState(ButtonState::Normal);
    } else if (IsTouching(X, Y)) {
        // Only the normal look turns to hover, so moving over a pressed button does not lift it.
        if (state_ == ButtonState::Normal && !Locked)
            SetState(ButtonState::Hover);
    } else if (state_ != ButtonState::Normal) {
        SetState(ButtonState::Normal);
    }
}

void c_SurfButton::pBox_MouseUp(int, int, float X, float Y) {
    if (Locked)
        return;
    // The look is reset before Clicked goes out, since a slot may hide or change this button. The
    // release point decides the click: letting go off the opaque pixels gives none.
    SetState(ButtonState::Normal);
    if (IsTouching(X, Y))
        Q_EMIT Clicked();
}
