#pragma once
// Shared helpers of the test programs.
#include "core/SettingKeys.h"
#include "core/platform/DesktopNotifications.h"
#include "core/platform/Dialogs.h"

#include <QString>

#include <deque>
#include <functional>
#include <string>
#include <vector>

// Dialogs with queued answers and a record of every call. Installs itself for its
// lifetime; a dialog without a queued answer is cancelled (message boxes answer OK).
class ScriptedDialogs final : public Dialogs {
public:
    struct Message {
        std::string text;
        std::string title;
        MsgIcon icon;
        MsgButtons buttons;
    };

    ScriptedDialogs() { Dialogs::setCurrent(this); }
    ~ScriptedDialogs() override { Dialogs::setCurrent(nullptr); }

    MsgResult MessageBox(const std::string& text, const std::string& title, MsgIcon icon,
                         MsgButtons buttons) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;
    std::optional<QString> FileName(const FileDialogRequest& request) override;
    std::optional<uint32_t> ChooseColor(uint32_t initial, CustomColors& custom) override;

    std::deque<MsgResult> messageAnswers;
    std::deque<std::optional<std::string>> inputAnswers;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<uint32_t>> colorAnswers;
    std::deque<CustomColors> customColorEdits; // what the user leaves in the colour dialog

    std::vector<Message> messages;
    std::vector<std::string> inputPrompts;
    std::vector<FileDialogRequest> fileRequests;
    std::vector<CustomColors> colorDialogsShown;
};

// Desktop notifications recorded instead of shown. Installs itself for its lifetime.
class RecordingNotifications final : public DesktopNotifications {
public:
    struct Notice {
        std::string summary;
        std::string body;
    };

    RecordingNotifications() { DesktopNotifications::setCurrent(this); }
    ~RecordingNotifications() override { DesktopNotifications::setCurrent(nullptr); }
    void Notify(const std::string& summary, const std::string& body) override {
        notices.push_back({summary, body});
    }

    std::vector<Notice> notices;
};

// Lets events run until done() holds; false when ms pass first.
bool WaitUntil(const std::function<bool()>& done, int ms);

// A file of tests/fixtures.
QString fixturePath(const QString& name);
// The bytes of a file; empty when it cannot be read.
std::string readBytes(const QString& path);
void writeBytes(const QString& path, const std::string& bytes);

// What the store holds for a setting, or `absent` when it holds nothing: unlike a read,
// tells a stored default from no value at all.
std::string StoredSetting(const SettingKey& setting, const std::string& absent = {});
std::string StoredSetting(const SettingFamily& family, const std::string& key,
                          const std::string& absent = {});
// Removes a setting from the store, as if it had never been written.
void ForgetSetting(const SettingKey& setting);
