#include "SettingsStore.h"

#include "Dialogs.h"
#include "Text.h"

#include <QFile>
#include <QSettings>

#include <memory>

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

// A file that another program or a crash damaged is reported once and set right: what
// could be read stays, the damaged file is kept beside it as "<file>.damaged".
void repair(QSettings& damaged) {
    const QString file = damaged.fileName();
    QVariantMap values;
    for (const QString& key : damaged.allKeys())
        values.insert(key, damaged.value(key));
    const QString keptAs = file + QStringLiteral(".damaged");
    QFile::remove(keptAs);
    if (!QFile::rename(file, keptAs))
        return;
    {
        QSettings fresh(file, QSettings::IniFormat);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            fresh.setValue(it.key(), it.value());
        fresh.sync();
    }
    Dialogs::current().MessageBox("The settings file " + fromQString(file) +
                                      " was damaged. The settings that could be read were "
                                      "kept; the damaged file was saved as " +
                                      fromQString(keptAs) + ".",
                                  AppTitle(), MsgIcon::Exclamation);
}

// A fresh object each time, so a change by another process is read from the disk.
std::unique_ptr<QSettings> openStore(const std::string& application) {
    auto store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             kOrganization, escapeName(application));
    if (store->status() != QSettings::FormatError)
        return store;
    repair(*store);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kOrganization,
                                       escapeName(application));
}
} // namespace

std::string ReadSetting(const std::string& application, const std::string& section,
                        const std::string& key, const std::string& defaultValue) {
    const std::unique_ptr<QSettings> store = openStore(application);
    const QVariant value = store->value(settingPath(section, key));
    if (!value.isValid())
        return defaultValue;
    return fromQString(value.toString());
}

void WriteSetting(const std::string& application, const std::string& section,
                  const std::string& key, const std::string& value) {
    const std::unique_ptr<QSettings> store = openStore(application);
    store->setValue(settingPath(section, key), toQString(value));
    store->sync();
}

SettingsSection ReadSection(const std::string& application, const std::string& section) {
    const std::unique_ptr<QSettings> store = openStore(application);
    store->beginGroup(escapeName(section));
    SettingsSection values;
    for (const QString& key : store->childKeys())
        values.emplace_back(unescapeName(key), fromQString(store->value(key).toString()));
    return values;
}

void WriteSection(const std::string& application, const std::string& section,
                  const SettingsSection& values) {
    const std::unique_ptr<QSettings> store = openStore(application);
    store->remove(escapeName(section));
    store->beginGroup(escapeName(section));
    for (const auto& [key, value] : values)
        store->setValue(escapeName(key), toQString(value));
    store->endGroup();
    store->sync();
}
