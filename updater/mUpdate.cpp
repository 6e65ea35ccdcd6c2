#include "mUpdate.h"

#include "Dialogs.h"
#include "DosPath.h"
#include "PlatformError.h"
#include "ProgramStart.h"
#include "SettingKeys.h"
#include "Text.h"
#include "TextCase.h"
#include "TextNumber.h"
#include "UpdateCrypto.h"
#include "UpdateList.h"
#include "UpdaterBuild.h"
#include "c_FileIO.h"
#include "c_HTTPDownload.h"

#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <optional>

namespace {
const std::string kWebPath = "/updates/";
const std::string kNoKey =
    "This Updater was built without a key to check updates with, so it installs no updates.";
const std::string kBadSignature = "The update list is not signed with the key of this Updater; "
                                  "no updates were installed.";
const std::string kNoSerial = "The update list carries no serial number (its first line must "
                              "read 'serial and a number); no updates were installed.";
constexpr int64_t kBytesPerMB = 1024 * 1024;
constexpr int64_t kDefaultMaxDownloadMB = c_HTTPDownload::kDefaultMaxSize / kBytesPerMB;
constexpr int64_t kLargestMaxDownloadMB = 2047; // a Content-Length fits 32 bits

// A whole number of plain decimal digits, or nothing.
std::optional<uint64_t> digitsValue(const std::string& text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The largest download in MB, as set by the user.
int64_t maxDownloadBytes() {
    const std::string text(UpdateList::Trim(ReadSetting(Setting::kMaxDownloadMB)));
    const std::optional<uint64_t> mb = digitsValue(text);
    if (!mb || *mb == 0)
        return kDefaultMaxDownloadMB * kBytesPerMB;
    return int64_t(std::min<uint64_t>(*mb, kLargestMaxDownloadMB)) * kBytesPerMB;
}

std::string errorText(const std::string& routine, const std::string& description, int number) {
    return "Error encountered in " + routine +
           " Subroutine of program updater.\r\nError:" + description + ";" + std::to_string(number);
}

bool endsWithNoCase(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           EqualsNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

std::optional<std::string> readWhole(const std::string& dosPath) {
    QFile file(NativePath(dosPath));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
}
} // namespace

UpdateOptions mUpdate::BuildOptions() {
    return UpdateOptions{{}, BuiltInPublicKey(), BuiltInUpdateServer(), 10000};
}

mUpdate::mUpdate(UpdateOptions options)
    : options_(std::move(options)) {
    if (options_.folder.empty())
        options_.folder = AppPath();
}

mUpdate::~mUpdate() = default;

void mUpdate::message(const std::string& text) {
    Dialogs::current().MessageBox(text, "Updater", MsgIcon::Critical);
}

bool mUpdate::haveKey() {
    if (UpdateCrypto::ParsePublicKey(options_.publicKeyHex))
        return true;
    message(kNoKey);
    return false;
}

void mUpdate::follow(c_HTTPDownload& download, const std::string& caption) {
    // Every change of the download's status wakes the loop; nothing else needs to.
    QEventLoop loop;
    QObject::connect(&download, &c_HTTPDownload::StatusChanged, &loop, &QEventLoop::quit);
    for (;;) {
        window_.SetLabels(caption, download.sStatus);
        if (download.iStatus != 1)
            break;
        loop.exec();
    }
}

void mUpdate::Main() {
    try {
        WriteSetting(Setting::kUpdaterVersion, "2");
        mGetList();
        c_FileIO files;
        if (files.Exists(options_.folder + "\\playdeck.exe"))
            StartProgram(options_.folder + "\\Playdeck.exe");
        window_.close();
    } catch (const PlatformError& error) {
        message(errorText("Main", error.description(), error.number()));
    } catch (const std::exception& error) {
        message(errorText("Main", error.what(), ErrNo::InvalidCall));
    }
}

void mUpdate::mGetList() {
    try {
        UpdateServer = ReadSetting(Setting::kUpdateServer);
        if (EqualsNoCase(UpdateServer, Setting::kUpdateServer.defaultValue)) {
            UpdateServer = options_.defaultServer;
            WriteSetting(Setting::kUpdateServer, UpdateServer);
        }
        window_.SetLabels("Checking for Updates", "Connecting to Server.");
        window_.show();
        if (!haveKey())
            return;

        // A signature left from an earlier run must never vouch for this list.
        c_FileIO files;
        files.KillFile(options_.folder + "\\updates.txt.sig");
        for (const std::string name : {"updates.txt", "updates.txt.sig"}) {
            c_HTTPDownload download(options_.folder, options_.timeOutMs);
            download.lMaxSize = maxDownloadBytes();
            download.DownLoadFile(name, UpdateServer, kWebPath);
            follow(download, "Downloading Update List");
            if (download.iStatus == 3) {
                message(name == "updates.txt"
                            ? std::string("An error occured downloading update list")
                            : "The update list's signature could not be fetched (" +
                                  download.sStatus + "); no updates were installed.");
                return;
            }
            if (download.iStatus == 2) {
                message("Connection to server timed out");
                return;
            }
            if (download.iStatus != 4)
                return;
        }
        ReadFile(options_.folder + "\\updates.txt");
    } catch (const PlatformError& error) {
        message(errorText("mGetList", error.description(), error.number()));
    } catch (const std::exception& error) {
        message(errorText("mGetList", error.what(), ErrNo::InvalidCall));
    }
}

bool mUpdate::acceptSerial(std::string_view firstLine) {
    const std::optional<uint64_t> serial = UpdateList::Serial(firstLine);
    if (!serial) {
        message(kNoSerial);
        return false;
    }
    // A list older than one installed from before may be a replay that would put back
    // old files or hold back new ones.
    const uint64_t installed = digitsValue(ReadSetting(Setting::kListSerial)).value_or(0);
    if (*serial < installed) {
        message("The update list has serial number " + std::to_string(*serial) +
                ", older than the " + std::to_string(installed) +
                " of a list already installed from; no updates were installed.");
        return false;
    }
    WriteSetting(Setting::kListSerial, std::to_string(*serial));
    return true;
}

void mUpdate::ReadFile(const std::string& sFile) {
    try {
        c_FileIO files;
        if (!files.Exists(sFile)) {
            message("Update file:" + sFile + "\r\nDoes not exist!");
            return;
        }
        const std::optional<UpdateCrypto::PublicKey> key =
            UpdateCrypto::ParsePublicKey(options_.publicKeyHex);
        if (!key) {
            message(kNoKey);
            return;
        }
        std::vector<std::string> lines;
        if (files.OpenFile(sFile, c_FileIO::kBinaryRead) == 0)
            return;
        files.ReadLines(lines);
        files.CloseFile();

        const std::optional<std::string> listed = readWhole(sFile);
        const std::optional<std::string> signature = readWhole(sFile + ".sig");
        if (!listed || !signature || !UpdateCrypto::VerifySignature(*listed, *signature, *key)) {
            message(kBadSignature);
            return;
        }
        // Only the bytes that were checked are used.
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i)
            joined += (i ? "\r\n" : "") + lines[i];
        if (joined != *listed) {
            message(kBadSignature);
            return;
        }
        if (!acceptSerial(lines.empty() ? std::string_view() : std::string_view(lines[0])))
            return;

        for (const std::string& line : lines) {
            const std::optional<UpdateEntry> entry = UpdateList::ParseLine(line);
            if (!entry)
                continue;
            const std::string& N = entry->name;
            const std::string& D = entry->description;
            int32_t R = TextToLong(ReadSetting(Setting::kFileVersions, N));
            if (R == 0 && endsWithNoCase(N, ".exe"))
                R = TextToLong(ReadSetting(Setting::kFileVersions, N.substr(0, N.find('.'))));
            int32_t V = TextToLong(entry->version);
            if (V <= 100 && R < 1)
                continue;
            if (R >= V)
                continue;
            // Nothing vouches for such a file; the entries after it still count.
            if (entry->sha256.empty()) {
                message("The update list gives no checksum for update file:" + N +
                        "\r\nIt was skipped.");
                continue;
            }

            window_.SetLabels("Updating File", D);
            c_HTTPDownload download(options_.folder, options_.timeOutMs);
            download.sExpectedSHA256 = entry->sha256;
            download.lMaxSize = maxDownloadBytes();
            download.DownLoadFile(N, UpdateServer, kWebPath);
            follow(download, "Downloading:" + D);
            if (download.iStatus == 3) {
                message("An error occured downloading update file:" + N + "\r\n" +
                        download.sStatus);
                return;
            }
            if (download.iStatus == 2) {
                message("Connection to server timed out updating file:" + N);
                return;
            }
            if (download.iStatus != 4)
                return;
            window_.SetLabels("File Updated.", D);
            if (V > 100)
                V -= 100;
            WriteSetting(Setting::kFileVersions, N, std::to_string(V));
        }
    } catch (const PlatformError& error) {
        message(errorText("ReadFile", error.description(), error.number()));
    } catch (const std::exception& error) {
        message(errorText("ReadFile", error.what(), ErrNo::InvalidCall));
    }
}
