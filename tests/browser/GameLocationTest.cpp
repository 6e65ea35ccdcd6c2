/*
 * Drives the game set-up dialog and the network dialog with simulated keys and clicks, and checks
 * what they show, store and hand back. A test queues its user actions with whenShown() and then
 * makes the blocking call, FindQ3() or Run(), inside which they run; texts read meanwhile are kept
 * in locals and compared afterwards. The fixture gives each test no stored settings and an empty
 * temporary folder, which holds both the written system.reg and the game programs. ScriptedDialogs
 * stands in for message boxes and file choosers, recording each request. The registry guesses and
 * the start-up path check are called directly, without a dialog.
 */
#include "browser/Q3Location.h"
#include "browser/f_Q3Find.h"
#include "browser/f_Q3Network.h"
#include "browser/query/QueryOptions.h"
#include "tests/ProcessSupport.h"
#include "tests/TestSupport.h"

#include "core/platform/CountryLookup.h"
#include "tests/LocationDatabase.h"

#include "core/SettingKeys.h"
#include "core/platform/DosPath.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {
// The backslashes are doubled in the resulting text too, as the registry file escapes them. The
// open parenthesis is closed by registry() after the release number.
const std::string kReleaseKey =
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\"
    "Quake III Arena Point Release (";

std::string setting(const SettingKey& key) {
    return StoredSetting(key, "<none>");
}

// Runs work once the dialog's own loop is running, as a user acts on a shown dialog. A
// dialog that work leaves open is a failure and is hidden, so the test goes on.
void whenShown(QWidget& dialog, std::function<void()> work) {
    // The timer fires only when an event loop runs next, so this must be called before the
    // blocking call that shows the dialog. The work is moved into the timer because this function
    // has returned by then; the dialog and whatever the work refers to must still exist.
    QTimer::singleShot(0, [&dialog, work = std::move(work)] {
        work();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog.hide();
        }
    });
}

// Goes through key events as typing does, so the box emits textEdited, which setText() would not.
void replaceText(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

class GameLocation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QFile::remove(QSettings(QSettings::IniFormat, QSettings::UserScope,
                                QStringLiteral("FragSuite"), QStringLiteral("FragWatch"))
                          .fileName());
    }

    QString native(const QString& name) const { return root.path() + QLatin1Char('/') + name; }
    // The same file as native() names, in the drive-letter form that the path box and the stored
    // setting use.
    std::string dos(const QString& name) const { return DosPath(native(name)); }

    // A registry of the machine tree with the game's path and the given point releases.
    c_Reg registry(const std::string& installPath, std::initializer_list<const char*> releases) {
        std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
        // The path is put in as it stands, so callers write each backslash doubled for the file's
        // escaping. An empty path leaves out the whole key, which is how a test gets the default
        // path.
        if (!installPath.empty())
            text += "[Software\\\\Id\\\\Quake III Arena] 1\n\"INSTALLEXEPATH\"=\"" + installPath +
                    "\"\n\n";
        for (const char* release : releases)
            text += kReleaseKey + release + ")] 1\n\"DisplayName\"=\"Point Release " + release +
                    "\"\n\n";
        // A release whose name is empty does not count.
        text += kReleaseKey + "1.30)] 1\n\"Other\"=\"x\"\n\n";
        // Each call overwrites the one system.reg in the folder, so a test works with one registry
        // at a time.
        writeBytes(native(QStringLiteral("system.reg")), text);
        return c_Reg(root.path());
    }

    // Where the location dialog looks for games: this registry, and no game otherwise.
    static GameSearchPlaces searchWith(const c_Reg& reg) {
        // Only the address of the registry is kept, so it must outlive the returned places and the
        // FindQ3() call that uses them.
        GameSearchPlaces places = GameSearchPlaces::Current();
        places.registry = &reg;
        return places;
    }

    QTemporaryDir root;
    // Records the messages and file requests. File choosers are answered from fileAnswers in
    // order, where nullopt means the user cancelled.
    ScriptedDialogs dialogs;
};
} // namespace

TEST_F(GameLocation, ProtocolAndPathGuessedFromTheRegistry) {
    struct Case {
        std::initializer_list<const char*> releases;
        std::string protocol;
    };
    // The highest named release decides, and 68 is the guess without any. registry() adds a
    // nameless 1.30 each time: {"1.29"} gives 65 where counting that entry would give 66. For
    // {"1.30"} the key stands in the file twice, and the entry with the name still counts.
    const Case cases[] = {
        {{"1.29", "1.31"}, "68"}, {{"1.30"}, "66"},         {{}, "68"},
        {{"1.29"}, "65"},         {{"1.29", "1.30"}, "66"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProtocolGuess(registry("", c.releases)), c.protocol);

    EXPECT_EQ(InstalledQuakePath(registry("", {})), "C:\\QUAKE3.EXE");
    // The file holds doubled backslashes and blanks around the path; the result has single
    // backslashes, no blanks and capitals throughout.
    EXPECT_EQ(InstalledQuakePath(registry("  D:\\\\Games\\\\Quake III Arena\\\\quake3.exe ", {})),
              "D:\\GAMES\\QUAKE III ARENA\\QUAKE3.EXE");
}

TEST_F(GameLocation, OkChecksThePathAndStoresWhatTheUserConfirmed) {
    // Three things that exist but differ as programs: a folder with a program's name, a file that
    // is no program, and a script that can be run.
    QDir().mkpath(native(QStringLiteral("folder.exe")));
    writeBytes(native(QStringLiteral("plain")), "not a program");
    writeScript(native(QStringLiteral("ioq3")), "exit 0\n");
    const c_Reg reg = registry("C:\\\\Games\\\\Quake3\\\\quake3.exe", {"1.30"});

    f_Q3Find dialog;
    std::string quakePath = "Z:\\before";
    bool punkBuster = true;
    QString shownPath, shownProtocol;
    struct Check {
        std::string path, message, title;
    };
    // One path for each way to fail: no drive, no file name, a file that is no program, a missing
    // file, and a folder in place of a file. The last two come from a different check, which shows
    // another title.
    const std::vector<Check> refused = {
        {"quake3.exe", "Path to Quake3.exe does not contain a valid drive designation.",
         "FragWatch"},
        {dos(QStringLiteral("sub\\")), "Path does not contain an executable filename.",
         "FragWatch"},
        {dos(QStringLiteral("plain")), "Path does not contain an executable filename.",
         "FragWatch"},
        {dos(QStringLiteral("missing.exe")),
         "filenot found, please specify complete path including filename.", "FragWatch.exe"},
        {dos(QStringLiteral("folder.exe")),
         "filenot found, please specify complete path including filename.", "FragWatch.exe"},
    };
    // Runs inside FindQ3() below. The proposals are read first, because the typing that follows
    // overwrites them.
    whenShown(dialog, [&] {
        shownPath = dialog.tQ3Path->text();
        shownProtocol = dialog.tProtocol->text();
        for (const Check& check : refused) {
            replaceText(dialog.tQ3Path, QString::fromStdString(check.path));
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
            // A refused path must leave the dialog open, or the remaining paths could not be tried
            // in the same run.
            EXPECT_TRUE(dialog.isVisible()) << check.path;
        }
        // Differs from the proposed 66, so the stored value can only come from what was typed. The
        // click below likewise turns PunkBuster from on to off.
        replaceText(dialog.tProtocol, QStringLiteral("71"));
        QTest::mouseClick(dialog.cPunkBuster, Qt::LeftButton);
        // A native program needs no ".exe" in its name.
        replaceText(dialog.tQ3Path, QString::fromStdString(dos(QStringLiteral("ioq3"))));
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    FindQ3(dialog, quakePath, punkBuster, searchWith(reg));

    EXPECT_EQ(shownPath.toStdString(), "C:\\GAMES\\QUAKE3\\QUAKE3.EXE");
    EXPECT_EQ(shownProtocol.toStdString(), "66");
    // One message for each refusal and none more, so the final, accepted path raised none.
    ASSERT_EQ(dialogs.messages.size(), refused.size());
    for (size_t i = 0; i < refused.size(); ++i) {
        EXPECT_EQ(dialogs.messages[i].text, refused[i].message) << refused[i].path;
        EXPECT_EQ(dialogs.messages[i].title, refused[i].title);
        EXPECT_EQ(dialogs.messages[i].icon, MsgIcon::Information);
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(quakePath, dos(QStringLiteral("ioq3")));
    EXPECT_FALSE(punkBuster);
    EXPECT_EQ(setting(Setting::kQuakePath), quakePath);
    EXPECT_EQ(setting(Setting::kProtocol), "71");
    EXPECT_EQ(setting(Setting::kPunkBuster), "0");
}

TEST_F(GameLocation, BrowseAndClosingTheDialog) {
    writeBytes(native(QStringLiteral("Quake3.exe")), "MZ");
    const c_Reg reg = registry("", {});
    f_Q3Find dialog;
    std::string quakePath = "Z:\\kept\\quake3.exe";
    bool punkBuster = true;

    // The first "Browse" is cancelled and must leave the path alone; the second chooses the file.
    dialogs.fileAnswers = {std::nullopt, native(QStringLiteral("Quake3.exe"))};
    QString afterCancel, afterChoice;
    whenShown(dialog, [&] {
        QTest::mouseClick(dialog.cmdBrowse, Qt::LeftButton);
        afterCancel = dialog.tQ3Path->text();
        QTest::mouseClick(dialog.cmdBrowse, Qt::LeftButton);
        afterChoice = dialog.tQ3Path->text();
        // Changes the box so that its return to checked after closing proves something. The close
        // event then does what the window's close button does.
        QTest::mouseClick(dialog.cPunkBuster, Qt::LeftButton);
        QCloseEvent close;
        QCoreApplication::sendEvent(&dialog, &close);
    });
    FindQ3(dialog, quakePath, punkBuster, searchWith(reg));

    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[0].title, "Locate Quake3.exe");
    ASSERT_EQ(dialogs.fileRequests[0].filters.size(), 1u);
    EXPECT_EQ(dialogs.fileRequests[0].filters[0].first, "All Files");
    EXPECT_EQ(dialogs.fileRequests[0].filters[0].second, "*.*");
    EXPECT_EQ(afterCancel.toStdString(), "C:\\QUAKE3.EXE");
    EXPECT_EQ(afterChoice.toStdString(), dos(QStringLiteral("Quake3.exe")));

    // Closed: the boxes show what they showed before, and nothing else changed.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.tQ3Path->text().toStdString(), "C:\\QUAKE3.EXE");
    EXPECT_TRUE(dialog.cPunkBuster->isChecked());
    EXPECT_EQ(quakePath, "Z:\\kept\\quake3.exe");
    EXPECT_TRUE(punkBuster);
    // No key was written at all, which is stricter than finding the old values again.
    EXPECT_EQ(setting(Setting::kQuakePath), "<none>");
    EXPECT_EQ(setting(Setting::kProtocol), "<none>");
    EXPECT_EQ(setting(Setting::kPunkBuster), "<none>");
}

TEST_F(GameLocation, StartUpChecksShowTheirMessageAndTheDialog) {
    writeBytes(native(QStringLiteral("quake3.exe")), "MZ");
    writeBytes(native(QStringLiteral("quake3")), "not a program");
    writeScript(native(QStringLiteral("ioq3")), "exit 0\n");
    const std::string good = dos(QStringLiteral("quake3.exe"));
    const std::string drive = "Invalid drive letter in Quake Path, Please specify correct path.";
    const std::string file = "Error in path to Quake, Please specify correct path.";
    const std::string name = "Executable name not found in QuakePath\r\n"
                             "Please correct on next screen, Thank you.\r\n\r\n"
                             "Note:This may have been caused by an earlier version of FragWatch";
    // The answers are what the user leaves in the path, one for each run of the dialog, while seen
    // lists the path that CheckQuakePath() held when it asked for that run. A bad drive or a
    // missing file empties the path first; a file that is no program keeps it, so the user can
    // correct the name.
    struct Case {
        std::string stored;
        std::vector<std::string> answers; // what each run of the dialog leaves
        std::vector<std::string> messages;
        std::vector<std::string> seen; // the path each run of the dialog starts from
    };
    const Case cases[] = {
        {"", {good}, {}, {""}},
        {"1:\\q3\\quake3.exe", {good}, {drive}, {""}},
        {dos(QStringLiteral("missing.exe")), {good}, {file}, {""}},
        {dos(QStringLiteral("quake3")), {good}, {name}, {dos(QStringLiteral("quake3"))}},
        {dos(QStringLiteral("ioq3")), {}, {}, {}},
        {good, {}, {}, {}},
        // Closed every time: each check fails in turn on the empty path.
        {"", {"", "", "", ""}, {drive, file, name}, {"", "", "", ""}},
    };
    // The last case traced: the empty path brings up the dialog without a message. Still empty, it
    // then fails the drive, file and name checks, each with its message and one more run. That
    // makes four runs and three messages, after which the check gives up asking.
    for (const Case& c : cases) {
        // The recorder lives as long as the test, so the messages of the case before have to go.
        dialogs.messages.clear();
        std::string quakePath = c.stored;
        std::vector<std::string> seen;
        size_t run = 0;
        CheckQuakePath(quakePath, [&] {
            seen.push_back(quakePath);
            // A run beyond the listed answers leaves the path as it is. It still adds to seen, so
            // the comparison below reports it.
            if (run < c.answers.size())
                quakePath = c.answers[run];
            ++run;
        });
        EXPECT_EQ(seen, c.seen) << c.stored;
        std::vector<std::string> texts;
        for (const ScriptedDialogs::Message& message : dialogs.messages) {
            texts.push_back(message.text);
            EXPECT_EQ(message.title, "FragWatch");
            EXPECT_EQ(message.icon, MsgIcon::Information);
            EXPECT_EQ(message.buttons, MsgButtons::Ok);
        }
        EXPECT_EQ(texts, c.messages) << c.stored;
    }
}

TEST_F(GameLocation, NetworkDialogStoresOnDoneAndKeepsTheOldValuesWhenClosed) {
    f_Q3Network dialog;
    // With no settings stored, this fills the boxes with the defaults checked next.
    dialog.LoadSettings();
    EXPECT_EQ(dialog.tQueryTimeout->text().toStdString(), "1000");
    EXPECT_EQ(dialog.tAtATime->text().toStdString(), "Auto");
    EXPECT_TRUE(dialog.cLan->isChecked());
    EXPECT_EQ(dialog.tLanPorts->text().toStdString(), "27960-27963");
    EXPECT_TRUE(dialog.cUseIPv6->isChecked());

    whenShown(dialog, [&] {
        replaceText(dialog.tQueryTimeout, QStringLiteral("750x"));
        replaceText(dialog.tAtATime, QStringLiteral("35"));
        // Has to come before the click on the LAN box: that click disables the port box, which
        // then takes no typing. The typed ports are stored all the same.
        replaceText(dialog.tLanPorts, QStringLiteral("27961"));
        QTest::mouseClick(dialog.cLan, Qt::LeftButton);
        EXPECT_FALSE(dialog.tLanPorts->isEnabled());
        QTest::mouseClick(dialog.cUseIPv6, Qt::LeftButton);
        QTest::mouseClick(dialog.cmdDone, Qt::LeftButton);
    });
    dialog.Run();
    EXPECT_EQ(setting(Setting::kQueryTimeOut), "750x"); // as typed
    EXPECT_EQ(setting(Setting::kQueriesAtATime), "35");
    EXPECT_EQ(setting(Setting::kLanSearch), "0");
    EXPECT_EQ(setting(Setting::kLanPorts), "27961");
    EXPECT_EQ(setting(Setting::kUseIPv6), "0");
    // The stored "0" also has to reach the query code, which then uses IPv4 alone.
    EXPECT_EQ(QueryOptions::FromSettings().families, AddressFamilies::IPv4);

    // The second run changes three boxes and leaves with Escape. Both the boxes and the settings
    // must go back to what the first run stored, "750x" included.
    whenShown(dialog, [&] {
        replaceText(dialog.tQueryTimeout, QStringLiteral("5"));
        QTest::mouseClick(dialog.cLan, Qt::LeftButton);
        QTest::mouseClick(dialog.cUseIPv6, Qt::LeftButton);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    dialog.Run();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.tQueryTimeout->text().toStdString(), "750x");
    EXPECT_FALSE(dialog.cLan->isChecked());
    EXPECT_FALSE(dialog.cUseIPv6->isChecked());
    EXPECT_EQ(setting(Setting::kQueryTimeOut), "750x");
    EXPECT_EQ(setting(Setting::kLanSearch), "0");
    EXPECT_EQ(setting(Setting::kUseIPv6), "0");
}

// The location database: the dialog shows the one in use or why there is none, and "&Done"
// makes the browser read the countries from the path typed. The dialog is saved as
// build/render/network-settings.png to be looked at.
TEST_F(GameLocation, NetworkDialogChoosesTheLocationDatabase) {
    const std::string database = root.filePath(QStringLiteral("location.db")).toStdString();
    std::string why;
    if (!WriteStandardLocationDatabase(database, &why))
        GTEST_SKIP() << why;
    const std::string missing = root.filePath(QStringLiteral("none.db")).toStdString();
    // The setting fills the dialog's box, while the shared lookup supplies the state text, so both
    // are pointed at the missing file.
    WriteSetting(Setting::kCountryDatabase, missing);
    CountryLookup::Shared().SetPath(missing);
    // An empty report function takes the lookup's messages, as the missing file is intended here.
    CountryLookup::Shared().SetReport([](const std::string&) {});
    f_Q3Network dialog;
    dialog.LoadSettings();
    EXPECT_EQ(dialog.tCountryDatabase->text().toStdString(), missing);
    whenShown(dialog, [&] {
        // Only the beginning is compared, up to the path; the reason that follows it is left open.
        EXPECT_TRUE(dialog.lCountryState->text().startsWith(QStringLiteral("No countries: ") +
                                                            QString::fromStdString(missing)))
            << dialog.lCountryState->text().toStdString();
        replaceText(dialog.tCountryDatabase, QString::fromStdString(database));
        QTest::mouseClick(dialog.cmdDone, Qt::LeftButton);
    });
    dialog.Run();
    EXPECT_EQ(setting(Setting::kCountryDatabase), database);
    // The address lies in the range that the test database gives to Germany. The answer shows that
    // "Done" switched the lookup already in use, without a restart.
    EXPECT_EQ(CountryLookup::Shared().Country(QHostAddress(QStringLiteral("198.51.100.9"))), "DE");
    whenShown(dialog, [&] {
        EXPECT_EQ(dialog.lCountryState->text().toStdString(), "In use: " + database);
        QDir().mkpath(QStringLiteral(SUITE_BUILD_DIR "/render"));
        dialog.grab().save(QStringLiteral(SUITE_BUILD_DIR "/render/network-settings.png"));
        // Escape must drop this name from the box and keep it from the lookup, so both are checked
        // after the run.
        replaceText(dialog.tCountryDatabase, QStringLiteral("elsewhere.db"));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    dialog.Run();
    EXPECT_EQ(dialog.tCountryDatabase->text().toStdString(), database);
    EXPECT_EQ(CountryLookup::Shared().Path(), database);
}

// The set-up dialog proposes the first installed game: its program, its protocol and, for
// a native game, PunkBuster off. "&OK" brings the game's masters unless the user wrote a
// list of their own.
TEST_F(GameLocation, ProposesTheInstalledGameAndItsMasters) {
    QDir().mkpath(native(QStringLiteral("bin")));
    writeScript(native(QStringLiteral("bin/openarena")), "exit 0\n");
    writeScript(native(QStringLiteral("bin/quake3")), "exit 0\n");
    const c_Reg reg = registry("", {});
    GameSearchPlaces places = searchWith(reg);
    // Replaces the search path of the machine with the test's folder, so games installed there do
    // not change the proposal.
    places.path = {native(QStringLiteral("bin"))};
    struct Case {
        std::string storedMasters; // "" for none
        std::string mastersAfter;
    };
    // Each case starts from another stored master list. The second is the three-server list that
    // comes with Quake III, which counts as no choice of the user's and is replaced; the third is
    // the user's own and stays.
    const Case cases[] = {
        {"", "dpmaster.deathmask.net:27950"},
        // A list that came with another game follows the new one.
        {"master.quake3arena.com:27950;directory.ioquake3.org:27950;"
         "master.maverickservers.com:27950",
         "dpmaster.deathmask.net:27950"},
        {"my.master.example:27999", "my.master.example:27999"},
    };
    for (const Case& c : cases) {
        WriteSetting(Setting::kMaster, c.storedMasters);
        // A new dialog for each case, so nothing shown or typed in the case before carries over.
        f_Q3Find dialog;
        std::string quakePath;
        bool punkBuster = true;
        QString shownPath, shownProtocol;
        bool shownPunkBuster = true;
        whenShown(dialog, [&] {
            shownPath = dialog.tQ3Path->text();
            shownProtocol = dialog.tProtocol->text();
            shownPunkBuster = dialog.cPunkBuster->isChecked();
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        });
        FindQ3(dialog, quakePath, punkBuster, places);
        // Both programs are in the folder, and OpenArena is the one proposed. Protocol 71 goes
        // with it, where an empty registry alone would give the guess 68.
        EXPECT_EQ(shownPath.toStdString(), dos(QStringLiteral("bin/openarena")));
        EXPECT_EQ(shownProtocol.toStdString(), "71");
        EXPECT_FALSE(shownPunkBuster);
        EXPECT_EQ(quakePath, dos(QStringLiteral("bin/openarena")));
        EXPECT_FALSE(punkBuster);
        EXPECT_EQ(setting(Setting::kProtocol), "71");
        EXPECT_EQ(setting(Setting::kPunkBuster), "0");
        EXPECT_EQ(setting(Setting::kMaster), c.mastersAfter) << c.storedMasters;
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

// "&Browse" to a program the table knows fills in its protocol; one it does not know
// leaves the protocol as it was.
TEST_F(GameLocation, BrowsingToAKnownProgramBringsItsProtocol) {
    writeScript(native(QStringLiteral("ioquake3.x86_64")), "exit 0\n");
    writeScript(native(QStringLiteral("mygame")), "exit 0\n");
    // Release 1.30 makes the first guess 66, which differs from the 68 of the known program. The
    // two can therefore be told apart after each "Browse".
    const c_Reg reg = registry("", {"1.30"});
    f_Q3Find dialog;
    std::string quakePath;
    bool punkBuster = true;
    // The unknown program comes first, so the protocol and PunkBuster are seen unchanged before
    // the known one sets them.
    dialogs.fileAnswers = {native(QStringLiteral("mygame")),
                           native(QStringLiteral("ioquake3.x86_64"))};
    QString protocolAfterUnknown, protocolAfterKnown;
    whenShown(dialog, [&] {
        QTest::mouseClick(dialog.cmdBrowse, Qt::LeftButton);
        protocolAfterUnknown = dialog.tProtocol->text();
        EXPECT_TRUE(dialog.cPunkBuster->isChecked());
        QTest::mouseClick(dialog.cmdBrowse, Qt::LeftButton);
        protocolAfterKnown = dialog.tProtocol->text();
        EXPECT_FALSE(dialog.cPunkBuster->isChecked());
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    FindQ3(dialog, quakePath, punkBuster, searchWith(reg));
    EXPECT_EQ(protocolAfterUnknown.toStdString(), "66"); // the registry's guess, kept
    EXPECT_EQ(protocolAfterKnown.toStdString(), "68");
    EXPECT_EQ(quakePath, dos(QStringLiteral("ioquake3.x86_64")));
    // No list was stored before, so "OK" wrote the masters of the chosen game.
    EXPECT_EQ(setting(Setting::kMaster),
              "master.quake3arena.com:27950;directory.ioquake3.org:27950;"
              "master.maverickservers.com:27950");
}

TEST_F(GameLocation, NetworkDialogEditsTheMasterList) {
    f_Q3Network dialog;
    dialog.LoadSettings();
    EXPECT_EQ(dialog.tMasters->text().toStdString(),
              "master.quake3arena.com:27950;directory.ioquake3.org:27950;"
              "master.maverickservers.com:27950");
    whenShown(dialog, [&] {
        // The blank after the semicolon and the missing port of the first server are deliberate:
        // the list must be stored without being tidied.
        replaceText(dialog.tMasters, QStringLiteral("a.example; b.example:1"));
        QTest::mouseClick(dialog.cmdDone, Qt::LeftButton);
    });
    dialog.Run();
    EXPECT_EQ(setting(Setting::kMaster), "a.example; b.example:1"); // as typed

    whenShown(dialog, [&] {
        replaceText(dialog.tMasters, QStringLiteral("c.example"));
        // Leaves by closing the window, where the other network tests use Escape. The edit has to
        // be dropped here too, from the box as well as from the setting.
        QCloseEvent close;
        QCoreApplication::sendEvent(&dialog, &close);
    });
    dialog.Run();
    EXPECT_EQ(dialog.tMasters->text().toStdString(), "a.example; b.example:1");
    EXPECT_EQ(setting(Setting::kMaster), "a.example; b.example:1");
}
