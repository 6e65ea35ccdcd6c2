/*
 * Leaves the choice of the dialogs to a Seam and implements the headless ones, which write to
 * standard error and return without waiting.
 */
#include "core/platform/Dialogs.h"

#include "core/platform/Seam.h"
#include "core/platform/Text.h"

#include <QCoreApplication>

#include <cstdio>

namespace {
using DialogsSeam = Seam<Dialogs, HeadlessDialogs>;

// Written with fputs rather than as a format, so a percent sign in a text is printed as it is.
void say(const std::string& title, const std::string& text) {
    const QByteArray line =
        (toQString(title) + QStringLiteral(": ") + toQString(text) + QLatin1Char('\n'))
            .toLocal8Bit();
    std::fputs(line.constData(), stderr);
}
} // namespace

Dialogs& Dialogs::current() {
    return DialogsSeam::current();
}

void Dialogs::setCurrent(Dialogs* service) {
    DialogsSeam::setTest(service);
}

void Dialogs::setProgramDialogs(Dialogs* service) {
    DialogsSeam::setProgram(service);
}

// HeadlessDialogs inherits this and so prints the prompt and cancels. A class with real windows
// must override it to hide the typing.
std::optional<std::string> Dialogs::PasswordBox(const std::string& prompt,
                                                const std::string& title) {
    return InputBox(prompt, title, "");
}

std::string AppTitle() {
    return fromQString(QCoreApplication::applicationName());
}

MsgResult HeadlessDialogs::MessageBox(const std::string& text, const std::string& title, MsgIcon,
                                      MsgButtons buttons) {
    say(title, text);
    // A yes-or-no question gets No, so nothing is agreed to unattended.
    return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
}

std::optional<std::string> HeadlessDialogs::InputBox(const std::string& prompt,
                                                     const std::string& title, const std::string&) {
    say(title, prompt);
    // Counts as cancelled; the default text is not returned as an answer.
    return std::nullopt;
}

std::optional<QString> HeadlessDialogs::FileName(const FileDialogRequest& request) {
    say(request.title, "no file can be chosen without a display");
    return std::nullopt;
}

// Prints nothing and leaves the custom colours as they were.
std::optional<uint32_t> HeadlessDialogs::ChooseColor(uint32_t, CustomColors&) {
    return std::nullopt;
}
