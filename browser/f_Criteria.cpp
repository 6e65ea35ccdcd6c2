/*
 * Lays out the search boxes in a grid, lets menu entries write common values into them, and turns
 * their contents into one criteria text. Data goes one way: a typed or picked value sits in its
 * box until cmdDone_Click hands all seven to Q3Criteria::WrittenForm and emits the result. Run
 * keeps events going until the dialog is hidden, by that slot or by closing the window; closing it
 * emits nothing. The boxes are not cleared here, so they keep their text from one run to the next.
 */
#include "browser/f_Criteria.h"

#include "browser/query/Q3Criteria.h"
#include "core/platform/Text.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
// The buddy makes the letter after "&" in the caption move the focus to the box. The label is
// created without a parent and gets one when the grid takes it in.
QLabel* labelFor(const char* caption, QLineEdit* box) {
    auto* label = new QLabel(QString::fromLatin1(caption));
    label->setBuddy(box);
    return label;
}
} // namespace

f_Criteria::f_Criteria() {
    setWindowTitle(QStringLiteral("FragWatch Search Criteria"));
    tGameType = new QLineEdit(this);
    tPing = new QLineEdit(this);
    tIn = new QLineEdit(this);
    tMapName = new QLineEdit(this);
    tModName = new QLineEdit(this);
    tServerName = new QLineEdit(this);
    tCountry = new QLineEdit(this);
    tCountry->setToolTip(QStringLiteral("Two-letter country codes such as DE FR, or Any"));
    cGameTypes = new QPushButton(QStringLiteral("X"), this);
    cMapNames = new QPushButton(QStringLiteral("X"), this);
    cModNames = new QPushButton(QStringLiteral("X"), this);
    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    for (QPushButton* small : {cGameTypes, cMapNames, cModNames}) {
        small->setFixedSize(22, 22);
        // Push buttons in a dialog can take over the Enter key when focused; turning that off
        // leaves Enter to "&Done".
        small->setAutoDefault(false);
    }
    cmdDone->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(labelFor("&GameType:", tGameType), 0, 0);
    grid->addWidget(tGameType, 0, 1);
    grid->addWidget(cGameTypes, 0, 2);
    grid->addWidget(labelFor("&Pings Less Than:", tPing), 0, 3);
    grid->addWidget(tPing, 0, 4);
    // The caption spans four columns so that its box lines up under the ping box in column 4.
    grid->addWidget(labelFor("&Atleast this many playing:", tIn), 1, 0, 1, 4);
    grid->addWidget(tIn, 1, 4);
    grid->addWidget(labelFor("&Map Name:", tMapName), 2, 0);
    grid->addWidget(tMapName, 2, 1, 1, 3);
    grid->addWidget(cMapNames, 2, 4, Qt::AlignLeft);
    grid->addWidget(labelFor("M&od Name:", tModName), 3, 0);
    grid->addWidget(tModName, 3, 1, 1, 3);
    grid->addWidget(cModNames, 3, 4, Qt::AlignLeft);
    grid->addWidget(labelFor("&ServerName:", tServerName), 4, 0);
    grid->addWidget(tServerName, 4, 1, 1, 4);
    grid->addWidget(labelFor("&Country:", tCountry), 5, 0);
    grid->addWidget(tCountry, 5, 1, 1, 4);
    grid->addWidget(cmdDone, 6, 0, 1, 5, Qt::AlignHCenter);

    // Each pair is the caption shown and the text written: "Capture The Flag" puts CTF in the box.
    // The entry for any value writes * for game types and maps, but Any for mods.
    mnuGametypes = makeMenu(tGameType, {{"Capture The Flag", "CTF"},
                                        {"Free For All", "FFA"},
                                        {"1 on 1", "1v1"},
                                        {"Any (*)", "*"}});
    mnuMapNames = makeMenu(tMapName, {{"Any (*)", "*"},
                                      {"Q3CTF1", "Q3CTF1"},
                                      {"Q3CTF2", "Q3CTF2"},
                                      {"Q3CTF3", "Q3CTF3"},
                                      {"Q3CTF4", "Q3CTF4"},
                                      {"Q3DM1", "Q3DM1"},
                                      {"Q3DM2", "Q3DM2"},
                                      {"Q3DM3", "Q3DM3"},
                                      {"Q3DM4", "Q3DM4"}});
    mnuModNames = makeMenu(
        tModName, {{"Any (*)", "Any"}, {"None (BaseQ3) (Standard)", "None"}, {"OSP", "OSP"}});
    // The inner lambda copies the menu pointer, since the parameter is gone by the time of the
    // click. popup returns at once, unlike exec.
    const auto popUp = [](QMenu* menu) { return [menu] { menu->popup(QCursor::pos()); }; };
    connect(cGameTypes, &QPushButton::clicked, this, popUp(mnuGametypes));
    connect(cMapNames, &QPushButton::clicked, this, popUp(mnuMapNames));
    connect(cModNames, &QPushButton::clicked, this, popUp(mnuModNames));
    connect(cmdDone, &QPushButton::clicked, this, &f_Criteria::cmdDone_Click);
}

// The dialog owns the menu. A pick replaces the box's whole text instead of adding to it, and
// having the box as context ends the connection if the box is destroyed.
QMenu* f_Criteria::makeMenu(QLineEdit* box,
                            std::initializer_list<std::pair<const char*, const char*>> items) {
    auto* menu = new QMenu(this);
    for (const auto& [caption, text] : items) {
        const QString written = QString::fromLatin1(text);
        connect(menu->addAction(QString::fromLatin1(caption)), &QAction::triggered, box,
                [box, written] { box->setText(written); });
    }
    return menu;
}

// WaitForMoreEvents sleeps until something happens, so the loop does not spin. The caller stays
// inside this call while other handlers run, and must expect state to have changed on return.
void f_Criteria::Run() {
    show();
    raise();
    activateWindow();
    while (isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void f_Criteria::cmdDone_Click() {
    // Only an empty game type is filled in, and the box shows it afterwards; the other boxes are
    // passed on as they stand, even when empty.
    if (tGameType->text().isEmpty())
        tGameType->setText(QStringLiteral("Any"));
    const auto text = [](const QLineEdit* box) { return fromQString(box->text()); };
    // Emitted before hide(), so a directly connected receiver has the text before Run returns.
    Q_EMIT CriteriaWritten(Q3Criteria::WrittenForm(text(tGameType), text(tServerName), text(tPing),
                                                   text(tIn), text(tModName), text(tMapName),
                                                   text(tCountry)));
    hide();
}
