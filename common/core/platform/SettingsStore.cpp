#include "SettingsStore.h"

#include "Text.h"

#include <QSettings>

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

QString settingPath(const std::string& section, const std::string& key) {
    return escapeName(section) + QLatin1Char('/') + escapeName(key);
}
} // namespace

std::string ReadSetting(const std::string& application, const std::string& section,
                        const std::string& key, const std::string& defaultValue) {
    // A fresh object each time, so a change by another process is read from the disk.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, kOrganization,
                    escapeName(application));
    const QVariant value = store.value(settingPath(section, key));
    if (!value.isValid())
        return defaultValue;
    return fromQString(value.toString());
}

void WriteSetting(const std::string& application, const std::string& section,
                  const std::string& key, const std::string& value) {
    QSettings store(QSettings::IniFormat, QSettings::UserScope, kOrganization,
                    escapeName(application));
    store.setValue(settingPath(section, key), toQString(value));
    store.sync();
}
