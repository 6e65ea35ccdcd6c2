/*
 * Runs the console window of one server. cmdSend_Click() checks a command, saves the password if
 * wanted, echoes the line and hands the request to client_, whose signals come back to the Client_
 * slots and end in Show(). stored_ mirrors the password held for this server in passwords_, so
 * sending saves it again only when the typed one differs. Open() reads the remembered password if
 * the window is hidden, and closeEvent() drops waiting requests and a password not to be
 * remembered.
 */
#include "browser/f_RemoteConsole.h"

#include "browser/console/RconPasswords.h"
#include "browser/console/RemoteConsoleClient.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/RemoteConsoleProtocol.h"
#include "core/SettingKeys.h"
#include "core/TextNumber.h"
#include "core/platform/Dialogs.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaxOutputLines = 20000;
constexpr double kMaxTimeOutMs = 600000;

// The query time-out of the settings, in ms; its default where the setting makes none.
int timeOutMs() {
    double ms = Val(ReadSetting(Setting::kQueryTimeOut));
    // Zero, negative and non-finite values fall back to the default.
    if (!std::isfinite(ms) || ms < 1)
        ms = Val(Setting::kQueryTimeOut.defaultValue);
    // Capped before the conversion, because a double beyond the range of int has no defined int
    // value: 900000 becomes 600000.
    return int(std::min(ms, kMaxTimeOutMs));
}

QLabel* label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* shown = new QLabel(text, parent);
    shown->setBuddy(buddy);
    return shown;
}
} // namespace

// Qt::Window makes this a window of its own even with a parent, which would still delete it.
f_RemoteConsole::f_RemoteConsole(const std::string& server, const std::string& name,
                                 const RconPasswords& passwords, Clock& clock, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , tPassword(new QLineEdit(this))
    , cRemember(new QCheckBox(QStringLiteral("&Remember"), this))
    , tOutput(new QPlainTextEdit(this))
    , tCommand(new QLineEdit(this))
    , cmdSend(new QPushButton(QStringLiteral("&Send"), this))
    , server_(server)
    , passwords_(passwords)
    , client_(new RemoteConsoleClient(server, clock, this)) {
    setWindowTitle(QStringLiteral("Remote Console - ") + toQString(name) + QStringLiteral(" (") +
                   toQString(server) + QLatin1Char(')'));
    resize(640, 420);
    tPassword->setEchoMode(QLineEdit::Password);
    tOutput->setReadOnly(true);
    // Past this number of lines the oldest ones are dropped, so a long session does not grow
    // without end.
    tOutput->setMaximumBlockCount(kMaxOutputLines);
    tOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    tOutput->setAccessibleName(QStringLiteral("Server output"));
    // The filter sees the keys before the line edit does, which lets Up and Down walk through the
    // history.
    tCommand->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label(QStringLiteral("&Password:"), tPassword, this), 0, 0);
    grid->addWidget(tPassword, 0, 1);
    grid->addWidget(cRemember, 0, 2);
    grid->addWidget(tOutput, 1, 0, 1, 3);
    grid->addWidget(label(QStringLiteral("C&ommand:"), tCommand, this), 2, 0);
    grid->addWidget(tCommand, 2, 1);
    grid->addWidget(cmdSend, 2, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    setTabOrder(tCommand, cmdSend);

    connect(tCommand, &QLineEdit::returnPressed, this, &f_RemoteConsole::cmdSend_Click);
    connect(cmdSend, &QPushButton::clicked, this, &f_RemoteConsole::cmdSend_Click);
    connect(cRemember, &QCheckBox::toggled, this, &f_RemoteConsole::cRemember_Toggled);
    connect(client_, &RemoteConsoleClient::Replied, this, &f_RemoteConsole::Client_Replied);
    connect(client_, &RemoteConsoleClient::NoAnswer, this, &f_RemoteConsole::Client_NoAnswer);
    connect(client_, &RemoteConsoleClient::SendFailed, this, &f_RemoteConsole::Client_SendFailed);
}

f_RemoteConsole::~f_RemoteConsole() = default;

void f_RemoteConsole::Open() {
    // A window that is open already keeps its password field, where something may have been typed.
    if (!isVisible()) {
        const std::optional<std::string> remembered = passwords_.Read(server_);
        stored_ = remembered.value_or("");
        // tPassword is filled only afterwards. Without the blocker the tick would run
        // cRemember_Toggled(), and StorePassword() could find the field empty and forget the very
        // password just read.
        const QSignalBlocker quiet(cRemember);
        cRemember->setChecked(remembered.has_value());
        if (remembered)
            tPassword->setText(toQString(*remembered));
    }
    show();
    raise();
    activateWindow();
    (tPassword->text().isEmpty() ? tPassword : tCommand)->setFocus();
}

QString f_RemoteConsole::Output() const {
    return tOutput->toPlainText();
}

void f_RemoteConsole::cmdSend_Click() {
    const std::string command = fromQString(tCommand->text().trimmed());
    if (command.empty())
        return;
    const std::string password = fromQString(tPassword->text());
    // Checked before anything is saved or cleared, so a refused command stays in its box to be
    // corrected.
    if (const std::string refusal = Rcon::Refusal(password, command); !refusal.empty()) {
        Show(refusal);
        return;
    }
    // Catches a password typed or changed after the box was ticked. If saving fails, nothing is
    // sent and the command stays in its box.
    if (cRemember->isChecked() && password != stored_ && !StorePassword())
        return;
    history_.Add(command);
    tCommand->clear();
    Show("] " + command);
    // Read anew for each command, so a changed time-out counts without reopening the window.
    client_->SetTimeOutMs(timeOutMs());
    client_->Send(Rcon::Request(password, command));
}

void f_RemoteConsole::cRemember_Toggled(bool checked) {
    if (checked) {
        if (!StorePassword()) {
            // Taking the tick back would otherwise call this slot again and go on to forget the
            // password stored before.
            const QSignalBlocker quiet(cRemember);
            cRemember->setChecked(false);
        }
        return;
    }
    try {
        passwords_.Forget(server_);
        // Reached only if Forget() did not throw, so stored_ keeps matching what is held.
        stored_.clear();
    } catch (const PlatformError& error) {
        Dialogs::current().MessageBox("The remembered password could not be removed: " +
                                          error.description(),
                                      AppTitle(), MsgIcon::Critical);
    }
}

bool f_RemoteConsole::StorePassword() {
    const std::string password = fromQString(tPassword->text());
    try {
        // An empty field remembers nothing yet; the password typed later is kept at its
        // first command.
        if (password.empty())
            passwords_.Forget(server_);
        else
            passwords_.Remember(server_, password);
        // Set only after success. After a failed save it still differs from the field, so the next
        // command sent with the box ticked tries again.
        stored_ = password;
        return true;
    } catch (const PlatformError& error) {
        Dialogs::current().MessageBox("The password could not be remembered: " +
                                          error.description(),
                                      AppTitle(), MsgIcon::Critical);
        return false;
    }
}

void f_RemoteConsole::Client_Replied(const std::string& text) {
    std::string shown = Q3::StripColourCodes(text);
    shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
    // Show() starts a new line by itself, so closing line ends would leave blank lines:
    // "done\r\n\n" is shown as "done".
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    // The engine answers every command, with an empty text when it printed nothing.
    if (!shown.empty())
        Show(shown);
}

void f_RemoteConsole::Client_NoAnswer() {
    Show("No answer from " + server_);
}

void f_RemoteConsole::Client_SendFailed(const std::string& why) {
    Show("The command could not be sent to " + server_ + ": " + why);
}

void f_RemoteConsole::Show(const std::string& text) {
    tOutput->appendPlainText(toQString(text));
    // Scrolls to the newest line, even if the user had scrolled up.
    tOutput->verticalScrollBar()->setValue(tOutput->verticalScrollBar()->maximum());
}

bool f_RemoteConsole::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tCommand && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const std::string shown = fromQString(tCommand->text());
        if (key == Qt::Key_Up) {
            // The history is given the text now in the box along with the request to step;
            // returning true keeps the key from the line edit.
            tCommand->setText(toQString(history_.Older(shown)));
            return true;
        }
        if (key == Qt::Key_Down) {
            tCommand->setText(toQString(history_.Newer(shown)));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void f_RemoteConsole::closeEvent(QCloseEvent* event) {
    // What was typed for this window only goes with it, and so do the requests holding it.
    client_->DropQueued();
    // With the tick set the password may stay, as it is remembered anyway.
    if (!cRemember->isChecked())
        tPassword->clear();
    QWidget::closeEvent(event);
}
