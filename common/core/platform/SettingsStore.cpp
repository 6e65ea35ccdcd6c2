#include "SettingsStore.h"

#include "AtomicFile.h"
#include "Dialogs.h"
#include "PlatformError.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <optional>

namespace {
const QString kOrganization = QStringLiteral("FragSuite");

// "/" and "\" separate groups in QSettings; keep them inside one name.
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

QString settingPath(const std::string& section, const std::string& key) {
    return escapeName(section) + QLatin1Char('/') + escapeName(key);
}

// A store that cannot be written keeps its old values; the programs go on without it.
bool replace(const QString& file, const std::optional<QByteArray>& text) {
    if (!text)
        return false;
    try {
        AtomicFile out(file);
        out.Write(std::string_view(text->constData(), size_t(text->size())));
        out.Commit();
        return true;
    } catch (const PlatformError&) {
        return false;
    }
}

QByteArray readWhole(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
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

// One version of a store file, parsed and written by Qt's INI format in a private copy.
// Qt's own objects keep what they read of a file and trust its size and time to tell a
// later change, and a read that overlaps another process's write can pair the old text
// with the new time and keep it for good. A copy of the bytes read in one go is always
// one whole version, so every read and write starts from what is on the disk now.
class Snapshot {
public:
    explicit Snapshot(const QString& file) {
        copy_.setFileTemplate(QDir::tempPath() + QStringLiteral("/settings-XXXXXX.ini"));
        const QByteArray bytes = readWhole(file);
        copied_ = copy_.open() && copy_.write(bytes) == bytes.size() && copy_.flush();
        copy_.close();
        settings_ = std::make_unique<QSettings>(copy_.fileName(), QSettings::IniFormat);
    }
    QSettings& settings() { return *settings_; }
    bool damaged() const { return settings_->status() == QSettings::FormatError; }
    // The whole new text, or nothing when the copy could not be made or written.
    std::optional<QByteArray> text() {
        if (!copied_)
            return std::nullopt;
        settings_->sync();
        if (settings_->status() != QSettings::NoError)
            return std::nullopt;
        return readWhole(copy_.fileName());
    }

private:
    QTemporaryFile copy_;
    bool copied_ = false;
    std::unique_ptr<QSettings> settings_; // goes before the copy it reads
};

// A file that another program or a crash damaged is reported once and set right: what
// could be read stays, the damaged file is kept beside it as "<file>.damaged".
void repair(const QString& file, Snapshot& damaged) {
    Snapshot fresh(QString{});
    for (const QString& key : damaged.settings().allKeys())
        fresh.settings().setValue(key, damaged.settings().value(key));
    const std::optional<QByteArray> text = fresh.text();
    const QString keptAs = file + QStringLiteral(".damaged");
    QFile::remove(keptAs);
    if (!text || !QFile::copy(file, keptAs) || !replace(file, text))
        return;
    Dialogs::current().MessageBox("The settings file " + fromQString(file) +
                                      " was damaged. The settings that could be read were "
                                      "kept; the damaged file was saved as " +
                                      fromQString(keptAs) + ".",
                                  AppTitle(), MsgIcon::Exclamation);
}

// The store file as it is now, set right first if it was damaged.
std::unique_ptr<Snapshot> openStore(const QString& file) {
    auto store = std::make_unique<Snapshot>(file);
    if (!store->damaged())
        return store;
    repair(file, *store);
    return std::make_unique<Snapshot>(file);
}

// Changes the store under the lock every writer of it takes, so no write is lost to
// another's; the file is replaced in one step.
void change(const std::string& application, const std::function<void(QSettings&)>& edit) {
    const QString file = storeFile(application);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QLockFile lock(file + QStringLiteral(".lock"));
    lock.lock();
    const std::unique_ptr<Snapshot> store = openStore(file);
    edit(store->settings());
    replace(file, store->text());
}
} // namespace

std::string ReadSetting(const std::string& application, const std::string& section,
                        const std::string& key, const std::string& defaultValue) {
    const std::unique_ptr<Snapshot> store = openStore(storeFile(application));
    const QVariant value = store->settings().value(settingPath(section, key));
    if (!value.isValid())
        return defaultValue;
    return fromQString(value.toString());
}

void WriteSetting(const std::string& application, const std::string& section,
                  const std::string& key, const std::string& value) {
    change(application,
           [&](QSettings& store) { store.setValue(settingPath(section, key), toQString(value)); });
}

SettingsSection ReadSection(const std::string& application, const std::string& section) {
    const std::unique_ptr<Snapshot> snapshot = openStore(storeFile(application));
    QSettings& store = snapshot->settings();
    store.beginGroup(escapeName(section));
    SettingsSection values;
    for (const QString& key : store.childKeys())
        values.emplace_back(unescapeName(key), fromQString(store.value(key).toString()));
    return values;
}

void WriteSection(const std::string& application, const std::string& section,
                  const SettingsSection& values) {
    change(application, [&](QSettings& store) {
        store.remove(escapeName(section));
        store.beginGroup(escapeName(section));
        for (const auto& [key, value] : values)
            store.setValue(escapeName(key), toQString(value));
        store.endGroup();
    });
}
