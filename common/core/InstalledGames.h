#pragma once
// The Quake III-engine games a player has installed, and what the suite knows of each
// game. The knowledge is the table KnownGames(); the search looks, in this order, at the
// Wine registry, programs on the PATH and in the distribution's game folder, release
// archives unpacked in the home folder or /opt, and Windows installs in the Wine prefix.
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

class c_Reg;

// One game the suite knows. Program names are file names, matched exactly for native
// programs and without regard to case inside the Wine prefix.
struct KnownGame {
    std::string name;                    // "OpenArena"
    std::string protocol;                // what its servers speak: "71"
    std::string masterGameName;          // its name in a request to a master: "Quake3Arena"
    std::vector<std::string> masters;    // "host:port", asked together
    std::string baseFolder;              // its own data folder, no mod: "baseoa"
    std::string userFolder;              // per-user data below the home folder: ".openarena/baseoa"
    std::vector<std::string> noModNames; // a server's game name that means "no mod"
    std::vector<std::string> packaged;   // on the PATH or in the distribution's game folder
    std::vector<std::string> archive;    // in an unpacked release archive, beside baseFolder
    std::vector<std::string> windows;    // "Folder/program.exe" below a Program Files folder
    std::string registryKey;             // HKLM key whose value names the installed program
    std::string registryValue;
};

// Every known game, in the order a search reports them within one place.
const std::vector<KnownGame>& KnownGames();
// The game assumed while none is found: Quake III Arena.
const KnownGame& DefaultGame();
// The known game with this name (no regard to case); null when none.
const KnownGame* KnownGameNamed(const std::string& name);

enum class InstallKind {
    Packaged,       // a program on the PATH or in /usr/games
    ReleaseArchive, // an engine's release unpacked in the home folder or /opt
    Windows,        // a Windows program run through Wine (named by the registry or found
                    // in the prefix's Program Files)
};

struct FoundGame {
    const KnownGame* game = nullptr; // never null in a search's result
    InstallKind kind = InstallKind::Packaged;
    bool registered = false; // named by the Wine registry
    std::string program;     // DOS form, as the browser stores the game's path
    QString nativeProgram;   // the same program as a native path
    std::string protocol;    // the game's, or the registered point release's
    QString userFolder;      // native: where this install keeps the user's data
                             // (~/.openarena/baseoa; a Windows game's own base folder)
    bool IsWindows() const { return kind == InstallKind::Windows; }
};

// Where a search looks. FromEnvironment() is the user's machine; tests lay out trees
// and point a search at them, or set the places every search uses.
struct GameSearchPlaces {
    QString home;                    // the user's home folder
    QStringList path;                // the PATH's folders
    QStringList gameFolders;         // the distribution's game folders (/usr/games)
    QStringList archiveRoots;        // searched two folders deep: the home folder, /opt
    QString winePrefix;              // $WINEPREFIX, else ~/.wine
    const c_Reg* registry = nullptr; // null: the Wine prefix's own registry

    static GameSearchPlaces FromEnvironment();
    // The places set by Override, else FromEnvironment().
    static GameSearchPlaces Current();
    // Places in stead of the machine's for every later search (tests); null restores them.
    static void Override(const GameSearchPlaces* places);
};

// Every installed game, the registry's first, each program once.
std::vector<FoundGame>
FindInstalledGames(const GameSearchPlaces& places = GameSearchPlaces::Current());

// What the table knows of a program the user chose (a DOS or native path), judged by its
// file name and, for a release archive, the base folder beside it; game null when the
// table does not know it. The program need not be installed in a searched place.
FoundGame IdentifyProgram(const std::string& dosPath);

// The protocol of the newest Quake III Arena point release the registry holds; the
// game's own protocol when none is registered.
std::string PointReleaseProtocol(const c_Reg& reg);

// Whether a server's game name means "no mod": it holds a known game's own base folder.
bool IsBaseGameName(std::string_view gameName);
