#include "browser/controls/c_PicList.h"

#include "browser/controls/PicListEvents.h"
#include "core/TextNumber.h"
#include "core/platform/DosPath.h"
#include "gui/ApiDraw.h"
#include "gui/DrawnControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace ApiDraw;

// The values are positional and follow the parameter order of the long SetColors overload, from
// ListForeColor to ScrollerBackColor.
const c_PicList::ListColors c_PicList::DefaultColors = {
    RGB(0, 250, 0),   RGB(0, 0, 0),       RGB(255, 50, 50), RGB(0, 0, 100),     RGB(250, 250, 0),
    RGB(0, 50, 0),    RGB(80, 80, 100),   RGB(200, 0, 0),   RGB(200, 200, 200), RGB(200, 200, 200),
    RGB(60, 60, 130), RGB(255, 255, 0),   RGB(0, 0, 100),   RGB(255, 255, 255), RGB(100, 50, 200),
    RGB(50, 50, 50),  RGB(100, 100, 255), RGB(50, 50, 100), RGB(200, 50, 10),   RGB(30, 50, 80),
};

namespace {
constexpr double kMetersPerInch = 0.0254;
constexpr double kScreenDpi = 96;

// Only one box on the system can be frozen at a time.
QPointer<PictureBox> frozenBox;
} // namespace

c_PicList::c_PicList(QObject* parent)
    : c_PicList(AppPath() + "\\sBar.bmp", parent) {}

c_PicList::c_PicList(const std::string& ScrollerBitmapFile, QObject* parent)
    : QObject(parent) {
    // A picture that cannot be loaded leaves a null image. Create then works with a cell size of
    // 0, and the drawing methods skip the scroller.
    if (!scrollerBitmap_.load(NativePath(ScrollerBitmapFile), "BMP"))
        scrollerBitmap_ = QImage();
}

c_PicList::~c_PicList() {
    // A box frozen through LockRefresh would otherwise stay without updates after its list is
    // gone. Testing frozenBox first keeps two null pointers from counting as a match.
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
    geometry_.ScrollerUnit = 0;
    if (!scrollerBitmap_.isNull()) {
        const int dpm = scrollerBitmap_.dotsPerMeterX();
        const double pixels = dpm > 0 ? scrollerBitmap_.width() * kScreenDpi / kMetersPerInch / dpm
                                      : scrollerBitmap_.width();
        geometry_.ScrollerUnit = float(PicListGeometry::Whole(pixels) / 3);
    }
    scrollerWidth_ = geometry_.ScrollerUnit;
    HookForm();

    pBox_->SetBackColor(colors_.ListBackColor);
    headerText_ = HeaderText;
    headerTexts_ = PicListLines::Split(HeaderText);
    geometry_.colWidth.assign(headerTexts_.size(), 0);
    geometry_.colLeft.assign(headerTexts_.size(), 0);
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
    // A range of 1 means that all lines fit, so the next DrawScroller gives the scroller no width.
    // Nothing is drawn here.
    scrollerMax_ = 1;
    scrollerValue_ = 1;
}

void c_PicList::RemoveItemByKey(const std::string& iKey) {
    lines_.RemoveByKey(iKey);
    // The first Refresh works out the scroll range of the shorter list, which the check below
    // needs; the second draws the rows from the corrected position. With 30 lines and visibleRows_
    // at 10 the range is 20; after one removal it is 19, and position 20 falls back to 19.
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
    // With 5 lines a selection of 4 or 9 becomes 4, and 3 stays. In an empty list this step gives
    // -1 and the next one turns it into 0.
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
    // Only the upper end is limited here. A negative number is kept, which shows no row as
    // selected, until a getter calls ClampSelected. The change becomes visible, and LineSelChanged
    // is raised, with a later draw.
    selectedLine_ = std::min<int32_t>(NewValue, LineCount() - 1);
}

// --- scroller ----------------------------------------------------------------------------

int32_t c_PicList::ScrollerMaxWhole() const {
    return PicListGeometry::Whole(scrollerMax_);
}

int16_t c_PicList::ScrollerMax() const {
    // The limits are applied before the cast, because the range is held in a wider type than the
    // 16 bits returned.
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
    // Header numbers start at 1, so header 3 is entry 2 of the array; 0 means that no header is
    // selected.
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
    // The text and its cells are both kept: an empty subTXT_ leaves the sub-header row undrawn,
    // while subItems_ holds the cells that are drawn and edited. After an edit LayoutHeader joins
    // the cells into the text again.
    subTXT_ = SubTXT;
    subItems_ = PicListLines::Split(SubTXT);
    subFontName_ = FontName;
    subFontSize_ = FontSize;
    subForeColor_ = ForeColor;
    subBackColor_ = BackColor;
    Refresh();
}

const std::string& c_PicList::SubItem(int c) const {
    // The function returns a reference, so a column without a cell needs an empty string that
    // outlives the call.
    static const std::string none;
    return c >= 0 && c < int(subItems_.size()) ? subItems_[size_t(c)] : none;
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
        if (selectedLine_ - geometry_.VisibleRows / 2.0 > scrollerValue_)
            scrollerValue_ = std::min(scrollerValue_ + 1, ScrollerMaxWhole());
    }
    DrawList();
    DrawScroller();
    PicListEvents::RowsChanged(pBox_);
    RunPendingEvents();
}

void c_PicList::Refresh() {
    if (!doRefresh_ || !pBox_)
        return;
    LayoutHeader();
    DrawList();
    const float shown = geometry_.ShownScrollerWidth;
    DrawScroller();
    // The scroller's width changes the columns.
    if (geometry_.ShownScrollerWidth != shown) {
        LayoutHeader();
        DrawList();
        DrawScroller();
    }
    ShowImage();
    PicListEvents::RowsChanged(pBox_);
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
    // Only one frozen box is remembered. Overwriting the pointer without thawing the earlier box
    // would leave that box frozen with nothing here to release it.
    if (frozenBox && frozenBox != pBox_)
        UnLockRefresh();
    frozenBox = pBox_;
    pBox_->setUpdatesEnabled(false);
}

void c_PicList::UnLockRefresh() {
    // This thaws whichever box is frozen, even one that belongs to another list. The pointer is a
    // QPointer, so a box destroyed while frozen reads as null and is skipped.
    if (!frozenBox)
        return;
    PictureBox* box = frozenBox;
    frozenBox = nullptr;
    box->setUpdatesEnabled(true);
    box->update();
}

void c_PicList::StopIt() {
    // _Exit ends the process at once, without destructors or exit handlers, so buffered C output
    // has to be written out first.
    std::fflush(nullptr);
    std::_Exit(0);
}
