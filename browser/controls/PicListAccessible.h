#pragma once
// The drawn list as a table to assistive technology: a row for every line, a column for
// every header caption, and each cell's text as the line stores it. The first row of
// children are the column headers; a criteria sub-header shows as their descriptions.
// Cells are made when asked for and dropped whenever the lines change. Texts read as
// printed, without the padding of the captions.
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <string>

class c_PicList;
class PictureBox;

class PicListAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    PicListAccessible(PictureBox* box, c_PicList* list);
    ~PicListAccessible() override;

    // How a stored cell text reads once printed: the owner's printer may draw some of it
    // (colour codes) as colours. Nothing: as stored.
    using ShownText = std::string (*)(const std::string&);
    static void SetShownText(ShownText shown);

    // The child number of a cell; row -1 is the column headers.
    static int ChildIndex(const c_PicList& list, int row, int column);

    QAccessible::Role role() const override { return QAccessible::Table; }
    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    // One line is always selected.
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

private:
    void DropChildren();
    int SelectedRow() const;

    QPointer<c_PicList> list_;
    mutable QHash<int, QAccessible::Id> children_;
};
