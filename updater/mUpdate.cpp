/*
 * Runs one update: Main removes leftovers, mGetList fetches the list and its signature, ReadFile
 * installs the entries that are newer, and Main then starts the launcher. These three turn
 * exceptions into messages, so a failed update does not by itself keep the launcher from starting.
 * The order of checks matters: signature first, then serial number, then the entries. The
 * downloads run one at a time through fetch, which waits in a nested event loop and publishes the
 * running one in current_ for the termination handler.
 */
#include "updater/mUpdate.h"

#include "core/SettingKeys.h"
#include "core/TextCase.h"
#include "core/c_FileIO.h"
#include "core/platform/Clock.h"
#include "core/platform/Dialogs.h"
#include "core/platform/DosPath.h"
#include "core/platform/FileOps.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Processes.h"
#include "core/platform/StateFolder.h"
#include "core/platform/TerminationSignals.h"
#include "core/platform/Text.h"
#include "updater/UpdateCrypto.h"
#include "updater/UpdateLeftovers.h"
#include "updater/UpdateList.h"
#include "updater/UpdaterBuild.h"
#include "updater/c_HTTPDownload.h"

#include <QEventLoop>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace {
const std::string kWebPath = "/updates/";
const std::string kNoKey =
    "This Updater was built without a key to check updates with, so it installs no updates.";
const std::string kNoServer = "No update server is set (\"Server\" under [Settings] in the "
                              "Updater's settings), so no updates were looked for.";
const std::string kBadSignature = "The update list is not signed with the key of this Updater; "
                                  "no updates were installed.";
const std::string kPackaged = "packaged installs are updated by the package manager, not by the "
                              "Updater; nothing was done.";
const std::string kNoSerial = "The update list carries no serial number (its first line must "
                              "read 'serial and a number); no updates were installed.";
constexpr int64_t kBytesPerMB = 1024 * 1024;
// However steadily a server sends, an update file must come this fast.
constexpr int64_t kFloorBytesPerSecond = 1024;
constexpr int64_t kDefaultMaxDownloadMB = c_HTTPDownload::kDefaultMaxSize / kBytesPerMB;
// 2047 MB is 2146435072 bytes, just under the 32-bit limit of 2147483647; 2048 MB would be one
// byte over it.
constexpr int64_t kLargestMaxDownloadMB = 2047; // a Content-Length fits 32 bits

// A whole number of plain decimal digits, or nothing.
std::optional<uint64_t> digitsValue(const std::string& text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is no digit, so the end must be the end of the
    // text: "12 MB" reads 12, stops at the blank and gives nothing. A number beyond 64 bits is
    // reported through error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The largest download in MB, as set by the user.
int64_t maxDownloadBytes() {
    const std::string text(TrimBlanks(ReadSetting(Setting::kMaxDownloadMB)));
    const std::optional<uint64_t> mb = digitsValue(text);
    // A blank, unreadable or zero setting means the default of 512 MB. Larger values are capped
    // before the multiplication, so "5000" gives 2047 MB and a huge number cannot overflow.
    if (!mb || *mb == 0)
        return kDefaultMaxDownloadMB * kBytesPerMB;
    return int64_t(std::min<uint64_t>(*mb, kLargestMaxDownloadMB)) * kBytesPerMB;
}

std::string errorText(const std::string& routine, const std::string& description, int number) {
    return "Error encountered in " + routine +
           " Subroutine of program updater.\r\nError:" + description + ";" + std::to_string(number);
}
} // namespace

UpdateOptions mUpdate::BuildOptions() {
    // The values are positional and must keep the order of the fields in UpdateOptions. The
    // constructor replaces an empty folder with AppPath().
    return UpdateOptions{{}, BuiltInPublicKey(), BuiltInUpdateServer(), 10000};
}

mUpdate::mUpdate(UpdateOptions options)
    : options_(std::move(options)) {
    if (options_.folder.empty())
        options_.folder = AppPath();
}

mUpdate::~mUpdate() = default;

// The list and its signature are fetched into and read from this folder, while the files they
// describe go to options_.folder.
std::string mUpdate::listFolder() const {
    return StateFolder(options_.folder);
}

void mUpdate::message(const std::string& text) {
    Dialogs::current().MessageBox(text, "Updater", MsgIcon::Critical);
}

// Asked before any connection is made. A refusal goes to stderr without a dialog, and Main still
// goes on to start the launcher.
bool mUpdate::canUpdate() const {
    if (!UpdateCrypto::ParsePublicKey(options_.publicKeyHex))
        return noUpdates(kNoKey);
    if (TrimBlanks(UpdateServer).empty())
        return noUpdates(kNoServer);
    return true;
}

// Returns false in every case, so canUpdate can report and refuse in one statement.
bool mUpdate::noUpdates(const std::string& why) {
    std::fprintf(stderr, "Updater: %s\n", why.c_str());
    return false;
}

Clock& mUpdate::clock() const {
    return options_.clock ? *options_.clock : Clock::Steady();
}

void mUpdate::fetch(c_HTTPDownload& download, const std::string& name, const std::string& caption) {
    current_ = &download;
    // Resets current_ on every way out, also when DownLoadFile throws. The download is a local
    // object of the caller, so a pointer left behind would let the termination handler call
    // Abandon on a destroyed object.
    struct Clear {
        c_HTTPDownload*& current;
        ~Clear() { current = nullptr; }
    } clear{current_};
    download.DownLoadFile(name, UpdateServer, kWebPath);
    // Every change of the download's status wakes the loop; nothing else needs to.
    QEventLoop loop;
    QObject::connect(&download, &c_HTTPDownload::StatusChanged, &loop, &QEventLoop::quit);
    for (;;) {
        window_.SetLabels(caption, download.sStatus);
        // The status is tested before waiting, because the download may already have ended inside
        // DownLoadFile; no further signal would then come to end exec().
        if (download.iStatus != 1)
            break;
        loop.exec();
    }
}

void mUpdate::Main() {
    // Comes before anything is written or removed, so a packaged install keeps its settings and
    // files untouched.
    if (IsPackagedInstall(options_.folder)) {
        std::fprintf(stderr, "Updater: %s\n", kPackaged.c_str());
        return;
    }
    // Asked to end, the run drops the download under way and stops: every file in the
    // folder stays whole, old or new, and the launcher is not started.
    TerminationSignals endSignals;
    QObject::connect(&endSignals, &TerminationSignals::Requested, &endSignals,
                     [this](int signalNumber) {
                         // current_ is null except while fetch runs. Abandon comes before
                         // EndBySignal, so the temporary file is gone before the ending begins.
                         if (current_)
                             current_->Abandon();
                         EndBySignal(signalNumber);
                     });
    try {
        WriteSetting(Setting::kUpdaterVersion, "2");
        RemoveDownloadLeftovers(listFolder(), options_.folder, options_.publicKeyHex);
        mGetList();
        // Reached after a refused or failed update too, since mGetList handles its own exceptions.
        // Without a launcher in the folder the run just ends.
        c_FileIO files;
        if (files.Exists(options_.folder + "\\playdeck.exe"))
            Processes::current().StartProgram(options_.folder + "\\Playdeck.exe");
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
        // A stored server equal to the setting's own default counts as not chosen: the build's
        // server takes its place and is stored, so later runs read it from the settings.
        if (EqualsNoCase(UpdateServer, Setting::kUpdateServer.defaultValue)) {
            UpdateServer = options_.defaultServer;
            WriteSetting(Setting::kUpdateServer, UpdateServer);
        }
        if (!canUpdate())
            return;
        window_.SetLabels("Checking for Updates", "Connecting to Server.");
        window_.show();

        // A signature left from an earlier run must never vouch for this list.
        c_FileIO files;
        files.KillFile(listFolder() + "\\updates.txt.sig");
        // One deadline is worked out before the loop and shared by both downloads, so the
        // signature gets only the time the list left over. No floor rate is set here; the silence
        // timeout still applies to each.
        const int64_t deadline =
            clock().NowNs() + int64_t(kListDeadlineSeconds) * 1000 * Clock::kNsPerMs;
        // Each name gets a fresh download object. Any outcome but 4 returns from the loop, so
        // ReadFile is reached only when both files have arrived in full.
        for (const std::string name : {"updates.txt", "updates.txt.sig"}) {
            c_HTTPDownload download(listFolder(), options_.timeOutMs, clock());
            download.lMaxSize = kListMaxBytes;
            download.lDeadlineNs = deadline;
            fetch(download, name, "Downloading Update List");
            if (download.iStatus != 4 && name != "updates.txt")
                dropList(options_.folder + "\\updates.txt");
            if (download.iStatus == 3) {
                message(name == "updates.txt"
                            ? "An error occured downloading update list\r\n" + download.sStatus
                            : "The update list's signature could not be fetched (" +
                                  download.sStatus + "); no updates were installed.");
                return;
            }
            if (download.iStatus == 2) {
                message(download.bPastDeadline ? "The update list did not arrive within " +
                                                     std::to_string(kListDeadlineSeconds) +
                                                     " seconds; no updates were installed."
                                               : std::string("Connection to server timed out"));
                return;
            }
            if (download.iStatus != 4)
                return;
        }
        ReadFile(listFolder() + "\\updates.txt");
    } catch (const PlatformError& error) {
        message(errorText("mGetList", error.description(), error.number()));
    } catch (const std::exception& error) {
        message(errorText("mGetList", error.what(), ErrNo::InvalidCall));
    }
}

// Takes the first line of a list whose signature has been checked; before that the number would
// prove nothing.
bool mUpdate::acceptSerial(std::string_view firstLine) {
    const std::optional<uint64_t> serial = UpdateList::Serial(firstLine);
    if (!serial) {
        message(kNoSerial);
        return false;
    }
    // A list older than one installed from before may be a replay that would put back
    // old files or hold back new ones.
    const uint64_t installed = digitsValue(ReadSetting(Setting::kListSerial)).value_or(0);
    // An equal number is accepted: with 7 stored, 7 and 8 pass and 6 is refused. This lets a later
    // run go on with a list that an earlier one left half installed.
    if (*serial < installed) {
        message("The update list has serial number " + std::to_string(*serial) +
                ", older than the " + std::to_string(installed) +
                " of a list already installed from; no updates were installed.");
        return false;
    }
    // Stored on acceptance, before any file is fetched, so a run that fails later still bars older
    // lists.
    WriteSetting(Setting::kListSerial, std::to_string(*serial));
    return true;
}

std::optional<std::vector<std::string>> mUpdate::readSignedList(const std::string& sFile) {
    c_FileIO files;
    if (!files.Exists(sFile)) {
        message("Update file:" + sFile + "\r\nDoes not exist!");
        return std::nullopt;
    }
    const std::optional<UpdateCrypto::PublicKey> key =
        UpdateCrypto::ParsePublicKey(options_.publicKeyHex);
    if (!key) {
        noUpdates(kNoKey);
        return std::nullopt;
    }
    std::vector<std::string> lines;
    // A list that cannot be opened ends the update here without a message of its own.
    if (files.OpenFile(sFile, c_FileIO::kBinaryRead) == 0)
        return std::nullopt;
    files.ReadLines(lines);
    files.CloseFile();

    // The file is read a second time as raw bytes, because the signature covers bytes and not
    // lines. Joining the lines again and comparing ties them to the checked bytes: a file that
    // changed between the two reads is refused.
    const std::optional<std::string> listed = ReadWholeFile(sFile);
    const std::optional<std::string> signature = ReadWholeFile(sFile + ".sig");
    // Only the bytes that were checked are used.
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i)
        joined += (i ? "\r\n" : "") + lines[i];
    // An unreadable list, an unreadable signature, a wrong signature and a mismatch of the lines
    // are all treated alike: one message, and both files are deleted.
    if (!listed || !signature || !UpdateCrypto::VerifySignature(*listed, *signature, *key) ||
        joined != *listed) {
        message(kBadSignature);
        dropList(sFile);
        return std::nullopt;
    }
    return lines;
}

// A list nothing vouches for stays nowhere that a reader could take it for the suite's.
void mUpdate::dropList(const std::string& sFile) {
    c_FileIO files;
    files.KillFile(sFile);
    files.KillFile(sFile + ".sig");
}

// True only when the new file is in place. Failures are shown here, and ReadFile then stops at
// this entry.
bool mUpdate::fetchFile(const UpdateEntry& entry) {
    window_.SetLabels("Updating File", entry.description);
    c_HTTPDownload download(options_.folder, options_.timeOutMs, clock());
    download.sExpectedSHA256 = entry.sha256;
    // The limit is read from the settings for each file, so it applies to updates but not to the
    // list, which has its own.
    download.lMaxSize = maxDownloadBytes();
    download.lFloorRate = kFloorBytesPerSecond;
    download.bProgram = UpdateList::IsProgram(entry.name);
    fetch(download, entry.name, "Downloading:" + entry.description);
    if (download.iStatus == 3) {
        message("An error occured downloading update file:" + entry.name + "\r\n" +
                download.sStatus);
        return false;
    }
    if (download.iStatus == 2) {
        // No fixed deadline is set for update files, so this flag can only come from the floor
        // rate. The same formula gives the seconds that were allowed: a 5 MB file has 5242880 /
        // 1024 = 5120 seconds.
        message(download.bPastDeadline
                    ? "The update file " + entry.name + " did not arrive within " +
                          std::to_string(c_HTTPDownload::AllowedSeconds(download.lTotalSize,
                                                                        kFloorBytesPerSecond)) +
                          " seconds (1 KB a second for its size, 30 seconds at least); the "
                          "files after it were not updated."
                    : "Connection to server timed out updating file:" + entry.name);
        return false;
    }
    if (download.iStatus != 4)
        return false;
    window_.SetLabels("File Updated.", entry.description);
    return true;
}

void mUpdate::ReadFile(const std::string& sFile) {
    try {
        const std::optional<std::vector<std::string>> lines = readSignedList(sFile);
        // The signature is checked before the serial because the second test runs only when lines
        // exist. An empty list passes an empty first line, which is then refused if it holds no
        // serial.
        if (!lines ||
            !acceptSerial(lines->empty() ? std::string_view() : std::string_view(lines->front())))
            return;
        const UpdateList::RegisteredVersion registered = [](const std::string& key) {
            return ReadSetting(Setting::kFileVersions, key);
        };
        for (const std::string& line : *lines) {
            const std::optional<UpdateEntry> entry = UpdateList::ParseLine(line);
            if (!entry)
                continue;
            // A malformed version throws out of the loop and ends the whole run of the list.
            // Entries installed before it keep their recorded versions.
            const std::optional<int32_t> version = UpdateList::NewerVersion(*entry, registered);
            if (!version)
                continue;
            // Nothing vouches for such a file; the entries after it still count.
            if (entry->sha256.empty()) {
                message("The update list gives no checksum for update file:" + entry->name +
                        "\r\nIt was skipped.");
                continue;
            }
            // A failed fetch ends the list, unlike a missing checksum, which skips just its own
            // entry. The files not reached keep their old recorded versions and are looked at
            // again by the next run.
            if (!fetchFile(*entry))
                return;
            // Recorded only once the file is in place, so a run cut short before this fetches the
            // file again instead of taking it for installed. The key is the full listed name, also
            // where the comparison used the name before the first ".".
            WriteSetting(Setting::kFileVersions, entry->name, std::to_string(*version));
        }
    } catch (const PlatformError& error) {
        message(errorText("ReadFile", error.description(), error.number()));
    } catch (const std::exception& error) {
        message(errorText("ReadFile", error.what(), ErrNo::InvalidCall));
    }
}
