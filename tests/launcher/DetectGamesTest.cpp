// Detection on a Linux machine: the game detector's finds, the programs of command lines
// and the suite's own programs count as installed, besides the registry's values.
#include "launcher/DetectGames.h"
#include "core/InstalledGames.h"
#include "core/SettingKeys.h"
#include "launcher/Catalogue.h"
#include "launcher/f_Find.h"
#include "tests/ProcessSupport.h"
#include "tests/launcher/LauncherFixture.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

// Each game of the catalogue tries another way to count as installed. Arena's program lies in a
// game folder, Urban Terror in a folder below an archive root, and the suite's program beside the
// launcher's files. Missing names a program that is nowhere, and a web page does not count as
// installed.
TEST(DetectGames, NativeGamesAreTicked) {
    ScratchLauncherFolder folder;
    ScriptedDialogs dialogs;
    folder.write("Games.ini", "[Categories]\r\nAction=1,Shooters\r\nOther=9,The rest\r\n[Games]\r\n"
                              "Arena=1,Software\\Test\\Arena,InstallPath,~3arena-cli +set x 1\r\n"
                              "Urban Terror=1,Software\\Test\\UrT,InstallPath,~2Where is it?\r\n"
                              "Suite=9,Software\\Test\\Suite,InstallPath,FragWatch.exe\r\n"
                              "Missing=1,Software\\Test\\Missing,InstallPath,~3not-there\r\n"
                              "Page=9,Software\\Test\\Page,InstallPath,~1example.org\r\n");
    // An empty file will do: it has to exist, not to run.
    folder.write("FragWatch.exe", "");
    QDir().mkpath(folder.path("games"));
    writeScript(folder.path("games/arena-cli"), "exit 0\n");
    QDir().mkpath(folder.path("home/UrT43/q3ut4"));
    writeScript(folder.path("home/UrT43/Quake3-UrT.x86_64"), "exit 0\n");
    // The search places are shared by the whole process, so the current ones are kept here and put
    // back after the detection.
    const GameSearchPlaces before = GameSearchPlaces::Current();
    GameSearchPlaces places = before;
    places.gameFolders = {folder.path("games")};
    places.archiveRoots = {folder.path("home")};
    GameSearchPlaces::Override(&places);
    // Empties the stored answer, so the path checked at the end must come from this run.
    WriteSetting(Setting::kPrompts, "Urban Terror", "");
    ASSERT_TRUE(LoadCatalogue());

    std::vector<std::string> ticked;
    QObject scope;
    // Set up before DetectGames is called, because it has to act while that call shows its window:
    // it notes the ticked names first and then presses OK.
    whenShown<f_Find>(scope, [&](f_Find* find) {
        for (int i = 0; i < find->List1->count(); ++i)
            if (find->List1->item(i)->checkState() == Qt::Checked)
                ticked.push_back(find->List1->item(i)->text().toStdString());
        QTest::mouseClick(find->cmdOK, Qt::LeftButton);
    });
    DetectGames();
    GameSearchPlaces::Override(&before);
    EXPECT_EQ(ticked, (std::vector<std::string>{"Arena", "Urban Terror", "Suite"}));
    EXPECT_TRUE(dialogs.messages.empty());
    // The found game's program is not asked for again.
    EXPECT_EQ(ReadSetting(Setting::kPrompts, "Urban Terror"),
              DosPath(folder.path("home/UrT43/Quake3-UrT.x86_64")));
    // Games without a tick are written as well, as No, in the order of the catalogue.
    EXPECT_EQ(folder.read("Playdeck.ini"), "[Selected]\r\nArena=Yes\r\nUrban Terror=Yes\r\n"
                                           "Suite=Yes\r\nMissing=No\r\nPage=No\r\n");
}
