// The list's drawing: the layout of the header, the rows and the scroller, into the
// geometry the input reads.
#include "browser/controls/c_PicList.h"

#include "browser/controls/PicListEvents.h"
#include "core/TextCase.h"
#include "gui/ApiDraw.h"

#include <algorithm>
#include <cmath>

using namespace ApiDraw;

namespace {
// Tall and deep letters: the height of a row.
const std::string kRowSample = "1AjgXZ_+/\\";
} // namespace

// --- drawing -----------------------------------------------------------------------------

float c_PicList::W() const {
    // Without a box the width is 0, so a call before the box is set reads nothing through a null
    // pointer.
    return pBox_ ? float(pBox_->ScaleWidth()) : 0;
}

float c_PicList::H() const {
    return pBox_ ? float(pBox_->ScaleHeight()) : 0;
}

// The font belongs to the box and stays until the next change, so text must be measured and drawn
// after the UseFont call meant for it. SetFont is skipped when name and size already match and the
// font is not bold. The caller has checked pBox_.
void c_PicList::UseFont(const std::string& name, float size) {
    if (pBox_->FontName() != name || pBox_->FontSize() != size || pBox_->FontBold())
        pBox_->SetFont(name, size, false);
}

void c_PicList::ShowImage() {
    if (pBox_)
        pBox_->Refresh();
}

// Rounds outward so that a fractional edge is still repainted: x 10.5 with width 20 gives left 10
// and ceil(30.5) = 31, so 31 - 10 + 1 = 22 pixels are asked for.
void c_PicList::ShowArea(float x, float y, float width, float height) {
    const int left = int(std::floor(x));
    const int top = int(std::floor(y));
    pBox_->update(left, top, int(std::ceil(x + width)) - left + 1,
                  int(std::ceil(y + height)) - top + 1);
}

// Measures the captions, fills colLeft, colWidth and HeaderHeight, then draws the header. The
// list, the scroller and DrawHeader reuse these numbers, so this comes before them whenever
// captions, fonts or the box's size change.
void c_PicList::LayoutHeader() {
    if (!pBox_ || headerTexts_.empty())
        return;
    pBox_->hDC(); // takes the box's size now
    if (!subTXT_.empty()) {
        UseFont(subFontName_, subFontSize_);
        geometry_.SubHeaderHeight = pBox_->TextHeight(subTXT_) + 6;
    }
    // Set after the sub-header is measured, because that step leaves its own font in the box and
    // the captions below would be measured with it.
    UseFont(headerFontName_, headerFontSize_);
    if (headerTexts_.size() < 2) {
        DrawOneColumnHeader();
    } else {
        std::string captions = headerText_;
        std::erase(captions, PicListLines::Separator);
        const float n = float(headerTexts_.size());
        // What is left of the width after the captions, the scroller and 4 pixels for each column.
        // With W() 400, a scroller of 16 and two captions of 60 and 100, it is 400 - 160 - 16 - 8
        // = 216.
        float spare = W() - pBox_->TextWidth(captions) - geometry_.ShownScrollerWidth - 4 * n;
        // Type 0 shares the spare width evenly, type 1 gives it all to the first column, and
        // another type keeps the widths already in colWidth. In the example, type 0 makes the
        // columns 168 and 208 wide.
        if (headerSpacingType_ == 0)
            spare = spare / n;
        geometry_.HeaderHeight = pBox_->TextHeight(headerText_) + 6 + geometry_.SubHeaderHeight;
        for (size_t c = 0; c < headerTexts_.size(); ++c) {
            if (headerSpacingType_ == 0)
                geometry_.colWidth[c] = pBox_->TextWidth(headerTexts_[c]) + spare;
            else if (headerSpacingType_ == 1)
                geometry_.colWidth[c] = pBox_->TextWidth(headerTexts_[c]);
            if (c == 0) {
                geometry_.colLeft[0] = 0;
                if (headerSpacingType_ == 1)
                    geometry_.colWidth[0] += spare;
            } else {
                // One pixel separates neighbouring columns, so the second column of the example
                // starts at 0 + 168 + 1 = 169.
                geometry_.colLeft[c] = geometry_.colLeft[c - 1] + geometry_.colWidth[c - 1] + 1;
            }
        }
        const size_t last = headerTexts_.size() - 1;
        // The last column is stretched or cut to end just before the scroller, whatever the
        // spacing type gave it. In the example it becomes 400 - 16 - 169 - 1 = 214, and
        // ScrollerLeft() then yields 384.
        geometry_.colWidth[last] = W() - geometry_.ShownScrollerWidth - geometry_.colLeft[last] - 1;
        DrawHeaderCells();
    }
    FinishHeader();
    // Runs after the drawing, so the joined text is used by the next layout and not by this one.
    // The flag is cleared before the signal, so a handler that lays the header out again does not
    // raise it a second time.
    if (subChanged_) {
        std::string joined;
        for (const std::string& item : subItems_)
            joined.append(TrimBlanks(item)).push_back(PicListLines::Separator);
        subTXT_ = joined;
        subChanged_ = false;
        Q_EMIT SubHeaderChanged(editIndex_, subTXT_);
    }
}

// Works out its own geometry, so both LayoutHeader and DrawHeader can call it directly. The single
// column spans the box up to the scroller, and no sub-header height is added.
void c_PicList::DrawOneColumnHeader() {
    DrawSurface* surface = pBox_->hDC();
    const ListColors& k = colors_;
    geometry_.colLeft[0] = 0;
    geometry_.colWidth[0] = W() - geometry_.ShownScrollerWidth - 1;
    geometry_.HeaderHeight = pBox_->TextHeight(headerText_) + 6;
    const float left = geometry_.colLeft[0];
    const float width = geometry_.colWidth[0];
    const std::string& caption = headerTexts_[0];
    BeginDraw(surface, PenStyle::Solid, k.HeaderHighLightColor, 1, k.HeaderBackColor,
              BkMode::Opaque);
    Box3D(k.HeaderHighLightColor, k.HeaderLowLightColor, k.HeaderBackColor, left, 0, left + width,
          geometry_.HeaderHeight - 1);
    DiagonalGradient(left + 1, 1, left + width - 1, geometry_.HeaderHeight - 2,
                     k.HeaderHighLightColor, k.HeaderBackColor);
    ShadowText(caption, k.HeaderForeColor, k.HeaderShadowColor,
               left + width / 2 - pBox_->TextWidth(caption) / 2 + 2, 2, 2);
    EndDraw();
    ShowArea(0, 0, W(), geometry_.HeaderHeight);
}

// Draws from the stored geometry and expects the header font to be set. With a sub-header it
// leaves the sub-header font in the box, which is why DrawHeader sets the header font on each
// call.
void c_PicList::DrawHeaderCells() {
    DrawSurface* surface = pBox_->hDC();
    const ListColors& k = colors_;
    const float hh = geometry_.HeaderHeight;
    for (size_t c = 0; c < headerTexts_.size(); ++c) {
        const int column = int(c) + 1;
        int fore = k.HeaderForeColor;
        int back = k.HeaderBackColor;
        // Header numbers count from 1 while c counts from 0. Selection is tested first, so a
        // selected header keeps its colours under the mouse.
        if (column == selectedHeader_) {
            fore = k.HeaderSelectedForeColor;
            back = k.HeaderSelectedBackColor;
        } else if (column == hoverHeader_) {
            fore = k.HeaderHoverForeColor;
            back = k.HeaderHoverBackColor;
        }
        const float left = geometry_.colLeft[c];
        const float width = geometry_.colWidth[c];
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
        // HeaderHeight already includes the sub-header, whose cells therefore take up the bottom
        // of the header.
        const float top = hh - geometry_.SubHeaderHeight;
        for (size_t c = 0; c < headerTexts_.size(); ++c) {
            const float left = geometry_.colLeft[c];
            const float width = geometry_.colWidth[c];
            // A cell the sub-header text does not supply stays empty.
            std::string text = SubItem(int(c));
            // Cuts the text to what fits inside the cell; it is centred afterwards by its
            // shortened width.
            text.resize(pBox_->FittingLength(text, width - 4));
            BeginDraw(surface, PenStyle::Solid, k.HeaderHighLightColor, 1, subBackColor_,
                      BkMode::Opaque);
            // The two edge colours are swapped compared with the caption's box, which reverses the
            // light and dark edges.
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

// Repaints the header after a hover or selection change without laying out several columns again;
// their positions must already come from LayoutHeader.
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

// Sets RowHeight, VisibleRows and scrollerMax_, so it has to follow the header's layout, which
// gives HeaderHeight, and precede DrawScroller, which reads scrollerMax_.
void c_PicList::DrawList() {
    if (!pBox_ || headerTexts_.empty())
        return;
    DrawSurface* surface = pBox_->hDC();
    UseFont(listFontName_, listFontSize_);
    // At least 1, because the height is a divisor below.
    geometry_.RowHeight = std::max(pBox_->TextHeight(kRowSample), 1.0f);
    const int back = colors_.ListBackColor;
    BeginDraw(surface, PenStyle::Solid, back, 1, back, BkMode::Opaque);
    // Clears the whole list area first, so nothing old remains below the last line when the list
    // is short.
    FillBox(0, geometry_.HeaderHeight, W() - geometry_.ShownScrollerWidth, H());
    EndDraw();
    ShowArea(0, geometry_.HeaderHeight, W(), H() - geometry_.HeaderHeight);
    geometry_.VisibleRows =
        PicListGeometry::Whole((H() - geometry_.HeaderHeight) / geometry_.RowHeight - 1.9);
    for (int32_t i = 0; i <= LineCount() - 1 && i <= geometry_.VisibleRows; ++i) {
        const int32_t line = scrollerValue_ + i - 1;
        DrawLine(line, line == selectedLine_ ? RowSelected : RowNormal);
    }
    // The highest scroll position: 30 lines with VisibleRows 10 give 20. The floor of 1 stands for
    // a list that needs no scroller and keeps ThumbGeometry from dividing by zero.
    scrollerMax_ = std::max(float(LineCount() - geometry_.VisibleRows), 1.0f);
}

// Paints one row at its place in the view, then reports a changed selection. A line outside the
// list or above the first row returns before that report; one below the box skips only the
// painting.
void c_PicList::DrawLine(int32_t LineNum, int state) {
    if (!pBox_ || LineNum > LineCount() - 1 || LineNum < 0)
        return;
    const float y =
        float(LineNum - scrollerValue_ + 1) * geometry_.RowHeight + geometry_.HeaderHeight;
    if (y < geometry_.HeaderHeight)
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
        const float right = W() - geometry_.ShownScrollerWidth - 1;
        BeginDraw(surface, PenStyle::Solid, k.ListGridColor, 1, back, BkMode::Opaque);
        Box3D(k.ListGridColor, k.ListGridColor, back, 0, y, right, y + geometry_.RowHeight);
        ChangeBkMode(BkMode::Transparent);
        DrawTextColor(fore);
        const std::vector<std::string> parts = PicListLines::Split(lines_.Line(LineNum));
        static const std::string empty;
        // The cell text is left to the receivers of LinePrint, which is raised between BeginDraw
        // and EndDraw with the text colour already set. Each header column gets a call, with an
        // empty text when the line has fewer parts.
        for (size_t c = 0; c < headerTexts_.size(); ++c)
            Q_EMIT LinePrint(c < parts.size() ? parts[c] : empty, pBox_, geometry_.colWidth[c],
                             geometry_.colLeft[c] + 2, y, LineNum);
        EndDraw();
        ShowArea(0, y, right + 1, geometry_.RowHeight);
    }
    // The new selection is noted before the events, so a handler that draws rows again does not
    // report it twice. LineSelChanged is also raised when the selection has left the list, but
    // SelectionMoved needs an existing line.
    if (selectedLine_ != prevSelectedLine_) {
        prevSelectedLine_ = selectedLine_;
        if (selectedLine_ >= 0 && selectedLine_ < LineCount())
            PicListEvents::SelectionMoved(
                pBox_, PicListEvents::CellChild(ColumnCount(), selectedLine_, 0));
        Q_EMIT LineSelChanged();
    }
}

// Three units are set aside: two for the arrows and one as the thumb's least height. With H() 200,
// unit 16 and scrollerMax_ 20, step is 152 / 20 = 7.6 and the thumb 23.6 high. Its top goes from
// 16 at value 1 to 160.4 at value 20, where it ends at 184, right at the lower arrow.
void c_PicList::ThumbGeometry() {
    const float unit = geometry_.ScrollerUnit;
    const float step = (H() - 3 * unit) / scrollerMax_;
    geometry_.ThumbTop = step * float(scrollerValue_ - 1) + unit;
    geometry_.ThumbHeight = step + unit;
}

float c_PicList::ScrollerLeft() const {
    if (geometry_.colLeft.empty())
        return W();
    return geometry_.colLeft.back() + geometry_.colWidth.back() + 1;
}

// Picks the picture column: 2 pressed, 1 under the mouse, 0 otherwise. Pressed wins when both
// hold.
int c_PicList::CellColumn(int part) const {
    if (pressedPart_ == part)
        return 2;
    return hoverPart_ == part ? 1 : 0;
}

// The picture holds square cells in three columns, with the rows up arrow, thumb and down arrow.
// At a width of 48 a cell is 16, so the pressed thumb is taken from x 32, y 16 and stretched to
// the given height.
void c_PicList::ScrollerCell(int row, int part, float y, float height) {
    const int source = scrollerBitmap_.width() / 3;
    pBox_->PaintPicture(scrollerBitmap_, ScrollerLeft(), y, scrollerWidth_, height,
                        float(CellColumn(part) * source), float(row * source), float(source),
                        float(source));
}

// Repainting the track wipes the thumb's former place before the new one is drawn. The track stops
// one unit short of both ends, so the arrows stay as they are.
void c_PicList::DrawTrackAndThumb() {
    const ListColors& k = colors_;
    const float x0 = ScrollerLeft();
    const float unit = geometry_.ScrollerUnit;
    BeginDraw(pBox_->hDC(), PenStyle::Solid, k.ScrollerForeColor, 1, k.ScrollerBackColor,
              BkMode::Opaque);
    Box3D(k.ScrollerForeColor, k.ScrollerForeColor, k.ScrollerBackColor, x0, unit,
          x0 + scrollerWidth_ - 1, H() - unit);
    EndDraw();
    ThumbGeometry();
    ScrollerCell(1, PartThumb, geometry_.ThumbTop, geometry_.ThumbHeight);
    ShowArea(x0, 0, scrollerWidth_, H());
}

void c_PicList::DrawScroller() {
    if (!pBox_)
        return;
    pBox_->hDC();
    // The exact comparison works because DrawList limits the value to 1.0f. The width of 0 gives
    // the scroller's space back to the columns at the next layout.
    if (scrollerMax_ == 1) {
        geometry_.ShownScrollerWidth = 0;
        return;
    }
    // Pulls the position back when the list has become shorter or the box taller, before the thumb
    // is placed from it.
    if (scrollerMax_ - 1 < float(scrollerValue_))
        scrollerValue_ = ScrollerMaxWhole();
    geometry_.ShownScrollerWidth = scrollerWidth_;
    ThumbGeometry();
    // Without a scroller picture there is nothing to show.
    if (scrollerWidth_ <= 0 || scrollerBitmap_.isNull())
        return;
    DrawTrackAndThumb();
    ScrollerCell(0, PartUpArrow, 0, geometry_.ScrollerUnit);
    ScrollerCell(2, PartDownArrow, H() - geometry_.ScrollerUnit, geometry_.ScrollerUnit);
}

// For a moved thumb or a changed thumb state: it leaves the arrows, the scroll position and the
// shown width alone, and does nothing while the scroller is hidden.
void c_PicList::DrawThumb() {
    if (!pBox_ || geometry_.ShownScrollerWidth <= 0 || scrollerBitmap_.isNull())
        return;
    DrawTrackAndThumb();
}
