#pragma once
// Every dialog the programs show goes through this interface, so tests can script the
// answers instead of blocking on a real window.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class MsgIcon { None, Information, Exclamation, Question, Critical };
enum class MsgButtons { Ok, YesNo };
enum class MsgResult { Ok = 1, Yes = 6, No = 7 };

struct FileDialogRequest {
    std::string title;
    // (description, patterns) pairs; patterns separated by ";" as in "*.exe;*.bat".
    std::vector<std::pair<std::string, std::string>> filters;
    QString initialName; // file name or full native path to start with
    QString directory;   // native folder to start in
    bool save = false;
    bool confirmOverwrite = false;
};

using CustomColors = std::array<uint32_t, 16>;

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Texts are shown as plain text, never as markup.
    virtual MsgResult MessageBox(const std::string& text, const std::string& title,
                                 MsgIcon icon = MsgIcon::None,
                                 MsgButtons buttons = MsgButtons::Ok) = 0;
    // The entered text, or nothing when cancelled.
    virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
    // An input box whose text is not shown as it is typed; by default the input box.
    virtual std::optional<std::string> PasswordBox(const std::string& prompt,
                                                   const std::string& title);
    // The chosen native path, or nothing when cancelled.
    virtual std::optional<QString> FileName(const FileDialogRequest& request) = 0;
    // The chosen colour (0x00BBGGRR), or nothing when cancelled; custom is updated
    // in both cases with the colours the user left in the dialog.
    virtual std::optional<uint32_t> ChooseColor(uint32_t initial, CustomColors& custom) = 0;

    // The dialogs in use: a test's own when one is installed, else the program's, chosen
    // at start-up, else the headless ones.
    static Dialogs& current();
    static void setCurrent(Dialogs* dialogs); // a test's dialogs; nullptr removes them
    static void setProgramDialogs(Dialogs* dialogs);
};

// Dialogs where nobody can answer: each text goes to standard error and the default
// answer is taken at once (OK, No, cancel), so a headless program never blocks.
class HeadlessDialogs final : public Dialogs {
public:
    MsgResult MessageBox(const std::string& text, const std::string& title, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::optional<QString> FileName(const FileDialogRequest& request) override;
    std::optional<uint32_t> ChooseColor(uint32_t initial, CustomColors& custom) override;
};

// The program's name, the title of its message boxes.
std::string AppTitle();
