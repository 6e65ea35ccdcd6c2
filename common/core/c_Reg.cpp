#include "core/c_Reg.h"

#include "core/platform/DosPath.h"
#include "core/platform/Text.h"
#include "core/platform/WineRegistry.h"

#include <QStringList>

#include <optional>

namespace {
// What the read buffer holds, with the closing zero byte of a text.
constexpr size_t kBufferSize = 255;

bool isText(uint32_t type) {
    return type == 1 || type == 2 || type == 7;
}

// The bytes the value reads as in the 8-bit code page, as a program using the 8-bit calls
// gets them.
std::string asBytes(const RegistryValue& value) {
    if (!isText(value.type))
        return value.data;
    QString text;
    for (size_t i = 0; i + 1 < value.data.size(); i += 2)
        text.append(QChar(char16_t(static_cast<unsigned char>(value.data[i]) |
                                   (static_cast<unsigned char>(value.data[i + 1]) << 8))));
    return fromQString(text);
}

std::string upToZero(const std::string& bytes) {
    return bytes.substr(0, bytes.find('\0'));
}

// Looks the value up in one registry file; nothing when its key is missing.
std::optional<RegistryLookup> lookUp(const QString& file, const QString& keyPath,
                                     const QString& valueName) {
    RegistryLookup found = LookUpRegistryValue(file, keyPath, valueName);
    if (!found.keyFound)
        return std::nullopt;
    return found;
}

bool startsWithPart(const QString& path, const QString& part) {
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return !parts.isEmpty() && parts.front().compare(part, Qt::CaseInsensitive) == 0;
}
} // namespace

std::string c_Reg::sGetValue(const std::string& SubKey, const std::string& ValueName,
                             uint32_t RootKey) const {
    const QString folder = registryFolder_.isEmpty() ? WinePrefix() : registryFolder_;
    const QString system = folder + QStringLiteral("/system.reg");
    const QString user = folder + QStringLiteral("/user.reg");
    const QString key = toQString(SubKey);
    const QString name = toQString(ValueName);

    std::optional<RegistryLookup> found;
    switch (RootKey) {
    case HKEY_LOCAL_MACHINE: {
        // A 32-bit program on a 64-bit prefix sees its own view of "Software".
        const QString rest = key.section(QLatin1Char('\\'), 1, -1, QString::SectionSkipEmpty);
        if (startsWithPart(key, QStringLiteral("Software")) &&
            !startsWithPart(rest, QStringLiteral("Wow6432Node")) && IsWin64Registry(system))
            found = lookUp(system, QStringLiteral("Software\\Wow6432Node\\") + rest, name);
        if (!found)
            found = lookUp(system, key, name);
        break;
    }
    case HKEY_CURRENT_USER:
        found = lookUp(user, key, name);
        break;
    case HKEY_CLASSES_ROOT: {
        // The user's classes first, then the machine's.
        const QString classes = QStringLiteral("Software\\Classes\\") + key;
        found = lookUp(user, classes, name);
        if (!found || !found->value)
            found = lookUp(system, classes, name);
        break;
    }
    default:
        break;
    }
    if (!found || !found->value)
        return {};
    const std::string bytes = asBytes(*found->value);
    if (bytes.size() > kBufferSize)
        return {};
    return upToZero(bytes);
}
