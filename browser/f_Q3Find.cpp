/*
 * Lets the user confirm or correct where the game program is. Run() copies the boxes into the
 * shown members, waits in ShowUntilHidden() and returns ok_, which turns true only when
 * cmdOK_Click() has passed its three path checks. reject() puts the copies back. Propose() fills
 * the boxes, and cmdBrowse_Click() uses it too when IdentifyProgram() knows the chosen file. The
 * result stays in the public boxes; nothing is stored here.
 */
#include "browser/f_Q3Find.h"

#include "browser/launch/Q3Paths.h"
#include "core/InstalledGames.h"
#include "core/cDialog.h"
#include "core/platform/Dialogs.h"
#include "core/platform/Text.h"
#include "gui/platform/ModelessRun.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const std::string kTitle = "FragWatch";

QLabel* label(QWidget* parent, const QString& text, const QRect& place) {
    auto* item = new QLabel(text, parent);
    // Plain text keeps Qt from reading markup into a caption; an "&" still marks the access key
    // once a buddy is set.
    item->setTextFormat(Qt::PlainText);
    item->setGeometry(place);
    return item;
}

void notice(const std::string& text, const std::string& title) {
    Dialogs::current().MessageBox(text, title, MsgIcon::Information, MsgButtons::Ok);
}
} // namespace

f_Q3Find::f_Q3Find(QWidget* parent)
    : QDialog(parent)
    , tQ3Path(new QLineEdit(this))
    , cmdBrowse(new QPushButton(QStringLiteral("&Browse"), this))
    , tProtocol(new QLineEdit(this))
    , cPunkBuster(new QCheckBox(QStringLiteral("Enable Punkbuster (Highly recommended)"), this))
    , cmdOK(new QPushButton(QStringLiteral("&OK"), this)) {
    setWindowTitle(QStringLiteral("FragWatch - Quake3 Setup"));
    setFixedSize(470, 210);
    label(this, QStringLiteral("These are the settings I have detected for use with your system."),
          {12, 12, 446, 20});
    label(this, QStringLiteral("Quake3 &Location:"), {12, 46, 112, 22})->setBuddy(tQ3Path);
    tQ3Path->setGeometry(126, 46, 250, 22);
    cmdBrowse->setGeometry(384, 45, 74, 24);
    label(this, QStringLiteral("Protocol &Version:"), {12, 80, 112, 22})->setBuddy(tProtocol);
    tProtocol->setGeometry(126, 80, 44, 22);
    QLabel* note = label(this,
                         QStringLiteral("Protocol 68 is the current version and requires the "
                                        "version 1.32 point release available from IdSoftware. "
                                        "Protocol 68 is recommended."),
                         {180, 78, 278, 64});
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cPunkBuster->setGeometry(12, 146, 330, 22);
    cPunkBuster->setChecked(true);
    cmdOK->setGeometry(384, 172, 74, 26);
    cmdOK->setDefault(true);
    connect(cmdBrowse, &QPushButton::clicked, this, &f_Q3Find::cmdBrowse_Click);
    connect(cmdOK, &QPushButton::clicked, this, &f_Q3Find::cmdOK_Click);
}

bool f_Q3Find::Run() {
    // The dialog can be run again, so an earlier OK must not answer for this run.
    ok_ = false;
    // A proposal made before Run() is part of these copies, so closing the dialog undoes only what
    // changed while it was open.
    shownPath_ = tQ3Path->text();
    shownProtocol_ = tProtocol->text();
    shownPunkBuster_ = cPunkBuster->isChecked();
    ShowUntilHidden(*this);
    return ok_;
}

void f_Q3Find::Propose(const FoundGame& game) {
    tQ3Path->setText(toQString(game.program));
    tProtocol->setText(toQString(game.protocol));
    // The switch is only ever cleared here: a Windows game leaves it as it was.
    if (!game.IsWindows())
        cPunkBuster->setChecked(false);
}

void f_Q3Find::cmdBrowse_Click() {
    // The filter is a caption and a pattern, each ended by a NUL, so its length is given: 9 + 1 +
    // 3 + 1 = 14. Without it the string would end after "All Files".
    const std::string chosen = cDialog().GetOpenName(
        "Locate Quake3.exe", std::string("All Files\0*.*\0", 14), std::string());
    if (chosen.empty())
        return;
    // A program the table knows brings its protocol along.
    const FoundGame known = IdentifyProgram(chosen);
    // For an unknown program only the path changes; protocol and PunkBuster keep their values.
    if (known.game)
        Propose(known);
    else
        tQ3Path->setText(toQString(chosen));
}

void f_Q3Find::cmdOK_Click() {
    const std::string path = fromQString(tQ3Path->text());
    // Each failed check returns without hiding, so the dialog stays open with the typed text.
    if (GetDriveLetter(path).empty()) {
        notice("Path to Quake3.exe does not contain a valid drive designation.", kTitle);
        return;
    }
    // A name without "exe" passes only if IsNativeProgram() accepts it.
    if (GetFileNameOnly(path, "exe").empty() && !IsNativeProgram(path)) {
        notice("Path does not contain an executable filename.", kTitle);
        return;
    }
    if (!IsOrdinaryFile(path)) {
        notice("filenot found, please specify complete path including filename.", "FragWatch.exe");
        return;
    }
    ok_ = true;
    hide();
}

// QDialog sends Escape and the window's close button here as well; ok_ stays false, and hide()
// ends the wait in Run().
void f_Q3Find::reject() {
    tQ3Path->setText(shownPath_);
    tProtocol->setText(shownProtocol_);
    cPunkBuster->setChecked(shownPunkBuster_);
    hide();
}
