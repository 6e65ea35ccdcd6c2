// The drawn controls as assistive technology sees them: their interfaces, read through
// Qt's accessibility layer, and the events they raise.
#include "browser/controls/ControlsAccessible.h"
#include "browser/controls/PicListAccessible.h"
#include "browser/controls/c_PicButton.h"
#include "browser/controls/c_PicLabel.h"
#include "tests/browser/controls/PicListSupport.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

namespace {
// Checks what Qt's accessibility layer says about the drawn controls. Each fixture puts PictureBox
// children in a top-level window and attaches controls to them; the tests then query the boxes'
// interfaces and send input through the window's handle. Events that Qt reports go through one
// installed handler into the running fixture's vector, where heardOf looks for them. A test shows
// the window before sending input, and clears the vector just before the action whose events it
// checks.
struct Heard {
    QAccessible::Event type;
    QObject* object;
    int child;
};
// Qt's update handler is a plain function with no context argument, so this pointer leads it to
// the running fixture's vector. It is null outside SetUp and TearDown, and Record then drops the
// event.
std::vector<Heard>* heard = nullptr;

// Copies the fields out, because the event itself need not outlive the call.
void Record(QAccessibleEvent* event) {
    if (heard)
        heard->push_back({event->type(), event->object(), event->child()});
}

// Assistive technology listening or not, switched as Qt's own tests do.
void SetListening(bool on) {
    // A platform plugin may offer no accessibility object; listening is then left as it was.
    if (QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(on);
}

// A window of drawn controls with assistive technology listening: every event is heard.
struct Accessibility : ::testing::Test {
    QWidget top;
    std::vector<Heard> events;
    QAccessible::UpdateHandler previous = nullptr;

    // The vector is in place before the handler, and the handler before listening starts, so
    // nothing raised from then on is lost. Derived fixtures call this first, before they create
    // their controls.
    void SetUp() override {
        InstallControlsAccessibility();
        heard = &events;
        // Installing returns the handler that was there before, which TearDown puts back.
        previous = QAccessible::installUpdateHandler(Record);
        SetListening(true);
        top.resize(700, 400);
    }
    // Runs before any member is destroyed. The vector is declared after the window and so dies
    // first; without the null pointer, an event raised while the window goes down would be written
    // into a dead vector.
    void TearDown() override {
        SetListening(false);
        QAccessible::installUpdateHandler(previous);
        heard = nullptr;
    }
    // The window owns the box. Controls held by a derived fixture or a test body are destroyed
    // before the window, so a box outlives its control.
    PictureBox* newBox(int left, int top_, int width, int height) {
        auto* box = new PictureBox(&top);
        box->Move(left, top_, width, height);
        return box;
    }
    // Must come before key() and click(): a widget has no window handle until its native window is
    // made. Pending events are processed so that showing and activation have taken effect.
    void show() {
        top.show();
        top.activateWindow();
        QCoreApplication::processEvents();
    }
    // A child of -1 means the event concerns the object itself, not one of its cells or headers.
    bool heardOf(QAccessible::Event type, QObject* object, int child = -1) const {
        return std::any_of(events.begin(), events.end(), [&](const Heard& h) {
            return h.type == type && h.object == object && h.child == child;
        });
    }
    // Keys enter through the window, which the list watches, as the platform's would.
    void key(Qt::Key k, QEvent::Type type) {
        // Only Space carries text; other keys arrive with an empty string, so a test that types a
        // character builds its own event.
        QKeyEvent event(type, k, Qt::NoModifier, k == Qt::Key_Space ? QStringLiteral(" ") : "");
        QCoreApplication::sendEvent(top.windowHandle(), &event);
    }
    void key(Qt::Key k) {
        key(k, QEvent::KeyPress);
        key(k, QEvent::KeyRelease);
    }
};

QString name(QAccessibleInterface* iface) {
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

struct ListAccessibility : Accessibility {
    PictureBox* box = nullptr;
    c_PicList list{scrollerBitmapFile()};
    int selChanged = 0;

    void SetUp() override {
        Accessibility::SetUp();
        box = newBox(10, 10, 500, 200);
        QObject::connect(&list, &c_PicList::LinePrint, printCell);
        QObject::connect(&list, &c_PicList::LineSelChanged, [this] { ++selChanged; });
        list.Create(box, "Server\\  Ping \\Map", 1, true);
        show();
    }
    void fill(int lines) {
        for (int i = 0; i < lines; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_TRUE(list.AddItem("Server " + n + "\\" + n + "0\\map" + n, n));
        }
        list.Refresh();
    }
    // A click at a point of the box, through the window.
    void click(QPoint inBox) {
        // The window expects its own coordinates: with the box at (10, 10), the point (20, 5)
        // becomes (30, 15).
        const QPointF pos(box->mapTo(&top, inBox));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The buttons argument is the state after the event, so the release reports none held.
            QMouseEvent event(type, pos, QPointF(top.mapToGlobal(pos)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(top.windowHandle(), &event);
        }
    }
    QAccessibleTableInterface* table() {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        return iface ? iface->tableInterface() : nullptr;
    }
};
} // namespace

// Reads the table both ways: from row and column to cell, and from a cell or a screen point back
// to its place. Comparing pointers also requires that the same cell is handed out each time.
TEST_F(ListAccessibility, ListIsATableOfItsLinesWithHeadersAndSelection) {
    fill(3);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Table);
    EXPECT_EQ(name(iface), "Server"); // no name of its own: its first caption
    box->setAccessibleName(QStringLiteral("Servers"));
    EXPECT_EQ(name(iface), "Servers");
    EXPECT_TRUE(iface->state().focusable);

    QAccessibleTableInterface* t = table();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->columnCount(), 3);
    EXPECT_EQ(t->columnDescription(1), "Ping"); // without the caption's padding
    EXPECT_EQ(iface->childCount(), 12);         // a row of headers and three of cells
    const struct {
        int row, column;
        const char* text;
    } cells[] = {{0, 0, "Server 0"}, {1, 1, "10"}, {2, 2, "map2"}};
    for (const auto& c : cells) {
        QAccessibleInterface* cell = t->cellAt(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(name(cell), c.text);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(cell), PicListAccessible::ChildIndex(list, c.row, c.column));
        ASSERT_NE(cell->tableCellInterface(), nullptr);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), c.row);
        EXPECT_EQ(cell->tableCellInterface()->columnIndex(), c.column);
        const auto headers = cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers.front()->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(name(headers.front()), t->columnDescription(c.column));
        // The cell is where it is drawn.
        const QRect drawn(box->mapToGlobal(QPoint(int(list.Geometry().ColLeft(c.column)),
                                                  int(list.Geometry().HeaderHeight +
                                                      c.row * list.Geometry().RowHeight))),
                          QSize(4, 4));
        EXPECT_TRUE(cell->rect().intersects(drawn)) << c.text;
        EXPECT_EQ(iface->childAt(drawn.center().x(), drawn.center().y()), cell) << c.text;
    }
    // Rows and columns run from 0 to 2, so 3 is the first index out of range on either axis.
    EXPECT_EQ(t->cellAt(3, 0), nullptr);
    EXPECT_EQ(t->cellAt(0, 3), nullptr);
    // The first line is selected without the test choosing it, and a selection covers the whole
    // row: one row of three columns makes three cells.
    EXPECT_EQ(t->selectedRows(), QList<int>{0});
    EXPECT_TRUE(t->cellAt(0, 1)->state().selected);
    EXPECT_FALSE(t->cellAt(1, 1)->state().selected);
    EXPECT_EQ(t->selectedCellCount(), 3);
}

TEST_F(ListAccessibility, RowsChangingAnnouncedAndCellsReadAfresh) {
    fill(2);
    // The table interface is fetched once and used throughout, so it has to follow the list
    // through clearing, refilling and sorting.
    QAccessibleTableInterface* t = table();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(name(t->cellAt(1, 0)), "Server 1");
    events.clear();
    list.ClearLines();
    ASSERT_TRUE(list.AddItem("Zulu\\5\\q3dm17", "z"));
    ASSERT_TRUE(list.AddItem("Alpha\\7\\q3dm6", "a"));
    list.Refresh();
    EXPECT_TRUE(heardOf(QAccessible::TableModelChanged, box));
    EXPECT_EQ(t->rowCount(), 2);
    // Lines stand in the order they were added until a sort, so Alpha is still second here.
    EXPECT_EQ(name(t->cellAt(1, 0)), "Alpha");
    // Cells read as the owner prints them.
    InstallControlsAccessibility([](const std::string& text) { return text.substr(1); });
    EXPECT_EQ(name(t->cellAt(1, 0)), "lpha");
    // The printing function is shared by all cells, even those already handed out; installing
    // without one brings back the full names expected below.
    InstallControlsAccessibility();

    // Sorting by the first column reorders the rows.
    events.clear();
    click(QPoint(20, 5)); // the first caption
    // The selected header counts from 1 here: the first caption gives 1, not 0.
    ASSERT_EQ(list.SelectedHeader(), 1);
    list.SortByHeader(0);
    EXPECT_TRUE(heardOf(QAccessible::TableModelChanged, box));
    EXPECT_EQ(name(t->cellAt(0, 0)), "Alpha");
    EXPECT_EQ(name(t->cellAt(1, 0)), "Zulu");
}

TEST_F(ListAccessibility, KeysMoveSelectionAndFocusAnnounced) {
    fill(4);
    box->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    QAccessibleTableInterface* t = table();
    ASSERT_NE(t, nullptr);
    events.clear();
    // Selection starts on row 0, so two presses end on row 2.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(t->selectedRows(), QList<int>{2});
    // Row events name the cell in the row's first column as their child.
    const int child = PicListAccessible::ChildIndex(list, 2, 0);
    EXPECT_TRUE(heardOf(QAccessible::Selection, box, child));
    EXPECT_TRUE(heardOf(QAccessible::Focus, box, child));
    EXPECT_TRUE(t->cellAt(2, 0)->state().focused);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->focusChild(), t->cellAt(2, 0));
}

TEST_F(ListAccessibility, SelectingARowThroughTheTableSelectsAndScrollsTheList) {
    fill(40);
    QAccessibleTableInterface* t = table();
    ASSERT_NE(t, nullptr);
    // Without this the row would already be visible and the test would prove nothing about
    // scrolling.
    ASSERT_LT(list.Geometry().VisibleRows, 30); // row 30 is out of view
    // Creating and filling the list may already have raised the signal, so only the increase
    // counts.
    const int before = selChanged;
    EXPECT_TRUE(t->selectRow(30));
    EXPECT_EQ(list.LineSelectedNum(), 30);
    EXPECT_EQ(list.LineSelectedKey(), "30");
    EXPECT_GT(selChanged, before); // the owner hears of it as of a click
    EXPECT_FALSE(t->cellAt(30, 0)->state().invisible);
    EXPECT_TRUE(t->cellAt(0, 0)->state().invisible);
    // Forty lines end at row 39. Unselecting is refused even for the row that is selected.
    EXPECT_FALSE(t->selectRow(40));
    EXPECT_FALSE(t->unselectRow(30));
}

TEST_F(ListAccessibility, SubHeaderEditAnnouncedOnItsColumnHeader) {
    list.AddSubHeaderText("Any\\<500\\*", "Arial", 8, RGB(255, 255, 255), RGB(0, 0, 0));
    fill(2);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    // Row -1 stands for the headers in ChildIndex.
    QAccessibleInterface* header = iface->child(PicListAccessible::ChildIndex(list, -1, 1));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(name(header), "Ping");
    EXPECT_EQ(header->text(QAccessible::Description), "<500");
    events.clear();
    // Aims at the middle of column 1 and of the sub-header band, which takes up the lowest part of
    // the header's height.
    click(QPoint(int(list.Geometry().ColLeft(1) + list.Geometry().ColWidth(1) / 2),
                 int(list.Geometry().HeaderHeight - list.Geometry().SubHeaderHeight / 2)));
    ASSERT_TRUE(list.EditMode());
    QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QCoreApplication::sendEvent(top.windowHandle(), &one);
    EXPECT_TRUE(heardOf(QAccessible::DescriptionChanged, box, iface->indexOfChild(header)));
    // The typed character goes to the end of the existing text: "<500" becomes "<5001".
    EXPECT_EQ(header->text(QAccessible::Description), "<5001");
}

namespace {
// Two buttons, so that Tab has somewhere to come from and focus somewhere to go. Only the second
// one's clicks are counted.
struct ButtonAccessibility : Accessibility {
    PictureBox* before = nullptr;
    PictureBox* box = nullptr;
    c_PicButton first;
    c_PicButton button;
    int clicks = 0;

    void SetUp() override {
        Accessibility::SetUp();
        before = newBox(20, 20, 117, 28);
        box = newBox(20, 60, 117, 28);
        for (PictureBox* b : {before, box})
            b->SetFont("Arial", 10, true);
        first.Create(before, "Search Criteria");
        button.Create(box, "Refresh");
        QObject::connect(&button, &c_PicButton::Clicked, [this] { ++clicks; });
        show();
    }
    // Pixels of the dotted focus mark along the button's left side.
    int markPixels() const {
        // Samples column 6 and leaves out six pixels at either end: a box 28 high gives rows 6 to
        // 21. The mark is dotted, so tests ask for more than a few matches, not an exact number.
        int n = 0;
        for (int y = 6; y < box->height() - 6; ++y)
            n += box->hDC()->Pixel(6, y) == button.CaptionColor()[0];
        return n;
    }
};
} // namespace

TEST_F(ButtonAccessibility, ButtonIsAPushButtonNamedByItsCaptionThatPresses) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(name(iface), "Refresh");
    EXPECT_TRUE(iface->state().focusable);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The action returns before the click is raised, so a slow handler does not hold up the
    // caller.
    EXPECT_EQ(clicks, 0); // pressed from the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);

    events.clear();
    button.Caption("Stop");
    EXPECT_EQ(name(iface), "Stop");
    EXPECT_TRUE(heardOf(QAccessible::NameChanged, box));
}

TEST_F(ButtonAccessibility, TabReachesTheButtonWhichShowsFocusAndPressesWithKeys) {
    EXPECT_EQ(box->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(markPixels(), 0);
    before->setFocus(Qt::TabFocusReason);
    // Only the press is sent, since focus moves on it; a release would already go to the newly
    // focused button.
    key(Qt::Key_Tab, QEvent::KeyPress);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    EXPECT_GT(markPixels(), 3);

    key(Qt::Key_Space, QEvent::KeyPress);
    EXPECT_EQ(button.ButtonState(), 2); // held down
    EXPECT_EQ(clicks, 0);
    key(Qt::Key_Space, QEvent::KeyRelease);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.ButtonState(), 0);
    EXPECT_GT(markPixels(), 3); // the mark stays on the new look
    // A full press and release of Return makes one click, not two.
    key(Qt::Key_Return);
    EXPECT_EQ(clicks, 2);
    key(Qt::Key_A);
    EXPECT_EQ(clicks, 2);

    before->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(markPixels(), 0);
    // Space now goes to the other button, so this count must stay at 2.
    key(Qt::Key_Space);
    EXPECT_EQ(clicks, 2);
}

TEST_F(Accessibility, LabelIsStaticTextWhoseChangesAreAnnounced) {
    PictureBox* box = newBox(10, 10, 400, 30);
    c_PicLabel label;
    label.Create(box, "Ready", 0, false, true);
    show();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(name(iface), "Ready");
    events.clear();
    label.Caption("Refresh Halted!");
    EXPECT_EQ(name(iface), "Refresh Halted!");
    EXPECT_TRUE(heardOf(QAccessible::NameChanged, box));
}

// A box without a control must not be taken for a list or a button.
TEST_F(Accessibility, PlainBoxKeepsTheWidgetsInterface) {
    PictureBox* box = newBox(10, 10, 40, 30);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->tableInterface(), nullptr);
    EXPECT_NE(iface->role(), QAccessible::Button);
}

TEST_F(Accessibility, BoxAskedAboutBeforeItsControlCameSpeaksForTheControl) {
    PictureBox* box = newBox(10, 10, 117, 28);
    box->setAccessibleName(QStringLiteral("Go")); // asks about the box, as a screen reader would
    // Qt caches one interface per object, so this query leaves a plain one in the cache that the
    // control's must replace.
    ASSERT_EQ(QAccessible::queryAccessibleInterface(box)->role(), QAccessible::Client);
    c_PicButton button;
    button.Create(box, "Refresh");
    // Asked for again after Create, because the interface found earlier described the bare box.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    // A name set on the box wins over the button's caption.
    EXPECT_EQ(name(iface), "Go");
}
