/*
 * Implements the scripted dialogs and the file, settings and waiting helpers. A dialog call is
 * recorded first and then answered from the front of its queue, so a test fills the queues
 * beforehand and reads the records afterwards. An empty queue gives a fallback at once, and no
 * call waits for a user.
 */
#include "tests/TestSupport.h"

#include "core/platform/EventWait.h"
#include "core/platform/SettingsStore.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {
template <typename T> T takeFront(std::deque<T>& queue, T fallback) {
    if (queue.empty())
        return fallback;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
} // namespace

MsgResult ScriptedDialogs::MessageBox(const std::string& text, const std::string& title,
                                      MsgIcon icon, MsgButtons buttons) {
    messages.push_back({text, title, icon, buttons});
    // With nothing queued, a box with only an OK button answers Ok and one with other buttons
    // answers No.
    return takeFront(messageAnswers, buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No);
}

std::optional<std::string> ScriptedDialogs::InputBox(const std::string& prompt, const std::string&,
                                                     const std::string&) {
    inputPrompts.push_back(prompt);
    // A queued nullopt cancels the box just as an empty queue does, which lets a test cancel one
    // prompt and answer the next.
    return takeFront(inputAnswers, std::optional<std::string>());
}

std::optional<QString> ScriptedDialogs::FileName(const FileDialogRequest& request) {
    fileRequests.push_back(request);
    if (fileAnswers.empty())
        return std::nullopt;
    const std::optional<QString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<uint32_t> ScriptedDialogs::ChooseColor(uint32_t, CustomColors& custom) {
    // Recorded before the edit, so the record holds the colours the dialog opened with. The edit
    // is applied even when the colour answer is a cancel, because the two queues are independent.
    colorDialogsShown.push_back(custom);
    custom = takeFront(customColorEdits, custom);
    return takeFront(colorAnswers, std::optional<uint32_t>());
}

QString fixturePath(const QString& name) {
    return QStringLiteral(SUITE_TEST_FIXTURES "/") + name;
}

std::string readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    // The explicit size keeps zero bytes inside the data.
    return std::string(data.constData(), size_t(data.size()));
}

void writeBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes.data(), qint64(bytes.size()));
}

std::string StoredSetting(const SettingKey& setting, const std::string& absent) {
    return ReadSetting(setting.application, setting.section, setting.key, absent);
}

std::string StoredSetting(const SettingFamily& family, const std::string& key,
                          const std::string& absent) {
    return ReadSetting(family.application, family.section, key, absent);
}

void ForgetSetting(const SettingKey& setting) {
    // The entry is dropped by writing the section back without it, which counts on WriteSection
    // replacing the section rather than merging into it.
    SettingsSection kept = ReadSection(setting.application, setting.section);
    std::erase_if(kept, [&](const auto& entry) { return entry.first == setting.key; });
    WriteSection(setting.application, setting.section, kept);
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds succeeds even with 0
    // ms. It runs again after each short wait and should have no side effects.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        Wait(0.01f);
    }
    return true;
}
