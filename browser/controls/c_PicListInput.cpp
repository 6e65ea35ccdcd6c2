// The list's input: the mouse over the rows, the header and the scroller, read against
// the geometry of the last layout, and the keys of its window.
#include "browser/controls/c_PicList.h"

#include "browser/controls/PicListEvents.h"
#include "core/platform/EventWait.h"
#include "gui/ApiDraw.h"
#include "gui/platform/KeyCodes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

using namespace ApiDraw;

namespace {
constexpr float kArrowRepeatSeconds = 0.05f;

// Moves filter's watch from the object held to now.
template <typename T> void watch(QObject* filter, QPointer<T>& held, T* now) {
    if (now == held)
        return;
    if (held)
        held->removeEventFilter(filter);
    held = now;
    if (held)
        held->installEventFilter(filter);
}
} // namespace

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
    if (X >= geometry_.colLeft[last] + geometry_.colWidth[last])
        ScrollerMouse(Button, Y);
    else if (Y > geometry_.HeaderHeight)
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
    int32_t line = int32_t(std::floor((Y - geometry_.HeaderHeight) / geometry_.RowHeight)) +
                   scrollerValue_ - 1;
    line = std::min(line, geometry_.VisibleRows + scrollerValue_ - 1);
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
    for (size_t c = 0; c < geometry_.colLeft.size(); ++c)
        if (X > geometry_.colLeft[c])
            col = int16_t(c);
    if (Y < geometry_.HeaderHeight - geometry_.SubHeaderHeight) {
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
    if (Button == 0 || geometry_.SubHeaderHeight <= 0)
        return;
    Q_EMIT SubHeaderClicked(col, SubItem(col), geometry_.colLeft[size_t(col)] + 4,
                            geometry_.HeaderHeight - geometry_.SubHeaderHeight + 2,
                            geometry_.colWidth[size_t(col)] - 4);
    editMode_ = true;
    editIndex_ = col;
    DrawHeader();
    if (respondToKeys_)
        EditKey(0);
}

void c_PicList::ScrollerMouse(int Button, float Y) {
    const float unit = geometry_.ScrollerUnit;
    int part = PartTrack;
    if (Y < unit)
        part = PartUpArrow;
    else if (Y > geometry_.ThumbTop &&
             Y < float(PicListGeometry::Whole(geometry_.ThumbTop + geometry_.ThumbHeight)))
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
        scrollerValue_ = std::clamp(PicListGeometry::Whole((Y - geometry_.HeaderHeight / 2) / step),
                                    1, std::max(ScrollerMaxWhole(), 1));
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
    const float unit = geometry_.ScrollerUnit;
    const float step = (H() - 3 * unit) / scrollerMax_;
    geometry_.ThumbTop = lastMouseY_;
    const float v = (geometry_.ThumbTop - unit - geometry_.ThumbHeight / 2) / step;
    if (v == float(scrollerValue_))
        return;
    const int32_t value =
        std::clamp(PicListGeometry::Whole(v) + 1, 1, std::max(ScrollerMaxWhole(), 1));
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
        else if (KeyCode == KeyCodes::Left || KeyCode == KeyCodes::Delete)
            EditKey(KeyChars::Backspace);
        return;
    }
    const int32_t lastRow = geometry_.VisibleRows + scrollerValue_ - 1;
    if (KeyCode == KeyCodes::Up) {
        if (selectedLine_ == scrollerValue_ - 1)
            scrollerValue_ = std::max(scrollerValue_ - 1, 1);
        selectedLine_ = std::max(selectedLine_ - 1, 0);
    } else if (KeyCode == KeyCodes::Down) {
        if (selectedLine_ != lastRow) {
            selectedLine_ = std::min(selectedLine_ + 1, LineCount() - 1);
        } else {
            scrollerValue_ = std::min(scrollerValue_ + 1, std::max(ScrollerMaxWhole(), 1));
            selectedLine_ = std::min(selectedLine_ + 1, LineCount() - 1);
        }
        selectedLine_ = std::min(selectedLine_, geometry_.VisibleRows + scrollerValue_ - 1);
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
    if (KeyAscii == KeyChars::Backspace) {
        if (cell.size() < 2)
            cell.clear();
        else
            cell.pop_back();
        subChanged_ = true;
    } else if (KeyAscii >= 32 && KeyAscii <= 126) {
        cell.push_back(char(KeyAscii));
        subChanged_ = true;
    } else if (KeyAscii == KeyChars::Enter || KeyAscii == KeyChars::Escape) {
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
    const float left = geometry_.ColLeft(editIndex_);
    const float width = geometry_.ColWidth(editIndex_);
    DrawSurface* surface = pBox_->hDC();
    UseFont(subFontName_, subFontSize_);
    // What no longer fits, with the bar standing for the cursor, is dropped from the cell.
    while (!cell.empty() && pBox_->TextWidth(cell + "|") > width - 4)
        cell.pop_back();
    const float top = geometry_.HeaderHeight - geometry_.SubHeaderHeight;
    BeginDraw(surface, PenStyle::Solid, subForeColor_, 1, subBackColor_, BkMode::Opaque);
    Box3D(k.HeaderHighLightColor, k.HeaderLowLightColor, subBackColor_, left + 2, top,
          left + width - 2, geometry_.HeaderHeight - 2);
    DrawTextColor(subForeColor_);
    ChangeBkMode(BkMode::Transparent);
    PrintText(cell + "|", left + 4, top + 2);
    EndDraw();
    ShowImage();
    PicListEvents::SubHeaderEdited(pBox_, PicListEvents::CellChild(ColumnCount(), -1, editIndex_));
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
    watch(this, form_, pBox_ ? pBox_->window() : nullptr);
    watch(this, formWindow_, form_ ? form_->windowHandle() : nullptr);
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
