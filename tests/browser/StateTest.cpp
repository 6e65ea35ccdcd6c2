// The state the browser leaves behind and finds again at the next start.
#include "tests/browser/BrowserFixture.h"

#include "browser/f_Loading.h"
#include "core/SettingKeys.h"
#include "tests/TestSupport.h"

#include <QFileInfo>

using namespace browsertest;

namespace {
// Counts the splash windows shown.
class SplashWatch final : public QObject {
public:
    SplashWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~SplashWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<f_Loading*>(watched))
            ++shown;
        return false;
    }
};
} // namespace

TEST_F(BrowserTest, FirstStartShowsTheSplashAndStartsEmpty) {
    ClearSettings();
    SplashWatch splash;
    Open();
    EXPECT_EQ(splash.shown, 1);
    EXPECT_EQ(servers().LineCount(), 0);
    EXPECT_EQ(lists().pList.LineCount(), 0);
    EXPECT_EQ(lists().oList.LineCount(), 0);
    EXPECT_EQ(query->Q3Net().ServerCount(), 0);
    // The built-in criteria, stored as they were read, shown in the sub-header.
    EXPECT_EQ(window().tCriteria, Q3Criteria::kDefaultText);
    EXPECT_EQ(StoredSetting(Setting::kCriteria), Q3Criteria::kDefaultText);
    EXPECT_EQ(servers().SubTXT(), "*\\1500\\0\\None*\\*");
    // With no line the detail lists stay empty, whatever asks them to follow.
    lists().sListChanged = true;
    lists().CheckUpdates();
    EXPECT_EQ(lists().oList.LineCount(), 0);
    EXPECT_EQ(lists().SelectedServer(), -1);
}

TEST_F(BrowserTest, ExitSavesTheRowsAndTheSelectionForTheNextStart) {
    std::vector<std::string> replies;
    for (int i = 0; i < 8; ++i)
        replies.push_back(
            Reply("Server " + std::to_string(i), kCtf, "baseoa", {"p" + std::to_string(i)}));
    StartNetwork("127.0.7.20", replies);
    Open();
    Click(window().pAction);
    ASSERT_TRUE(RefreshEnds());
    ASSERT_EQ(servers().LineCount(), 8);
    Click(window().pServs, RowPoint(servers(), 4));
    ASSERT_EQ(servers().LineSelectedNum(), 4);
    std::vector<std::string> rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back(servers().LineTextByKey(servers().LineKey(int16_t(i))));
    const std::string fifthKey = servers().LineKey(4);

    // What the main loop does once "&Exit" has been chosen.
    query->SaveState();
    query.reset();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("plist.txt"))));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("slist.txt"))));
    EXPECT_EQ(StoredSetting(Setting::kSelectedLine), "4");

    Open();
    ASSERT_EQ(servers().LineCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(servers().LineTextByKey(servers().LineKey(int16_t(i))), rows[size_t(i)]);
    EXPECT_EQ(servers().LineSelectedNum(), 4);
    EXPECT_EQ(servers().LineKey(4), fifthKey);
    const int16_t server = lists().SelectedServer();
    EXPECT_EQ(std::to_string(server), fifthKey);
    EXPECT_EQ(lists().oList.LineTextByKey("3"), " " + std::to_string(31000 + server) + "\\3");
    // The stored table keeps no player lines; the list says so until the next refresh.
    EXPECT_EQ(lists().pList.LineTextByKey("0"), "Refresh List to See\\0");
}

TEST_F(BrowserTest, RowsWithoutTheirServerTableAreDropped) {
    StartNetwork("127.0.7.21", std::vector<std::string>(3, Reply("S", kCtf, "baseoa", {"a"})));
    Open();
    Click(window().pAction);
    ASSERT_TRUE(RefreshEnds());
    query->SaveState();
    query.reset();
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("slist.txt"))));
    Open();
    EXPECT_EQ(servers().LineCount(), 0);
    EXPECT_EQ(query->Q3Net().ServerCount(), 0);
    EXPECT_EQ(lists().pList.LineCount(), 0);
}

TEST_F(BrowserTest, RowsSavedBeforeTheTableWasRenumberedShowNoOtherServer) {
    constexpr int kServers = 6;
    std::vector<std::string> replies;
    for (int i = 0; i < kServers; ++i)
        replies.push_back(
            Reply("Server " + std::to_string(i), kCtf, "baseoa", {"p" + std::to_string(i)}));
    StartNetwork("127.0.7.22", replies);
    Open();
    Click(window().pAction);
    ASSERT_TRUE(RefreshEnds());
    // A finished refresh saves its rows together with the table, before any exit.
    const QString rows = dir.filePath(QStringLiteral("plist.txt"));
    const QString oldRows = dir.filePath(QStringLiteral("plist.old"));
    ASSERT_TRUE(QFile::copy(rows, oldRows));

    // The master lists the servers again in another order: the table is renumbered.
    MasterOptions options;
    options.address = "127.0.7.22";
    options.port = 27951;
    for (const int i : {0, 1, 2, 5, 4, 3})
        options.records.push_back(Q3::MakeRecord(fleet.addressOf(i), fleet.portOf(i)));
    TestMaster renumbering;
    std::string error;
    ASSERT_TRUE(renumbering.start(options, &error)) << error;
    WriteSetting(Setting::kMaster, "127.0.7.22:27951");
    window().mnuCMDGetServerList->trigger();
    ASSERT_TRUE(RefreshEnds());
    ASSERT_EQ(Q3::ToSavedRow(query->Q3Net().Server(3))[Q3::pName], "Server 5");
    query.reset(); // ended without "&Exit"

    // Ended between the table's save and the rows': the old rows meet the new table.
    ASSERT_TRUE(QFile::remove(rows));
    ASSERT_TRUE(QFile::rename(oldRows, rows));
    Open();
    for (int32_t i = 0; i < servers().LineCount(); ++i) {
        const std::string line = servers().Line(i);
        SCOPED_TRACE(line);
        const int named = std::stoi(line.substr(std::string("Server ").size()));
        Click(window().pServs, RowPoint(servers(), i));
        lists().CheckUpdates();
        EXPECT_EQ(lists().oList.LineTextByKey("3"),
                  " " + std::to_string(fleet.portOf(named)) + "\\3");
    }
    // The rows whose number now names another server are gone.
    EXPECT_EQ(servers().LineTextByKey("3"), "");
    EXPECT_EQ(servers().LineTextByKey("5"), "");
}
