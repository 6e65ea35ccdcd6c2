// The publisher's tool makes what the Updater accepts.
#include "tests/updater/UpdateRunFixture.h"
#include "updater/UpdateList.h"

#include <QDateTime>
#include <QProcess>

#ifdef SIGN_UPDATES
namespace {
// A loopback address apart from the one the download tests use.
const QString kAddress = QStringLiteral("127.0.61.4");

struct Result {
    int code;
    std::string out;
};

// Runs the tool to its end and returns its exit code and what it printed. A crash counts as -1, so
// no check for 0 takes it for a success. The output is trimmed because keygen prints the public
// key with white space a caller does not want in an UpdateOptions.
Result signUpdates(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral(SIGN_UPDATES), arguments);
    tool.waitForFinished(30000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            tool.readAllStandardOutput().trimmed().toStdString()};
}

class SignUpdatesTest : public UpdateRunFixture {};
} // namespace

TEST_F(SignUpdatesTest, SigningGivesANewSerialAndCrLfLines) {
    QTemporaryDir web;
    ASSERT_TRUE(web.isValid());
    const QString secret = web.path() + QStringLiteral("/secret.key");
    const QString list = web.path() + QStringLiteral("/updates.txt");
    ASSERT_EQ(signUpdates({QStringLiteral("keygen"), secret}).code, 0);
    // As a Linux editor writes it: bare LF line ends, a serial far ahead of the clock.
    const std::string entry = line("Games.ini", "101", "Games list", "[Games]");
    // The entry ends in CR LF; dropping its last two characters and adding "\n" leaves a bare LF.
    writeBytes(list, "'serial 99999999999\n" + entry.substr(0, entry.size() - 2) + "\n");
    ASSERT_EQ(signUpdates({QStringLiteral("sign"), list, secret}).code, 0);
    // The old serial is ahead of the clock, so the new one is the old one plus 1: 99999999999
    // becomes 100000000000, and signing again gives 100000000001. A serial taken from the clock
    // alone would go backwards here.
    EXPECT_EQ(readBytes(list), "'serial 100000000000\r\n" + entry);
    ASSERT_EQ(signUpdates({QStringLiteral("sign"), list, secret}).code, 0);
    EXPECT_EQ(readBytes(list), "'serial 100000000001\r\n" + entry);
}

TEST_F(SignUpdatesTest, PublishedListsInstall) {
    // The publisher's folder is apart from the fixture's suite folder, so the Games.ini found
    // there at the end can only have come from the update run.
    QTemporaryDir web;
    ASSERT_TRUE(web.isValid());
    const QString secret = web.path() + QStringLiteral("/secret.key");
    const QString list = web.path() + QStringLiteral("/updates.txt");
    const Result keys = signUpdates({QStringLiteral("keygen"), secret});
    ASSERT_EQ(keys.code, 0);
    ASSERT_TRUE(UpdateCrypto::ParsePublicKey(keys.out));
    EXPECT_EQ(QFile::permissions(secret) & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_NE(signUpdates({QStringLiteral("keygen"), secret}).code, 0); // never overwritten

    writeBytes(web.path() + QStringLiteral("/Games.ini"), "[Games]");
    // A comment, an entry without a checksum and a line that is no entry: publish must add a
    // checksum to the second and keep the text of the other two.
    writeBytes(list, "'Suite files\nGames.ini,101,Games list\nabc\n");
    ASSERT_EQ(signUpdates({QStringLiteral("publish"), list, web.path(), secret}).code, 0);
    const std::string published = readBytes(list);
    const size_t firstEnd = published.find("\r\n");
    const std::optional<uint64_t> serial = UpdateList::Serial(published.substr(0, firstEnd));
    ASSERT_TRUE(serial);
    // The serial follows the clock in seconds; the 60 allow for the time between the tool's
    // reading of the clock and this one.
    EXPECT_GE(*serial, uint64_t(QDateTime::currentSecsSinceEpoch()) - 60);
    EXPECT_EQ(published.substr(firstEnd + 2), "'Suite files\r\nGames.ini,101,Games list," +
                                                  UpdateCrypto::Sha256Hex("[Games]") +
                                                  "\r\nabc\r\n");
    EXPECT_EQ(signUpdates({QStringLiteral("verify"), list, QString::fromStdString(keys.out)}).code,
              0);
    // The fixture's own key pair did not sign this list, so verify has to refuse it.
    EXPECT_NE(
        signUpdates({QStringLiteral("verify"), list, QString::fromStdString(publicHex())}).code, 0);
    // A file that is not there cannot be vouched for.
    writeBytes(list, "Missing.txt,5,Missing\r\n");
    EXPECT_NE(signUpdates({QStringLiteral("hash"), list, web.path()}).code, 0);

    // The list file was overwritten above, so the signed text comes from published; the signature
    // beside it still belongs to that text.
    ScriptedPeer peer(kAddress, ScriptedPeer::Files({{"/updates/updates.txt", published},
                                                     {"/updates/updates.txt.sig",
                                                      readBytes(list + QStringLiteral(".sig"))},
                                                     {"/updates/Games.ini", "[Games]"}}));
    UpdateOptions opts = options(peer.Server());
    // The options carry the fixture's key, which would not fit this signature.
    opts.publicKeyHex = keys.out;
    mUpdate run(opts);
    run.mGetList();
    EXPECT_TRUE(dialogs.messages.empty());
    // Version 101 matters: the store is empty, and a file that was never registered is installed
    // only by a version above 100.
    EXPECT_EQ(readBytes(path(QStringLiteral("Games.ini"))), "[Games]");
}
#endif
