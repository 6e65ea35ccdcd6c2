// The installed-games search over folder trees the tests lay out: every kind of install,
// none, several, and what the table says of a program the user chose.
#include "core/InstalledGames.h"
#include "core/c_Reg.h"
#include "tests/ProcessSupport.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a small home, PATH folder, games folder and Wine prefix below one temporary root, and
// points the search at them, so that what is installed on the machine stays out of the results.
// The order of the fields matters: registry is built from path("wine"), which needs root to exist
// already. The tests write system.reg only after that.
class InstalledGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        oldPrefix = qgetenv("WINEPREFIX");
        // DOS forms of the prefix's files follow the prefix in use.
        qputenv("WINEPREFIX", path("wine").toLocal8Bit());
        QDir().mkpath(path("wine/drive_c"));
        QDir().mkpath(path("wine/dosdevices"));
        // Wine finds a drive through a link of its name in dosdevices. The link is relative to
        // that folder, so C: leads to wine/drive_c.
        QFile::link(QStringLiteral("../drive_c"), path("wine/dosdevices/c:"));
        for (const char* folder : {"home", "opt", "bin", "games"})
            QDir().mkpath(path(folder));
        places.home = path("home");
        // bin plays the PATH, while games is searched without being on it. The tests use the
        // difference to see which of two equal names wins.
        places.path = {path("bin")};
        places.gameFolders = {path("games")};
        places.archiveRoots = {path("home"), path("opt")};
        places.winePrefix = path("wine");
        places.registry = &registry;
    }
    void TearDown() override { qputenv("WINEPREFIX", oldPrefix); }

    QString path(const QString& relative) const {
        return root.path() + QLatin1Char('/') + relative;
    }
    QString path(const char* relative) const { return path(QString::fromLatin1(relative)); }

    // Makes the parent folders first, then a script that can run. A native program without that is
    // passed over, as bin/ioquake3 shows in the first test.
    void program(const char* relative) {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeScript(file, "exit 0\n");
    }
    void folder(const char* relative) { QDir().mkpath(path(relative)); }
    // Written as plain bytes, not as a script that can run: a Windows install is still found
    // without it.
    void windowsProgram(const char* relative) {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeBytes(file, "MZ");
    }

    QTemporaryDir root;
    QByteArray oldPrefix;
    c_Reg registry{path("wine")};
    GameSearchPlaces places;
};

// One row of the expected finds. The paths are relative because the root has a new name in each
// test; path() completes them at the comparison.
struct Expected {
    const char* game;
    InstallKind kind;
    bool registered;
    const char* program; // below the test's root
    const char* protocol;
    const char* userFolder; // below the test's root
};

TEST_F(InstalledGamesTest, EveryKindOfInstallInItsOrder) {
    // The registry names a Windows install, which the prefix's search then finds again.
    writeBytes(
        path("wine/system.reg"),
        "WINE REGISTRY Version 2\n\n"
        "[Software\\\\Id\\\\Quake III Arena] 1\n"
        "\"INSTALLEXEPATH\"=\"C:\\\\Program Files (x86)\\\\Quake III Arena\\\\quake3.exe\"\n\n"
        "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\"
        "Quake III Arena Point Release (1.30)] 1\n\"DisplayName\"=\"1.30\"\n\n");
    // The registry spells this file quake3.exe. The find must carry the spelling on disk, and must
    // appear once although both the registry and the prefix lead to it.
    windowsProgram("wine/drive_c/Program Files (x86)/Quake III Arena/QUAKE3.EXE");
    windowsProgram("wine/drive_c/Program Files/OpenArena/openarena.exe");
    program("bin/openarena");
    program("games/openarena"); // behind the PATH's own: the shell never runs it
    program("games/quake3");
    program("home/ioq3/ioquake3.x86_64");
    folder("home/ioq3/baseq3");
    program("home/Games/UrbanTerror43/Quake3-UrT.x86_64");
    folder("home/Games/UrbanTerror43/q3ut4");
    program("opt/quake3e/quake3e.x64");
    folder("opt/quake3e/baseq3");
    // Not games: a release program without its data, a hidden folder, too deep a folder,
    // a file that cannot run.
    program("home/Games/loose/quake3e.x64");
    program("home/.cache/ioq3/ioquake3.x86_64");
    folder("home/.cache/ioq3/baseq3");
    program("home/a/b/c/ioquake3.x86_64");
    folder("home/a/b/c/baseq3");
    writeBytes(path("bin/ioquake3"), "not a program");

    // The order is part of what is tested. The registered install comes first, then the packaged
    // games, the release archives and the rest of the prefix. The archives do not follow their
    // roots: Quake3e from opt stands between two from home. Protocol and user folder belong to the
    // find and not just to the game: the Windows Quake III expects 66 and a baseq3 beside the
    // program, the packaged one 68 and a folder in the home.
    const Expected expected[] = {
        {"Quake III Arena", InstallKind::Windows, true,
         "wine/drive_c/Program Files (x86)/Quake III Arena/QUAKE3.EXE", "66",
         "wine/drive_c/Program Files (x86)/Quake III Arena/baseq3"},
        {"OpenArena", InstallKind::Packaged, false, "bin/openarena", "71",
         "home/.openarena/baseoa"},
        {"Quake III Arena", InstallKind::Packaged, false, "games/quake3", "68", "home/.q3a/baseq3"},
        {"ioquake3", InstallKind::ReleaseArchive, false, "home/ioq3/ioquake3.x86_64", "68",
         "home/.q3a/baseq3"},
        {"Quake3e", InstallKind::ReleaseArchive, false, "opt/quake3e/quake3e.x64", "68",
         "home/.q3a/baseq3"},
        {"Urban Terror", InstallKind::ReleaseArchive, false,
         "home/Games/UrbanTerror43/Quake3-UrT.x86_64", "68", "home/.q3a/q3ut4"},
        {"OpenArena", InstallKind::Windows, false,
         "wine/drive_c/Program Files/OpenArena/openarena.exe", "71",
         "wine/drive_c/Program Files/OpenArena/baseoa"},
    };
    const std::vector<FoundGame> found = FindInstalledGames(places);
    // Stops the test on a different count, since the loop reads expected by the same index. A
    // decoy wrongly taken for a game also shows up here.
    ASSERT_EQ(found.size(), std::size(expected));
    for (size_t i = 0; i < found.size(); ++i) {
        const Expected& e = expected[i];
        const FoundGame& f = found[i];
        SCOPED_TRACE(e.program);
        EXPECT_EQ(f.game->name, e.game);
        EXPECT_EQ(f.kind, e.kind);
        EXPECT_EQ(f.IsWindows(), e.kind == InstallKind::Windows);
        EXPECT_EQ(f.registered, e.registered);
        EXPECT_EQ(f.nativeProgram, path(e.program));
        EXPECT_EQ(f.protocol, e.protocol);
        EXPECT_EQ(f.userFolder, path(e.userFolder));
    }
    // The browser's form of the paths: a drive of the prefix, else Z:.
    EXPECT_EQ(found[0].program, "C:\\Program Files (x86)\\Quake III Arena\\QUAKE3.EXE");
    EXPECT_EQ(found[1].program, "Z:" + path("bin/openarena").replace('/', '\\').toStdString());
    EXPECT_EQ(found[1].game->masters, std::vector<std::string>{"dpmaster.deathmask.net:27950"});
    EXPECT_EQ(found[1].game->baseFolder, "baseoa");
}

// The registry names a program that is not on the disk, so an entry alone must not count as an
// install.
TEST_F(InstalledGamesTest, NothingInstalled) {
    folder("home/Games/empty");
    writeBytes(path("wine/system.reg"),
               "WINE REGISTRY Version 2\n\n[Software\\\\Id\\\\Quake III Arena] 1\n"
               "\"INSTALLEXEPATH\"=\"C:\\\\Gone\\\\quake3.exe\"\n\n");
    EXPECT_TRUE(FindInstalledGames(places).empty());
    // Drops every folder but keeps the registry, whose entry still leads nowhere.
    places = GameSearchPlaces{};
    places.registry = &registry;
    EXPECT_TRUE(FindInstalledGames(places).empty()); // no places at all
}

// Two real programs can be reached by four paths. For the packaged one the path in bin is kept, as
// the link is spelled and not as it resolves. For the archive either path would pass, since just
// its kind is checked.
TEST_F(InstalledGamesTest, SameProgramThroughTwoPlacesOnce) {
    program("games/openarena");
    QFile::link(path("games/openarena"), path("bin/openarena"));
    program("opt/oa/openarena.x86_64");
    folder("opt/oa/baseoa");
    QFile::link(path("opt/oa"), path("home/oa-link"));
    const std::vector<FoundGame> found = FindInstalledGames(places);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].nativeProgram, path("bin/openarena"));
    EXPECT_EQ(found[1].kind, InstallKind::ReleaseArchive);
}

// No files are laid out for these rows, so a program has to be recognised whether or not it is
// installed.
TEST_F(InstalledGamesTest, WhatTheTableKnowsOfAChosenProgram) {
    struct Case {
        const char* path;
        const char* game; // "" for none
        InstallKind kind;
    };
    const Case cases[] = {
        {"Z:\\usr\\games\\openarena", "OpenArena", InstallKind::Packaged},
        {"C:\\GAMES\\QUAKE III ARENA\\QUAKE3.EXE", "Quake III Arena", InstallKind::Windows},
        {"Z:\\opt\\q3\\quake3e.x64", "Quake3e", InstallKind::ReleaseArchive},
        {"Z:\\home\\me\\UrT\\Quake3-UrT.x86_64", "Urban Terror", InstallKind::ReleaseArchive},
        {"Z:\\usr\\games\\ioquake3", "ioquake3", InstallKind::Packaged},
        // Native names are exact (a DOS path finds an existing file in any case, though).
        {"Z:\\nowhere\\OPENARENA", "", InstallKind::Packaged},
        {"Z:\\bin\\sh", "", InstallKind::Packaged},
        {"", "", InstallKind::Packaged},
    };
    for (const Case& c : cases) {
        const FoundGame found = IdentifyProgram(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(found.program, c.path);
        // An unknown program still comes back with its path, but with no game. The kind in such a
        // row is not compared, and the loop goes on before anything reads through the null
        // pointer.
        if (*c.game == '\0') {
            EXPECT_EQ(found.game, nullptr);
            continue;
        }
        ASSERT_NE(found.game, nullptr);
        EXPECT_EQ(found.game->name, c.game);
        EXPECT_EQ(found.kind, c.kind);
        // With nothing but a path to go by, the protocol is the one the table holds for the game.
        EXPECT_EQ(found.protocol, found.game->protocol);
    }
}

// Base folder names are compared without regard to case, as BASEOA shows, and an empty name is not
// one of them.
TEST(KnownGames, BaseFoldersAreNoModAndEveryGameHasMasters) {
    for (const char* name : {"baseq3", "BASEOA", "q3ut4", "q3urt43"})
        EXPECT_TRUE(IsBaseGameName(name)) << name;
    for (const char* name : {"osp", "cpma", "", "missionpack"})
        EXPECT_FALSE(IsBaseGameName(name)) << name;
    for (const KnownGame& game : KnownGames()) {
        EXPECT_FALSE(game.masters.empty()) << game.name;
        EXPECT_FALSE(game.protocol.empty()) << game.name;
        // Compares addresses, not contents: both functions must hand out entries of one lasting
        // table, and a copy would fail. Two entries with the same name would fail too, since a
        // name leads to one entry.
        EXPECT_EQ(KnownGameNamed(game.name), &game);
    }
    EXPECT_EQ(DefaultGame().name, "Quake III Arena");
    // The table spells it "Urban Terror", so the lookup ignores case. An unknown name gives null,
    // which callers have to check before use.
    EXPECT_EQ(KnownGameNamed("urban terror")->masters,
              (std::vector<std::string>{"master.urbanterror.info:27900",
                                        "master2.urbanterror.info:27900"}));
    EXPECT_EQ(KnownGameNamed("nothing"), nullptr);
}

} // namespace
