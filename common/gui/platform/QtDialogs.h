#pragma once
#include "core/platform/Dialogs.h"

#include <memory>

class QInputDialog;
class QMessageBox;

class QtDialogs final : public Dialogs {
public:
    MsgResult MessageBox(const std::string& text, const std::string& title, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::optional<std::string> PasswordBox(const std::string& prompt,
                                           const std::string& title) override;
    std::optional<QString> FileName(const FileDialogRequest& request) override;
    std::optional<uint32_t> ChooseColor(uint32_t initial, CustomColors& custom) override;

    // Makes these the program's dialogs when there is a display to show them on;
    // called once at start-up, after the application object exists.
    static void chooseForDisplay();

    // The box MessageBox shows; the text is plain, so a name from the network never
    // becomes markup.
    static std::unique_ptr<QMessageBox> buildMessageBox(const std::string& text,
                                                        const std::string& title, MsgIcon icon,
                                                        MsgButtons buttons);
    // The box InputBox (hidden false) and PasswordBox (hidden true) show.
    static std::unique_ptr<QInputDialog> buildInputBox(const std::string& prompt,
                                                       const std::string& title,
                                                       const std::string& defaultText, bool hidden);
};
