#pragma once
// The remote console of one server: its password, a command line with the commands sent
// before under Up and Down, and the server's replies without colour codes, each reply
// one block under the command that asked for it. The password stays in its field while
// the window is open; closing the window forgets it unless "Remember" keeps it in the
// user's own file.
#include "browser/console/CommandHistory.h"
#include "core/platform/Clock.h"

#include <QWidget>

#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RconPasswords;
class RemoteConsoleClient;

class f_RemoteConsole final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(f_RemoteConsole)

public:
    // server: "a.b.c.d:port"; name: the server's name without colour codes.
    f_RemoteConsole(const std::string& server, const std::string& name,
                    const RconPasswords& passwords, Clock& clock = Clock::Steady(),
                    QWidget* parent = nullptr);
    ~f_RemoteConsole() override;

    // Shows the window in front, the remembered password in its field.
    void Open();
    const std::string& Server() const { return server_; }
    // The pane's text.
    QString Output() const;

    QLineEdit* tPassword;
    QCheckBox* cRemember;
    QPlainTextEdit* tOutput;
    QLineEdit* tCommand;
    QPushButton* cmdSend;

public Q_SLOTS:
    void cmdSend_Click();
    void cRemember_Toggled(bool checked);
    void Client_Replied(const std::string& text);
    void Client_NoAnswer();
    void Client_SendFailed(const std::string& why);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Show(const std::string& text);
    // Keeps the password in the user's file when "Remember" is ticked; false, said in a
    // message box, when the file cannot be written.
    bool StorePassword();

    std::string server_;
    const RconPasswords& passwords_;
    RemoteConsoleClient* client_;
    CommandHistory history_;
    std::string stored_; // the password as the file holds it, while ticked
};
