#pragma once
// The update run: register the Updater's version, fetch the signed update list, fetch
// every listed file that is newer than the registered version, record the new versions
// and start the launcher again.
#include "fUpdate.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class c_HTTPDownload;
struct UpdateEntry;

struct UpdateOptions {
    std::string folder;        // the program folder as a DOS path; AppPath() when empty
    std::string publicKeyHex;  // the key lists must be signed with; the build's by default
    std::string defaultServer; // used when no server is stored; the build's by default
    int timeOutMs = 10000;     // how long the server may stay silent
};

class mUpdate final {
public:
    static UpdateOptions BuildOptions();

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
    // Lets events run until the download leaves state 1, showing its progress.
    void follow(c_HTTPDownload& download, const std::string& caption);
    void message(const std::string& text);
    bool haveKey();
    // False, after a message, for a list without a serial or older than one installed from.
    bool acceptSerial(std::string_view firstLine);
    // The lines of a list whose signature holds; nothing, after a message where one is due.
    std::optional<std::vector<std::string>> readSignedList(const std::string& sFile);
    // Downloads one listed file; false, after a message where one is due, ends the run.
    bool fetchFile(const UpdateEntry& entry);

    UpdateOptions options_;
    fUpdate window_;
};
