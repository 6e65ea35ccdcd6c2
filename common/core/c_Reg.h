#pragma once
// Reads one value of the system's configuration registry as 8-bit text. On this platform
// the registry is the one of the Wine prefix in use.
#include <QString>

#include <cstdint>
#include <string>
#include <utility>

class c_Reg {
public:
    static constexpr uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
    static constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u;
    static constexpr uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;

    // The registry of the Wine prefix in use at the time of each call.
    c_Reg() = default;
    // The registry files (system.reg, user.reg) of another folder.
    explicit c_Reg(QString registryFolder)
        : registryFolder_(std::move(registryFolder)) {}

    // The text of the value, or empty text when the key or the value is missing, the value
    // does not fit the 255-byte read buffer (a text of 255 characters or more), or anything
    // else fails. Values that are not text give their bytes up to the first zero byte.
    std::string sGetValue(const std::string& SubKey, const std::string& ValueName,
                          uint32_t RootKey) const;

private:
    QString registryFolder_;
};
