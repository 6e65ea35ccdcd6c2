#pragma once
// Launching the game: the game's start file and the batch file that runs the game, waits
// for it and starts the browser again, then the batch file itself.
#include <functional>
#include <optional>
#include <string>

struct LaunchServer {
    std::string ip;   // the server's address
    std::string port; // its port
};

struct LaunchRequest {
    std::string QuakePath; // the game's program, a DOS path
    bool PunkBuster = true;
    std::string AppPath;                // the browser's folder, without a trailing "\"
    std::string ProgramName;            // the browser's program name without extension
    std::optional<LaunchServer> server; // the selected server; none when the list is empty
};

// The browser's own program name without its extension.
std::string OwnProgramName();

// The lines of the two files, as they are written.
std::string GameConfigText(bool PunkBuster, const LaunchServer& server);
std::string LaunchBatchText(const LaunchRequest& request);

// Enters the game's folder, writes the game's start file (only with a server) and the
// batch file, lets pending events run and starts the batch file through start. Every
// failure is reported, and then nothing is started: false. True once the batch file runs.
bool LaunchGame(const LaunchRequest& request,
                const std::function<void(const std::string&)>& start = {});
