#pragma once
// The update run: register the Updater's version, fetch the signed update list, fetch
// every listed file that is newer than the registered version, record the new versions
// and start the launcher again. A packaged suite is the package manager's to update: the run
// says so and does nothing.
#include "updater/fUpdate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Clock;
class c_HTTPDownload;
struct UpdateEntry;

struct UpdateOptions {
    std::string folder;        // the program folder as a DOS path; AppPath() when empty
    std::string publicKeyHex;  // the key lists must be signed with; the build's by default
    std::string defaultServer; // used when no server is stored; the build's by default
    int timeOutMs = 10000;     // how long the server may stay silent
    Clock* clock = nullptr;    // time-outs and deadlines run on it; the steady clock if none
};

class mUpdate final {
public:
    static UpdateOptions BuildOptions();
    // The update list and its signature are small: a larger one is refused, and the two
    // must have come within the deadline, however steadily a server sends.
    static constexpr int64_t kListMaxBytes = 1024 * 1024;
    static constexpr int kListDeadlineSeconds = 30;

    explicit mUpdate(UpdateOptions options = BuildOptions());
    ~mUpdate();
    mUpdate(const mUpdate&) = delete;
    mUpdate& operator=(const mUpdate&) = delete;

    void Main();
    void mGetList();
    void ReadFile(const std::string& sFile);

    fUpdate& Window() { return window_; }
    const std::string& Folder() const { return options_.folder; }

    std::string UpdateServer;

private:
    // Starts the download and lets events run until it leaves state 1, showing its
    // progress. Meanwhile a request to end the program drops it.
    void fetch(c_HTTPDownload& download, const std::string& name, const std::string& caption);
    void message(const std::string& text);
    // Without a key nothing could be trusted, without a server nothing asked; the player
    // can do nothing about either, so the reason goes to standard error, not into a box.
    bool canUpdate() const;
    static bool noUpdates(const std::string& why); // false, after saying why
    Clock& clock() const;
    // Where the update list and its signature are kept (StateFolder.h).
    std::string listFolder() const;
    // False, after a message, for a list without a serial or older than one installed from.
    bool acceptSerial(std::string_view firstLine);
    // The lines of a list whose signature holds; nothing, after a message where one is due.
    std::optional<std::vector<std::string>> readSignedList(const std::string& sFile);
    // Removes a list and its signature.
    static void dropList(const std::string& sFile);
    // Downloads one listed file; false, after a message where one is due, ends the run.
    bool fetchFile(const UpdateEntry& entry);

    UpdateOptions options_;
    fUpdate window_;
    c_HTTPDownload* current_ = nullptr; // the download under way
};
