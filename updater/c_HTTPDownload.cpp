/*
 * Drives one download as a state machine fed by socket signals: DownLoadFile resets what an
 * earlier run left and sends the request, and later signals move iStatus from 1 to 2, 3 or 4.
 * Arriving data goes through readHeaders until the header block is whole, then through writeBody
 * into the temporary file and the hash. The last announced byte only sets bodyComplete_; the
 * server's close then leads through checkClosed to complete, which puts the file in place. The
 * slots act only while iStatus is 1, so late socket signals do not change an outcome.
 */
#include "updater/c_HTTPDownload.h"

#include "core/DownloadSock.h"
#include "core/HostPort.h"
#include "core/platform/Dialogs.h"
#include "core/platform/DosPath.h"
#include "core/platform/EventWait.h"
#include "core/platform/FileOps.h"
#include "core/platform/PlatformError.h"
#include "core/platform/Text.h"
#include "updater/HttpProtocol.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <optional>

namespace {
// An answer whose headers do not end within this many bytes is not taken for HTTP.
constexpr size_t kMaxHeaderBytes = 64 * 1024;

// A name's position is its selector in GetHTTPInfo, so the order must stay: kContentLength is 4
// and finds "Content-Length:" here. Position 7 is blank because the switch answers selector 7
// before the table is used.
constexpr std::array<const char*, 15> kHeaderNames = {
    "Accept-Ranges:",  "Cache-Control:",
    "Connection:",     "Content-Type:",
    "Content-Length:", "Date:",
    "Expires:",        "",
    "Location:",       "MicrosoftOfficeWebServer:",
    "MIME-Version:",   "P3P:",
    "RemoteHost:",     "Set-Cookie:",
    "Server:"};

// The cast to unsigned char matters: std::tolower is undefined for the negative values a plain
// char may hold.
std::string lowercase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
} // namespace

c_HTTPDownload::c_HTTPDownload(std::string folder, int timeOutMs, Clock& clock, QObject* parent)
    : QObject(parent)
    , clock_(clock)
    , oSock(std::make_unique<DownloadSock>(clock))
    , folder_(folder.empty() ? AppPath() : std::move(folder))
    , timeOutMs_(timeOutMs) {
    connect(oSock.get(), &c_Sock::DataArrival, this, &c_HTTPDownload::oSock_DataArrival);
    connect(oSock.get(), &c_Sock::TimeOut, this, &c_HTTPDownload::oSock_TimeOut);
    connect(oSock.get(), &c_Sock::StateChanged, this, &c_HTTPDownload::oSock_StateChanged);
}

c_HTTPDownload::~c_HTTPDownload() {
    dropTemporary();
}

// Nothing half-fetched stays behind.
void c_HTTPDownload::dropTemporary() {
    // The file is closed before it is removed. Status 0 means no download ever began and 4 that
    // the temporary file has already replaced the target, so only a running or failed download has
    // something to delete.
    temp_.reset();
    if (iStatus != 0 && iStatus != 4 && !CurrentFile.empty())
        QFile::remove(NativePath(tempPath()));
}

// The timer goes even when no download is running. iStatus leaves 1 before the socket is freed, so
// signals raised by Free are ignored by the slots.
void c_HTTPDownload::Abandon() {
    deadline_.reset();
    if (iStatus != 1)
        return;
    iStatus = 3;
    dropTemporary();
    oSock->Free(SockHandle);
    setStatus("Stopped");
}

namespace {
std::string inFolder(const std::string& folder, std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return folder + "\\" + name;
}
} // namespace

std::string c_HTTPDownload::targetPath() const {
    return inFolder(folder_, CurrentFile);
}

// "tmp" goes in front of the file's own name, so a name with a folder part stays in
// that folder.
std::string c_HTTPDownload::TemporaryPath(const std::string& folder, const std::string& name) {
    // With folder "C:\Deck" and name "data/maps.dat" the target is "C:\Deck\data\maps.dat" and the
    // result "C:\Deck\data\tmpmaps.dat". inFolder puts in at least one backslash, so rfind cannot
    // miss.
    const std::string target = inFolder(folder, name);
    const size_t cut = target.rfind('\\') + 1;
    return target.substr(0, cut) + "tmp" + target.substr(cut);
}

std::string c_HTTPDownload::tempPath() const {
    return TemporaryPath(folder_, CurrentFile);
}

void c_HTTPDownload::setStatus(std::string text) {
    sStatus = std::move(text);
    Q_EMIT StatusChanged();
}

// iStatus is set before the signal goes out, so a listener woken by StatusChanged already sees the
// final state.
void c_HTTPDownload::fail(std::string text) {
    iStatus = 3;
    dropTemporary();
    setStatus(std::move(text));
}

// The caller's settings (checksum, size limit, deadline, floor rate, bProgram) are not reset here
// and must be set before the call, as armDeadline reads two of them at once. CurrentFile comes
// first because tempPath() is built from it.
void c_HTTPDownload::DownLoadFile(std::string sName, std::string sURL, std::string sWebPath) {
    CurrentFile = std::move(sName);
    QFile::remove(NativePath(tempPath()));
    headersRead_ = headersInBuffer_ = sizeKnown_ = bodyComplete_ = connected_ = false;
    headerLength_ = headerScanned_ = 0;
    hash_.reset();
    temp_.reset();
    sStatus = "Connecting";
    iStatus = 1;
    lTotalSize = lDownloaded = LFileSize = 0;
    bPastDeadline = false;
    deadline_.reset();
    // The floor rate counts from this moment, also when armDeadline runs again after the headers.
    // Until the size is known lTotalSize is 0, which allows kMinAllowedSeconds.
    startNs_ = clock_.NowNs();
    Q_EMIT StatusChanged();
    armDeadline();

    try {
        const HostPort server = ParseHostPort(sURL, Http::kDefaultPort);
        if (!server.ok())
            throw PlatformError(ErrNo::InvalidCall, "Bad update server address: " + sURL + " (" +
                                                        HostPortFaultText(server.fault) + ")");
        SockHandle = oSock->Create("HTTPDownload", CurrentFile, 0, server.port, false,
                                   c_Sock::kStream, server.host);
        oSock->SendData(SockHandle, Http::Request(sWebPath, CurrentFile),
                        static_cast<float>(timeOutMs_));
    } catch (const PlatformError& error) {
        // SendData may wait for the connection, and a timeout or Abandon can end the download
        // meanwhile. Then iStatus is no longer 1 and that outcome is kept. The exception goes on
        // to the caller in either case.
        if (iStatus == 1)
            fail("Could not reach the server: " + error.description());
        throw;
    }
}

int64_t c_HTTPDownload::AllowedSeconds(int64_t size, int64_t floorRate) {
    // Rounds up to whole seconds: 100000 bytes at 1024 a second give (100000 + 1023) / 1024 = 98,
    // while 10000 bytes give 10 and are raised to 30. floorRate must not be 0; armDeadline calls
    // this only for a positive rate.
    return std::max(kMinAllowedSeconds, (size + floorRate - 1) / floorRate);
}

// The earlier of the caller's deadline and the one of the floor rate, which grows to the
// announced size once it is known.
void c_HTTPDownload::armDeadline() {
    std::optional<int64_t> at;
    if (lDeadlineNs != 0)
        at = lDeadlineNs;
    if (lFloorRate > 0) {
        const int64_t floor =
            startNs_ + AllowedSeconds(lTotalSize, lFloorRate) * 1000 * Clock::kNsPerMs;
        at = std::min(at.value_or(floor), floor);
    }
    if (!at)
        return;
    // The timer is made once per download and only gets a new interval on the second call.
    // bPastDeadline is set before endTimedOut, so whoever reacts to the status change can tell
    // this end from a silent server.
    if (!deadline_)
        deadline_ = clock_.CreateTimer([this] {
            bPastDeadline = true;
            endTimedOut("Download took too long");
        });
    // A deadline already past becomes an interval of 0 rather than a negative one, and a very
    // distant one is capped at what an int of milliseconds holds.
    const int64_t left = std::max<int64_t>(*at - clock_.NowNs(), 0);
    deadline_->setInterval(
        int(std::min<int64_t>(left / Clock::kNsPerMs, std::numeric_limits<int>::max())));
    deadline_->start();
}

std::string c_HTTPDownload::GetHTTPInfo(const std::string& strData, int32_t HTTP_Data_Name) {
    switch (HTTP_Data_Name) {
    case kHttpVersion: // "HTTP/1.0" gives "1.0"
        // substr throws when it starts beyond the end, so data too short to hold a version gives
        // an empty string.
        return strData.size() > 5 ? strData.substr(5, 3) : std::string();
    case kStatusCode:
        return Http::StatusCode(strData);
    case kBody: {
        const size_t body = Http::BodyOffset(strData);
        return body == std::string::npos ? std::string() : strData.substr(body);
    }
    default:
        break;
    }
    // A selector outside the table, such as the -1 that readHeaders passes for a refused answer,
    // is looked up with an empty name. The message box appears only when HeaderValue returns
    // nothing, and the caller then gets an empty string.
    const bool known = HTTP_Data_Name >= 0 && HTTP_Data_Name < int32_t(kHeaderNames.size());
    const std::optional<std::string> value =
        Http::HeaderValue(strData, known ? kHeaderNames[size_t(HTTP_Data_Name)] : "");
    if (value)
        return *value;
    const PlatformError error(ErrNo::InvalidCall);
    Dialogs::current().MessageBox("Error occurred in GetHTTPInfo function\r\n" +
                                      error.description() + ";" + std::to_string(error.number()),
                                  "HTTPParse", MsgIcon::Critical);
    return {};
}

void c_HTTPDownload::oSock_DataArrival(const std::string&, const std::string&, int) {
    if (iStatus != 1)
        return;
    const std::string& buffer = oSock->PeekData(SockHandle);
    // The whole body is already written and only the close is awaited, so a single further byte
    // fails the download.
    if (bodyComplete_) {
        if (!buffer.empty())
            fail("The server sent more than the " + std::to_string(lTotalSize) +
                 " bytes it announced.");
        return;
    }
    if (!headersRead_ && !readHeaders(buffer))
        return;
    if (!sizeKnown_) {
        // Without a size the end of the body is unknown: nothing is written, and the
        // silence after the last data ends the download. The data is dropped meanwhile.
        oSock->GetData(SockHandle);
        return;
    }

    // PeekData leaves the data in the socket's buffer, so the headers are still counted there
    // until the first write. With 200 header bytes, 700 in the buffer and 1000 announced, held is
    // 500; writeBody takes them, and the next 500 bring downloaded to 1000.
    const size_t held = buffer.size() - (headersInBuffer_ ? headerLength_ : 0);
    const int64_t downloaded = int64_t(LFileSize) + int64_t(held);
    if (downloaded > lTotalSize) {
        fail("The server sent more than the " + std::to_string(lTotalSize) +
             " bytes it announced.");
        return;
    }
    // The cast cannot overflow, since the value was just checked against lTotalSize, itself 32
    // bits. An announced size of 0 makes both equal at once, so writeBody still runs and creates
    // an empty file.
    lDownloaded = int32_t(downloaded);
    setStatus(std::to_string(lDownloaded) + " Downloaded out of " + std::to_string(lTotalSize));
    // Every piece goes to the file at once: nothing of the body is held.
    if (held > 0 || lDownloaded == lTotalSize)
        writeBody();
}

// False while the headers are incomplete or when the answer is refused.
bool c_HTTPDownload::readHeaders(const std::string& buffer) {
    // The blank line ending the headers is four bytes long and may be split between two pieces, so
    // the search restarts three bytes before the part already scanned: after 200 bytes it resumes
    // at 197.
    const size_t end = Http::BodyOffset(buffer, headerScanned_ > 3 ? headerScanned_ - 3 : 0);
    if (end == std::string::npos) {
        headerScanned_ = buffer.size();
        if (buffer.size() > kMaxHeaderBytes)
            fail("The server's answer is not HTTP.");
        return false;
    }
    headersRead_ = headersInBuffer_ = true;
    headerLength_ = end;
    // Only the header block is searched: a body may hold anything.
    const std::string head = buffer.substr(0, end);

    const std::string length = GetHTTPInfo(head, kContentLength);
    if (!length.empty()) {
        const std::optional<int32_t> size = Http::ContentLength(length);
        // Tells two refusals apart: digits that give no 32-bit value are reported as too large,
        // anything else unreadable as a bad size.
        const bool digits =
            std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!size && !digits) {
            fail("The server announced a bad file size: " + length);
            return false;
        }
        if (!size || *size > lMaxSize) {
            fail("The file is " + length + " bytes, more than the " + std::to_string(lMaxSize) +
                 " bytes a download may have.");
            return false;
        }
        lTotalSize = *size;
        // Arms the timer again, because the floor rate can now allow more than the minimum time.
        armDeadline();
        setStatus(std::to_string(lTotalSize) + " Total file size.");
    }
    const std::string code = GetHTTPInfo(head, kStatusCode);
    if (code == "400") {
        fail("File not found on server.");
        return false;
    }
    // Any three-digit code starting with 2 passes. Other codes fail here, so the body of an error
    // page is never written over a program file.
    const bool success =
        head.starts_with("HTTP/") && code.size() == 3 && code[0] == '2' &&
        std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!success) {
        fail("Server answered: " + GetHTTPInfo(head, -1));
        return false;
    }
    // No size was announced: the headers are accepted, but sizeKnown_ stays false and no hash is
    // made, so the download cannot reach complete().
    if (length.empty())
        return true;
    sizeKnown_ = true;
    hash_ = std::make_unique<UpdateCrypto::Sha256>();
    return true;
}

void c_HTTPDownload::writeBody() {
    // Takes the data out of the socket, headers included the first time. Clearing headersInBuffer_
    // keeps later pieces from being cut and from being counted short in oSock_DataArrival.
    const std::string data = oSock->GetData(SockHandle);
    std::string_view body(data);
    if (headersInBuffer_) {
        body.remove_prefix(std::min(headerLength_, body.size()));
        headersInBuffer_ = false;
    }
    if (!temp_) {
        temp_ = std::make_unique<QFile>(NativePath(tempPath()));
        if (!temp_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail("Could not write " + tempPath() + ": " + fromQString(temp_->errorString()));
            return;
        }
    }
    if (!body.empty()) {
        setStatus("Writing buffer to file.");
        // The flush brings out a write error, such as a full disk, at this piece. Hash and
        // LFileSize are advanced only afterwards, so both describe the same written bytes.
        if (temp_->write(body.data(), qint64(body.size())) != qint64(body.size()) ||
            !temp_->flush()) {
            fail("Could not write " + tempPath() + ": " + fromQString(temp_->errorString()));
            return;
        }
        hash_->Add(body);
        LFileSize += int32_t(body.size());
    }
    if (lDownloaded != lTotalSize)
        return;
    // The file is closed before complete() can move it. checkClosed is then called directly,
    // because the server may have closed before the last piece was handled and no further state
    // change would come.
    temp_->close();
    temp_.reset();
    // HTTP/1.0 ends the body by closing: only then is it known that nothing follows.
    bodyComplete_ = true;
    checkClosed();
}

void c_HTTPDownload::checkClosed() {
    if (iStatus != 1 || !bodyComplete_)
        return;
    if (oSock->State(SockHandle) == DownloadSock::SockState::Connected)
        return;
    // Bytes that arrived along with the close may not have been announced by a data signal yet, so
    // the buffer is looked at once more.
    if (!oSock->PeekData(SockHandle).empty()) {
        fail("The server sent more than the " + std::to_string(lTotalSize) +
             " bytes it announced.");
        return;
    }
    complete();
}

void c_HTTPDownload::complete() {
    // The target is touched last: checksum first, then permissions on the temporary file, then the
    // replacement. A failure before that leaves the old file as it was, and fail() removes the
    // temporary one. Letter case in the expected digest does not matter.
    if (!sExpectedSHA256.empty() && hash_->HexDigest() != lowercase(sExpectedSHA256)) {
        fail("The file " + CurrentFile + " does not match its checksum in the update list.");
        return;
    }
    try {
        TakePermissionsOf(tempPath(), targetPath(), bProgram);
        ReplaceFile(tempPath(), targetPath());
    } catch (const PlatformError& error) {
        fail("Could not replace " + CurrentFile + ": " + error.description());
        return;
    }
    iStatus = 4;
    setStatus("Download Completed");
}

void c_HTTPDownload::oSock_StateChanged(int) {
    if (iStatus != 1)
        return;
    using State = DownloadSock::SockState;
    const State state = oSock->State(SockHandle);
    // Once true this stays true, so a later close is read as the server ending the transfer and
    // not as a connection that failed to come up.
    connected_ = connected_ || state == State::Connected;
    const bool closed = state == State::Closed || state == State::Closing || state == State::Error;
    // A connection that never came is reported where it is made.
    if (!closed || !connected_ || bodyComplete_) {
        checkClosed();
        return;
    }
    if (!headersRead_) {
        fail("The server closed the connection without an answer.");
        return;
    }
    // Without an announced size the silence after the last data ends the download.
    if (sizeKnown_)
        fail("The server closed the connection after " + std::to_string(lDownloaded) + " of the " +
             std::to_string(lTotalSize) + " bytes it announced.");
}

void c_HTTPDownload::oSock_TimeOut(const std::string&, const std::string&, int) {
    endTimedOut("Download Timed out");
}

void c_HTTPDownload::endTimedOut(std::string text) {
    if (iStatus != 1)
        return; // a finished download keeps its outcome
    // The status changes before the socket is freed, so state changes caused by Free are ignored.
    // It must also differ from 0 and 4 for dropTemporary to delete the file.
    iStatus = 2;
    dropTemporary();
    setStatus(std::move(text));
    // Ends a SendData that still waits for the connection.
    oSock->Free(SockHandle);
    RunPendingEvents();
}
