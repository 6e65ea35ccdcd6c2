/*
 * Drives update runs against a scripted server on the loopback interface and checks what they
 * request, write, store and tell the user. A test prepares settings and files, builds signed
 * answers with served(), then calls Main(), or mGetList() where the launcher does not matter. The
 * request lines show how far a run got: the list first, then its signature, then the files in list
 * order. Messages and process starts pile up in dialogs and processes, so tests with several runs
 * have to clear them in between.
 */
#include "updater/mUpdate.h"
#include "core/SettingKeys.h"
#include "core/platform/StateFolder.h"
#include "tests/RecordingProcesses.h"
#include "tests/TestSupport.h"

#include "tests/updater/UpdateRunFixture.h"

#include "tests/ManualClock.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QTcpServer>
#include <QTimer>

#include <sys/stat.h>

namespace {
// A loopback address, so the peers are reached without leaving the machine.
const QString kAddress = QStringLiteral("127.0.61.2");
// Shared by three cases: a changed list, a signature by another key and a signature cut short. A
// signature that is missing altogether gets a different message.
const std::string kBadSignature = "The update list is not signed with the key of this Updater; "
                                  "no updates were installed.";

class UpdateRunTest : public UpdateRunFixture {
protected:
    // Besides collecting the texts, a call checks that the messages so far carry the title Updater
    // and the critical icon. It clears nothing, so a test with several runs must empty
    // dialogs.messages itself before the next one.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : dialogs.messages) {
            EXPECT_EQ(message.title, "Updater");
            EXPECT_EQ(message.icon, MsgIcon::Critical);
            texts.push_back(message.text);
        }
        return texts;
    }

    // The launcher was started once since the last look, from the suite folder.
    bool launcherStarted() {
        // The whole record of program starts must equal this one entry, so no start, a second
        // start or another path gives false.
        const bool once = processes.texts(RecordingProcesses::Kind::Program) ==
                          std::vector<std::string>{folder() + "\\Playdeck.exe"};
        // Emptying the record lets the next call, later in the test or in the next round of a
        // loop, see just the starts made after this one.
        processes.calls.clear();
        return once;
    }

    // Holds the process starts that launcherStarted() reads; an error pushed onto its failures
    // makes a start fail.
    RecordingProcesses processes;
};
} // namespace

TEST_F(UpdateRunTest, DownloadsWhatIsNewerRegistersItAndRestartsTheLauncher) {
    installLauncher();
    writeBytes(path(QStringLiteral("FragWatch.exe")), "browser 2");
    writeBytes(path(QStringLiteral("Readme.txt")), "old notes");
    WriteSetting(Setting::kBrowserVersion, "2");
    WriteSetting(Setting::kLauncherVersion, "2");
    // The lines try one rule after another. FragWatch.exe goes from 2 to 3 and is fetched;
    // Playdeck.exe is already at 2 and is not. Readme.txt has version 5 but no stored version, and
    // is left alone. Games.ini is above 100 and is fetched. The two Outside.txt paths lead out of
    // the suite folder and the last two lines have too few fields; these four are passed over
    // without a message.
    const std::string list = "'Files of the suite\r\n" +
                             line("FragWatch.exe", "3", "Server browser", "browser 3") +
                             line("Playdeck.exe", "2", "Game launcher", "launcher 2") +
                             line("Readme.txt", "5", "Notes", "notes 5") +
                             line("Games.ini", "101", "Games list", "[Games]") +
                             line("..\\Outside.txt", "105", "Outside", "x") +
                             line("C:\\Outside.txt", "105", "Outside", "x") + "a,b\r\nabc\r\n";
    // The peer could also deliver Playdeck.exe, Readme.txt and the first Outside.txt, so their
    // absence from the requests shows that the run chose not to ask for them.
    ScriptedPeer peer(kAddress, ScriptedPeer::Files(served(list, {{"FragWatch.exe", "browser 3"},
                                                                  {"Playdeck.exe", "launcher 2"},
                                                                  {"Readme.txt", "notes 5"},
                                                                  {"Games.ini", "[Games]"},
                                                                  {"..\\Outside.txt", "x"}})));
    mUpdate run(options(peer.Server()));
    run.Main();

    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(requestLines(peer),
              (std::vector<std::string>{get("updates.txt"), get("updates.txt.sig"),
                                        get("FragWatch.exe"), get("Games.ini")}));
    EXPECT_EQ(readBytes(path(QStringLiteral("FragWatch.exe"))), "browser 3");
    EXPECT_EQ(readBytes(path(QStringLiteral("Games.ini"))), "[Games]");
    EXPECT_EQ(readBytes(path(QStringLiteral("Readme.txt"))), "old notes");
    // The list is kept exactly as it was served, including the serial line that served() added to
    // it.
    EXPECT_EQ(readBytes(path(QStringLiteral("updates.txt"))), withSerial(list));
    EXPECT_EQ(StoredSetting(Setting::kUpdaterVersion), "2");
    EXPECT_EQ(StoredSetting(Setting::kFileVersions, "FragWatch.exe"), "3");
    // A version above 100 is stored less 100: 101 becomes 1, as 105 and 106 become 5 and 6 in
    // later tests.
    EXPECT_EQ(StoredSetting(Setting::kFileVersions, "Games.ini"), "1");
    // The third argument comes back when nothing is stored, so this shows that no version was
    // recorded for the file that was passed over.
    EXPECT_EQ(StoredSetting(Setting::kFileVersions, "Readme.txt", "none"), "none");
    // The server from the options is in the settings by now. That is why the second run below
    // reaches the same peer although its options name another server.
    EXPECT_EQ(StoredSetting(Setting::kUpdateServer), peer.Server());
    // The window is hidden by the end but still holds the texts for the last file updated, with
    // the description taken from its line in the list.
    EXPECT_EQ(run.Window().Label1->text(), QStringLiteral("File Updated."));
    EXPECT_EQ(run.Window().Label2->text(), QStringLiteral("Games list"));
    EXPECT_FALSE(run.Window().isVisible());
    EXPECT_TRUE(launcherStarted());
    EXPECT_FALSE(QFile::exists(suite.path() + QStringLiteral("/../Outside.txt")));

    // The next run finds the browser current; a version above 100 comes every time.
    peer.requests.clear();
    mUpdate again(options("updates.invalid"));
    again.Main();
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(
        requestLines(peer),
        (std::vector<std::string>{get("updates.txt"), get("updates.txt.sig"), get("Games.ini")}));
}

// A program keeps the permissions of the file it replaces, and a new one can be run.
TEST_F(UpdateRunTest, UpdatedProgramsStayRunnable) {
    installLauncher();
    const auto mode = [this](const QString& name) {
        // Gives the permission bits without the file type. A file that stat cannot find gives 0,
        // which fails the two checks below that expect an execute bit.
        struct stat st {};
        return ::stat(QFile::encodeName(path(name)).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    writeBytes(path(QStringLiteral("FragWatch.exe")), "browser 2");
    ::chmod(QFile::encodeName(path(QStringLiteral("FragWatch.exe"))).constData(), 0750);
    WriteSetting(Setting::kBrowserVersion, "2");
    // Three situations for the mode: FragWatch.exe replaces an existing file, Tool.EXE is a new
    // program with its extension in capitals, and Games.ini is new but not a program.
    const std::string list = line("FragWatch.exe", "3", "Server browser", "browser 3") +
                             line("Tool.EXE", "101", "A new program", "tool 1") +
                             line("Games.ini", "101", "Games list", "[Games]");
    ScriptedPeer peer(kAddress, ScriptedPeer::Files(served(list, {{"FragWatch.exe", "browser 3"},
                                                                  {"Tool.EXE", "tool 1"},
                                                                  {"Games.ini", "[Games]"}})));
    mUpdate run(options(peer.Server()));
    run.Main();
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(readBytes(path(QStringLiteral("FragWatch.exe"))), "browser 3");
    // The mode must match exactly. A file merely created anew would take its mode from the
    // defaults and the umask, and 0750 would be lost.
    EXPECT_EQ(mode(QStringLiteral("FragWatch.exe")), 0750u);
    EXPECT_EQ(mode(QStringLiteral("Tool.EXE")) & 0100, 0100u);
    EXPECT_EQ(mode(QStringLiteral("Games.ini")) & 0111, 0u);
    EXPECT_TRUE(launcherStarted());
}

TEST_F(UpdateRunTest, AStoredServerWinsOverTheBuiltInOne) {
    // The list holds nothing but a line starting with a quote, which names no file, so the run
    // ends after two requests: the list and its signature.
    ScriptedPeer peer(kAddress, ScriptedPeer::Files(served("'nothing\r\n", {})));
    WriteSetting(Setting::kUpdateServer, peer.Server());
    // The top-level name .invalid is reserved and does not resolve, so a run that preferred the
    // built-in server would end with an error message.
    mUpdate run(options("updates.invalid"));
    run.mGetList();
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_EQ(requestLines(peer).size(), 2u);
    EXPECT_EQ(StoredSetting(Setting::kUpdateServer), peer.Server());
}

TEST_F(UpdateRunTest, AListThatIsNotSignedRightInstallsNothing) {
    const std::string list = line("Games.ini", "101", "Games list", "[Games]");
    const std::map<std::string, std::string> files{{"Games.ini", "[Games]"}};
    struct Case {
        const char* what;
        std::map<std::string, std::string> served;
        std::string message;
    };
    // Each case starts from a complete, rightly signed answer and spoils one thing, so the message
    // can be put down to that one fault.
    auto missing = served(list, files);
    missing.erase("/updates/updates.txt.sig");
    auto tampered = served(list, files);
    // The new line carries the checksum of [Evil], so the list is consistent in itself. Just the
    // signature, still the one made over the list with [Games], gives the change away.
    tampered["/updates/updates.txt"] = withSerial(line("Games.ini", "101", "Games list", "[Evil]"));
    auto otherKey = served(list, files);
    // A well-formed signature over the right bytes, but made with a secret key that does not
    // belong to the public key in the options.
    otherKey["/updates/updates.txt.sig"] = sign(withSerial(list), otherSecret);
    auto truncated = served(list, files);
    // One byte short: this must be reported as a bad signature, not as one that could not be
    // fetched.
    truncated["/updates/updates.txt.sig"].pop_back();
    const Case cases[] = {
        {"missing signature", missing,
         "The update list's signature could not be fetched (Server answered: HTTP/1.0 404 Not "
         "Found); no updates were installed."},
        {"tampered list", tampered, kBadSignature},
        {"signed with another key", otherKey, kBadSignature},
        {"truncated signature", truncated, kBadSignature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        installLauncher();
        ScriptedPeer peer(kAddress, ScriptedPeer::Files(c.served));
        // A stored server wins over the one in the options, and every round has a peer of its own.
        // Without this line a round would go to the address stored in the round before.
        WriteSetting(Setting::kUpdateServer, peer.Server());
        mUpdate run(options(peer.Server()));
        run.Main();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("Games.ini"))));
        // Nothing vouches for the list: it is not left for anyone to read as the suite's.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("updates.txt"))));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("updates.txt.sig"))));
        // The signature is settled before the first file is requested, so a rejected list causes
        // no download at all.
        for (const std::string& request : requestLines(peer))
            EXPECT_EQ(request.find("Games.ini"), std::string::npos);
        EXPECT_TRUE(launcherStarted());
    }
}

TEST_F(UpdateRunTest, AFailedFileEndsTheRunAndKeepsWhatWasThere) {
    struct Case {
        const char* what;
        std::string first; // the first line; Second.txt follows it
        std::map<std::string, std::string> files;
        std::string message;
        std::vector<std::string> requests;
    };
    // A good entry behind the failing one. That it is neither requested nor written shows that the
    // run stops at the first failure instead of going on to the next line.
    const std::string second = line("Second.txt", "105", "Second", "second");
    // The contents firsT and first have the same length, so the checksum has to catch the
    // difference. The 400 answer carries the right contents, so its status alone must stop it. The
    // version x fails while the list is being read, before First.txt is requested, so that case
    // expects no file request.
    const Case cases[] = {
        {"tampered file",
         line("First.txt", "105", "First", "first"),
         {{"First.txt", "firsT"}, {"Second.txt", "second"}},
         "An error occured downloading update file:First.txt\r\nThe file First.txt does not "
         "match its checksum in the update list.",
         {get("First.txt")}},
        {"status 400",
         line("First.txt", "105", "First", "first"),
         {{"First.txt", ScriptedPeer::Answer("first", "400 Bad Request")},
          {"Second.txt", "second"}},
         "An error occured downloading update file:First.txt\r\nFile not found on server.",
         {get("First.txt")}},
        {"file missing on the server",
         line("First.txt", "105", "First", "first"),
         {{"Second.txt", "second"}},
         "An error occured downloading update file:First.txt\r\nServer answered: HTTP/1.0 404 "
         "Not Found",
         {get("First.txt")}},
        {"version that is not a number",
         line("First.txt", "x", "First", "first"),
         {{"First.txt", "first"}, {"Second.txt", "second"}},
         "Error encountered in ReadFile Subroutine of program updater.\r\nError:Type "
         "mismatch;13",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        // The cases share one suite folder. First.txt gets its old contents back and Second.txt is
        // removed, so that nothing left by one case can decide the next.
        writeBytes(path(QStringLiteral("First.txt")), "kept");
        QFile::remove(path(QStringLiteral("Second.txt")));
        installLauncher();
        ScriptedPeer peer(kAddress, ScriptedPeer::Files(served(c.first + second, c.files)));
        WriteSetting(Setting::kUpdateServer, peer.Server());
        mUpdate run(options(peer.Server()));
        run.Main();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
        // The list and its signature are fetched in every case; c.requests adds what should
        // follow, which is First.txt or nothing.
        std::vector<std::string> expected{get("updates.txt"), get("updates.txt.sig")};
        expected.insert(expected.end(), c.requests.begin(), c.requests.end());
        EXPECT_EQ(requestLines(peer), expected);
        EXPECT_EQ(readBytes(path(QStringLiteral("First.txt"))), "kept");
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("Second.txt"))));
        // A version may be recorded only for a file that was really replaced.
        EXPECT_EQ(StoredSetting(Setting::kFileVersions, "First.txt", "none"), "none");
        EXPECT_TRUE(launcherStarted());
    }
}

TEST_F(UpdateRunTest, AnEntryWithoutAChecksumIsSkippedAlone) {
    // The first line ends after three fields, without the checksum that line() adds. Unlike a
    // failed download this costs just the one entry: a message is shown and Second.txt is still
    // fetched.
    const std::string list =
        "First.txt,105,First\r\n" + line("Second.txt", "105", "Second", "second");
    ScriptedPeer peer(kAddress, ScriptedPeer::Files(served(
                                    list, {{"First.txt", "first"}, {"Second.txt", "second"}})));
    mUpdate run(options(peer.Server()));
    run.mGetList();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"The update list gives no checksum for "
                                                       "update file:First.txt\r\nIt was skipped."});
    EXPECT_EQ(
        requestLines(peer),
        (std::vector<std::string>{get("updates.txt"), get("updates.txt.sig"), get("Second.txt")}));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("First.txt"))));
    EXPECT_EQ(readBytes(path(QStringLiteral("Second.txt"))), "second");
    EXPECT_EQ(StoredSetting(Setting::kFileVersions, "Second.txt"), "5");
}

TEST_F(UpdateRunTest, OlderSignedListsAreRefused) {
    // Both lists give Games.ini a version above 100, so the version would let either of them
    // install it. Only the serial number can hold the older list back.
    const std::string oldList = line("Games.ini", "105", "Games list", "[Old]");
    const std::string newList = line("Games.ini", "106", "Games list", "[New]");
    // Serves one signed list from a new peer, fetches it and returns the messages of that run
    // alone. The stored serial number and the files carry over from call to call, and the test
    // depends on that.
    auto run = [this](const std::string& list, const std::string& contents) {
        dialogs.messages.clear();
        ScriptedPeer peer(kAddress, ScriptedPeer::Files(served(list, {{"Games.ini", contents}})));
        WriteSetting(Setting::kUpdateServer, peer.Server());
        mUpdate update(options(peer.Server()));
        update.mGetList();
        return messageTexts();
    };
    // Once this run has stored 20, a list with 19 is refused and one with 20 is accepted again:
    // the serial number must not be below the stored one, but it may be equal.
    EXPECT_TRUE(run(withSerial(newList, 20), "[New]").empty());
    EXPECT_EQ(readBytes(path(QStringLiteral("Games.ini"))), "[New]");
    EXPECT_EQ(StoredSetting(Setting::kListSerial), "20");

    // A replay of an older list, validly signed, puts nothing back.
    EXPECT_EQ(run(withSerial(oldList, 19), "[Old]"),
              std::vector<std::string>{"The update list has serial number 19, older than the 20 "
                                       "of a list already installed from; no updates were "
                                       "installed."});
    EXPECT_EQ(readBytes(path(QStringLiteral("Games.ini"))), "[New]");
    // The 6 comes from version 106 in the new list; had the old list been installed, 105 would
    // have left a 5 here.
    EXPECT_EQ(StoredSetting(Setting::kFileVersions, "Games.ini"), "6");

    // The same list again is fine (a version above 100 comes every time).
    EXPECT_TRUE(run(withSerial(newList, 20), "[New]").empty());
    EXPECT_EQ(StoredSetting(Setting::kListSerial), "20");

    // A list without a serial line is refused by a keyed build.
    dialogs.messages.clear();
    const std::string bare = oldList;
    // The answers are written out by hand because served() would add a serial line. The signature
    // is valid for these very bytes, which leaves the missing serial number as the reason to
    // refuse.
    ScriptedPeer peer(kAddress,
                      ScriptedPeer::Files({{"/updates/updates.txt", bare},
                                           {"/updates/updates.txt.sig", sign(bare, secretKey)},
                                           {"/updates/Games.ini", "[Old]"}}));
    WriteSetting(Setting::kUpdateServer, peer.Server());
    mUpdate update(options(peer.Server()));
    update.mGetList();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{
                                  "The update list carries no serial number (its first line must "
                                  "read 'serial and a number); no updates were installed."});
    EXPECT_EQ(readBytes(path(QStringLiteral("Games.ini"))), "[New]");
}

TEST_F(UpdateRunTest, DownloadsAboveTheLimitAreRefused) {
    WriteSetting(Setting::kMaxDownloadMB, "1");
    // The limit of 1 MB is 1048576 bytes and this answer announces one byte more. Its body has
    // just three bytes, so the refusal must come from the Content-Length header, not from counting
    // what arrived.
    const std::string big = "HTTP/1.0 200 OK\r\nContent-Length: 1048577\r\n\r\nxyz";
    const std::string list = line("Big.bin", "105", "Big", std::string(1048577, 'x'));
    ScriptedPeer peer(kAddress, ScriptedPeer::Files(served(list, {{"Big.bin", big}})));
    writeBytes(path(QStringLiteral("Big.bin")), "kept");
    mUpdate run(options(peer.Server()));
    run.mGetList();
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"An error occured downloading update file:Big.bin\r\nThe "
                                       "file is 1048577 bytes, more than the 1048576 bytes a "
                                       "download may have."});
    EXPECT_EQ(readBytes(path(QStringLiteral("Big.bin"))), "kept");
    // A refused download leaves no temporary file behind, just as it leaves the old Big.bin alone.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("tmpBig.bin"))));
}

TEST_F(UpdateRunTest, ASilentServerTimesOutAndTheLauncherStillStarts) {
    installLauncher();
    // The reply has no data, and false keeps the connection open, so the client sees neither an
    // answer nor a close. It has to give up by itself, after the 300 milliseconds of silence that
    // the options below allow.
    ScriptedPeer peer(kAddress, [](const std::string&) { return ScriptedPeer::Reply{{}, false}; });
    mUpdate run(options(peer.Server(), 300));
    run.Main();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Connection to server timed out"});
    EXPECT_TRUE(launcherStarted());

    // The same silence while a file comes.
    dialogs.messages.clear();
    const std::string list = line("First.txt", "105", "First", "first");
    const auto files = served(list, {});
    // The same peer now answers for the list and its signature as usual and falls silent for
    // First.txt alone. The script refers to files, which must therefore stay alive until the run
    // has ended.
    peer.script = [&files](const std::string& requestLine) {
        if (requestLine.find("First.txt") != std::string::npos)
            return ScriptedPeer::Reply{{}, false};
        return ScriptedPeer::Files(files)(requestLine);
    };
    mUpdate second(options(peer.Server(), 300));
    second.Main();
    EXPECT_EQ(messageTexts(),
              std::vector<std::string>{"Connection to server timed out updating file:First.txt"});
}

TEST_F(UpdateRunTest, ARefusedConnectionIsReportedAtOnce) {
    installLauncher();
    // Listening on port 0 lets the system pick a free port; once closed, nothing listens there and
    // a connection is refused. The port has to be read before close(), because a QTcpServer that
    // is not listening reports port 0.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress(kAddress), 0));
    const std::string server = kAddress.toStdString() + ":" + std::to_string(closed.serverPort());
    closed.close();
    mUpdate run(options(server));
    run.Main();
    const std::vector<std::string> texts = messageTexts();
    // An ASSERT, because texts[0] below must not be read when there is no message.
    ASSERT_EQ(texts.size(), 1u);
    // Calling rfind with position 0 tests for a prefix. The text after it depends on the
    // connection error, so it is not compared.
    EXPECT_EQ(texts[0].rfind("Error encountered in mGetList Subroutine of program updater.\r\n"
                             "Error:",
                             0),
              0u)
        << texts[0];
    EXPECT_TRUE(launcherStarted());
}

TEST_F(UpdateRunTest, ReadFileOfAMissingOrUnreadableList) {
    mUpdate run(options("updates.invalid"));
    // Called directly, without a server: a missing list leads to a message and a normal return,
    // not to an exception.
    run.ReadFile(folder() + "\\nolist.txt");
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Update file:" + folder() +
                                                       "\\nolist.txt\r\nDoes not exist!"});

    // The file helper reports a list it cannot open; nothing more is said.
    dialogs.messages.clear();
    // A folder with the list's name does exist, so it gets past the check for a missing list and
    // fails when it is opened as a file.
    ASSERT_TRUE(QDir(suite.path()).mkdir(QStringLiteral("updates.txt")));
    run.ReadFile(folder() + "\\updates.txt");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.rfind("Error Trying to open file:" + folder(), 0), 0u)
        << dialogs.messages[0].text;
}

TEST_F(UpdateRunTest, ALauncherThatCannotStartIsReportedByMain) {
    writeBytes(path(QStringLiteral("Playdeck.exe")), "not a program");
    // The launcher start meets this error. It has to end up in a message that names Main, and must
    // not escape to the caller.
    processes.failures.push_back(PlatformError(ErrNo::PermissionDenied, "Not a program"));
    ScriptedPeer peer(kAddress, ScriptedPeer::Files(served("'nothing\r\n", {})));
    mUpdate run(options(peer.Server()));
    run.Main();
    const std::vector<std::string> texts = messageTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(
        texts[0].rfind("Error encountered in Main Subroutine of program updater.\r\nError:", 0), 0u)
        << texts[0];
    // The window stays for the user to close.
    EXPECT_TRUE(run.Window().isVisible());
}

TEST_F(UpdateRunTest, WithoutAKeyOrAServerItSaysWhyOnStandardErrorAndGoesOn) {
    ScriptedPeer peer(kAddress, ScriptedPeer::Files(served("'nothing\r\n", {})));
    struct Case {
        const char* what;
        bool key;
        const char* stored; // nullptr: no "Server" stored
        const char* builtIn;
        std::string line;
    };
    const std::string noKey = "Updater: This Updater was built without a key to check updates "
                              "with, so it installs no updates.\n";
    const std::string noServer = "Updater: No update server is set (\"Server\" under [Settings] "
                                 "in the Updater's settings), so no updates were looked for.\n";
    // Keeps the text alive, since the first case holds a plain pointer into it.
    const std::string server = peer.Server();
    // Without a key, a server that would answer is stored and still not asked. In the last case
    // the blank value counts as stored, so it hides the built-in server instead of letting it step
    // in, and then amounts to no server.
    const Case cases[] = {
        {"no key", false, server.c_str(), "", noKey},
        {"no server anywhere", true, nullptr, "", noServer},
        {"a blank server stored", true, "  ", "elsewhere.example:80", noServer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.messages.clear();
        QFile::remove(marker());
        installLauncher();
        // Removes what the case before stored, so that a null in c.stored really means that there
        // is no entry.
        ForgetSetting(Setting::kUpdateServer);
        if (c.stored)
            WriteSetting(Setting::kUpdateServer, c.stored);
        UpdateOptions opts = options(c.builtIn);
        if (!c.key)
            opts.publicKeyHex.clear();
        mUpdate run(opts);
        int shown = 0;
        // Counts Show events, because a window that was shown and hidden again would look
        // untouched at the end. Returning false passes the event on, so the window behaves as
        // usual. The filter must be installed before Main(), or an early show would be missed.
        struct ShowCount final : QObject {
            int& count;
            explicit ShowCount(int& n)
                : count(n) {}
            bool eventFilter(QObject*, QEvent* event) override {
                count += event->type() == QEvent::Show;
                return false;
            }
        } watch(shown);
        run.Window().installEventFilter(&watch);
        testing::internal::CaptureStderr();
        run.Main();
        // The whole captured text is compared, so the reason must be this one line and nothing
        // else may be written to standard error during the run.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(shown, 0);
        EXPECT_TRUE(peer.requests.empty());
        EXPECT_TRUE(launcherStarted());
    }
}

TEST_F(UpdateRunTest, AListOrSignatureAboveAMegabyteIsRefused) {
    // One byte above the 1048576 that are allowed. This test sets no kMaxDownloadMB, so the
    // refusal does not depend on writing that setting first.
    const std::string tooBig = "HTTP/1.0 200 OK\r\nContent-Length: 1048577\r\n\r\nxyz";
    const std::string refusal =
        "The file is 1048577 bytes, more than the 1048576 bytes a download may have.";
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"updates.txt", "An error occured downloading update list\r\n" + refusal},
        {"updates.txt.sig", "The update list's signature could not be fetched (" + refusal +
                                "); no updates were installed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.messages.clear();
        auto files =
            served(line("Games.ini", "101", "Games list", "[Games]"), {{"Games.ini", "[Games]"}});
        // Swaps one of the two answers and leaves the other good, so each case shows how an
        // oversized list or signature is reported by itself.
        files["/updates/" + c.file] = tooBig;
        ScriptedPeer peer(kAddress, ScriptedPeer::Files(files));
        WriteSetting(Setting::kUpdateServer, peer.Server());
        mUpdate run(options(peer.Server()));
        run.mGetList();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("Games.ini"))));
        // The pattern covers temporary files of the list, the signature and Games.ini alike.
        EXPECT_TRUE(QDir(suite.path()).entryList({QStringLiteral("tmp*")}).isEmpty());
    }
}

TEST_F(UpdateRunTest, AListThatDoesNotArriveWithinTheDeadlineEndsTheRun) {
    installLauncher();
    // Headers, a few bytes, then nothing more, with the connection kept open.
    ScriptedPeer peer(kAddress, [](const std::string&) {
        // The header announces 50 bytes and just 5 follow, so the list stays incomplete.
        return ScriptedPeer::Reply{{{0, "HTTP/1.0 200 OK\r\nContent-Length: 50\r\n\r\n'some"}},
                                   false};
    });
    // Time on this clock moves only when the test moves it, so a deadline of 30 seconds passes in
    // a fraction of a second.
    ManualClock clock;
    // The server may stay silent for a minute: only the deadline can end the wait.
    UpdateOptions opts = options(peer.Server(), 60000);
    opts.clock = &clock;
    // Every tick, 2 ms apart, adds one second, so about 30 ticks reach the deadline. The clock
    // stands still until the first request has come in, so none of the time is used up before the
    // list is asked for. The timer belongs to this thread and fires while the run handles events
    // as it waits.
    QTimer mover;
    QObject::connect(&mover, &QTimer::timeout, [&clock, &peer] {
        if (!peer.requests.empty())
            clock.AdvanceMs(1000);
    });
    mover.start(2);
    mUpdate run(opts);
    run.Main();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"The update list did not arrive within 30 "
                                                       "seconds; no updates were installed."});
    EXPECT_TRUE(launcherStarted());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("tmpupdates.txt"))));
}

// A server that sends just often enough never to fall silent still ends with the file's
// own deadline: its size at 1 KB a second, 30 seconds at least.
TEST_F(UpdateRunTest, AFileThatTricklesInEndsAtItsDeadline) {
    // The size is the length announced, not the amount sent. At 1 KB a second 50 bytes would take
    // far less than 30 seconds, so the minimum applies; 100 * 1024 bytes give 100 seconds.
    struct Case {
        int size;
        int seconds;
    };
    for (const Case c : {Case{50, 30}, Case{100 * 1024, 100}}) {
        SCOPED_TRACE(c.size);
        dialogs.messages.clear();
        installLauncher();
        const std::string list = line("Games.ini", "101", "Games list", "[Games]");
        // The peer's script refers to this object, so it is created before the peer and outlives
        // it.
        const ScriptedPeer::Script listed = ScriptedPeer::Files(served(list, {}));
        ScriptedPeer peer(kAddress, [&listed, c](const std::string& request) {
            // The list and its signature are answered as usual. For Games.ini a single byte
            // follows the headers and then nothing.
            if (request.find("Games.ini") == std::string::npos)
                return listed(request);
            return ScriptedPeer::Reply{
                {{0, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(c.size) + "\r\n\r\n["}},
                false};
        });
        WriteSetting(Setting::kUpdateServer, peer.Server());
        ManualClock clock;
        // The server may stay silent for ten minutes: only the deadline can end the wait.
        UpdateOptions opts = options(peer.Server(), 600000);
        opts.clock = &clock;
        QTimer mover;
        QObject::connect(&mover, &QTimer::timeout, [&clock, &peer] {
            // More than two requests means that the list, its signature and now Games.ini have
            // been asked for. If the clock moved earlier, the list's own 30 seconds could run out
            // first and give another message.
            if (peer.requests.size() > 2)
                clock.AdvanceMs(1000);
        });
        mover.start(2);
        mUpdate run(opts);
        run.Main();
        EXPECT_EQ(messageTexts(),
                  std::vector<std::string>{"The update file Games.ini did not arrive within " +
                                           std::to_string(c.seconds) +
                                           " seconds (1 KB a second for its size, 30 seconds at "
                                           "least); the files after it were not updated."});
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("Games.ini"))));
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("tmpGames.ini"))));
        EXPECT_TRUE(launcherStarted());
    }
}

// A packaged suite is updated by the package manager: the Updater started by hand says so
// in one line and does nothing, not even asking the server.
TEST_F(UpdateRunTest, APackagedInstallIsLeftToThePackageManager) {
    installLauncher();
    // The marker is written empty, so it is enough that the file exists.
    writeBytes(path(QString::fromLatin1(kPackageMarker)), "");
    ScriptedPeer peer(kAddress, ScriptedPeer::Files(served("'nothing\r\n", {})));
    // Emptied first, so that the check at the end would notice a version written by the run, such
    // as the 2 found after the first test's run.
    WriteSetting(Setting::kUpdaterVersion, "");
    mUpdate run(options(peer.Server()));
    testing::internal::CaptureStderr();
    run.Main();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Updater: packaged installs are updated by the package manager, not by the "
              "Updater; nothing was done.\n");
    EXPECT_TRUE(requestLines(peer).empty());
    EXPECT_TRUE(messageTexts().empty());
    EXPECT_FALSE(run.Window().isVisible());
    // Unlike a run whose list is refused, this one does not even start the launcher.
    EXPECT_TRUE(processes.calls.empty());
    EXPECT_EQ(StoredSetting(Setting::kUpdaterVersion), "");
}
