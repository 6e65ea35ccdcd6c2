#pragma once
// The drawn multi-column list. It takes over a picture box and draws a header of column
// captions, an optional sub-header of editable cells, the rows and a bitmap scroller.
// Lines are texts: the cell texts separated by backslashes, then a backslash and the
// line's key. The control does not print cell texts itself: for every cell it draws it
// raises LinePrint, and the owner prints the text inside the row's open drawing context.
#include "browser/controls/PicListGeometry.h"
#include "browser/lines/PicListLines.h"
#include "gui/platform/PictureBox.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <cstdint>
#include <string>
#include <vector>

class c_PicList : public QObject {
    Q_OBJECT
public:
    // Line numbers cross the interface as 16-bit numbers.
    static constexpr int32_t MaxLines = PicListLines::MaxLines;

    // Row states of DrawLine.
    enum RowState { RowNormal = 0, RowHover = 1, RowSelected = 2 };
    // Scroller parts (PressedPart, HoverPart).
    enum ScrollerPart { PartTrack = 0, PartUpArrow = 1, PartThumb = 2, PartDownArrow = 3 };

    // The twenty colours, 0x00BBGGRR, in the order SetColors takes them.
    struct ListColors {
        int ListForeColor;
        int ListBackColor;
        int ListSelectedForeColor;
        int ListSelectedBackColor;
        int ListHoverForeColor;
        int ListHoverBackColor;
        int ListGridColor;
        int ListHoverGridColor;
        int ListSelectedGridColor;
        int HeaderForeColor;
        int HeaderBackColor;
        int HeaderHoverForeColor;
        int HeaderHoverBackColor;
        int HeaderSelectedForeColor;
        int HeaderSelectedBackColor;
        int HeaderShadowColor;
        int HeaderHighLightColor;
        int HeaderLowLightColor;
        int ScrollerForeColor;
        int ScrollerBackColor;
    };
    static const ListColors DefaultColors;

    // Loads the scroller picture "sBar.bmp" from the program's folder.
    explicit c_PicList(QObject* parent = nullptr);
    // Loads the scroller picture from the given file (a DOS path).
    explicit c_PicList(const std::string& ScrollerBitmapFile, QObject* parent = nullptr);
    ~c_PicList() override;

    // Takes over the box (its mouse and resize events, and the key events of its window,
    // which sees every key before its controls do), then lays out and draws header and lines.
    void Create(PictureBox* aPictureBoxControl, const std::string& HeaderText,
                int32_t HeaderSpacingType, bool RespondToKeys);

    // --- lines -------------------------------------------------------------------------
    // Appends TXT & "\" & tKey; no drawing. False, and nothing added, once the list
    // holds MaxLines lines.
    bool AddItem(const std::string& TXT, const std::string& tKey);
    void ClearLines();
    void RemoveItemByKey(const std::string& iKey);
    int32_t LineCount() const { return lines_.Count(); }
    // The whole text of line i, key included; "" beyond the lines.
    const std::string& Line(int32_t i) const { return lines_.Line(i); }
    // The text after the last backslash of the line; "" beyond the lines.
    std::string LineKey(int16_t LineNumber) const;
    // The first line whose key equals sLineKey ignoring letter case; "" when none.
    std::string LineTextByKey(const std::string& sLineKey) const;
    // Clamps the selected line into the lines, then gives its whole text.
    std::string LineSelectedText();
    // Replaces the selected line's text; nothing when no line is selected.
    void LineSelectedText(const std::string& LineText);
    // Clamps the selected line; "" when that line is empty, else its key.
    std::string LineSelectedKey();
    int16_t LineSelectedNum() const { return int16_t(selectedLine_); }
    // Lowered to LineCount - 1 when larger; no drawing, no event.
    void LineSelectedNum(int16_t NewValue);

    // --- scroller ----------------------------------------------------------------------
    int16_t ScrollerValue() const { return int16_t(scrollerValue_); }
    // Kept within 1 and ScrollerMax; no drawing.
    void ScrollerValue(int16_t NewValue);
    int16_t ScrollerMax() const;
    float ScrollerWidth() const { return scrollerWidth_; }
    void ScrollerWidth(float NewWidth);
    void ScrollUp();
    void ScrollDown();

    // --- header, fonts, colours --------------------------------------------------------
    std::string HeaderSelectedText() const;
    float HeaderFontSize() const { return headerFontSize_; }
    void HeaderFontSize(float NewSize);
    float ListFontSize() const { return listFontSize_; }
    void ListFontSize(float NewSize);
    void ListGridColor(int NewColor);
    void SetColors(int ListForeColor, int ListBackColor, int ListSelectedForeColor,
                   int ListSelectedBackColor, int ListHoverForeColor, int ListHoverBackColor,
                   int ListGridColor, int ListHoverGridColor, int ListSelectedGridColor,
                   int HeaderForeColor, int HeaderBackColor, int HeaderHoverForeColor,
                   int HeaderHoverBackColor, int HeaderSelectedForeColor,
                   int HeaderSelectedBackColor, int HeaderShadowColor, int HeaderHighLightColor,
                   int HeaderLowLightColor, int ScrollerForeColor, int ScrollerBackColor);
    void SetColors(const ListColors& Colors);
    const ListColors& Colors() const { return colors_; }
    void AddSubHeaderText(const std::string& SubTXT, const std::string& FontName, float FontSize,
                          int ForeColor, int BackColor);

    // --- operations --------------------------------------------------------------------
    // Sorts by the selected column: SortType 1 numeric (by length, then text), else text.
    void SortByHeader(int32_t SortType);
    // Lays out and draws everything, when DoRefresh is true.
    void Refresh();
    bool DoRefresh() const { return doRefresh_; }
    void DoRefresh(bool NewValue) { doRefresh_ = NewValue; }
    void SaveList(const std::string& fName);
    void LoadList(const std::string& fName);
    // Freezes the box's picture on the screen (one box at a time) / lifts the freeze.
    void LockRefresh();
    void UnLockRefresh();
    // Ends the program at once.
    [[noreturn]] void StopIt();

    // --- state, read only ---------------------------------------------------------------
    PictureBox* PicBox() const { return pBox_; }
    // Where the header, the rows and the scroller lie, as the last layout left them.
    const PicListGeometry& Geometry() const { return geometry_; }
    int16_t ColumnCount() const { return int16_t(headerTexts_.size()); }
    const std::vector<std::string>& HeaderTexts() const { return headerTexts_; }
    const std::string& SubTXT() const { return subTXT_; }
    const std::vector<std::string>& SubItems() const { return subItems_; }
    bool EditMode() const { return editMode_; }
    int16_t SelectedHeader() const { return selectedHeader_; }
    int16_t HoverHeader() const { return hoverHeader_; }
    int32_t PrevSelectedLine() const { return prevSelectedLine_; }
    int PressedPart() const { return pressedPart_; }
    int HoverPart() const { return hoverPart_; }
    const QImage& ScrollerBitmap() const { return scrollerBitmap_; }

Q_SIGNALS:
    // Once per column of every row drawn, inside the row's open drawing context: the
    // handler prints TXT with PrintText at (X1, Y1), within MaxWidth pixels.
    void LinePrint(const std::string& TXT, PictureBox* PicBox, float MaxWidth, float X1, float Y1,
                   int32_t LineNum);
    void LineSelChanged();
    void HeaderSelChanged();
    void HeaderSelClicked();
    void SubHeaderClicked(int16_t SubHeaderNum, const std::string& SubHeaderTXT, float xPos,
                          float yPos, float MaxWidth);
    void SubHeaderChanged(int16_t SubHeaderNum, const std::string& SubHeaderTXT);
    void LineRightClicked();

public Q_SLOTS:
    // Input of the box (button mask 1 left, 2 right, 4 middle) and of its window
    // (key codes and character codes of the platform's classic keyboard events).
    void PicBox_MouseDown(int Button, int Shift, float X, float Y);
    void PicBox_MouseMove(int Button, int Shift, float X, float Y);
    void PicBox_MouseUp(int Button, int Shift, float X, float Y);
    void PicBox_Resize();
    void Form_KeyDown(int KeyCode, int Shift);
    void Form_KeyPress(int KeyAscii);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutHeader();
    void DrawHeader();
    void DrawList();
    void DrawLine(int32_t LineNum, int state);
    void DrawScroller();
    void DrawThumb();

    void DrawOneColumnHeader();
    void DrawHeaderCells();
    void FinishHeader();
    void DrawTrackAndThumb();
    void ScrollerCell(int row, int part, float y, float height);
    int CellColumn(int part) const;
    float ScrollerLeft() const;
    void ThumbGeometry();
    void MouseLeft();
    void RowsMouse(int Button, float Y);
    void HeaderMouse(int Button, float X, float Y);
    void ScrollerMouse(int Button, float Y);
    void DragThumb();
    void EditKey(int KeyAscii);
    void DrawEditedCell();
    void ClampSelected();
    void HookForm();
    void UseFont(const std::string& name, float size);
    void ShowImage();
    void ShowArea(float x, float y, float width, float height);
    float W() const;
    float H() const;
    int32_t ScrollerMaxWhole() const;
    const std::string& SubItem(int c) const;

    PicListLines lines_;
    int32_t selectedLine_ = 0;
    int32_t prevSelectedLine_ = 0;
    int32_t hoverLine_ = -1; // -1: no row under the mouse
    int32_t prevHoverLine_ = -1;

    std::string headerText_;
    std::vector<std::string> headerTexts_;
    int16_t selectedHeader_ = 0;
    int16_t prevSelectedHeader_ = 0;
    int16_t hoverHeader_ = 0;
    int16_t prevHoverHeader_ = 0;

    std::string subTXT_;
    std::vector<std::string> subItems_;
    std::string subFontName_;
    float subFontSize_ = 0;
    int subForeColor_ = 0;
    int subBackColor_ = 0;
    bool editMode_ = false;
    int16_t editIndex_ = 0;
    bool subChanged_ = false;

    int32_t headerSpacingType_ = 0;
    std::string headerFontName_ = "Arial";
    float headerFontSize_ = 14;
    std::string listFontName_ = "Times New Roman";
    float listFontSize_ = 10;

    float scrollerMax_ = 1;
    int32_t scrollerValue_ = 1;
    float scrollerWidth_ = 0;
    int pressedPart_ = PartTrack;
    int hoverPart_ = PartTrack;
    float lastMouseY_ = 0;
    bool scrollLoopRunning_ = false;
    QImage scrollerBitmap_;

    PicListGeometry geometry_;
    bool doRefresh_ = true;
    bool respondToKeys_ = false;
    ListColors colors_ = DefaultColors;

    QPointer<PictureBox> pBox_;
    QPointer<QWidget> form_;
    QPointer<QWindow> formWindow_;
};
