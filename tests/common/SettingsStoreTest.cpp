// The settings file's text against Qt's own reading and writing of it, and the store with
// damaged files, locks other programs hold or left, and folders it cannot write.
#include "core/platform/SettingsStore.h"
#include "core/platform/SettingsText.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {
struct Named {
    QString section;
    QString key;
    QString value;
};

// Values and names that take every escape of the format.
std::vector<Named> oddSettings() {
    // Covers the empty value, blanks at the ends, separators, quotes and backslashes, control
    // characters, a zero byte, characters beyond 8 bits, and texts that begin with "@" or look
    // like escapes already.
    const QString values[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral(" leading and trailing "),
        QStringLiteral("a;b,c=d"),
        QStringLiteral("say \"hi\" \\ back\\slash\\"),
        QStringLiteral("tab\there\nnew line\r\v\f\a\b"),
        QString(QChar(0)) + QStringLiteral("1 and ") + QChar(1) + QStringLiteral("a") + QChar(0x7F),
        QStringLiteral("\u00E9t\u00E9 \u65E5\u672C \U0001F600"),
        QStringLiteral("@start"),
        QStringLiteral("@@double"),
        QStringLiteral("%25 and % and \\x41"),
        QStringLiteral("\""),
    };
    // The last name has a slash inside the key, which Qt stores in its own way, and the third has
    // percent signs that must not be decoded as escapes.
    const std::pair<QString, QString> names[] = {
        {QStringLiteral("Files"), QStringLiteral("FragWatch")},
        {QStringLiteral("Net Work"), QStringLiteral("q At-a.time_1")},
        {QStringLiteral("AC%2FDC"), QStringLiteral("%5C [x] = y;")},
        {QStringLiteral("\u00DCn\u00EF"), QStringLiteral("\u30AD\u30FC")},
        {QStringLiteral("Sub"), QStringLiteral("a/b")},
    };
    std::vector<Named> settings;
    for (size_t i = 0; i < std::size(values); ++i) {
        // Twelve values share five names in turn, and the index added to the key keeps them apart:
        // values 0, 5 and 10 become FragWatch0, FragWatch5 and FragWatch10.
        const auto& [section, key] = names[i % std::size(names)];
        settings.push_back({section, key + QString::number(i), values[i]});
    }
    return settings;
}

std::string bytesOf(const QByteArray& bytes) {
    return bytes.toStdString();
}

// Each test has a config folder of its own, so what a run tells once is told again.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        // The folder is made beforehand because some tests put files into it before the store has
        // written anything.
        ASSERT_TRUE(QDir().mkpath(folder()));
    }
    void TearDown() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    QString folder() const { return config.path() + QStringLiteral("/FragSuite"); }
    QString file(const char* application) const {
        return folder() + QLatin1Char('/') + QLatin1String(application) + QStringLiteral(".ini");
    }

    QTemporaryDir config;
};
} // namespace

TEST_F(SettingsFiles, ReadsWhatQtWritesAndQtReadsWhatItWrites) {
    const std::vector<Named> settings = oddSettings();
    {
        // The inner block matters: QSettings writes its pending changes when it is destroyed, so
        // the file is complete before it is parsed.
        QSettings qt(file("ByQt"), QSettings::IniFormat);
        for (const Named& s : settings)
            qt.setValue(s.section + QLatin1Char('/') + s.key, s.value);
    }
    const SettingsText read =
        SettingsText::Parse(QByteArray::fromStdString(readBytes(file("ByQt"))));
    EXPECT_TRUE(read.Faults().empty());
    SettingsText written;
    for (const Named& s : settings) {
        EXPECT_EQ(read.Value(s.section, s.key), s.value) << s.key.toStdString();
        // The same settings are collected here, so Qt can be asked to read them from our bytes
        // next.
        ASSERT_TRUE(written.SetValue(s.section, s.key, s.value));
    }
    writeBytes(file("ByUs"), bytesOf(written.Bytes()));
    QSettings qt(file("ByUs"), QSettings::IniFormat);
    for (const Named& s : settings)
        EXPECT_EQ(qt.value(s.section + QLatin1Char('/') + s.key).toString(), s.value)
            << s.key.toStdString();
    EXPECT_EQ(qt.status(), QSettings::NoError);
    // Reading our own output and writing it again changes no byte, so repeated saves do not make
    // the file drift.
    EXPECT_EQ(SettingsText::Parse(written.Bytes()).Bytes(), written.Bytes());
}

TEST_F(SettingsFiles, ADamagedFileIsSetAsideOnceAndEveryReadableKeyKept) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* a; // Files/A and Settings/B afterwards
        const char* b;
    };
    const std::string settingsB = "[Settings]\nB=\"two words\"\n";
    // What is kept differs by damage: a header left open still names its section, so B is found in
    // it, and "Long=" makes its line five characters longer than the limit. In the garbage nothing
    // can be read, so the caller's default "none" comes back. The "s" suffix keeps text after a
    // zero byte in the string.
    const Case cases[] = {
        {"a line without =", "[Files]\nA=1\njunk line without equals\n" + settingsB, "1",
         "two words"},
        {"a section header left open", "[Files]\nA=1\n[Settings\nB=\"two words\"\n", "1",
         "two words"},
        {"a key with no section", "Stray=1\n[Files]\nA=1\n" + settingsB, "1", "two words"},
        {"zero bytes", "[Files]\nA=1\nC=\0x\n[\0]\nD=4\n"s + settingsB, "1", "two words"},
        {"an over-long line",
         "[Files]\nA=1\nLong=" + std::string(SettingsText::kMaxLine, 'x') + "\n" + settingsB, "1",
         "two words"},
        {"a quote left open", "[Files]\nA=1\nQ=\"open\n" + settingsB, "1", "two words"},
        {"cut off in a section name", settingsB + "[Files]\nA=1\n[Bro", "1", "two words"},
        {"garbage", "\x01\xFF=\x00\n[\x7F\x00"s, "none", "none"},
    };
    const QString damaged = file("Updater") + QStringLiteral(".damaged");
    // Eight kinds of damage, each met first by a read or first by a write, make sixteen rounds.
    for (const Case& c : cases)
        for (const bool readFirst : {false, true}) {
            SCOPED_TRACE(c.what + (readFirst ? " read first"s : " written first"s));
            ScriptedDialogs dialogs;
            // Removes the copy of the round before, so the one compared below is this round's own.
            QFile::remove(damaged);
            writeBytes(file("Updater"), c.bytes);
            if (readFirst) {
                EXPECT_EQ(ReadSetting("Updater", "Files", "A", "none"), c.a);
                EXPECT_EQ(ReadSetting("Updater", "Settings", "B", "none"), c.b);
            }
            WriteSetting("Updater", "Files", "FragWatch", "2");
            EXPECT_EQ(ReadSetting("Updater", "Files", "FragWatch"), "2");
            // The write must carry over the readable keys and not start a new file with just its
            // own.
            EXPECT_EQ(ReadSetting("Updater", "Files", "A", "none"), c.a);
            EXPECT_EQ(ReadSetting("Updater", "Settings", "B", "none"), c.b);
            // Exactly one message, although the file is read and written several times in each
            // round.
            ASSERT_EQ(dialogs.messages.size(), 1u);
            EXPECT_NE(dialogs.messages[0].text.find(file("Updater").toStdString() +
                                                    " was damaged (line "),
                      std::string::npos)
                << dialogs.messages[0].text;
            // The copy set aside holds the original bytes, damage included, so what could not be
            // read is not lost.
            EXPECT_EQ(readBytes(damaged), c.bytes);
            const QByteArray now = QByteArray::fromStdString(readBytes(file("Updater")));
            // The new file must be sound both for our parser and for Qt's.
            EXPECT_TRUE(SettingsText::Parse(now).Faults().empty()) << now.toStdString();
            EXPECT_EQ(QSettings(file("Updater"), QSettings::IniFormat).status(),
                      QSettings::NoError);
        }
}

TEST_F(SettingsFiles, ALockWhoseHolderIsGoneIsTakenAtOnce) {
    // Makes a process number whose owner is certainly gone: the child ends at once and waitpid
    // collects it. The child uses _exit so that it runs none of the exit handlers and flushes none
    // of the buffers it got from the test program.
    const pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const QString lock = file("FragWatch") + QStringLiteral(".lock");
    struct Case {
        const char* what;
        std::string bytes;
        bool otherUser;
    };
    // Covers an empty lock, one that names the ended process on this machine, and one that names
    // process 1, which is alive, on another host. None of them is held, so none may delay the
    // write.
    const Case cases[] = {
        {"a writer killed while it made the lock", "", false},
        {"a writer that ended",
         std::to_string(dead) + "\nFragWatch\n" + QSysInfo::machineHostName().toStdString() + "\n",
         false},
        {"another user's", "1\nFragWatch\nelsewhere\n", true},
    };
    ScriptedDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(lock, c.bytes);
        // Only root can give a file to another user; run by anyone else, this case still tests the
        // lock's contents.
        if (c.otherUser && ::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(lock).constData(), 65534, 65534), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
        }
        QElapsedTimer clock;
        clock.start();
        // The value is the case's own description, so a result left from an earlier case cannot
        // pass for this one.
        WriteSetting("FragWatch", "Paths", "Quake3", c.what);
        EXPECT_LT(clock.elapsed(), 5000); // far below the wait for a lock that is held
        EXPECT_EQ(ReadSetting("FragWatch", "Paths", "Quake3"), c.what);
        // The leftover lock is cleared away with the write, so the next writer does not meet it.
        EXPECT_FALSE(QFile::exists(lock));
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SettingsFiles, ALockHeldTooLongIsToldOnceNotWaitedForEndlessly) {
    ScriptedDialogs dialogs;
    // Gives the file a known value, to show later that the writes refused while the lock was held
    // changed nothing.
    WriteSetting("FragWatch", "State", "lSel", "1");
    // Held as another writer holds it, through a file of its own.
    const QString lock = file("FragWatch") + QStringLiteral(".lock");
    const int held =
        ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0);
    // flock belongs to the opened file, not to the process, so this lock also stops the store's
    // own attempt from within the same program.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    QElapsedTimer clock;
    clock.start();
    WriteSetting("FragWatch", "State", "lSel", "2");
    // The lower bound shows that the store did wait for the holder; the upper one is loose and
    // guards against waiting without end.
    EXPECT_GE(clock.elapsed(), 9000);
    EXPECT_LT(clock.elapsed(), 60000);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("cannot be saved"), std::string::npos);
    // The message names the lock file, so the user can tell what is in the way.
    EXPECT_NE(dialogs.messages[0].text.find(lock.toStdString()), std::string::npos);
    // The value is still the old one, and reading works although the lock is held.
    EXPECT_EQ(ReadSetting("FragWatch", "State", "lSel"), "1");
    // Once it has waited in vain, a write only tries; it is told no second time.
    clock.restart();
    WriteSetting("FragWatch", "State", "lSel", "3");
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    ::close(held);
    // Closing the descriptor released the lock, so this write goes through without a restart; the
    // values 2 and 3 are never stored.
    WriteSetting("FragWatch", "State", "lSel", "4");
    EXPECT_EQ(ReadSetting("FragWatch", "State", "lSel"), "4");
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(SettingsFiles, NothingIsMadeInTheTemporaryFolder) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // A variable that is not set comes back as a null array, which differs from an empty one; the
    // end of the test uses this to unset it or to restore its value.
    const QByteArray before = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    // Without this check the empty folder at the end would prove nothing, since Qt might be using
    // another one.
    ASSERT_EQ(QDir::tempPath(), temporary.path());
    ScriptedDialogs dialogs;
    WriteSetting("FragWatch", "State", "lSel", "1");
    // A damaged file brings in the path that sets a copy aside, which also must not go through the
    // temporary folder; the one message expected below comes from it.
    writeBytes(file("Updater"), "[Files]\nA=1\njunk\n");
    EXPECT_EQ(ReadSetting("Updater", "Files", "A"), "1");
    WriteSection("FragWatch", "Favourites", {{"1", "127.0.0.1:27960"}});
    EXPECT_EQ(ReadSection("FragWatch", "Favourites").size(), 1u);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    if (before.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", before);
    // Hidden and system entries are listed as well, so a leftover whose name starts with a dot
    // would show up.
    EXPECT_EQ(QDir(temporary.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList());
}

TEST_F(SettingsFiles, AFolderThatCannotBeWrittenIsToldOnceARun) {
    // Root writes anywhere: the writer runs as another user, for whom the folder is
    // read-only, as it is for a player whose config folder is.
    const bool asRoot = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::string bytes;
        bool damaged;
    };
    const Case cases[] = {
        {"a sound file", "[Files]\nA=1\n", false},
        {"a damaged file", "[Files]\nA=1\njunk line\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file("Updater"), c.bytes);
        // Others get read and execute on both folders, since the other user has to pass through
        // the outer one to reach the file. Nobody gets write, so neither a new file nor a rename
        // is possible.
        QFile::setPermissions(config.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                 QFile::ExeOther);
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child does not share this process's setPath, so it is led to the same folder through
        // its environment.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QStringList args = {QStringLiteral("write"), QStringLiteral("Updater"),
                            QStringLiteral("Files"), QStringLiteral("B"),
                            QStringLiteral("2"),     QStringLiteral("C"),
                            QStringLiteral("3")};
        QString program = QStringLiteral(SETTINGS_TOOL);
        if (asRoot) {
            // setpriv changes to user and group 65534, drops the extra groups and then runs the
            // tool with the arguments that follow.
            args = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups"), program} +
                   args;
            program = QStringLiteral("setpriv");
        }
        QProcess writer;
        writer.setProcessEnvironment(env);
        writer.start(program, args);
        ASSERT_TRUE(writer.waitForFinished(60000));
        const std::string told = writer.readAllStandardError().toStdString();
        // Writing is allowed again before anything is checked, so that a failed check still leaves
        // a folder that can be removed, and the next case can put its file there.
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(config.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The tool ends normally even though nothing was saved: the failure is told, not turned
        // into a crash.
        EXPECT_EQ(writer.exitCode(), 0) << told;
        const std::string message = "Settings cannot be saved in " + file("Updater").toStdString();
        const size_t first = told.find(message);
        ASSERT_NE(first, std::string::npos) << told;
        // Two keys, B and C, are written and both fail, yet the text appears once; the search
        // starts behind the first message to find a second.
        EXPECT_EQ(told.find("cannot be saved", first + message.size()), std::string::npos) << told;
        EXPECT_EQ(told.find("damaged as well (line 3 has no \"=\"") != std::string::npos, c.damaged)
            << told;
        // The file keeps every byte, damaged or not, because no sound copy could take its place.
        EXPECT_EQ(readBytes(file("Updater")), c.bytes);
        // No lock, no half-written file and no ".damaged" copy is left beside it.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Updater.ini")});
    }
}
