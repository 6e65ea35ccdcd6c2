/*
 * Searches a machine for the games of one built-in table and turns each program found into a
 * FoundGame with its path, protocol and user data folder. FindInstalledGames runs four searches in
 * a fixed order and passes their candidates to one Finds, which drops a program it has already
 * seen, so the earliest search decides how a program is described. The results point into the
 * table, which KnownGames builds once and keeps. IdentifyProgram works the other way, from a
 * chosen program's file name to a table row. The places searched come from the environment unless
 * Override has stored others.
 */
#include "core/InstalledGames.h"

#include "core/SettingKeys.h"
#include "core/TextCase.h"
#include "core/c_Reg.h"
#include "core/platform/DosPath.h"
#include "core/platform/Text.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <set>

namespace {
// Quake III Arena's masters are the setting's default, written once there.
std::vector<std::string> quake3Masters() {
    std::vector<std::string> masters;
    // Empty parts are kept by this split, so a stray ";" in the default would become an empty
    // master entry.
    for (const QString& entry :
         QString::fromLatin1(Setting::kMaster.defaultValue).split(QLatin1Char(';')))
        masters.push_back(entry.toStdString());
    return masters;
}

// The rows are filled by position and must follow the field order of KnownGame. Row order counts
// too: it is the order of the finds within one search, and IdentifyProgram takes the first row
// that matches.
std::vector<KnownGame> makeTable() {
    const std::vector<std::string> kQuake3Masters = quake3Masters();
    return {
        {"OpenArena",
         "71",
         "Quake3Arena",
         {"dpmaster.deathmask.net:27950"},
         "baseoa",
         ".openarena/baseoa",
         {"baseoa"},
         {"openarena"},
         {"openarena.x86_64", "openarena.i386"},
         {"OpenArena/openarena.exe", "OpenArena/openarena.x86_64.exe"},
         "",
         ""},
        {"Quake III Arena",
         "68",
         "Quake3Arena",
         kQuake3Masters,
         "baseq3",
         ".q3a/baseq3",
         {"baseq3"},
         {"quake3"},
         {"quake3.x86"},
         {"Quake III Arena/quake3.exe"},
         "SOFTWARE\\Id\\Quake III Arena",
         "INSTALLEXEPATH"},
        {"ioquake3",
         "68",
         "Quake3Arena",
         kQuake3Masters,
         "baseq3",
         ".q3a/baseq3",
         {"baseq3"},
         {"ioquake3"},
         {"ioquake3.x86_64", "ioquake3.x86", "ioquake3.arm64"},
         {"ioquake3/ioquake3.x86_64.exe", "ioquake3/ioquake3.x86.exe"},
         "",
         ""},
        {"Quake3e",
         "68",
         "Quake3Arena",
         kQuake3Masters,
         "baseq3",
         ".q3a/baseq3",
         {"baseq3"},
         {"quake3e"},
         {"quake3e.x64", "quake3e.x86", "quake3e.aarch64"},
         {"Quake III Arena/quake3e.x64.exe", "Quake III Arena/quake3e.exe"},
         "",
         ""},
        {"Urban Terror",
         "68",
         "Quake3Arena",
         {"master.urbanterror.info:27900", "master2.urbanterror.info:27900"},
         "q3ut4",
         ".q3a/q3ut4",
         {"q3ut4", "q3urt4"},
         {"urbanterror"},
         {"Quake3-UrT.x86_64", "Quake3-UrT.i386"},
         {"Urban*/Quake3-UrT.exe"},
         "",
         ""},
    };
}

// The point releases of Quake III Arena that register an uninstall entry, oldest first.
struct PointRelease {
    const char* key;
    const char* protocol;
};
// The order is part of the data: PointReleaseProtocol keeps the last entry it finds, so a newer
// release belongs at the end.
const PointRelease kPointReleases[] = {
    {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quake III Arena Point Release "
     "(1.29)",
     "65"},
    {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quake III Arena Point Release "
     "(1.30)",
     "66"},
    {"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quake III Arena Point Release "
     "(1.31)",
     "68"},
};

bool isProgramFile(const QString& path) {
    // Folders usually carry the execute permission as well, so a folder named like a game is ruled
    // out by isFile.
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The key by which Finds tells programs apart. Symbolic links are resolved, so a link and its
// target count as one program. The canonical path is empty for a file that does not exist; the
// absolute path then stands in, so that such files do not all share one empty key.
QString identity(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// A Windows game keeps its data beside its program: ".../Quake III Arena/quake3.exe" gives
// ".../Quake III Arena/baseq3". A native one uses the home folder: OpenArena gives home +
// "/.openarena/baseoa".
QString userFolderOf(const KnownGame& game, InstallKind kind, const QString& nativeProgram,
                     const QString& home) {
    if (kind == InstallKind::Windows)
        return QFileInfo(nativeProgram).absolutePath() + QLatin1Char('/') +
               QString::fromStdString(game.baseFolder);
    return home + QLatin1Char('/') + QString::fromStdString(game.userFolder);
}

// Collects the finds of one search, each program once.
class Finds {
public:
    // Only a reference is kept, so places must outlive this object.
    explicit Finds(const GameSearchPlaces& places)
        : places_(places) {}

    // The first find of a program stays and later ones are ignored whole. A game named by the
    // registry thus keeps its registered flag and point release protocol when the Wine prefix
    // search meets the same file again. An empty protocol means the game's own.
    void add(const KnownGame& game, InstallKind kind, const QString& nativeProgram,
             bool registered = false, std::string protocol = {}) {
        if (!seen_.insert(identity(nativeProgram)).second)
            return;
        FoundGame found;
        found.game = &game;
        found.kind = kind;
        found.registered = registered;
        found.nativeProgram = nativeProgram;
        found.program = DosPath(nativeProgram);
        found.protocol = protocol.empty() ? game.protocol : std::move(protocol);
        found.userFolder = userFolderOf(game, kind, nativeProgram, places_.home);
        games_.push_back(std::move(found));
    }
    // Moves the list out, so it is called once, after the last search.
    std::vector<FoundGame> take() { return std::move(games_); }

private:
    const GameSearchPlaces& places_;
    std::set<QString> seen_;
    std::vector<FoundGame> games_;
};

// Goes through the rows that have a registry key. A value that is blank, or that leads to no
// existing file, adds nothing, so an entry left behind by a removed game is not reported.
void findRegistered(const c_Reg& reg, Finds& finds) {
    for (const KnownGame& game : KnownGames()) {
        if (game.registryKey.empty())
            continue;
        const std::string value(TrimBlanks(
            reg.sGetValue(game.registryKey, game.registryValue, c_Reg::HKEY_LOCAL_MACHINE)));
        if (value.empty())
            continue;
        // The file itself, not its way through the prefix's drive links.
        const QString native = QFileInfo(NativePath(value)).canonicalFilePath();
        if (!native.isEmpty() && QFileInfo(native).isFile())
            // Only Quake III Arena registers itself, with its point releases beside it.
            finds.add(game, InstallKind::Windows, native, true, PointReleaseProtocol(reg));
    }
}

void findPackaged(const GameSearchPlaces& places, Finds& finds) {
    QStringList folders = places.path;
    folders += places.gameFolders;
    for (const KnownGame& game : KnownGames())
        for (const std::string& name : game.packaged)
            for (const QString& folder : folders) {
                // PATH folders come before the game folders, so a program present in both is taken
                // from the PATH. The break leaves only the folder loop; the game's other names are
                // still tried.
                const QString candidate = folder + QLatin1Char('/') + QString::fromStdString(name);
                if (isProgramFile(candidate)) {
                    finds.add(game, InstallKind::Packaged, candidate);
                    break; // the one the shell would run
                }
            }
}

// root and the folders one and two levels below it, hidden ones left out.
QStringList archiveFolders(const QString& root) {
    QStringList folders{root};
    const auto below = [](const QString& folder) {
        QStringList result;
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            result << dir.filePath(name);
        return result;
    };
    // The second level is read from this separate list, not from the growing result, which keeps
    // the search at two levels instead of walking the whole home folder.
    const QStringList first = below(root);
    folders += first;
    for (const QString& folder : first)
        folders += below(folder);
    return folders;
}

void findArchives(const GameSearchPlaces& places, Finds& finds) {
    // The folder list is gathered once, before the loop over the games, so the disk is not listed
    // again for each of them.
    QStringList folders;
    for (const QString& root : places.archiveRoots)
        if (!root.isEmpty())
            folders += archiveFolders(root);
    for (const KnownGame& game : KnownGames()) {
        const QString base = QString::fromStdString(game.baseFolder);
        for (const QString& folder : folders) {
            // A matching file name alone is not enough: the game's data folder must lie beside the
            // program. An ioquake3 build without "baseq3" next to it is passed over.
            if (!QFileInfo(folder + QLatin1Char('/') + base).isDir())
                continue;
            for (const std::string& name : game.archive) {
                const QString candidate = folder + QLatin1Char('/') + QString::fromStdString(name);
                if (isProgramFile(candidate))
                    finds.add(game, InstallKind::ReleaseArchive, candidate);
            }
        }
    }
}

// Name filters in QDir ignore case unless told otherwise and accept wildcards, so "Urban*" finds
// "urbanterror" too. Sorting by name keeps the order of the finds the same from run to run.
QStringList entriesNoCase(const QString& folder, const QString& pattern, QDir::Filters kind) {
    QStringList result;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({pattern}, kind | QDir::NoDotAndDotDot, QDir::Name))
        result << dir.filePath(name);
    return result;
}

void findInWinePrefix(const GameSearchPlaces& places, Finds& finds) {
    if (places.winePrefix.isEmpty())
        return;
    // The wildcard takes in "Program Files (x86)" as well as "Program Files".
    const QStringList programFolders = entriesNoCase(places.winePrefix + QStringLiteral("/drive_c"),
                                                     QStringLiteral("Program Files*"), QDir::Dirs);
    for (const KnownGame& game : KnownGames())
        for (const std::string& entry : game.windows) {
            const QString relative = QString::fromStdString(entry);
            const qsizetype slash = relative.indexOf(QLatin1Char('/'));
            for (const QString& programs : programFolders)
                for (const QString& folder :
                     entriesNoCase(programs, relative.left(slash), QDir::Dirs))
                    for (const QString& file :
                         entriesNoCase(folder, relative.mid(slash + 1), QDir::Files))
                        finds.add(game, InstallKind::Windows, file);
        }
}
} // namespace

const std::vector<KnownGame>& KnownGames() {
    // Built on the first call and never changed afterwards, so pointers to its rows, such as
    // FoundGame::game, stay good.
    static const std::vector<KnownGame> table = makeTable();
    return table;
}

const KnownGame& DefaultGame() {
    // The result is not tested for null, so the table must keep a row of this name.
    return *KnownGameNamed("Quake III Arena");
}

const KnownGame* KnownGameNamed(const std::string& name) {
    for (const KnownGame& game : KnownGames())
        if (EqualsNoCase(game.name, name))
            return &game;
    return nullptr;
}

// With 1.29 and 1.31 both registered, protocol becomes "65" and then "68", and "68" is returned.
// With 1.30 alone it is "66".
std::string PointReleaseProtocol(const c_Reg& reg) {
    std::string protocol;
    // Later releases are asked last, so the newest one present wins.
    for (const PointRelease& release : kPointReleases)
        if (!reg.sGetValue(release.key, "DisplayName", c_Reg::HKEY_LOCAL_MACHINE).empty())
            protocol = release.protocol;
    return protocol.empty() ? DefaultGame().protocol : protocol;
}

GameSearchPlaces GameSearchPlaces::FromEnvironment() {
    GameSearchPlaces places;
    places.home = QDir::homePath();
    // An empty PATH part, which a shell reads as the current folder, is dropped.
    places.path = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    places.gameFolders = {QStringLiteral("/usr/games"), QStringLiteral("/usr/local/games")};
    places.archiveRoots = {places.home, QStringLiteral("/opt")};
    places.winePrefix = WinePrefix();
    return places;
}

namespace {
// The one slot shared by Current and Override; empty means the machine's own places.
std::optional<GameSearchPlaces>& overridden() {
    static std::optional<GameSearchPlaces> places;
    return places;
}
} // namespace

GameSearchPlaces GameSearchPlaces::Current() {
    return overridden() ? *overridden() : FromEnvironment();
}

// The places are copied, but their registry member is a plain pointer, so that registry must live
// as long as the override is in force.
void GameSearchPlaces::Override(const GameSearchPlaces* places) {
    if (places)
        overridden() = *places;
    else
        overridden().reset();
}

std::vector<FoundGame> FindInstalledGames(const GameSearchPlaces& places) {
    Finds finds(places);
    const c_Reg ownRegistry;
    // The registry comes first because only this search knows the registered point release, and
    // Finds keeps the first description of a program.
    findRegistered(places.registry ? *places.registry : ownRegistry, finds);
    findPackaged(places, finds);
    findArchives(places, finds);
    findInWinePrefix(places, finds);
    return finds.take();
}

// For a program no row knows, game stays null, protocol and userFolder stay empty, and kind keeps
// its default, so callers look at game first.
FoundGame IdentifyProgram(const std::string& dosPath) {
    FoundGame found;
    found.program = dosPath;
    found.nativeProgram = NativePath(dosPath);
    const std::string file = fromQString(QFileInfo(found.nativeProgram).fileName());
    const auto named = [&file](const std::vector<std::string>& names, bool anyCase) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            // Cuts the folder off a table name: "OpenArena/openarena.exe" becomes "openarena.exe".
            // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole
            // name.
            const std::string program = name.substr(name.rfind('/') + 1);
            return anyCase ? EqualsNoCase(program, file) : program == file;
        });
    };
    for (const KnownGame& game : KnownGames()) {
        if (named(game.packaged, false))
            found.kind = InstallKind::Packaged;
        else if (named(game.archive, false))
            found.kind = InstallKind::ReleaseArchive;
        else if (named(game.windows, true))
            found.kind = InstallKind::Windows;
        else
            continue;
        found.game = &game;
        found.protocol = game.protocol;
        found.userFolder = userFolderOf(game, found.kind, found.nativeProgram, QDir::homePath());
        break;
    }
    return found;
}

// A part of the name is enough, in any case: "BaseQ3 server" counts because it contains "baseq3".
// An empty name matches nothing.
bool IsBaseGameName(std::string_view gameName) {
    for (const KnownGame& game : KnownGames())
        for (const std::string& name : game.noModNames)
            if (ContainsNoCase(gameName, name))
                return true;
    return false;
}
