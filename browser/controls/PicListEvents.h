#pragma once
// What a drawn list tells assistive technology from the places where it changes. Kept apart
// from the list's accessible table, which reads the list, so the list need not know it.
class QWidget;

namespace PicListEvents {
// The child number of a cell among the table's children; row -1 is the column headers.
inline int CellChild(int columns, int row, int column) {
    return (row + 1) * columns + column;
}
void RowsChanged(QWidget* box);
// The selected row's first cell, given as its child number; the focus too when the box has it.
void SelectionMoved(QWidget* box, int child);
void SubHeaderEdited(QWidget* box, int child);
} // namespace PicListEvents
