/*
 * Drives a c_PicList through mouse and key events sent to a real window, then checks its geometry,
 * drawn pixels, stored lines and signals. The ListWindow fixture owns the window, the box and the
 * list, and its signal handlers record what the list reports. A test calls create first, then adds
 * lines, and calls Refresh before it relies on row positions, which the point helpers take from
 * the list's current geometry. Held mouse buttons run inside the press call itself, so those tests
 * queue their moves and releases on timers beforehand.
 */
#include "tests/browser/controls/PicListSupport.h"

#include "browser/controls/c_PicList.h"
#include "gui/ApiDraw.h"
#include "gui/platform/PictureBox.h"
#include "tests/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {
using Colors = c_PicList::ListColors;
const Colors& K = c_PicList::DefaultColors;

// A backslash separates the five captions. The blanks around a caption belong to it, so the second
// one is " Ping " with both spaces, and they count towards its column width.
constexpr const char* kServerHeader = "Server Name\\ Ping \\  In  \\ Game Mod \\  Map Name  ";

// Colours within a few steps of each other per channel (gradient pixels).
::testing::AssertionResult near(int actual, int expected, int tolerance = 3) {
    // The three low bytes are compared one by one, because a small step in a high byte would be a
    // huge difference between the whole numbers. With the default tolerance 200 against 203 passes
    // and 200 against 204 fails.
    for (int shift : {0, 8, 16})
        if (std::abs(((actual >> shift) & 255) - ((expected >> shift) & 255)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << actual << " vs " << expected;
    return ::testing::AssertionSuccess();
}

// Members are destroyed in reverse order, so the list goes while the box still exists, and top
// then deletes the box as its child.
struct ListWindow : ::testing::Test {
    QWidget top;
    PictureBox* box = nullptr;
    c_PicList list{scrollerBitmapFile()};

    // Gets one entry per printed cell, not per row: a row of a five-column list adds its line
    // number five times.
    std::vector<int32_t> printedLines; // LineNum of every LinePrint
    int selChanged = 0;
    int headerChanged = 0;
    int headerClicked = 0;
    int rightClicked = 0;
    std::vector<std::pair<int, std::string>> subClicked;
    std::vector<std::pair<int, std::string>> subChanged;

    // The handlers are connected before a test body runs, so signals raised while the list is
    // created or first drawn are counted too. Tests that need an exact count clear the counter
    // just before the step they check.
    void SetUp() override {
        top.resize(700, 560);
        box = new PictureBox(&top);
        box->Move(10, 10, 500, 300);
        QObject::connect(
            &list, &c_PicList::LinePrint,
            [this](const std::string& t, PictureBox* b, float w, float x, float y, int32_t n) {
                printedLines.push_back(n);
                printCell(t, b, w, x, y);
            });
        QObject::connect(&list, &c_PicList::LineSelChanged, [this] { ++selChanged; });
        QObject::connect(&list, &c_PicList::HeaderSelChanged, [this] { ++headerChanged; });
        QObject::connect(&list, &c_PicList::HeaderSelClicked, [this] { ++headerClicked; });
        QObject::connect(&list, &c_PicList::LineRightClicked, [this] { ++rightClicked; });
        QObject::connect(&list, &c_PicList::SubHeaderClicked,
                         [this](int16_t n, const std::string& t, float, float, float) {
                             subClicked.emplace_back(n, t);
                         });
        QObject::connect(
            &list, &c_PicList::SubHeaderChanged,
            [this](int16_t n, const std::string& t) { subChanged.emplace_back(n, t); });
    }
    // Hovering leaves the box holding the mouse capture. It is given back here so that a test
    // ending with the mouse inside does not keep it.
    void TearDown() override { box->ReleaseCapture(); }

    // Created before the window is shown, as the browser does.
    void create(const std::string& header, int spacing = 1, bool keys = true) {
        // Has to run before any mouse or key helper: those send to top.windowHandle(), which is
        // null until the window has been shown.
        list.Create(box, header, spacing, keys);
        top.show();
    }
    // Line i reads "Server i" with i in the second column and i as its key, so in a list that
    // started empty the key equals the line number. ASSERT_TRUE leaves this helper only; the
    // calling test carries on after a refused line.
    void addLines(int n, int first = 0) {
        for (int i = first; i < first + n; ++i)
            ASSERT_TRUE(list.AddItem("Server " + std::to_string(i) + "\\" + std::to_string(i),
                                     std::to_string(i)));
    }
    // The box holds exactly `rows` rows of height below the header.
    void sizeToRows(int rows) {
        // Refreshed twice: first so that the header and row heights used for the new size are
        // current, then so that the geometry and picture match that size.
        list.Refresh();
        box->Move(10, 10, 500,
                  int(list.Geometry().HeaderHeight + float(rows) * list.Geometry().RowHeight));
        list.Refresh();
    }

    const DrawSurface& s() { return *box->hDC(); }
    // The deep copy keeps its pixels while the list goes on drawing, which lets a test compare the
    // look before and after a step.
    QImage image() { return box->hDC()->Image().copy(); }
    float W() { return float(box->ScaleWidth()); }
    float H() { return float(box->ScaleHeight()); }
    QPointF rowPoint(int row, float x = 60) {
        return {x, list.Geometry().HeaderHeight + (float(row) + 0.5f) * list.Geometry().RowHeight};
    }
    // The column counts from 0 here, whereas SelectedHeader counts from 1 and uses 0 for no
    // selection: a click on captionPoint(1) gives SelectedHeader 2.
    QPointF captionPoint(int col) {
        return {list.Geometry().ColLeft(col) + list.Geometry().ColWidth(col) / 2, 5};
    }
    // The sub-header is the lowest strip of the header, so half its height up from the header's
    // bottom edge is its middle.
    QPointF subPoint(int col) {
        return {list.Geometry().ColLeft(col) + list.Geometry().ColWidth(col) / 2,
                list.Geometry().HeaderHeight - list.Geometry().SubHeaderHeight / 2};
    }
    float scrollerX() { return W() - list.Geometry().ShownScrollerWidth / 2; }

    // Events enter through the window, so the platform's grabs decide who gets them.
    void send(QEvent::Type type, QPointF inBox, Qt::MouseButton button, Qt::MouseButtons held) {
        // The point is given relative to the box but the event goes to the window, so the box's
        // offset is added. A point beyond W() or H() is allowed and stands for the mouse outside
        // the box.
        const QPointF pos = QPointF(box->mapTo(&top, QPoint(0, 0))) + inBox;
        QMouseEvent event(type, pos, top.mapToGlobal(pos), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(top.windowHandle(), &event);
    }
    void move(QPointF p, Qt::MouseButtons held = Qt::NoButton) {
        send(QEvent::MouseMove, p, Qt::NoButton, held);
    }
    void press(QPointF p, Qt::MouseButton b = Qt::LeftButton) {
        // Qt reports the buttons as they are after the event, so a press lists its own button as
        // held and a release lists none.
        send(QEvent::MouseButtonPress, p, b, b);
    }
    void release(QPointF p, Qt::MouseButton b = Qt::LeftButton) {
        send(QEvent::MouseButtonRelease, p, b, Qt::NoButton);
    }
    void click(QPointF p, Qt::MouseButton b = Qt::LeftButton) {
        press(p, b);
        release(p, b);
    }
    // Keys also go to the window, so Qt picks the widget that receives them. Arrow keys carry no
    // text; typed characters need it.
    void key(Qt::Key k, const QString& text = {}) {
        QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(top.windowHandle(), &down);
        QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(top.windowHandle(), &up);
    }
    // Qt numbers letter keys by their capital, while the text keeps the case typed: "x" is sent as
    // key X with the text "x".
    void type(const std::string& text) {
        for (char c : text)
            key(Qt::Key(QChar(c).toUpper().unicode()), QString(QChar(c)));
    }
    // A scroller cell of the picture as the box shows it, compared pixel for pixel.
    bool scrollerShows(int row, int look, float y) {
        // The picture is three cells wide, one per look: 0 at rest, 1 under the mouse, 2 pressed.
        // Its rows hold the parts, with the top of the thumb in row 1 and the down arrow in row 2.
        // The cell size comes from the bitmap itself, so an error in the list's geometry cannot
        // hide.
        const QImage& bitmap = list.ScrollerBitmap();
        const int unit = bitmap.width() / 3;
        const int x0 = int(W() - list.Geometry().ShownScrollerWidth);
        for (int dy = 0; dy < unit; ++dy)
            for (int dx = 0; dx < unit; ++dx)
                if (s().Pixel(x0 + dx, int(std::nearbyint(y)) + dy) !=
                    DrawSurface::FromRgb(bitmap.pixel(look * unit + dx, row * unit + dy)))
                    return false;
        return true;
    }
    // With top as context the call is dropped if the window is destroyed first.
    void afterMs(int ms, std::function<void()> f) { QTimer::singleShot(ms, &top, std::move(f)); }
};

std::vector<std::string> keysOf(c_PicList& list) {
    std::vector<std::string> keys;
    for (int i = 0; i < list.LineCount(); ++i)
        keys.push_back(list.LineKey(int16_t(i)));
    return keys;
}
} // namespace

// --- geometry and drawing ----------------------------------------------------------------

TEST_F(ListWindow, TenRowsOfHeightShowNineRowsAndTheScrollerFromTheTenthLine) {
    create(kServerHeader);
    ASSERT_EQ(list.Geometry().ScrollerUnit, 16);
    addLines(9);
    sizeToRows(10);
    EXPECT_EQ(list.Geometry().VisibleRows, 8);
    EXPECT_EQ(list.ScrollerMax(), 1);
    EXPECT_EQ(list.Geometry().ShownScrollerWidth, 0);
    // Without a scroller the last column ends one pixel short of the box width; once the scroller
    // shows, the columns give up its width as well.
    const int last = list.ColumnCount() - 1;
    EXPECT_EQ(list.Geometry().ColLeft(last) + list.Geometry().ColWidth(last), W() - 1);

    printedLines.clear();
    list.Refresh();
    EXPECT_EQ(std::set<int32_t>(printedLines.begin(), printedLines.end()),
              (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));

    const float unit = list.Geometry().ScrollerUnit;
    // k is the number of lines that do not fit. One extra line must already bring up the scroller,
    // and 91 makes the thumb's share of the track small.
    for (int k : {1, 2, 7, 91}) {
        list.ClearLines();
        addLines(9 + k);
        list.Refresh();
        EXPECT_EQ(list.ScrollerMax(), 1 + k) << k;
        EXPECT_EQ(list.Geometry().ShownScrollerWidth, unit) << k;
        EXPECT_EQ(list.Geometry().ColLeft(last) + list.Geometry().ColWidth(last), W() - unit - 1)
            << k;
        // The thumb is one scroll step plus one unit high. The step divides the height, less both
        // arrows and that one unit, by ScrollerMax, which is k + 1.
        EXPECT_FLOAT_EQ(list.Geometry().ThumbHeight, (H() - 3 * unit) / float(k + 1) + unit) << k;
    }
    // At the end of the track the thumb meets the down arrow.
    list.ScrollerValue(100);
    list.Refresh();
    EXPECT_NEAR(list.Geometry().ThumbTop + list.Geometry().ThumbHeight, H() - unit, 0.01);
}

TEST_F(ListWindow, RowsHaveTheGridOutlineAndTheColoursOfTheirState) {
    create(kServerHeader);
    addLines(20);
    list.LineSelectedNum(2);
    list.Refresh();
    const float rh = list.Geometry().RowHeight;
    const int y2 = int(list.Geometry().HeaderHeight + 2 * rh); // top of row 2
    // The last pixel column before the scroller. The checks further on step 5 pixels to the left
    // of it, away from the vertical grid line.
    const int right = int(W() - list.Geometry().ShownScrollerWidth - 1);
    EXPECT_EQ(s().Pixel(0, y2 + 3), K.ListGridColor);     // left edge
    EXPECT_EQ(s().Pixel(right, y2 + 3), K.ListGridColor); // right edge
    EXPECT_EQ(s().Pixel(right - 5, y2), K.ListGridColor); // top edge
    EXPECT_EQ(s().Pixel(right - 5, y2 + 1), K.ListSelectedBackColor);
    EXPECT_EQ(s().Pixel(right - 5, y2 - 1), K.ListBackColor); // row 1, normal
    EXPECT_EQ(list.PrevSelectedLine(), 2);

    // Only the mouse move happens here, with no Refresh, so the hover colour has to come from the
    // list's own drawing.
    move(rowPoint(4));
    EXPECT_EQ(s().Pixel(right - 5, int(list.Geometry().HeaderHeight + 4 * rh) + 1),
              K.ListHoverBackColor);
    EXPECT_EQ(s().Pixel(0, int(list.Geometry().HeaderHeight + 4 * rh) + 1), K.ListGridColor);
    // The selected row keeps its look under the mouse.
    move(rowPoint(2));
    EXPECT_EQ(s().Pixel(right - 5, y2 + 1), K.ListSelectedBackColor);
    EXPECT_EQ(s().Pixel(right - 5, int(list.Geometry().HeaderHeight + 4 * rh) + 1),
              K.ListBackColor);
}

TEST_F(ListWindow, DrawingCostsFollowTheRowsOnScreenNotTheLines) {
    create(kServerHeader);
    addLines(c_PicList::MaxLines);
    list.Refresh();
    list.ScrollerValue(20000);
    list.LineSelectedNum(20010); // on screen, and left alone by the hover
    printedLines.clear();
    list.Refresh();
    const size_t perRow = size_t(list.ColumnCount());
    EXPECT_EQ(printedLines.size(), size_t(list.Geometry().VisibleRows + 1) * perRow);
    EXPECT_EQ(printedLines.front(), 19999);

    // A hover change draws the row left and the row entered, nothing else.
    move(rowPoint(3));
    printedLines.clear();
    move(rowPoint(4));
    EXPECT_EQ(std::set<int32_t>(printedLines.begin(), printedLines.end()),
              (std::set<int32_t>{20002, 20003}));
    // The set above hides repeats; this count makes sure that neither row was drawn twice.
    EXPECT_EQ(printedLines.size(), 2 * perRow);
    printedLines.clear();
    // Another point in the same row is no hover change, so nothing may be printed.
    move(rowPoint(4, 100));
    EXPECT_TRUE(printedLines.empty());
}

TEST_F(ListWindow, OneColumnListShowsNeitherSelectedColumnNorSubHeader) {
    create("Players", 0, false);
    list.AddSubHeaderText("a", "Arial", 8, RGB(1, 2, 3), RGB(200, 0, 0));
    addLines(3);
    list.Refresh();
    EXPECT_EQ(list.Geometry().ColLeft(0), 0);
    EXPECT_EQ(list.Geometry().ColWidth(0), W() - 1);
    const QImage before = image();
    const float captionBottom = list.Geometry().HeaderHeight - list.Geometry().SubHeaderHeight;
    ASSERT_GT(captionBottom, 2);
    move({W() / 2, 2});
    click({W() / 2, 2});
    // The click is still recorded as a selection, although the image compared next must not show
    // it.
    EXPECT_EQ(list.SelectedHeader(), 1);
    EXPECT_EQ(image(), before);
    // The sub-header's fill colour serves as a marker: not one header pixel may have it, though a
    // sub-header text was added.
    for (int x = 0; x < int(W()); ++x)
        for (int y = 0; y < int(list.Geometry().HeaderHeight); ++y)
            ASSERT_NE(s().Pixel(x, y), RGB(200, 0, 0)) << x << "," << y;
}

// --- header ------------------------------------------------------------------------------

TEST_F(ListWindow, CaptionClicksSelectAColumnAndClickingItAgainIsAClickOnly) {
    create(kServerHeader);
    addLines(5);
    list.Refresh();
    EXPECT_EQ(list.HeaderSelectedText(), "");
    click(captionPoint(1));
    EXPECT_EQ(list.SelectedHeader(), 2);
    EXPECT_EQ(list.HeaderSelectedText(), " Ping ");
    EXPECT_EQ(headerChanged, 1);
    EXPECT_EQ(headerClicked, 0);
    // The selected column's cell ends in its colour at the bottom right.
    const int right = int(list.Geometry().ColLeft(1) + list.Geometry().ColWidth(1));
    // The cell is filled with a gradient, so this corner is only close to the end colour and is
    // compared with near.
    EXPECT_TRUE(near(s().Pixel(right - 2, int(list.Geometry().HeaderHeight) - 2),
                     K.HeaderSelectedBackColor));
    EXPECT_EQ(s().Pixel(right, 5), K.HeaderLowLightColor); // dark right edge

    // A second click on the selected caption raises HeaderSelClicked in place of HeaderSelChanged,
    // so a handler can tell the two apart.
    click(captionPoint(1));
    EXPECT_EQ(headerClicked, 1);
    EXPECT_EQ(headerChanged, 1);

    // Hovering another caption colours it without selecting it.
    move(captionPoint(3));
    const int right3 = int(list.Geometry().ColLeft(3) + list.Geometry().ColWidth(3));
    EXPECT_TRUE(
        near(s().Pixel(right3 - 2, int(list.Geometry().HeaderHeight) - 2), K.HeaderHoverBackColor));
    EXPECT_EQ(list.SelectedHeader(), 2);
    EXPECT_EQ(headerChanged, 1);
}

TEST_F(ListWindow, ColumnWidthsShareTheSpareWidthByTheSpacingType) {
    create(kServerHeader, 1);
    list.Refresh();
    // The expected widths are measured in Arial 14, so the box gets that font before TextWidth is
    // called.
    box->SetFont("Arial", 14, false);
    const float t1 = box->TextWidth(" Ping ");
    EXPECT_FLOAT_EQ(list.Geometry().ColWidth(1), t1);
    EXPECT_FLOAT_EQ(list.Geometry().ColLeft(1), list.Geometry().ColWidth(0) + 1);
    // This is the five captions joined without their backslashes. Under spacing type 1 the first
    // column takes all the spare width and the Ping column keeps just its caption's width.
    const float captions = box->TextWidth("Server Name Ping   In   Game Mod   Map Name  ");
    const float spare = W() - captions - list.Geometry().ShownScrollerWidth - 4 * 5;
    EXPECT_FLOAT_EQ(list.Geometry().ColWidth(0), box->TextWidth("Server Name") + spare);

    c_PicList even(scrollerBitmapFile());
    PictureBox other(&top);
    other.Move(0, 0, 500, 100);
    even.Create(&other, kServerHeader, 0, false);
    // Under spacing type 0 the first two columns must gain the same amount over their captions.
    // This list has no lines and hence no scroller, so its last column ends at 499 in a box 500
    // wide.
    const float extra0 = even.Geometry().ColWidth(0) - box->TextWidth("Server Name");
    EXPECT_FLOAT_EQ(even.Geometry().ColWidth(1) - t1, extra0);
    EXPECT_EQ(even.Geometry().ColLeft(4) + even.Geometry().ColWidth(4), 499);
}

TEST_F(ListWindow, SubHeaderCellsAreEditedByTyping) {
    create(kServerHeader);
    list.AddSubHeaderText("Any\\Test\\0", "Arial", 8, RGB(140, 230, 230), RGB(80, 0, 80));
    addLines(5);
    list.Refresh();

    // The cell the text does not supply is drawn empty: only its sunken frame and fill.
    const int l4 = int(list.Geometry().ColLeft(4));
    const int subTop = int(list.Geometry().HeaderHeight - list.Geometry().SubHeaderHeight);
    for (int x = l4 + 3; x < int(list.Geometry().ColLeft(4) + list.Geometry().ColWidth(4)) - 3; ++x)
        ASSERT_EQ(s().Pixel(x, subTop + 6), RGB(80, 0, 80)) << x;

    // Enter after nothing changed reports nothing.
    click(subPoint(0));
    ASSERT_EQ(subClicked.size(), 1u);
    EXPECT_EQ(subClicked[0], (std::pair<int, std::string>{0, "Any"}));
    EXPECT_TRUE(list.EditMode());
    key(Qt::Key_Return, "\r");
    EXPECT_FALSE(list.EditMode());
    EXPECT_TRUE(subChanged.empty());

    // Backspace on a one-character cell empties it; left arrow and Delete erase too.
    click(subPoint(2));
    key(Qt::Key_Backspace, "\b");
    EXPECT_EQ(list.SubItems()[2], "");
    click(subPoint(0));
    // Left and Delete each take off the last character, so "Any" becomes "An" and then "A".
    key(Qt::Key_Left);
    key(Qt::Key_Delete, "\x7f");
    EXPECT_EQ(list.SubItems()[0], "A");
    type(" x ");
    EXPECT_EQ(list.SubItems()[0], "A x ");
    key(Qt::Key_Escape, "\x1b"); // keeps the text like Enter
    ASSERT_EQ(subChanged.size(), 1u);
    // The report numbers the cell from 0 and carries the whole sub-header text, with a backslash
    // after each cell. Blanks at the end of the edited cell are cut: "A x " is reported as "A x".
    EXPECT_EQ(subChanged[0], (std::pair<int, std::string>{0, "A x\\Test\\\\"}));
    EXPECT_EQ(list.SubTXT(), "A x\\Test\\\\");

    // A cell the text did not supply can be typed into.
    click(subPoint(4));
    type("dm");
    key(Qt::Key_Enter, "\r");
    ASSERT_EQ(subChanged.size(), 2u);
    // Typing into the fifth cell extends the text to five cells, so the emptied third and the
    // untouched fourth add just their backslashes.
    EXPECT_EQ(subChanged[1], (std::pair<int, std::string>{4, "A x\\Test\\\\\\dm\\"}));
}

TEST_F(ListWindow, TypingBeyondTheCellWidthDropsTheCharacterJustTyped) {
    create(kServerHeader);
    list.AddSubHeaderText("\\\\", "Arial", 8, RGB(140, 230, 230), RGB(80, 0, 80));
    list.Refresh();
    click(subPoint(1));
    type("123456789012345678901234567890");
    const std::string kept = list.SubItems()[1];
    // The font is set to the sub-header's Arial 8 before measuring. The cursor bar counts as part
    // of the width, which is why it is appended to the text here.
    box->SetFont("Arial", 8, false);
    const float room = list.Geometry().ColWidth(1) - 4;
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(std::string("123456789012345678901234567890").substr(0, kept.size()), kept);
    EXPECT_LE(box->TextWidth(kept + "|"), room);
    EXPECT_GT(box->TextWidth(kept + "1|"), room); // the next digit would not fit
    // Leaving the box ends the edit and reports it.
    move({W() + 20, 10});
    EXPECT_FALSE(list.EditMode());
    ASSERT_EQ(subChanged.size(), 1u);
    EXPECT_EQ(subChanged[0].first, 1);
}

TEST_F(ListWindow, KeysDoNothingToAListThatDoesNotRespondToThem) {
    create(kServerHeader, 1, false);
    list.AddSubHeaderText("a\\b", "Arial", 8, RGB(140, 230, 230), RGB(80, 0, 80));
    addLines(5);
    list.Refresh();
    key(Qt::Key_Down);
    EXPECT_EQ(list.LineSelectedNum(), 0);
    // Clicking a cell still starts the edit and only the keys are ignored, so the typed text
    // leaves the cell as it was.
    click(subPoint(0));
    EXPECT_TRUE(list.EditMode());
    type("zz");
    EXPECT_EQ(list.SubItems()[0], "a");
}

// --- mouse over rows and scroller --------------------------------------------------------

TEST_F(ListWindow, ClicksSelectRowsAndTheRightButtonIsReported) {
    create(kServerHeader);
    addLines(20);
    list.Refresh();
    selChanged = 0;
    click(rowPoint(3));
    EXPECT_EQ(list.LineSelectedNum(), 3);
    EXPECT_EQ(selChanged, 1);
    EXPECT_EQ(rightClicked, 0);
    // The right button selects the row as the left one does and reports the click in addition.
    click(rowPoint(5), Qt::RightButton);
    EXPECT_EQ(list.LineSelectedNum(), 5);
    EXPECT_EQ(selChanged, 2);
    EXPECT_EQ(rightClicked, 1);
    click(rowPoint(5));
    EXPECT_EQ(selChanged, 2);
    // Below the last line nothing changes.
    list.ClearLines();
    addLines(2);
    list.Refresh();
    click(rowPoint(6));
    EXPECT_EQ(list.LineSelectedNum(), 5);
}

TEST_F(ListWindow, LeavingTheBoxClearsEveryHoverLook) {
    create(kServerHeader);
    addLines(40);
    list.LineSelectedNum(1);
    list.Refresh();
    // Taken with a row selected and the mouse not yet in the box, so the later comparison shows
    // that leaving removes the hover looks and keeps the selection.
    const QImage plain = image();
    move(rowPoint(3));
    move(captionPoint(2));
    move({scrollerX(), H() - 3});
    EXPECT_EQ(list.HoverPart(), c_PicList::PartDownArrow);
    EXPECT_TRUE(scrollerShows(2, 1, H() - list.Geometry().ScrollerUnit));
    EXPECT_NE(image(), plain);
    EXPECT_TRUE(box->HasCapture());
    move({W() + 5, 40});
    EXPECT_FALSE(box->HasCapture());
    EXPECT_EQ(list.HoverPart(), 0);
    EXPECT_EQ(list.HoverHeader(), 0);
    EXPECT_EQ(image(), plain);
    // Coming back onto the row hovered last shows the hover look again.
    move(rowPoint(3));
    EXPECT_EQ(s().Pixel(int(W()) - 30,
                        int(list.Geometry().HeaderHeight + 3 * list.Geometry().RowHeight) + 1),
              K.ListHoverBackColor);
}

TEST_F(ListWindow, HoldingTheDownArrowScrollsALineEvery50ms) {
    create(kServerHeader);
    addLines(200);
    list.Refresh();
    const float unit = list.Geometry().ScrollerUnit;
    const QPointF arrow(scrollerX(), H() - unit / 2);
    bool pressedLook = false;
    // Both timers are queued before the press, because the press does not return while the button
    // is held. The look is sampled at 120 ms, well before the release at 500 ms.
    afterMs(120, [&] { pressedLook = scrollerShows(2, 2, H() - unit); });
    afterMs(500, [&] { release(arrow); });
    press(arrow); // returns when released
    EXPECT_TRUE(pressedLook);
    EXPECT_GE(list.ScrollerValue(), 8);
    EXPECT_LE(list.ScrollerValue(), 13);
    EXPECT_EQ(list.PressedPart(), 0);
    EXPECT_TRUE(scrollerShows(2, 1, H() - unit)); // released over it: the hover look

    // A short list stops at the end.
    list.ClearLines();
    // VisibleRows plus 4 lines gives a ScrollerMax of 4, which is reached long before the 500 ms
    // are over.
    addLines(list.Geometry().VisibleRows + 4);
    list.Refresh();
    afterMs(500, [&] { release(arrow); });
    press(arrow);
    EXPECT_EQ(list.ScrollerValue(), 4);
    EXPECT_EQ(list.ScrollerMax(), 4);

    // And the up arrow goes back to the top.
    afterMs(400, [&] { release({scrollerX(), unit / 2}); });
    press({scrollerX(), unit / 2});
    EXPECT_EQ(list.ScrollerValue(), 1);
}

TEST_F(ListWindow, TheThumbIsDraggedAndTheTrackClicked) {
    create(kServerHeader);
    addLines(100);
    list.Refresh();
    const float unit = list.Geometry().ScrollerUnit;
    const QPointF thumb(scrollerX(), list.Geometry().ThumbTop + list.Geometry().ThumbHeight / 2);
    afterMs(30, [&] { move({scrollerX(), H() / 2}, Qt::LeftButton); });
    // The second move and the release lie 50 pixels below the box. The drag has to follow the
    // mouse out there and stop at ScrollerMax.
    afterMs(60, [&] { move({scrollerX(), H() + 50}, Qt::LeftButton); });
    afterMs(90, [&] { release({scrollerX(), H() + 50}); });
    press(thumb);
    EXPECT_EQ(list.ScrollerValue(), list.ScrollerMax());
    EXPECT_EQ(list.PressedPart(), 0);
    EXPECT_TRUE(scrollerShows(1, 0, list.Geometry().ThumbTop)); // no longer held down
    EXPECT_EQ(list.LineSelectedNum(), 0);

    // A click on the track moves the view there at once.
    const float step = (H() - 3 * unit) / float(list.ScrollerMax());
    // The drag left the thumb at the bottom, so the first click near the top hits the track. It
    // brings the thumb up there, which leaves the middle free for the second click.
    for (float y : {unit + 4, H() / 2}) {
        click({scrollerX(), y});
        const int expected = int(std::nearbyint((y - list.Geometry().HeaderHeight / 2) / step));
        EXPECT_EQ(list.ScrollerValue(), std::clamp(expected, 1, int(list.ScrollerMax()))) << y;
    }
}

// --- keys --------------------------------------------------------------------------------

TEST_F(ListWindow, ArrowKeysMoveTheSelectionAndStopAtBothEnds) {
    create(kServerHeader);
    addLines(30);
    list.Refresh();
    const int rows = list.Geometry().VisibleRows;
    key(Qt::Key_Up);
    EXPECT_EQ(list.LineSelectedNum(), 0);
    EXPECT_EQ(list.ScrollerValue(), 1);
    // VisibleRows is also the number of the last row shown, counted from 0, so this many steps
    // reach the bottom row without scrolling.
    for (int i = 0; i < rows; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(list.LineSelectedNum(), rows);
    EXPECT_EQ(list.ScrollerValue(), 1);
    key(Qt::Key_Down); // from the last row shown the view follows
    EXPECT_EQ(list.LineSelectedNum(), rows + 1);
    EXPECT_EQ(list.ScrollerValue(), 2);
    for (int i = 0; i < 40; ++i)
        key(Qt::Key_Down);
    EXPECT_EQ(list.LineSelectedNum(), 29);
    EXPECT_EQ(list.ScrollerValue(), list.ScrollerMax());
    EXPECT_EQ(list.LineSelectedKey(), "29");
    // Up from the top row shown scrolls back.
    for (int i = 0; i < rows; ++i)
        key(Qt::Key_Up);
    EXPECT_EQ(list.ScrollerValue(), list.ScrollerMax());
    key(Qt::Key_Up);
    EXPECT_EQ(list.ScrollerValue(), list.ScrollerMax() - 1);
    selChanged = 0;
    for (int i = 0; i < 40; ++i)
        key(Qt::Key_Up);
    EXPECT_EQ(list.LineSelectedNum(), 0);
    EXPECT_EQ(list.ScrollerValue(), 1);
    EXPECT_GT(selChanged, 0);
}

// --- data and operations -----------------------------------------------------------------

TEST_F(ListWindow, LinesAreFoundByKeyAndTheSelectionIsClampedWhenRead) {
    create(kServerHeader);
    EXPECT_EQ(list.LineSelectedKey(), "");
    EXPECT_EQ(list.LineSelectedNum(), 0);
    EXPECT_EQ(list.LineSelectedText(), "");
    ASSERT_TRUE(list.AddItem("a\\b", "k"));
    EXPECT_EQ(list.LineKey(0), "k");
    EXPECT_EQ(list.LineKey(1), "");
    EXPECT_EQ(list.LineKey(-1), "");
    // Keys are matched without regard to case, and the key forms the last field of the line
    // returned.
    EXPECT_EQ(list.LineTextByKey("K"), "a\\b\\k");
    EXPECT_EQ(list.LineTextByKey("x"), "");
    addLines(4);
    list.LineSelectedNum(7); // lowered to the last line
    EXPECT_EQ(list.LineSelectedNum(), 4);
    // The text written includes the key as its last field, so the key stays "3".
    list.LineSelectedText("changed\\3");
    EXPECT_EQ(list.LineSelectedText(), "changed\\3");
    EXPECT_EQ(list.LineSelectedKey(), "3");
}

TEST_F(ListWindow, ScrollerValueStaysWithinOneAndScrollerMax) {
    create(kServerHeader);
    addLines(20);
    sizeToRows(10);
    ASSERT_EQ(list.ScrollerMax(), 12);
    list.ClearLines();
    addLines(12);
    list.Refresh();
    ASSERT_EQ(list.ScrollerMax(), 4);
    list.ScrollerValue(50);
    EXPECT_EQ(list.ScrollerValue(), 4);
    list.ScrollerValue(0);
    EXPECT_EQ(list.ScrollerValue(), 1);
    list.ScrollDown();
    EXPECT_EQ(list.ScrollerValue(), 2);
    list.ScrollUp();
    list.ScrollUp();
    EXPECT_EQ(list.ScrollerValue(), 1);
}

TEST_F(ListWindow, ResizingRedrawsUnlessRefreshIsOffAndKeepsTheViewInRange) {
    create(kServerHeader);
    addLines(20);
    sizeToRows(10);
    list.ScrollerValue(12);
    list.Refresh();
    ASSERT_EQ(list.ScrollerValue(), 12);
    // With refresh off a resize neither draws nor adjusts the scroll position, so it stays at 12
    // even though the taller box has room for more lines.
    list.DoRefresh(false);
    printedLines.clear();
    box->Move(10, 10, 500, int(list.Geometry().HeaderHeight + 14 * list.Geometry().RowHeight));
    EXPECT_TRUE(printedLines.empty());
    EXPECT_EQ(list.ScrollerValue(), 12);
    list.DoRefresh(true);
    box->Move(10, 10, 500, int(list.Geometry().HeaderHeight + 12 * list.Geometry().RowHeight));
    EXPECT_FALSE(printedLines.empty());
    // Twelve rows of height give a VisibleRows of 10. With 20 lines ScrollerMax becomes 10, and
    // the value of 12 is lowered to it.
    EXPECT_EQ(list.Geometry().VisibleRows, 10);
    EXPECT_EQ(list.ScrollerMax(), 10);
    EXPECT_EQ(list.ScrollerValue(), 10);
    const int last = list.ColumnCount() - 1;
    EXPECT_EQ(list.Geometry().ColLeft(last) + list.Geometry().ColWidth(last),
              W() - list.Geometry().ScrollerUnit - 1);
}

// type goes straight to SortByHeader: 1 compares as numbers and 0 as text, which puts "100" before
// "9".
struct SortCase {
    int type;
    std::vector<std::string> expected;
};

TEST_F(ListWindow, SortOrdersByTheSelectedColumnNumericallyOrAsText) {
    create(kServerHeader);
    list.AddItem("b", "2");
    list.AddItem("a", "1");
    list.SortByHeader(0); // no column selected: nothing happens
    EXPECT_EQ(keysOf(list), (std::vector<std::string>{"2", "1"}));
    for (const SortCase& c : {SortCase{1, {"9", "10", "100"}}, SortCase{0, {"10", "100", "9"}}}) {
        list.ClearLines();
        list.AddItem("b\\100", "x");
        list.AddItem("c\\9", "y");
        list.AddItem("a\\10", "z");
        // SortByHeader works on the selected column, so a caption has to be clicked first. The
        // second time round the column is already selected and stays so.
        click(captionPoint(1));
        list.SortByHeader(c.type);
        std::vector<std::string> pings;
        for (int i = 0; i < 3; ++i) {
            // Cuts out the middle field. In b\100\x the last backslash is at index 5, so three
            // characters from index 2 give "100". This relies on first fields of one letter.
            const std::string line = list.LineTextByKey(list.LineKey(int16_t(i)));
            pings.push_back(line.substr(2, line.rfind('\\') - 2));
        }
        EXPECT_EQ(pings, c.expected) << c.type;
    }
    // Text ignores letter case; a line without the column sorts as empty.
    list.ClearLines();
    list.AddItem("beta", "1");
    list.AddItem("Alpha", "2");
    list.AddItem("alpha\\5", "3");
    list.AddItem("", "4");
    click(captionPoint(0));
    list.SortByHeader(0);
    // "Alpha" and "alpha" compare as equal and keep the order they were added in, so key 2 stays
    // before key 3.
    EXPECT_EQ(keysOf(list), (std::vector<std::string>{"4", "2", "3", "1"}));
}

TEST_F(ListWindow, SortKeepsTheSelectedLineAndScrollsItNearTheMiddle) {
    create(kServerHeader);
    for (int i = 0; i < 100; ++i)
        list.AddItem("s\\" + std::to_string(1000 - i * 7 % 100), "key" + std::to_string(i));
    list.Refresh();
    list.LineSelectedNum(40);
    const std::string key = list.LineSelectedKey();
    click(captionPoint(1));
    list.SortByHeader(1);
    EXPECT_EQ(list.LineSelectedKey(), key);
    const int sel = list.LineSelectedNum();
    EXPECT_NE(sel, 40);
    // ScrollerValue less 1 is the line in the top row, so the difference is the row in which the
    // selected line appears.
    EXPECT_NEAR(sel - (list.ScrollerValue() - 1), list.Geometry().VisibleRows / 2, 1);
    const int y = int(list.Geometry().HeaderHeight +
                      float(sel - list.ScrollerValue() + 1) * list.Geometry().RowHeight);
    EXPECT_EQ(s().Pixel(int(W()) - 30, y + 1), K.ListSelectedBackColor);
}

TEST_F(ListWindow, RemoveByKeySkipsTheLineThatMovesIntoPlace) {
    create(kServerHeader);
    for (const char* k : {"a", "K", "k", "b", "k"})
        list.AddItem("x", k);
    // Case is ignored here too. "K" at index 1 goes and the "k" after it moves to index 1, but the
    // search continues at index 2, so that one stays. The "k" at the end is removed.
    list.RemoveItemByKey("k");
    EXPECT_EQ(keysOf(list), (std::vector<std::string>{"a", "k", "b"}));
    list.RemoveItemByKey("");
    EXPECT_EQ(list.LineCount(), 3);
}

TEST_F(ListWindow, AtMost32767Lines) {
    create(kServerHeader);
    addLines(c_PicList::MaxLines);
    EXPECT_FALSE(list.AddItem("one\\too", "many"));
    EXPECT_EQ(list.LineCount(), c_PicList::MaxLines);
    // The last index of a full list, still within the int16_t to which line numbers are cast.
    EXPECT_EQ(list.LineKey(32766), "32766");
}

TEST_F(ListWindow, SavedListsLoadWithEveryLine) {
    create(kServerHeader);
    QTemporaryDir dir;
    const std::string file = DosPath(dir.filePath(QStringLiteral("plist.txt")));
    for (int n : {0, 1, 3, c_PicList::MaxLines}) {
        list.ClearLines();
        addLines(n);
        list.SaveList(file);
        list.ClearLines();
        // The extra line shows that loading replaces the contents: after the empty list is saved
        // and loaded the count must be 0, not 1.
        list.AddItem("left", "over");
        list.LoadList(file);
        ASSERT_EQ(list.LineCount(), n);
        // For n = 0 this asks for line -1, which must give an empty key.
        EXPECT_EQ(list.LineKey(int16_t(n - 1)), n ? std::to_string(n - 1) : "");
        if (n) {
            EXPECT_EQ(list.LineTextByKey("0"), "Server 0\\0\\0");
        }
    }
    // What a removal leaves behind is not saved; a shorter list overwrites a longer one.
    list.ClearLines();
    addLines(3);
    list.RemoveItemByKey("2");
    list.SaveList(file);
    list.LoadList(file);
    EXPECT_EQ(keysOf(list), (std::vector<std::string>{"0", "1"}));

    // A missing file changes nothing.
    list.LoadList(DosPath(dir.filePath(QStringLiteral("none.txt"))));
    EXPECT_EQ(list.LineCount(), 2);

    // A damaged file is reported by the file helper and leaves the list empty.
    ScriptedDialogs dialogs;
    writeBytes(dir.filePath(QStringLiteral("bad.txt")), "5|\\\"a\\\\1|\\\"");
    list.LoadList(DosPath(dir.filePath(QStringLiteral("bad.txt"))));
    EXPECT_EQ(list.LineCount(), 0);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(ListWindow, StopItEndsTheProgramAtOnce) {
    create(kServerHeader);
    // The call runs in a child process, so ending the program there does not end the test run.
    EXPECT_EXIT(list.StopIt(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ListWindow, LockRefreshFreezesOneBoxAtATime) {
    create(kServerHeader);
    PictureBox other(&top);
    c_PicList second(scrollerBitmapFile());
    second.Create(&other, "Players", 0, false);
    list.LockRefresh();
    EXPECT_FALSE(box->updatesEnabled());
    // The lock is shared between lists: freezing the second box releases the first, and an unlock
    // through either list frees whichever box is frozen.
    second.LockRefresh();
    EXPECT_TRUE(box->updatesEnabled());
    EXPECT_FALSE(other.updatesEnabled());
    list.UnLockRefresh();
    EXPECT_TRUE(other.updatesEnabled());
}
