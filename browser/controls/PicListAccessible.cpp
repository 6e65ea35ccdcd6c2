/*
 * Presents a drawn list as a table whose cells are small objects made on demand. Child numbers run
 * row by row with the headers first; child() turns a number into a cell, registers it with Qt and
 * keeps its id in children_, so the same number gives the same object until DropChildren. Cells
 * hold only their position and read the list at each question. Positions on screen come from the
 * list's geometry and its scroller value, which counts rows from 1.
 */
#include "browser/controls/PicListAccessible.h"

#include "browser/controls/PicListEvents.h"
#include "browser/controls/c_PicList.h"
#include "browser/lines/PicListLines.h"
#include "gui/DrawnControl.h"
#include "gui/platform/PictureBox.h"

#include <cmath>

namespace {
// Shared by all lists of the process.
PicListAccessible::ShownText shownText = nullptr;

QString Text(const std::string& text) {
    return QString::fromStdString(shownText ? shownText(text) : text).trimmed();
}

// The list's selected number may lie outside its lines, for instance while it has none; that reads
// as -1, no selection.
int SelectedRowOf(const c_PicList& list) {
    const int row = list.LineSelectedNum();
    return row >= 0 && row < list.LineCount() ? row : -1;
}

// A cell, or with row -1 a column header. It reads the list each time it is asked.
class PicListCell final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    PicListCell(PictureBox* box, c_PicList* list, int row, int column)
        : box_(box)
        , list_(list)
        , row_(row)
        , column_(column) {}

    // Both pointers turn null when their object is destroyed, so a cell that outlives its list
    // answers with empty values.
    bool isValid() const override { return box_ && list_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return box_ ? box_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(box_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override {
        return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // A header offers no cell interface; only its role and texts describe it.
        if (t == QAccessible::TableCellInterface && row_ >= 0)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        if (row_ < 0) {
            if (t == QAccessible::Name)
                return Text(At(list_->HeaderTexts(), column_));
            if (t == QAccessible::Description)
                return Text(At(list_->SubItems(), column_));
            return {};
        }
        if (t != QAccessible::Name)
            return {};
        // The line is split at each call. A line with fewer fields than the list has columns gives
        // an empty text for the rest.
        return Text(At(PicListLines::Split(list_->Line(row_)), column_));
    }

    QRect rect() const override {
        if (!isValid())
            return {};
        // The header rectangle starts at the box's top edge and covers the sub-header as well,
        // since HeaderHeight includes it.
        const float top = row_ < 0 ? 0 : Top();
        const float height =
            row_ < 0 ? list_->Geometry().HeaderHeight : list_->Geometry().RowHeight;
        const QRect local(int(list_->Geometry().ColLeft(column_)), int(top),
                          int(list_->Geometry().ColWidth(column_)), int(height));
        return QRect(box_->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        if (row_ < 0)
            return state;
        state.selectable = true;
        state.focusable = box_->focusPolicy() != Qt::NoFocus;
        state.selected = isSelected();
        // The focus belongs to the box, so every cell of the selected row counts as focused while
        // the box has it.
        state.focused = state.selected && box_->hasFocus();
        state.invisible = !Shown();
        state.offscreen = state.invisible;
        return state;
    }

    bool isSelected() const override { return isValid() && SelectedRowOf(*list_) == row_; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        QAccessibleInterface* table = parent();
        if (!table || !isValid())
            return {};
        // Fetched through the table, so the header is the registered object that other callers get
        // too.
        return {table->child(PicListAccessible::ChildIndex(*list_, -1, column_))};
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // The result may refer into a temporary vector, so it must be used within the same expression,
    // as the callers do. The static empty string gives a missing entry something lasting to refer
    // to.
    static const std::string& At(const std::vector<std::string>& texts, int i) {
        static const std::string none;
        return i >= 0 && size_t(i) < texts.size() ? texts[size_t(i)] : none;
    }
    float Top() const {
        // With scroller value 3, row 2 lies right under the header and row 4 two row heights
        // lower. childAt does the reverse and must change together with this.
        return float(row_ - list_->ScrollerValue() + 1) * list_->Geometry().RowHeight +
               list_->Geometry().HeaderHeight;
    }
    bool Shown() const {
        const float top = Top();
        // A row cut off by the bottom edge still counts as shown; one scrolled up under the header
        // does not.
        return top >= list_->Geometry().HeaderHeight && top < float(box_->height());
    }

    QPointer<PictureBox> box_;
    QPointer<c_PicList> list_;
    int row_;
    int column_;
};
} // namespace

PicListAccessible::PicListAccessible(PictureBox* box, c_PicList* list)
    : QAccessibleWidget(box, QAccessible::Table)
    , list_(list) {}

PicListAccessible::~PicListAccessible() {
    // The cells are registered with Qt, which would otherwise keep them after the table is gone.
    DropChildren();
}

void PicListAccessible::SetShownText(ShownText shown) {
    shownText = shown;
}

int PicListAccessible::ChildIndex(const c_PicList& list, int row, int column) {
    // With 3 columns, header column 2 is child 2, the first cell of row 0 is child 3, and row 4
    // column 1 is child 16.
    return PicListEvents::CellChild(list.ColumnCount(), row, column);
}

QString PicListAccessible::text(QAccessible::Text t) const {
    QString text = QAccessibleWidget::text(t);
    // A name set on the widget comes first; the first column's caption stands in for a missing
    // one.
    if (t == QAccessible::Name && text.isEmpty() && list_ && !list_->HeaderTexts().empty())
        text = Text(list_->HeaderTexts().front());
    return text;
}

int PicListAccessible::childCount() const {
    // One row more than the lines, for the headers. Without columns this is 0, so child() returns
    // before it divides by the column count.
    return list_ ? (rowCount() + 1) * columnCount() : 0;
}

QAccessibleInterface* PicListAccessible::child(int index) const {
    if (!list_ || index < 0 || index >= childCount())
        return nullptr;
    if (const auto found = children_.constFind(index); found != children_.constEnd())
        return QAccessible::accessibleInterface(*found);
    const int columns = columnCount();
    // Undoes ChildIndex: with 3 columns, child 16 is row 16 / 3 - 1 = 4 and column 16 % 3 = 1.
    auto* cell = new PicListCell(static_cast<PictureBox*>(widget()), list_.data(),
                                 index / columns - 1, index % columns);
    // Registering hands the cell to Qt's cache; the id kept here is what finds it again and later
    // deletes it.
    children_.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

int PicListAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
    // Only cells already made through child() can be found; a foreign interface gives -1.
    for (auto it = children_.constBegin(); it != children_.constEnd(); ++it) {
        if (it.value() == id)
            return it.key();
    }
    return -1;
}

QAccessibleInterface* PicListAccessible::childAt(int x, int y) const {
    if (!list_ || columnCount() == 0)
        return nullptr;
    const QPoint p = widget()->mapFromGlobal(QPoint(x, y));
    if (!widget()->rect().contains(p))
        return nullptr;
    int column = -1;
    // Runs to the last column without stopping, so on a shared edge the right-hand column wins:
    // with columns at 0 and 100, each 100 wide, x = 100 is column 1.
    for (int c = 0; c < columnCount(); ++c) {
        if (p.x() >= list_->Geometry().ColLeft(c) &&
            p.x() <= list_->Geometry().ColLeft(c) + list_->Geometry().ColWidth(c))
            column = c;
    }
    if (column < 0)
        return nullptr;
    if (p.y() < list_->Geometry().HeaderHeight)
        return child(ChildIndex(*list_, -1, column));
    if (list_->Geometry().RowHeight <= 0)
        return nullptr;
    // With a header of 30, rows of 20 and scroller value 3, y = 75 gives floor(45 / 20) + 3 - 1 =
    // row 4.
    const int row = int(std::floor((float(p.y()) - list_->Geometry().HeaderHeight) /
                                   list_->Geometry().RowHeight)) +
                    list_->ScrollerValue() - 1;
    // The empty space below the last line is no cell.
    return row < rowCount() ? cellAt(row, column) : nullptr;
}

QAccessibleInterface* PicListAccessible::focusChild() const {
    const int row = SelectedRow();
    // The first cell stands for the whole selected row.
    if (row >= 0 && widget()->hasFocus())
        return cellAt(row, 0);
    return QAccessibleWidget::focusChild();
}

void* PicListAccessible::interface_cast(QAccessible::InterfaceType t) {
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* PicListAccessible::cellAt(int row, int column) const {
    if (!list_ || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return nullptr;
    return child(ChildIndex(*list_, row, column));
}

int PicListAccessible::selectedCellCount() const {
    return SelectedRow() < 0 ? 0 : columnCount();
}

QList<QAccessibleInterface*> PicListAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    const int row = SelectedRow();
    // Without a selection the row test ends the loop at once and the list stays empty.
    for (int c = 0; row >= 0 && c < columnCount(); ++c)
        cells.append(cellAt(row, c));
    return cells;
}

QString PicListAccessible::columnDescription(int column) const {
    if (!list_ || column < 0 || column >= columnCount())
        return {};
    return Text(list_->HeaderTexts()[size_t(column)]);
}

int PicListAccessible::selectedRowCount() const {
    return SelectedRow() < 0 ? 0 : 1;
}

int PicListAccessible::columnCount() const {
    return list_ ? list_->ColumnCount() : 0;
}

int PicListAccessible::rowCount() const {
    return list_ ? list_->LineCount() : 0;
}

QList<int> PicListAccessible::selectedRows() const {
    const int row = SelectedRow();
    return row < 0 ? QList<int>{} : QList<int>{row};
}

bool PicListAccessible::isRowSelected(int row) const {
    // The first test keeps a row of -1 from matching the -1 that means no selection.
    return row >= 0 && row == SelectedRow();
}

// As a click would: the row is selected, brought into view and drawn, and the owner hears
// of it.
bool PicListAccessible::selectRow(int row) {
    if (!list_ || row < 0 || row >= rowCount())
        return false;
    list_->LineSelectedNum(int16_t(row));
    const int top = list_->ScrollerValue() - 1;
    // Scrolls only when needed: with scroller value 3 and 10 visible rows, rows 2 to 11 stay put,
    // while row 12 sets the value to 13 and becomes the top row.
    if (row < top || row >= top + list_->Geometry().VisibleRows)
        list_->ScrollerValue(int16_t(row + 1));
    list_->Refresh();
    return true;
}

// Qt calls this for the event that PicListEvents::RowsChanged sends. Whatever the change, all
// cells go, because their row numbers may no longer fit the lines.
void PicListAccessible::modelChange(QAccessibleTableModelChangeEvent*) {
    DropChildren();
}

void PicListAccessible::DropChildren() {
    for (const QAccessible::Id id : std::as_const(children_))
        QAccessible::deleteAccessibleInterface(id);
    children_.clear();
}

int PicListAccessible::SelectedRow() const {
    return list_ ? SelectedRowOf(*list_) : -1;
}
