#include "core/platform/SettingsStore.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Dialogs.h"
#include "core/platform/FileOps.h"
#include "core/platform/PlatformError.h"
#include "core/platform/SettingsText.h"
#include "core/platform/Text.h"
#include "core/platform/WriterLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace {
const QString kOrganization = QStringLiteral("FragSuite");
// Long enough for another writer's disk to catch up, short enough to be no hang.
constexpr std::chrono::milliseconds kLockWait{10000};

// "/" and "\" separate groups in Qt's INI names; keep them inside one name.
QString escapeName(const std::string& name) {
    QString out = toQString(name);
    out.replace(QLatin1Char('%'), QStringLiteral("%25"));
    out.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    out.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return out;
}

std::string unescapeName(const QString& name) {
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QStringView code = QStringView(name).mid(i + 1, 2);
        if (name[i] == QLatin1Char('%') && code.size() == 2) {
            bool ok = false;
            const int value = code.toInt(&ok, 16);
            if (ok && (value == '%' || value == '/' || value == '\\')) {
                out += QChar(value);
                i += 2;
                continue;
            }
        }
        out += name[i];
    }
    return fromQString(out);
}

// Where Qt keeps this application's settings ("<folder>/FragSuite/<application>.ini"); a
// test may move the folder at any time. Asking for the organization's own file, which is
// never written, finds the folder without reading the application's file.
QString storeFile(const std::string& application) {
    const QString organizationFile =
        QSettings(QSettings::IniFormat, QSettings::UserScope, kOrganization).fileName();
    return QFileInfo(organizationFile).absolutePath() + QLatin1Char('/') + kOrganization +
           QLatin1Char('/') + escapeName(application) + QStringLiteral(".ini");
}

// The file's bytes in one go, so they are one whole version of it; a missing file is empty.
std::optional<QByteArray> readBytes(const QString& file, std::string& why) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return QByteArray();
        why = SystemError(errno, file).description();
        return std::nullopt;
    }
    QFile in;
    const bool read = in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    QByteArray bytes = read ? in.readAll() : QByteArray();
    if (!read || in.error() != QFileDevice::NoError) {
        why = fromQString(in.errorString());
        return std::nullopt;
    }
    return bytes;
}

bool replace(const QString& file, const QByteArray& bytes, std::string& why) {
    try {
        AtomicFile out(file);
        out.Write(std::string_view(bytes.constData(), size_t(bytes.size())));
        out.Commit();
        return true;
    } catch (const PlatformError& error) {
        why = error.description();
        return false;
    }
}

std::string describe(const std::vector<SettingsText::Fault>& faults) {
    const SettingsText::Fault& first = faults.front();
    std::string text = "line " + std::to_string(first.line) + " " + first.why;
    if (faults.size() > 1)
        text += "; " + std::to_string(faults.size() - 1) + " more lines could not be read";
    return text;
}

// What one change of a file came to, told once the file's lock is given up: a message box
// runs events, and a write made meanwhile must not wait for this one's lock.
struct Outcome {
    std::string damage;              // why the file was damaged, when it was
    QString keptAs;                  // where the damaged file was set aside
    std::optional<std::string> fail; // why the change did not reach the disk
};

// What this run already knows of each file, so each thing is said once.
struct FileState {
    bool unsavedTold = false;
    bool lockFailed = false; // later writes do not wait again
};
std::mutex stateMutex;
QHash<QString, FileState>& states() {
    static QHash<QString, FileState> known;
    return known;
}
FileState stateOf(const QString& file) {
    const std::lock_guard<std::mutex> guard(stateMutex);
    return states().value(file);
}

// A damaged file is told each time it is set aside; that settings cannot be saved is told
// once a run for each file, since every later write would fail alike.
void tell(const QString& file, const Outcome& outcome) {
    if (!outcome.keptAs.isEmpty())
        Dialogs::current().MessageBox("The settings file " + fromQString(file) + " was damaged (" +
                                          outcome.damage +
                                          "). The settings that could be read were kept; the "
                                          "damaged file was saved as " +
                                          fromQString(outcome.keptAs) + ".",
                                      AppTitle(), MsgIcon::Exclamation);
    if (!outcome.fail)
        return;
    {
        const std::lock_guard<std::mutex> guard(stateMutex);
        if (std::exchange(states()[file].unsavedTold, true))
            return;
    }
    std::string text = "Settings cannot be saved in " + fromQString(file) + ": " + *outcome.fail +
                       ". Changes to the settings are lost.";
    if (!outcome.damage.empty() && outcome.keptAs.isEmpty())
        text += " The file is damaged as well (" + outcome.damage +
                "); the settings that could be read are used.";
    Dialogs::current().MessageBox(text, AppTitle(), MsgIcon::Exclamation);
}

using Edit = std::function<bool(SettingsText&)>; // false: the change cannot be written

// Changes the file under the lock every writer of it takes, from its bytes of the moment;
// a damaged file is set aside as "<file>.damaged" first, and the whole new text replaces
// the file in one step, holding every key that could be read.
Outcome change(const QString& file, const Edit& edit) {
    Outcome outcome;
    QDir().mkpath(QFileInfo(file).absolutePath());
    WriterLock lock(file + QStringLiteral(".lock"));
    std::string why;
    if (!lock.Acquire(stateOf(file).lockFailed ? std::chrono::milliseconds(0) : kLockWait, why)) {
        {
            const std::lock_guard<std::mutex> guard(stateMutex);
            states()[file].lockFailed = true;
        }
        outcome.fail = why;
        std::string unread;
        const SettingsText text = SettingsText::Parse(readBytes(file, unread).value_or(""));
        if (!text.Faults().empty())
            outcome.damage = describe(text.Faults());
        return outcome;
    }
    const std::optional<QByteArray> bytes = readBytes(file, why);
    if (!bytes) {
        outcome.fail = "it cannot be read: " + why;
        return outcome;
    }
    SettingsText text = SettingsText::Parse(*bytes);
    if (!text.Faults().empty())
        outcome.damage = describe(text.Faults());
    else if (!edit)
        return outcome;
    const QString keptAs = file + QStringLiteral(".damaged");
    if (!outcome.damage.empty() && !replace(keptAs, *bytes, why)) {
        outcome.fail = why;
        return outcome;
    }
    if (!outcome.damage.empty())
        outcome.keptAs = keptAs;
    const bool edited = !edit || edit(text);
    if (!edited)
        outcome.fail = "a name or value is too long";
    if ((edited || !outcome.damage.empty()) && !replace(file, text.Bytes(), why))
        outcome.fail = why;
    return outcome;
}

void write(const std::string& application, const Edit& edit) {
    const QString file = storeFile(application);
    tell(file, change(file, edit));
}

// The store as it is now. A damaged file is set right at once, unless this run already
// found that it cannot be saved; its readable settings are used either way.
SettingsText current(const std::string& application) {
    const QString file = storeFile(application);
    std::string why;
    SettingsText text = SettingsText::Parse(readBytes(file, why).value_or(QByteArray()));
    if (text.Faults().empty() || stateOf(file).unsavedTold)
        return text;
    const Outcome outcome = change(file, {});
    tell(file, outcome);
    return outcome.fail ? text : SettingsText::Parse(readBytes(file, why).value_or(QByteArray()));
}
} // namespace

std::string ReadSetting(const std::string& application, const std::string& section,
                        const std::string& key, const std::string& defaultValue) {
    const std::optional<QString> value =
        current(application).Value(escapeName(section), escapeName(key));
    return value ? fromQString(*value) : defaultValue;
}

void WriteSetting(const std::string& application, const std::string& section,
                  const std::string& key, const std::string& value) {
    write(application, [&](SettingsText& text) {
        return text.SetValue(escapeName(section), escapeName(key), toQString(value));
    });
}

SettingsSection ReadSection(const std::string& application, const std::string& section) {
    const SettingsText text = current(application);
    const QString name = escapeName(section);
    SettingsSection values;
    for (const QString& key : text.Keys(name)) {
        const std::optional<QString> value = text.Value(name, key);
        // A name with "/" is a group below the section, which no list holds.
        if (value && !key.contains(QLatin1Char('/')))
            values.emplace_back(unescapeName(key), fromQString(*value));
    }
    return values;
}

void WriteSection(const std::string& application, const std::string& section,
                  const SettingsSection& values) {
    write(application, [&](SettingsText& text) {
        std::vector<std::pair<QString, QString>> escaped;
        escaped.reserve(values.size());
        for (const auto& [key, value] : values)
            escaped.emplace_back(escapeName(key), toQString(value));
        return text.SetSection(escapeName(section), escaped);
    });
}
