// The browser after a refresh over the test network, and its criteria dialog, saved as
// build/render/browser-main.png and browser-criteria.png to be looked at. Run under
// Xvfb with QT_QPA_PLATFORM=xcb these are pictures from a real screen.
#include "tests/browser/BrowserFixture.h"

#include "browser/f_Criteria.h"
#include "core/SettingKeys.h"

#include <QDir>
#include <QPixmap>
#include <QPushButton>

using namespace browsertest;

namespace {
// Refreshes against six made-up servers, clicks a server and then a player so that the lists are
// filled, and saves a picture of the window. The criteria dialog is saved from a callback set up
// beforehand, because the click that opens it returns only after it is closed. WithMap puts a map
// name into a reply, which must already have a mapname key.
std::string WithMap(std::string reply, const std::string& map) {
    const std::string marker = "\\mapname\\";
    const size_t start = reply.find(marker) + marker.size();
    // The old value ends at the next backslash or newline, so "\mapname\x\k\v" with "oa_ctf2"
    // becomes "\mapname\oa_ctf2\k\v".
    return reply.replace(start, reply.find_first_of("\\\n", start) - start, map);
}

QString RenderPath(const char* name) {
    const QString dir = QStringLiteral(SUITE_BUILD_DIR "/render");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + QLatin1String(name);
}
} // namespace

TEST_F(BrowserTest, ScreenshotsAfterARefresh) {
    StartNetwork(
        "127.0.7.30",
        {WithMap(Reply("^1Rocket^7 Arena CTF", kCtf, "baseoa",
                       {"^1Sarge", "Grunt", "^4Major", "Anarki"}),
                 "oa_ctf2"),
         WithMap(Reply("^3Frag^7Fest Duel", kCtf, "baseoa", {"Doom", "^2Visor"}), "oa_ctf4"),
         WithMap(Reply("Midnight ^5Flags", kCtf, "baseoa", {"Klesk"}), "oa_bases7"),
         WithMap(Reply("^2Green^7Hill CTF 24/7", kCtf, "baseoa",
                       {"Hunter", "Bones", "Orbb", "Uriel", "Xaero", "Razor"}),
                 "oa_ctf2"),
         WithMap(Reply("Casual Capture", kCtf, "baseoa", {}), "oa_ctf3"),
         WithMap(Reply("^6Purple^7 Haze", kCtf, "baseoa", {"Slash", "Tank"}), "oa_ctf4")});
    // These criteria have to let all six servers through, the one without players included, or the
    // row count below fails.
    WriteSetting(Setting::kCriteria, "GameType=CTF,Name=*,Ping<1500,In>0,Mod=Any,Map=*");
    QFile::copy(QStringLiteral(SUITE_BUILD_DIR "/suite/PDeck.bmp"),
                dir.filePath(QStringLiteral("PDeck.bmp")));
    Open();
    Click(window().pAction);
    ASSERT_TRUE(RefreshEnds());
    ASSERT_EQ(servers().LineCount(), 6);
    Click(window().pServs, RowPoint(servers(), 3));
    // The player list fills some time after the click on the server; a row in it can be clicked
    // only then.
    ASSERT_TRUE(RunUntil([this] { return lists().pList.LineCount() > 0; }));
    Click(window().pPlayers, RowPoint(lists().pList, 1));
    Wait(0.2f);
    EXPECT_TRUE(window().grab().save(RenderPath("browser-main.png")));

    f_Criteria& dialog = query->CriteriaDialog();
    // Has to be set up before the click on pCriteria, and has to close the dialog itself, or that
    // click would not return.
    WhenShown(&dialog, [&] {
        Wait(0.2f);
        EXPECT_TRUE(dialog.grab().save(RenderPath("browser-criteria.png")));
        QTest::mouseClick(dialog.cmdDone, Qt::LeftButton);
    });
    Click(window().pCriteria);
    EXPECT_FALSE(dialog.isVisible());
}
