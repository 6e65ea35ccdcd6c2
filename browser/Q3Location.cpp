#include "Q3Location.h"

#include "Dialogs.h"
#include "DosPath.h"
#include "Q3Paths.h"
#include "SettingKeys.h"
#include "Text.h"
#include "TextCase.h"
#include "f_Q3Find.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>

#include <utility>

namespace {
const std::string kGameKey = "SOFTWARE\\Id\\Quake III Arena";
const std::string kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
                                  "Quake III Arena Point Release ";
const std::string kDefaultProtocol = "68";
const std::string kApp = "FragWatch";

void notice(const std::string& text) {
    Dialogs::current().MessageBox(text, kApp, MsgIcon::Information, MsgButtons::Ok);
}
} // namespace

std::string InstalledQuakePath(const c_Reg& reg) {
    const std::string path(
        TrimBlanks(reg.sGetValue(kGameKey, "INSTALLEXEPATH", c_Reg::HKEY_LOCAL_MACHINE)));
    return FQP(GetDriveLetter(path), GetPathOnly(path), "Quake3.exe");
}

std::string ProtocolGuess(const c_Reg& reg) {
    // Later releases are asked last, so the newest one present wins.
    static const std::pair<const char*, const char*> releases[] = {
        {"(1.29)", "65"}, {"(1.30)", "66"}, {"(1.31)", "68"}};
    std::string protocol;
    for (const auto& [release, number] : releases)
        if (!reg.sGetValue(kUninstallKey + release, "DisplayName", c_Reg::HKEY_LOCAL_MACHINE)
                 .empty())
            protocol = number;
    return protocol.empty() ? kDefaultProtocol : protocol;
}

bool IsOrdinaryFile(const std::string& dosPath) {
    if (dosPath.empty())
        return false;
    return QFileInfo(NativePath(dosPath)).isFile();
}

bool IsNativeProgram(const std::string& dosPath) {
#ifdef Q_OS_WIN
    Q_UNUSED(dosPath);
    return false;
#else
    const size_t slash = dosPath.rfind('\\');
    if (slash == std::string::npos || dosPath.find('.', slash) != std::string::npos ||
        !IsOrdinaryFile(dosPath))
        return false;
    return QFileInfo(NativePath(dosPath)).isExecutable();
#endif
}

void FindQ3(f_Q3Find& dialog, std::string& QuakePath, bool& PunkBuster, const c_Reg& reg) {
    dialog.tQ3Path->setText(toQString(InstalledQuakePath(reg)));
    dialog.tProtocol->setText(toQString(ProtocolGuess(reg)));
    if (!dialog.Run())
        return;
    QuakePath = fromQString(dialog.tQ3Path->text());
    WriteSetting(Setting::kQuakePath, QuakePath);
    WriteSetting(Setting::kProtocol, fromQString(dialog.tProtocol->text()));
    PunkBuster = dialog.cPunkBuster->isChecked();
    WriteSetting(Setting::kPunkBuster, PunkBuster ? "1" : "0");
}

void CheckQuakePath(std::string& QuakePath, const std::function<void()>& findQ3) {
    if (QuakePath.empty())
        findQ3();
    if (GetDriveLetter(QuakePath).empty()) {
        QuakePath.clear();
        notice("Invalid drive letter in Quake Path, Please specify correct path.");
        findQ3();
    }
    if (GetPathOnly(QuakePath).empty() || !IsOrdinaryFile(QuakePath)) {
        QuakePath.clear();
        notice("Error in path to Quake, Please specify correct path.");
        findQ3();
    }
    if (GetFileNameOnly(QuakePath, ".exe").empty() && !IsNativeProgram(QuakePath)) {
        notice("Executable name not found in QuakePath\r\n"
               "Please correct on next screen, Thank you.\r\n"
               "\r\n"
               "Note:This may have been caused by an earlier version of FragWatch");
        findQ3();
    }
}
