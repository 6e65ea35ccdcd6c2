#pragma once
// Launching the game: the start file the game runs, the batch file that runs the game,
// waits for it and starts the browser again, then the batch file itself; and, once the
// browser is back, what became of the game.
#include <optional>
#include <string>

struct LaunchServer {
    std::string ip;   // the server's address, an IPv6 one without brackets
    std::string port; // its port

    // "ip:port", or "[ip]:port" for IPv6, as the game's console takes it.
    std::string Text() const;
};

struct LaunchRequest {
    std::string QuakePath; // the game's program, a DOS path
    bool PunkBuster = true;
    std::string AppPath;                // the browser's folder, without a trailing "\"
    std::string ProgramName;            // the browser's program name without extension
    std::optional<LaunchServer> server; // the selected server; none when the list is empty
    std::string password;               // the server's password; empty when it needs none
    std::string StatePath; // where the batch file goes (StateFolder.h); AppPath when empty
};

// How the game is told the server. A Windows game runs the start file "FragWatch.cfg" in
// its data folder beside the program ("+exec"); a native engine runs start files only from
// its own data folders, and takes the address on its command line ("+connect") instead.
struct LaunchStyle {
    bool startFile = true;
    std::string dataFolder = "BaseQ3"; // found without regard to case, never created
    // A password goes in a file only its user may read, in the engine's per-user data
    // folder ("+exec"), so that the process list never shows it; a launch whose file cannot
    // be written is refused. A game without such a folder gets "+set password".
    bool passwordFile = false;
};
// A start file for a Windows program image, the command line for every other program.
LaunchStyle LaunchStyleOf(const std::string& QuakePath);

// The browser's own program name without its extension.
std::string OwnProgramName();

// The lines of the two files, as they are written.
std::string GameConfigText(bool PunkBuster, const LaunchServer& server);
std::string LaunchBatchText(const LaunchRequest& request, const LaunchStyle& style);

// The file a native engine reads the password from, in its per-user data folder.
extern const char* const kPasswordFileName;
// The folder of that file for the game of QuakePath: the per-user data folder of a native
// game the suite knows; empty for any other.
std::string PasswordFolder(const std::string& QuakePath);
// Removes the password file of a launch, once the game has read it (the browser is back).
void ForgetGamePassword(const std::string& QuakePath);

// A password reaches the game as "set password" in that file or as "+set password" on its
// command line, which the engine
// splits at blanks and "+", ends at ";" and cuts at "//", and the batch file would read
// "%", "^", "&", "|", "<", ">" and quotes: so it may hold letters, digits and the marks
// below, nothing else. (The game sends it in its user info, which takes no ";", "\" or
// quote either.)
extern const char* const kPasswordMarks;
bool IsUsablePassword(const std::string& password);

// Enters the game's folder, writes the game's start file (only with a server, and only for
// a game that runs one) and the batch file, lets pending events run and runs the batch
// file. Every failure is reported, and then nothing is started: false. True once the batch
// file runs. A password is in the batch file only while the runner reads it.
bool LaunchGame(const LaunchRequest& request);

// Once the browser is back: a message naming the game's own output when the game of the
// last launch ended at once (a crash, a missing data folder); none when it ran a while
// or there was no launch. The runner's report is taken, so it is said once.
std::optional<std::string> QuickEndMessage(const std::string& StatePath);
