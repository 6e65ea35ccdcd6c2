/*
 * Puts the programs' dialog requests on screen with Qt's own dialogs. chooseForDisplay installs
 * the implementation when there is a real display; after that each call builds a dialog, runs it
 * modally and turns the outcome into plain results, with an empty optional for a cancelled one.
 * Message and input boxes are built apart from being run. Texts are converted at this border, and
 * colours change between 0x00BBGGRR and Qt's order.
 */
#include "gui/platform/QtDialogs.h"

#include "core/platform/Text.h"
#include "gui/platform/DrawSurface.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace {
// The mask drops the top byte, so only the three colour bytes reach the conversion.
QColor fromBgr(uint32_t c) {
    return QColor(DrawSurface::ToRgb(int(c & 0xFFFFFF)));
}

uint32_t toBgr(const QColor& c) {
    return uint32_t(DrawSurface::FromRgb(c.rgb()));
}

// Qt wants patterns separated by spaces inside brackets and filters separated by two semicolons:
// "Text" with "*.txt;*.log" becomes "Text (*.txt *.log)", joined to the next filter by ";;".
QString filterText(const FileDialogRequest& request) {
    QStringList parts;
    for (const auto& [description, patterns] : request.filters) {
        QString globs = toQString(patterns);
        globs.replace(QLatin1Char(';'), QLatin1Char(' '));
        parts << toQString(description) + QStringLiteral(" (") + globs + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(";;"));
}
} // namespace

void QtDialogs::chooseForDisplay() {
    // Without a display nobody could answer: such a program gets the headless dialogs.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return;
    // Static, because only its address is handed over and the object must outlive this call.
    static QtDialogs qtDialogs;
    Dialogs::setProgramDialogs(&qtDialogs);
}

std::unique_ptr<QMessageBox> QtDialogs::buildMessageBox(const std::string& text,
                                                        const std::string& title, MsgIcon icon,
                                                        MsgButtons buttons) {
    // Indexed by the numeric value of MsgIcon, so the order here has to follow that enumeration.
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                              QMessageBox::Warning, QMessageBox::Question,
                                              QMessageBox::Critical};
    auto box = std::make_unique<QMessageBox>(
        icons[static_cast<int>(icon)], toQString(title), QString(),
        buttons == MsgButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    // The box is created with an empty text and switched to plain text first, so that a message
    // containing tags is shown literally.
    box->setTextFormat(Qt::PlainText);
    box->setText(toQString(text));
    return box;
}

MsgResult QtDialogs::MessageBox(const std::string& text, const std::string& title, MsgIcon icon,
                                MsgButtons buttons) {
    const auto box = buildMessageBox(text, title, icon, buttons);
    const int answer = box->exec();
    // With a single button, closing the box by Escape counts as Ok too. In a Yes/No box everything
    // except Yes counts as No.
    if (buttons == MsgButtons::Ok)
        return MsgResult::Ok;
    return answer == QMessageBox::Yes ? MsgResult::Yes : MsgResult::No;
}

std::unique_ptr<QInputDialog> QtDialogs::buildInputBox(const std::string& prompt,
                                                       const std::string& title,
                                                       const std::string& defaultText,
                                                       bool hidden) {
    auto box = std::make_unique<QInputDialog>();
    box->setWindowTitle(toQString(title));
    box->setLabelText(toQString(prompt));
    box->setTextValue(toQString(defaultText));
    box->setTextEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // The prompt may carry a server's name: plain text, never markup.
    for (QLabel* label : box->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return box;
}

namespace {
// An accepted but empty entry returns an empty string, which callers can tell from the empty
// optional of a cancelled box.
std::optional<std::string> answer(QInputDialog& box) {
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return fromQString(box.textValue());
}
} // namespace

std::optional<std::string> QtDialogs::InputBox(const std::string& prompt, const std::string& title,
                                               const std::string& defaultText) {
    // The temporary box lives until the end of the full expression, so it stays valid while answer
    // runs it and reads its text.
    return answer(*buildInputBox(prompt, title, defaultText, false));
}

std::optional<std::string> QtDialogs::PasswordBox(const std::string& prompt,
                                                  const std::string& title) {
    return answer(*buildInputBox(prompt, title, "", true));
}

std::optional<QString> QtDialogs::FileName(const FileDialogRequest& request) {
    QFileDialog dialog(nullptr, toQString(request.title), request.directory, filterText(request));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist yet, when opening as well as when saving.
    dialog.setFileMode(QFileDialog::AnyFile);
    QFileDialog::Options options = QFileDialog::DontResolveSymlinks;
    // Qt asks before overwriting by default; the question is turned off only for a save request
    // that does not want it.
    if (request.save && !request.confirmOverwrite)
        options |= QFileDialog::DontConfirmOverwrite;
    dialog.setOptions(options);
    if (!request.initialName.isEmpty())
        dialog.selectFile(request.initialName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<uint32_t> QtDialogs::ChooseColor(uint32_t initial, CustomColors& custom) {
    // Qt keeps its custom colours for the whole program, so the caller's 16 are loaded before the
    // dialog opens.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, fromBgr(custom[size_t(i)]));
    const QColor chosen = QColorDialog::getColor(fromBgr(initial));
    // The custom colours are copied back before the result is checked, so changes to them are kept
    // even when the choice is cancelled.
    for (int i = 0; i < 16; ++i)
        custom[size_t(i)] = toBgr(QColorDialog::customColor(i));
    if (!chosen.isValid())
        return std::nullopt;
    return toBgr(chosen);
}
