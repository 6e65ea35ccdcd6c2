#pragma once
// Read-only access to a registry file in Wine's text format ("WINE REGISTRY Version 2"),
// as system.reg and user.reg of a Wine prefix hold it.
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct RegistryValue {
    uint32_t type = 0; // REG_SZ 1, REG_EXPAND_SZ 2, REG_BINARY 3, REG_DWORD 4, REG_MULTI_SZ 7, ...
    std::string data;  // the stored bytes; text types as UTF-16LE with their closing zero
};

struct RegistryLookup {
    bool keyFound = false;
    std::optional<RegistryValue> value;
};

// The value valueName ("" for the key's default value) of the key keyPath (parts separated
// by "\") in the text of a registry file, names compared without regard to case.
RegistryLookup FindRegistryValue(std::string_view content, const QString& keyPath,
                                 const QString& valueName);
// Whether the text is the registry of a 64-bit prefix ("#arch=win64" in its header).
bool IsWin64RegistryText(std::string_view content);

// The same over a file; a missing or unreadable file finds nothing.
RegistryLookup LookUpRegistryValue(const QString& registryFile, const QString& keyPath,
                                   const QString& valueName);
bool IsWin64Registry(const QString& registryFile);
