/*
 * Shows the names held by FriendNames and passes additions and removals straight to it. The list
 * widget is only a view: after each successful change Fill rebuilds it from Names(), so the two
 * cannot drift apart. Run refills it at each opening and returns once "&Done" or closing the
 * window hides the dialog.
 */
#include "browser/f_Friends.h"

#include "browser/servers/FriendNames.h"
#include "core/platform/Dialogs.h"
#include "core/platform/Text.h"
#include "gui/platform/ModelessRun.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

// The reference is kept, so the FriendNames object must outlive the dialog.
f_Friends::f_Friends(FriendNames& friends, QWidget* parent)
    : QDialog(parent)
    , lFriends(new QListWidget(this))
    , tName(new QLineEdit(this))
    , cmdAdd(new QPushButton(QStringLiteral("&Add"), this))
    , cmdRemove(new QPushButton(QStringLiteral("&Remove"), this))
    , cmdDone(new QPushButton(QStringLiteral("&Done"), this))
    , friends_(friends) {
    setWindowTitle(QStringLiteral("FragWatch Friends"));
    auto* note = new QLabel(QStringLiteral("Rows of servers where a friend plays are marked, "
                                           "and the desktop tells you when one appears."),
                            this);
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    // The note takes the lines its font needs; the rest of the dialog goes below it.
    constexpr int kNoteWidth = 276;
    // Word wrap must already be on, or this would be the height of one unwrapped line. A note 34
    // high gives top 48 and a dialog height of 48 + 178 + 26 + 12 = 264.
    const int noteHeight = note->heightForWidth(kNoteWidth);
    note->setGeometry(12, 8, kNoteWidth, noteHeight);
    const int top = 8 + noteHeight + 6;
    lFriends->setGeometry(12, top, 190, 170);
    cmdRemove->setGeometry(210, top, 78, 26);
    tName->setGeometry(12, top + 178, 190, 26);
    tName->setMaxLength(int(FriendNames::kMaxLength));
    cmdAdd->setGeometry(210, top + 178, 78, 26);
    cmdDone->setGeometry(210, top + 144, 78, 26);
    setFixedSize(300, top + 178 + 26 + 12);
    cmdAdd->setDefault(true);
    connect(cmdAdd, &QPushButton::clicked, this, &f_Friends::cmdAdd_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &f_Friends::cmdRemove_Click);
    connect(cmdDone, &QPushButton::clicked, this, &f_Friends::cmdDone_Click);
}

void f_Friends::Run() {
    Fill();
    tName->clear();
    tName->setFocus();
    ShowUntilHidden(*this);
}

void f_Friends::Fill() {
    lFriends->clear();
    for (const std::string& name : friends_.Names())
        lFriends->addItem(toQString(name));
}

void f_Friends::cmdAdd_Click() {
    // An empty result means the name was taken. Otherwise the message is shown and the typed text
    // stays in the box to be corrected.
    const std::string problem = friends_.Add(fromQString(tName->text()));
    if (!problem.empty()) {
        Dialogs::current().MessageBox(problem, "FragWatch", MsgIcon::Information);
        return;
    }
    Fill();
    // Refilling dropped the selection, so the last row is selected anew.
    lFriends->setCurrentRow(lFriends->count() - 1);
    tName->clear();
}

void f_Friends::cmdRemove_Click() {
    const QListWidgetItem* item = lFriends->currentItem();
    if (!item)
        return;
    // The name is read before Fill, which deletes the item that the pointer refers to.
    friends_.Remove(fromQString(item->text()));
    Fill();
}

void f_Friends::cmdDone_Click() {
    hide();
}
