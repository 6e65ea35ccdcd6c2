#include "c_PicList.h"

#include "ApiDraw.h"
#include "DosPath.h"
#include "DrawnControl.h"
#include "KeyCodes.h"
#include "PicListAccessible.h"
#include "TextCase.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace ApiDraw;

const c_PicList::ListColors c_PicList::DefaultColors = {
    RGB(0, 250, 0),   RGB(0, 0, 0),       RGB(255, 50, 50), RGB(0, 0, 100),     RGB(250, 250, 0),
    RGB(0, 50, 0),    RGB(80, 80, 100),   RGB(200, 0, 0),   RGB(200, 200, 200), RGB(200, 200, 200),
    RGB(60, 60, 130), RGB(255, 255, 0),   RGB(0, 0, 100),   RGB(255, 255, 255), RGB(100, 50, 200),
    RGB(50, 50, 50),  RGB(100, 100, 255), RGB(50, 50, 100), RGB(200, 50, 10),   RGB(30, 50, 80),
};

namespace {
// Tall and deep letters: the height of a row.
const std::string kRowSample = "1AjgXZ_+/\\";
constexpr float kArrowRepeatSeconds = 0.05f;
constexpr int kKeyLeft = 37;
constexpr int kKeyUp = 38;
constexpr int kKeyDown = 40;
constexpr int kKeyDelete = 46;
constexpr int kCharBackspace = 8;
constexpr int kCharEnter = 13;
constexpr int kCharEscape = 27;
constexpr double kMetersPerInch = 0.0254;
constexpr double kScreenDpi = 96;

// A whole number the way the platform rounds: halves to the even neighbour.
int32_t roundEven(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::nearbyint(std::clamp(value, -2147483648.0, 2147483647.0)));
}

// Only one box on the system can be frozen at a time.
QPointer<PictureBox> frozenBox;
} // namespace

c_PicList::c_PicList(QObject* parent)
    : c_PicList(AppPath() + "\\sBar.bmp", parent) {}

c_PicList::c_PicList(const std::string& ScrollerBitmapFile, QObject* parent)
    : QObject(parent) {
    if (!scrollerBitmap_.load(NativePath(ScrollerBitmapFile), "BMP"))
        scrollerBitmap_ = QImage();
}

c_PicList::~c_PicList() {
    if (frozenBox && frozenBox == pBox_)
        UnLockRefresh();
}

void c_PicList::Create(PictureBox* aPictureBoxControl, const std::string& HeaderText,
                       int32_t HeaderSpacingType, bool RespondToKeys) {
    if (pBox_)
        disconnect(pBox_, nullptr, this, nullptr);
    pBox_ = aPictureBoxControl;
    if (!pBox_)
        return;
    connect(pBox_, &PictureBox::MouseDown, this, &c_PicList::PicBox_MouseDown);
    connect(pBox_, &PictureBox::MouseMove, this, &c_PicList::PicBox_MouseMove);
    connect(pBox_, &PictureBox::MouseUp, this, &c_PicList::PicBox_MouseUp);
    connect(pBox_, &PictureBox::Resize, this, &c_PicList::PicBox_Resize);
    respondToKeys_ = RespondToKeys;
    DrawnControl::Attach(pBox_, this);
    // A list that answers keys takes the focus too, so that the keyboard can reach it.
    if (respondToKeys_)
        pBox_->setFocusPolicy(Qt::StrongFocus);

    // The stored size of the picture on a 96 dpi screen, a third of it a cell.
    scrollerUnit_ = 0;
    if (!scrollerBitmap_.isNull()) {
        const int dpm = scrollerBitmap_.dotsPerMeterX();
        const double pixels = dpm > 0 ? scrollerBitmap_.width() * kScreenDpi / kMetersPerInch / dpm
                                      : scrollerBitmap_.width();
        scrollerUnit_ = float(roundEven(pixels) / 3);
    }
    scrollerWidth_ = scrollerUnit_;
    HookForm();

    pBox_->SetBackColor(colors_.ListBackColor);
    headerText_ = HeaderText;
    headerTexts_ = PicListLines::Split(HeaderText);
    colWidth_.assign(headerTexts_.size(), 0);
    colLeft_.assign(headerTexts_.size(), 0);
    headerFontName_ = "Arial";
    headerFontSize_ = 14;
    listFontName_ = "Times New Roman";
    listFontSize_ = 10;
    headerSpacingType_ = HeaderSpacingType;
    LayoutHeader();
    DrawList();
}

// --- lines -------------------------------------------------------------------------------

bool c_PicList::AddItem(const std::string& TXT, const std::string& tKey) {
    return lines_.Add(TXT, tKey);
}

void c_PicList::ClearLines() {
    lines_.Clear();
    scrollerMax_ = 1;
    scrollerValue_ = 1;
}

void c_PicList::RemoveItemByKey(const std::string& iKey) {
    lines_.RemoveByKey(iKey);
    Refresh();
    if (scrollerValue_ > ScrollerMaxWhole())
        scrollerValue_ = ScrollerMaxWhole();
    Refresh();
}

std::string c_PicList::LineKey(int16_t LineNumber) const {
    return lines_.Key(LineNumber);
}

std::string c_PicList::LineTextByKey(const std::string& sLineKey) const {
    return lines_.Line(lines_.Find(sLineKey));
}

void c_PicList::ClampSelected() {
    if (selectedLine_ > LineCount() - 2)
        selectedLine_ = LineCount() - 1;
    if (selectedLine_ < 0)
        selectedLine_ = 0;
}

std::string c_PicList::LineSelectedText() {
    ClampSelected();
    return lines_.Line(selectedLine_);
}

void c_PicList::LineSelectedText(const std::string& LineText) {
    lines_.SetLine(selectedLine_, LineText);
}

std::string c_PicList::LineSelectedKey() {
    ClampSelected();
    return lines_.Key(selectedLine_);
}

void c_PicList::LineSelectedNum(int16_t NewValue) {
    selectedLine_ = std::min<int32_t>(NewValue, LineCount() - 1);
}

// --- scroller ----------------------------------------------------------------------------

int32_t c_PicList::ScrollerMaxWhole() const {
    return roundEven(scrollerMax_);
}

int16_t c_PicList::ScrollerMax() const {
    return int16_t(std::clamp(ScrollerMaxWhole(), 1, MaxLines));
}

void c_PicList::ScrollerValue(int16_t NewValue) {
    // The top row is line ScrollerValue - 1: nothing lies above line 0.
    scrollerValue_ = std::max<int32_t>(std::min<int32_t>(NewValue, ScrollerMaxWhole()), 1);
}

void c_PicList::ScrollerWidth(float NewWidth) {
    scrollerWidth_ = NewWidth;
    LayoutHeader();
    DrawList();
    DrawScroller();
}

void c_PicList::ScrollUp() {
    scrollerValue_ = std::max(scrollerValue_ - 1, 1);
    DrawThumb();
    DrawList();
}

void c_PicList::ScrollDown() {
    scrollerValue_ = std::min(scrollerValue_ + 1, ScrollerMaxWhole());
    DrawThumb();
    DrawList();
}

// --- header, fonts, colours --------------------------------------------------------------

std::string c_PicList::HeaderSelectedText() const {
    if (selectedHeader_ < 1 || selectedHeader_ > int(headerTexts_.size()))
        return {};
    return headerTexts_[size_t(selectedHeader_ - 1)];
}

void c_PicList::HeaderFontSize(float NewSize) {
    headerFontSize_ = NewSize;
    LayoutHeader();
    DrawList();
}

void c_PicList::ListFontSize(float NewSize) {
    listFontSize_ = NewSize;
    DrawList();
}

void c_PicList::ListGridColor(int NewColor) {
    colors_.ListGridColor = NewColor;
}

void c_PicList::SetColors(int ListForeColor, int ListBackColor, int ListSelectedForeColor,
                          int ListSelectedBackColor, int ListHoverForeColor, int ListHoverBackColor,
                          int ListGridColor, int ListHoverGridColor, int ListSelectedGridColor,
                          int HeaderForeColor, int HeaderBackColor, int HeaderHoverForeColor,
                          int HeaderHoverBackColor, int HeaderSelectedForeColor,
                          int HeaderSelectedBackColor, int HeaderShadowColor,
                          int HeaderHighLightColor, int HeaderLowLightColor, int ScrollerForeColor,
                          int ScrollerBackColor) {
    SetColors(ListColors{ListForeColor,         ListBackColor,           ListSelectedForeColor,
                         ListSelectedBackColor, ListHoverForeColor,      ListHoverBackColor,
                         ListGridColor,         ListHoverGridColor,      ListSelectedGridColor,
                         HeaderForeColor,       HeaderBackColor,         HeaderHoverForeColor,
                         HeaderHoverBackColor,  HeaderSelectedForeColor, HeaderSelectedBackColor,
                         HeaderShadowColor,     HeaderHighLightColor,    HeaderLowLightColor,
                         ScrollerForeColor,     ScrollerBackColor});
}

void c_PicList::SetColors(const ListColors& Colors) {
    colors_ = Colors;
    Refresh();
}

void c_PicList::AddSubHeaderText(const std::string& SubTXT, const std::string& FontName,
                                 float FontSize, int ForeColor, int BackColor) {
    subTXT_ = SubTXT;
    subItems_ = PicListLines::Split(SubTXT);
    subFontName_ = FontName;
    subFontSize_ = FontSize;
    subForeColor_ = ForeColor;
    subBackColor_ = BackColor;
    Refresh();
}

const std::string& c_PicList::SubItem(int c) const {
    static const std::string none;
    return c >= 0 && c < int(subItems_.size()) ? subItems_[size_t(c)] : none;
}

float c_PicList::ColWidth(int c) const {
    return c >= 0 && c < int(colWidth_.size()) ? colWidth_[size_t(c)] : 0;
}

float c_PicList::ColLeft(int c) const {
    return c >= 0 && c < int(colLeft_.size()) ? colLeft_[size_t(c)] : 0;
}

// --- operations --------------------------------------------------------------------------

void c_PicList::SortByHeader(int32_t SortType) {
    if (LineCount() == 0 || selectedHeader_ < 1)
        return;
    const std::string selectedKey = LineSelectedKey();
    lines_.Sort(size_t(selectedHeader_ - 1),
                SortType == 1 ? PicListLines::SortOrder::Number : PicListLines::SortOrder::Text);
    DrawList();
    selectedLine_ = 0;
    scrollerValue_ = 1;
    // Step to the remembered line again, bringing it near the middle of the view.
    const int32_t found = lines_.Find(selectedKey);
    const int32_t target = found < 0 ? LineCount() - 1 : found;
    while (selectedLine_ < target) {
        ++selectedLine_;
        if (selectedLine_ - visibleRows_ / 2.0 > scrollerValue_)
            scrollerValue_ = std::min(scrollerValue_ + 1, ScrollerMaxWhole());
    }
    DrawList();
    DrawScroller();
    PicListAccessible::RowsChanged(*this);
    RunPendingEvents();
}

void c_PicList::Refresh() {
    if (!doRefresh_ || !pBox_)
        return;
    LayoutHeader();
    DrawList();
    const float shown = shownScrollerWidth_;
    DrawScroller();
    // The scroller's width changes the columns.
    if (shownScrollerWidth_ != shown) {
        LayoutHeader();
        DrawList();
        DrawScroller();
    }
    ShowImage();
    PicListAccessible::RowsChanged(*this);
    RunPendingEvents();
}

void c_PicList::SaveList(const std::string& fName) {
    lines_.Save(fName);
}

void c_PicList::LoadList(const std::string& fName) {
    if (lines_.Load(fName))
        Refresh();
}

void c_PicList::LockRefresh() {
    if (!pBox_)
        return;
    if (frozenBox && frozenBox != pBox_)
        UnLockRefresh();
    frozenBox = pBox_;
    pBox_->setUpdatesEnabled(false);
}

void c_PicList::UnLockRefresh() {
    if (!frozenBox)
        return;
    PictureBox* box = frozenBox;
    frozenBox = nullptr;
    box->setUpdatesEnabled(true);
    box->update();
}

void c_PicList::StopIt() {
    std::fflush(nullptr);
    std::_Exit(0);
}

// --- drawing -----------------------------------------------------------------------------

float c_PicList::W() const {
    return pBox_ ? float(pBox_->ScaleWidth()) : 0;
}

float c_PicList::H() const {
    return pBox_ ? float(pBox_->ScaleHeight()) : 0;
}

void c_PicList::UseFont(const std::string& name, float size) {
    if (pBox_->FontName() != name || pBox_->FontSize() != size || pBox_->FontBold())
        pBox_->SetFont(name, size, false);
}

void c_PicList::ShowImage() {
    if (pBox_)
        pBox_->Refresh();
}

void c_PicList::ShowArea(float x, float y, float width, float height) {
    const int left = int(std::floor(x));
    const int top = int(std::floor(y));
    pBox_->update(left, top, int(std::ceil(x + width)) - left + 1,
                  int(std::ceil(y + height)) - top + 1);
}

void c_PicList::LayoutHeader() {
    if (!pBox_ || headerTexts_.empty())
        return;
    pBox_->hDC(); // takes the box's size now
    if (!subTXT_.empty()) {
        UseFont(subFontName_, subFontSize_);
        subHeaderHeight_ = pBox_->TextHeight(subTXT_) + 6;
    }
    UseFont(headerFontName_, headerFontSize_);
    if (headerTexts_.size() < 2) {
        DrawOneColumnHeader();
    } else {
        std::string captions = headerText_;
        std::erase(captions, PicListLines::Separator);
        const float n = float(headerTexts_.size());
        float spare = W() - pBox_->TextWidth(captions) - shownScrollerWidth_ - 4 * n;
        if (headerSpacingType_ == 0)
            spare = spare / n;
        headerHeight_ = pBox_->TextHeight(headerText_) + 6 + subHeaderHeight_;
        for (size_t c = 0; c < headerTexts_.size(); ++c) {
            if (headerSpacingType_ == 0)
                colWidth_[c] = pBox_->TextWidth(headerTexts_[c]) + spare;
            else if (headerSpacingType_ == 1)
                colWidth_[c] = pBox_->TextWidth(headerTexts_[c]);
            if (c == 0) {
                colLeft_[0] = 0;
                if (headerSpacingType_ == 1)
                    colWidth_[0] += spare;
            } else {
                colLeft_[c] = colLeft_[c - 1] + colWidth_[c - 1] + 1;
            }
        }
        const size_t last = headerTexts_.size() - 1;
        colWidth_[last] = W() - shownScrollerWidth_ - colLeft_[last] - 1;
        DrawHeaderCells();
    }
    FinishHeader();
    if (subChanged_) {
        std::string joined;
        for (const std::string& item : subItems_)
            joined.append(TrimBlanks(item)).push_back(PicListLines::Separator);
        subTXT_ = joined;
        subChanged_ = false;
        Q_EMIT SubHeaderChanged(editIndex_, subTXT_);
    }
}

void c_PicList::DrawOneColumnHeader() {
    DrawSurface* surface = pBox_->hDC();
    const ListColors& k = colors_;
    colLeft_[0] = 0;
    colWidth_[0] = W() - shownScrollerWidth_ - 1;
    headerHeight_ = pBox_->TextHeight(headerText_) + 6;
    const float left = colLeft_[0];
    const float width = colWidth_[0];
    const std::string& caption = headerTexts_[0];
    BeginDraw(surface, PenStyle::Solid, k.HeaderHighLightColor, 1, k.HeaderBackColor,
              BkMode::Opaque);
    Box3D(k.HeaderHighLightColor, k.HeaderLowLightColor, k.HeaderBackColor, left, 0, left + width,
          headerHeight_ - 1);
    DiagonalGradient(left + 1, 1, left + width - 1, headerHeight_ - 2, k.HeaderHighLightColor,
                     k.HeaderBackColor);
    ShadowText(caption, k.HeaderForeColor, k.HeaderShadowColor,
               left + width / 2 - pBox_->TextWidth(caption) / 2 + 2, 2, 2);
    EndDraw();
    ShowArea(0, 0, W(), headerHeight_);
}

void c_PicList::DrawHeaderCells() {
    DrawSurface* surface = pBox_->hDC();
    const ListColors& k = colors_;
    const float hh = headerHeight_;
    for (size_t c = 0; c < headerTexts_.size(); ++c) {
        const int column = int(c) + 1;
        int fore = k.HeaderForeColor;
        int back = k.HeaderBackColor;
        if (column == selectedHeader_) {
            fore = k.HeaderSelectedForeColor;
            back = k.HeaderSelectedBackColor;
        } else if (column == hoverHeader_) {
            fore = k.HeaderHoverForeColor;
            back = k.HeaderHoverBackColor;
        }
        const float left = colLeft_[c];
        const float width = colWidth_[c];
        const std::string& caption = headerTexts_[c];
        BeginDraw(surface, PenStyle::Solid, k.HeaderHighLightColor, 1, back, BkMode::Opaque);
        Box3D(k.HeaderHighLightColor, k.HeaderLowLightColor, back, left, 0, left + width, hh);
        DiagonalGradient(left + 1, 1, left + width - 1, hh - 1, k.HeaderHighLightColor, back);
        ShadowText(caption, fore, k.HeaderShadowColor,
                   left + width / 2 - pBox_->TextWidth(caption) / 2 + 2, 2, 3);
        EndDraw();
    }
    if (!subTXT_.empty()) {
        UseFont(subFontName_, subFontSize_);
        const float top = hh - subHeaderHeight_;
        for (size_t c = 0; c < headerTexts_.size(); ++c) {
            const float left = colLeft_[c];
            const float width = colWidth_[c];
            // A cell the sub-header text does not supply stays empty.
            std::string text = SubItem(int(c));
            while (!text.empty() && pBox_->TextWidth(text) > width - 4)
                text.pop_back();
            BeginDraw(surface, PenStyle::Solid, k.HeaderHighLightColor, 1, subBackColor_,
                      BkMode::Opaque);
            Box3D(k.HeaderLowLightColor, k.HeaderHighLightColor, subBackColor_, left + 2, top,
                  left + width - 2, hh - 2);
            ChangeBkMode(BkMode::Transparent);
            DrawTextColor(subForeColor_);
            PrintText(text, left + width / 2 - pBox_->TextWidth(text) / 2, top + 2);
            EndDraw();
        }
    }
    ShowArea(0, 0, W(), hh);
}

void c_PicList::DrawHeader() {
    if (!pBox_ || headerTexts_.empty())
        return;
    pBox_->hDC();
    UseFont(headerFontName_, headerFontSize_);
    if (headerTexts_.size() < 2)
        DrawOneColumnHeader();
    else
        DrawHeaderCells();
    FinishHeader();
}

void c_PicList::FinishHeader() {
    prevHoverHeader_ = hoverHeader_;
    if (selectedHeader_ != prevSelectedHeader_) {
        // Noted before the event: a handler that lets events run may draw the header again.
        prevSelectedHeader_ = selectedHeader_;
        Q_EMIT HeaderSelChanged();
    }
}

void c_PicList::DrawList() {
    if (!pBox_ || headerTexts_.empty())
        return;
    DrawSurface* surface = pBox_->hDC();
    UseFont(listFontName_, listFontSize_);
    rowHeight_ = std::max(pBox_->TextHeight(kRowSample), 1.0f);
    const int back = colors_.ListBackColor;
    BeginDraw(surface, PenStyle::Solid, back, 1, back, BkMode::Opaque);
    FillBox(0, headerHeight_, W() - shownScrollerWidth_, H());
    EndDraw();
    ShowArea(0, headerHeight_, W(), H() - headerHeight_);
    visibleRows_ = roundEven((H() - headerHeight_) / rowHeight_ - 1.9);
    for (int32_t i = 0; i <= LineCount() - 1 && i <= visibleRows_; ++i) {
        const int32_t line = scrollerValue_ + i - 1;
        DrawLine(line, line == selectedLine_ ? RowSelected : RowNormal);
    }
    scrollerMax_ = std::max(float(LineCount() - visibleRows_), 1.0f);
}

void c_PicList::DrawLine(int32_t LineNum, int state) {
    if (!pBox_ || LineNum > LineCount() - 1 || LineNum < 0)
        return;
    const float y = float(LineNum - scrollerValue_ + 1) * rowHeight_ + headerHeight_;
    if (y < headerHeight_)
        return;
    // A row below the box would fall outside it: it is not drawn at all.
    if (y < H()) {
        DrawSurface* surface = pBox_->hDC();
        const ListColors& k = colors_;
        const int back = state == RowSelected ? k.ListSelectedBackColor
                         : state == RowHover  ? k.ListHoverBackColor
                                              : k.ListBackColor;
        const int fore = state == RowSelected ? k.ListSelectedForeColor
                         : state == RowHover  ? k.ListHoverForeColor
                                              : k.ListForeColor;
        const float right = W() - shownScrollerWidth_ - 1;
        BeginDraw(surface, PenStyle::Solid, k.ListGridColor, 1, back, BkMode::Opaque);
        Box3D(k.ListGridColor, k.ListGridColor, back, 0, y, right, y + rowHeight_);
        ChangeBkMode(BkMode::Transparent);
        DrawTextColor(fore);
        const std::vector<std::string> parts = PicListLines::Split(lines_.Line(LineNum));
        static const std::string empty;
        for (size_t c = 0; c < headerTexts_.size(); ++c)
            Q_EMIT LinePrint(c < parts.size() ? parts[c] : empty, pBox_, colWidth_[c],
                             colLeft_[c] + 2, y, LineNum);
        EndDraw();
        ShowArea(0, y, right + 1, rowHeight_);
    }
    if (selectedLine_ != prevSelectedLine_) {
        prevSelectedLine_ = selectedLine_;
        PicListAccessible::SelectionMoved(*this);
        Q_EMIT LineSelChanged();
    }
}

void c_PicList::ThumbGeometry() {
    const float unit = scrollerUnit_;
    const float step = (H() - 3 * unit) / scrollerMax_;
    thumbTop_ = step * float(scrollerValue_ - 1) + unit;
    thumbHeight_ = step + unit;
}

float c_PicList::ScrollerLeft() const {
    if (colLeft_.empty())
        return W();
    return colLeft_.back() + colWidth_.back() + 1;
}

int c_PicList::CellColumn(int part) const {
    if (pressedPart_ == part)
        return 2;
    return hoverPart_ == part ? 1 : 0;
}

void c_PicList::ScrollerCell(int row, int part, float y, float height) {
    const int source = scrollerBitmap_.width() / 3;
    pBox_->PaintPicture(scrollerBitmap_, ScrollerLeft(), y, scrollerWidth_, height,
                        float(CellColumn(part) * source), float(row * source), float(source),
                        float(source));
}

void c_PicList::DrawTrackAndThumb() {
    const ListColors& k = colors_;
    const float x0 = ScrollerLeft();
    const float unit = scrollerUnit_;
    BeginDraw(pBox_->hDC(), PenStyle::Solid, k.ScrollerForeColor, 1, k.ScrollerBackColor,
              BkMode::Opaque);
    Box3D(k.ScrollerForeColor, k.ScrollerForeColor, k.ScrollerBackColor, x0, unit,
          x0 + scrollerWidth_ - 1, H() - unit);
    EndDraw();
    ThumbGeometry();
    ScrollerCell(1, PartThumb, thumbTop_, thumbHeight_);
    ShowArea(x0, 0, scrollerWidth_, H());
}

void c_PicList::DrawScroller() {
    if (!pBox_)
        return;
    pBox_->hDC();
    if (scrollerMax_ == 1) {
        shownScrollerWidth_ = 0;
        return;
    }
    if (scrollerMax_ - 1 < float(scrollerValue_))
        scrollerValue_ = ScrollerMaxWhole();
    shownScrollerWidth_ = scrollerWidth_;
    ThumbGeometry();
    // Without a scroller picture there is nothing to show.
    if (scrollerWidth_ <= 0 || scrollerBitmap_.isNull())
        return;
    DrawTrackAndThumb();
    ScrollerCell(0, PartUpArrow, 0, scrollerUnit_);
    ScrollerCell(2, PartDownArrow, H() - scrollerUnit_, scrollerUnit_);
}

void c_PicList::DrawThumb() {
    if (!pBox_ || shownScrollerWidth_ <= 0 || scrollerBitmap_.isNull())
        return;
    DrawTrackAndThumb();
}

// --- input -------------------------------------------------------------------------------

void c_PicList::PicBox_MouseDown(int Button, int Shift, float X, float Y) {
    PicBox_MouseMove(Button, Shift, X, Y);
}

void c_PicList::PicBox_MouseUp(int, int Shift, float X, float Y) {
    const bool wasPressed = pressedPart_ != PartTrack;
    pressedPart_ = PartTrack;
    // Released away from the scroller, the part held down would keep its held-down look.
    if (wasPressed)
        DrawScroller();
    PicBox_MouseMove(0, Shift, X, Y);
}

void c_PicList::PicBox_MouseMove(int Button, int, float X, float Y) {
    if (!pBox_ || headerTexts_.empty())
        return;
    lastMouseY_ = Y;
    if (pressedPart_ == PartThumb)
        return; // a drag runs: it only needs the mouse's height
    if (!pBox_->HasCapture())
        pBox_->SetCapture();
    if (X < 0 || Y < 0 || X > W() || Y > H()) {
        MouseLeft();
        return;
    }
    const size_t last = headerTexts_.size() - 1;
    if (X >= colLeft_[last] + colWidth_[last])
        ScrollerMouse(Button, Y);
    else if (Y > headerHeight_)
        RowsMouse(Button, Y);
    else
        HeaderMouse(Button, X, Y);
}

void c_PicList::MouseLeft() {
    if (pBox_->HasCapture())
        pBox_->ReleaseCapture();
    hoverPart_ = PartTrack;
    hoverLine_ = -1;
    hoverHeader_ = 0;
    editMode_ = false;
    LayoutHeader();
    DrawScroller();
    DrawList();
    prevHoverLine_ = -1;
    prevHoverHeader_ = 0;
}

void c_PicList::RowsMouse(int Button, float Y) {
    if (hoverPart_ > 0) {
        hoverPart_ = PartTrack;
        DrawScroller();
    }
    if (hoverHeader_ > 0) {
        hoverHeader_ = 0;
        DrawHeader();
    }
    int32_t line = int32_t(std::floor((Y - headerHeight_) / rowHeight_)) + scrollerValue_ - 1;
    line = std::min(line, visibleRows_ + scrollerValue_ - 1);
    if (line < 0 || line >= LineCount())
        return;
    if (Button != 0) {
        selectedLine_ = line;
        if (selectedLine_ != prevSelectedLine_) {
            UseFont(listFontName_, listFontSize_);
            DrawLine(prevSelectedLine_, RowNormal);
            DrawLine(selectedLine_, RowSelected);
        }
        if (Button == MouseButton::Right)
            Q_EMIT LineRightClicked();
        return;
    }
    hoverLine_ = line;
    if (hoverLine_ != prevHoverLine_) {
        // Only the two rows concerned; the selected row keeps its look over the hover look.
        UseFont(listFontName_, listFontSize_);
        DrawLine(prevHoverLine_, prevHoverLine_ == selectedLine_ ? RowSelected : RowNormal);
        DrawLine(hoverLine_, hoverLine_ == selectedLine_ ? RowSelected : RowHover);
        prevHoverLine_ = hoverLine_;
    }
}

void c_PicList::HeaderMouse(int Button, float X, float Y) {
    int16_t col = 0;
    for (size_t c = 0; c < colLeft_.size(); ++c)
        if (X > colLeft_[c])
            col = int16_t(c);
    if (Y < headerHeight_ - subHeaderHeight_) {
        if (Button != 0) {
            if (col + 1 == selectedHeader_)
                Q_EMIT HeaderSelClicked();
            selectedHeader_ = int16_t(col + 1);
        }
        hoverHeader_ = int16_t(col + 1);
        if (selectedHeader_ != prevSelectedHeader_ || hoverHeader_ != prevHoverHeader_)
            DrawHeader();
        return;
    }
    if (Button == 0 || subHeaderHeight_ <= 0)
        return;
    Q_EMIT SubHeaderClicked(col, SubItem(col), colLeft_[size_t(col)] + 4,
                            headerHeight_ - subHeaderHeight_ + 2, colWidth_[size_t(col)] - 4);
    editMode_ = true;
    editIndex_ = col;
    DrawHeader();
    if (respondToKeys_)
        EditKey(0);
}

void c_PicList::ScrollerMouse(int Button, float Y) {
    const float unit = scrollerUnit_;
    int part = PartTrack;
    if (Y < unit)
        part = PartUpArrow;
    else if (Y > thumbTop_ && Y < float(roundEven(thumbTop_ + thumbHeight_)))
        part = PartThumb;
    else if (Y > H() - unit)
        part = PartDownArrow;
    if (Button != 0) {
        pressedPart_ = part;
        hoverPart_ = PartTrack;
    } else {
        hoverPart_ = part;
        pressedPart_ = PartTrack;
        DrawScroller();
        return;
    }
    if (pressedPart_ == PartTrack) {
        const float step = (H() - 3 * unit) / scrollerMax_;
        scrollerValue_ = std::clamp(roundEven((Y - headerHeight_ / 2) / step), 1,
                                    std::max(ScrollerMaxWhole(), 1));
        DrawThumb();
        DrawList();
        return;
    }
    // Moves and the release arrive nested in this loop and change the pressed part; a
    // nested press on another part is served by the loop already running.
    if (scrollLoopRunning_)
        return;
    scrollLoopRunning_ = true;
    if (pressedPart_ == PartThumb)
        DrawThumb(); // the held-down look
    while (pressedPart_ != PartTrack && pBox_) {
        if (pressedPart_ == PartThumb) {
            DragThumb();
            // Sleeps until the next event: a move, or the release that ends the drag.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            continue;
        }
        if (pressedPart_ == PartUpArrow)
            scrollerValue_ = std::max(scrollerValue_ - 1, 1);
        else
            scrollerValue_ = std::min(scrollerValue_ + 1, std::max(ScrollerMaxWhole(), 1));
        DrawScroller();
        DrawList();
        Wait(kArrowRepeatSeconds);
    }
    scrollLoopRunning_ = false;
}

void c_PicList::DragThumb() {
    const float unit = scrollerUnit_;
    const float step = (H() - 3 * unit) / scrollerMax_;
    thumbTop_ = lastMouseY_;
    const float v = (thumbTop_ - unit - thumbHeight_ / 2) / step;
    if (v == float(scrollerValue_))
        return;
    const int32_t value = std::clamp(roundEven(v) + 1, 1, std::max(ScrollerMaxWhole(), 1));
    if (value == scrollerValue_) {
        ThumbGeometry();
        return; // the same view: nothing to draw again
    }
    scrollerValue_ = value;
    DrawThumb();
    DrawList();
}

void c_PicList::Form_KeyDown(int KeyCode, int) {
    if (!respondToKeys_ || !pBox_)
        return;
    if (editMode_) {
        if (KeyCode == 0)
            EditKey(0);
        else if (KeyCode == kKeyLeft || KeyCode == kKeyDelete)
            EditKey(kCharBackspace);
        return;
    }
    const int32_t lastRow = visibleRows_ + scrollerValue_ - 1;
    if (KeyCode == kKeyUp) {
        if (selectedLine_ == scrollerValue_ - 1)
            scrollerValue_ = std::max(scrollerValue_ - 1, 1);
        selectedLine_ = std::max(selectedLine_ - 1, 0);
    } else if (KeyCode == kKeyDown) {
        if (selectedLine_ != lastRow) {
            selectedLine_ = std::min(selectedLine_ + 1, LineCount() - 1);
        } else {
            scrollerValue_ = std::min(scrollerValue_ + 1, std::max(ScrollerMaxWhole(), 1));
            selectedLine_ = std::min(selectedLine_ + 1, LineCount() - 1);
        }
        selectedLine_ = std::min(selectedLine_, visibleRows_ + scrollerValue_ - 1);
    } else {
        return;
    }
    DrawList();
    DrawThumb();
    RunPendingEvents();
}

void c_PicList::Form_KeyPress(int KeyAscii) {
    if (respondToKeys_ && editMode_ && pBox_)
        EditKey(KeyAscii);
}

void c_PicList::EditKey(int KeyAscii) {
    if (subItems_.size() <= size_t(editIndex_))
        subItems_.resize(size_t(editIndex_) + 1);
    std::string& cell = subItems_[size_t(editIndex_)];
    if (KeyAscii == kCharBackspace) {
        if (cell.size() < 2)
            cell.clear();
        else
            cell.pop_back();
        subChanged_ = true;
    } else if (KeyAscii >= 32 && KeyAscii <= 126) {
        cell.push_back(char(KeyAscii));
        subChanged_ = true;
    } else if (KeyAscii == kCharEnter || KeyAscii == kCharEscape) {
        editMode_ = false;
        LayoutHeader();
        ShowImage();
        return;
    }
    DrawEditedCell();
}

void c_PicList::DrawEditedCell() {
    const ListColors& k = colors_;
    std::string& cell = subItems_[size_t(editIndex_)];
    const float left = ColLeft(editIndex_);
    const float width = ColWidth(editIndex_);
    DrawSurface* surface = pBox_->hDC();
    UseFont(subFontName_, subFontSize_);
    // What no longer fits, with the bar standing for the cursor, is dropped from the cell.
    while (!cell.empty() && pBox_->TextWidth(cell + "|") > width - 4)
        cell.pop_back();
    const float top = headerHeight_ - subHeaderHeight_;
    BeginDraw(surface, PenStyle::Solid, subForeColor_, 1, subBackColor_, BkMode::Opaque);
    Box3D(k.HeaderHighLightColor, k.HeaderLowLightColor, subBackColor_, left + 2, top,
          left + width - 2, headerHeight_ - 2);
    DrawTextColor(subForeColor_);
    ChangeBkMode(BkMode::Transparent);
    PrintText(cell + "|", left + 4, top + 2);
    EndDraw();
    ShowImage();
    PicListAccessible::SubHeaderEdited(*this, editIndex_);
}

void c_PicList::PicBox_Resize() {
    if (!doRefresh_ || !pBox_)
        return;
    if (scrollerMax_ < float(scrollerValue_)) {
        scrollerValue_ = ScrollerMaxWhole();
        DrawList();
    }
    Refresh();
    RunPendingEvents();
    Refresh();
}

// The window sees every key before its controls do: its platform window is watched.
void c_PicList::HookForm() {
    QWidget* form = pBox_ ? pBox_->window() : nullptr;
    if (form != form_) {
        if (form_)
            form_->removeEventFilter(this);
        form_ = form;
        if (form_)
            form_->installEventFilter(this);
    }
    QWindow* window = form_ ? form_->windowHandle() : nullptr;
    if (window != formWindow_) {
        if (formWindow_)
            formWindow_->removeEventFilter(this);
        formWindow_ = window;
        if (formWindow_)
            formWindow_->installEventFilter(this);
    }
}

bool c_PicList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ &&
        (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)) {
        HookForm();
    } else if (watched == formWindow_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int shift = PictureBox::ShiftState(key->modifiers());
        const int code = KeyCodeOf(*key);
        if (code != 0)
            Form_KeyDown(code, shift);
        const int ascii = KeyAsciiOf(*key);
        if (ascii >= 0)
            Form_KeyPress(ascii);
    }
    return QObject::eventFilter(watched, event);
}
