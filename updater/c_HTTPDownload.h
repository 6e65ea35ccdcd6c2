#pragma once
// Fetches one file from a web server by a single HTTP/1.0 GET into a temporary file in
// the program folder, and puts it in place of the file of the same name once the whole
// body has arrived, the server has closed the connection and the body checked out. The
// body goes to the file as it arrives, so memory stays small whatever the file's size.
#include "core/platform/Clock.h"
#include "updater/UpdateCrypto.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

class QFile;
class DownloadSock;

class c_HTTPDownload final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(c_HTTPDownload)

public:
    static constexpr int kTimeOutMs = 10000;
    static constexpr int64_t kDefaultMaxSize = int64_t(512) * 1024 * 1024;

    // folder: the program folder as a DOS path (AppPath() when empty); timeOutMs: how
    // long the server may stay silent, measured on clock.
    explicit c_HTTPDownload(std::string folder = {}, int timeOutMs = kTimeOutMs,
                            Clock& clock = Clock::Steady(), QObject* parent = nullptr);
    ~c_HTTPDownload() override;

    // 0 before the first download; 1 connecting or receiving; 2 timed out; 3 failed;
    // 4 complete.
    int16_t iStatus = 0;
    std::string sStatus;
    int32_t lTotalSize = 0;  // announced by "Content-Length:"
    int32_t lDownloaded = 0; // body bytes received, written and still held
    int32_t LFileSize = 0;   // body bytes written to the temporary file
    // The SHA-256 (hex) the body must have to be put in place; empty accepts any body.
    std::string sExpectedSHA256;
    // A larger announced body is refused before anything is written.
    int64_t lMaxSize = kDefaultMaxSize;
    // When set (a time on the clock, in ns), a download not complete by then ends as
    // timed out with bPastDeadline set, however steadily the server sends.
    int64_t lDeadlineNs = 0;
    // When set (bytes a second), a download also ends as timed out with bPastDeadline set
    // once it has taken longer than AllowedSeconds of its announced size, however steadily
    // the server sends.
    int64_t lFloorRate = 0;
    bool bPastDeadline = false;
    // The file put in place takes the permissions of the one it replaces; a new one gets
    // the run bit when this is set.
    bool bProgram = false;

    // The time a download of size bytes may take at floorRate: kMinAllowedSeconds at least.
    static constexpr int64_t kMinAllowedSeconds = 30;
    static int64_t AllowedSeconds(int64_t size, int64_t floorRate);

    // sURL is "host" or "host:port" (port 80 when none is given). A failure of the
    // socket while connecting or sending is thrown as PlatformError.
    void DownLoadFile(std::string sName, std::string sURL, std::string sWebPath);

    // Selectors of GetHTTPInfo besides the header names' places in its table.
    static constexpr int32_t kContentLength = 4;
    static constexpr int32_t kHttpVersion = 7;
    static constexpr int32_t kStatusCode = 15;
    static constexpr int32_t kBody = 16;

    // One item of response data by selector (see the table in HttpProtocol's users).
    std::string GetHTTPInfo(const std::string& strData, int32_t HTTP_Data_Name);

    // Where the body of name goes until it is complete: "tmp" in front of the file's own
    // name, in the file's folder under folder (DOS paths).
    static std::string TemporaryPath(const std::string& folder, const std::string& name);

    // Drops a download under way, its temporary file with it; the target stays as it
    // was. For a program that has been asked to end.
    void Abandon();

Q_SIGNALS:
    // iStatus or sStatus changed.
    void StatusChanged();

private Q_SLOTS:
    void oSock_DataArrival(const std::string& SockUse, const std::string& SockInfo, int sHandle);
    void oSock_TimeOut(const std::string& SockUse, const std::string& SockInfo, int sHandle);
    void oSock_StateChanged(int sHandle);

private:
    void setStatus(std::string text);
    void fail(std::string text);
    bool readHeaders(const std::string& buffer);
    void writeBody();
    void checkClosed();
    void complete();
    void endTimedOut(std::string text);
    void dropTemporary();
    void armDeadline();
    std::string targetPath() const;
    std::string tempPath() const;

    Clock& clock_;
    std::unique_ptr<DownloadSock> oSock;
    std::unique_ptr<ClockTimer> deadline_;
    int64_t startNs_ = 0;
    int16_t SockHandle = 0;
    std::string CurrentFile;

    std::string folder_;
    int timeOutMs_;
    bool headersRead_ = false;
    bool headersInBuffer_ = false; // until the first write the buffer starts with them
    size_t headerLength_ = 0;
    size_t headerScanned_ = 0;
    bool sizeKnown_ = false;    // the answer announced a Content-Length
    bool connected_ = false;    // the connection to the server stood
    bool bodyComplete_ = false; // then the server's close completes the download
    std::unique_ptr<UpdateCrypto::Sha256> hash_;
    std::unique_ptr<QFile> temp_; // open from the first write until the end
};
