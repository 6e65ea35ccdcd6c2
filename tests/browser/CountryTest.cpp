// Servers on addresses of the documentation ranges, inside a network namespace of the
// test's own, placed by a location database the test writes: the flag of each country left
// of the name in the drawn list, none for a loopback server, the country in the settings
// list, and the Country criterion from the criteria dialog. The window is saved as
// build/render/browser-flags.png to be looked at.
#include "tests/PrivateNetwork.h"
#include "tests/browser/BrowserFixture.h"

#include "browser/f_Criteria.h"
#include "core/platform/CountryLookup.h"
#include "tests/LocationDatabase.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace browsertest;

namespace {
const char* const kInside = "SUITE_COUNTRY_TEST_INSIDE";
const char* const kGermany = "198.51.100.1";
const char* const kTexas = "198.51.100.130";
const char* const kLocal = "127.0.144.1";
const QString kFlags = QStringLiteral(SUITE_BUILD_DIR "/suite/flags");

class CountryTest : public BrowserTest {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kInside))
            return;
        BrowserTest::SetUp();
        const std::string database = dir.filePath(QStringLiteral("location.db")).toStdString();
        std::string why;
        if (!WriteStandardLocationDatabase(database, &why))
            GTEST_SKIP() << why;
        if (!QFile::exists(kFlags + QStringLiteral("/de.png")))
            GTEST_SKIP() << "the build copied no flags (famfamfam-flag-png)";
        WriteSetting(Setting::kCountryDatabase, database);
        CountryLookup::Shared().SetPath(database);

        StartFleet(kGermany, {Reply("Berlin", kCtf, "baseoa", {"a"})});
        startFleet(texas, kTexas, "Texas");
        startFleet(local, kLocal, "Local");
        MasterOptions options;
        options.address = kGermany;
        options.port = 27950;
        for (const TestFleet* f : {&fleet, &texas, &local})
            options.records.push_back(Q3::MakeRecord(f->addressOf(0), f->portOf(0)));
        ASSERT_TRUE(master.start(options, &why)) << why;
    }

    void startFleet(TestFleet& f, const char* address, const std::string& name) {
        FleetOptions options;
        options.address = address;
        options.firstPort = 31000;
        options.count = 1;
        std::string error;
        ASSERT_TRUE(f.start(options, &error)) << error;
        f.setReply(0, Reply(name, kCtf, "baseoa", {"b"}));
    }

    int rowNamed(const std::string& name) {
        for (int row = 0; row < servers().LineCount(); ++row)
            if (servers().LineTextByKey(servers().LineKey(int16_t(row))).rfind(name, 0) == 0)
                return row;
        return -1;
    }

    // Whether the row's name cell begins with the flag, pixel for pixel.
    bool rowShowsFlag(int row, const QImage& flag) {
        const QImage& image = window().pServs->hDC()->Image();
        const auto& g = servers().Geometry();
        const int left = int(g.ColLeft(0) + 2);
        const int top = int(std::floor(g.HeaderHeight + g.RowHeight * float(row) +
                                       (g.RowHeight - float(flag.height())) / 2));
        for (int y = 0; y < flag.height(); ++y)
            for (int x = 0; x < flag.width(); ++x)
                if (image.pixel(left + x, top + y) != flag.pixel(x, y))
                    return false;
        return true;
    }

    TestFleet texas;
    TestFleet local;
};
} // namespace

TEST_F(CountryTest, FlagsDetailsAndTheCountryCriterion) {
    if (!qEnvironmentVariableIsSet(kInside)) {
        RunInPrivateNetwork(kInside, {QString::fromLatin1(kGermany) + QStringLiteral("/32"),
                                      QString::fromLatin1(kTexas) + QStringLiteral("/32")});
        return;
    }
    Open();
    lists().UseFlags(DosPath(kFlags));
    Click(window().pAction);
    ASSERT_TRUE(RefreshEnds());
    ASSERT_EQ(servers().LineCount(), 3) << status();
    const int berlin = rowNamed("Berlin");
    const int texasRow = rowNamed("Texas");
    const int localRow = rowNamed("Local");
    ASSERT_GE(berlin, 0);
    ASSERT_GE(texasRow, 0);
    ASSERT_GE(localRow, 0);
    const QImage germanFlag =
        QImage(kFlags + QStringLiteral("/de.png")).convertToFormat(QImage::Format_RGB32);
    const QImage usFlag =
        QImage(kFlags + QStringLiteral("/us.png")).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(rowShowsFlag(berlin, germanFlag));
    EXPECT_TRUE(rowShowsFlag(texasRow, usFlag));
    EXPECT_FALSE(rowShowsFlag(localRow, germanFlag));
    EXPECT_FALSE(rowShowsFlag(berlin, usFlag));

    // The settings list names the country, with the code a filter takes.
    Click(window().pServs, RowPoint(servers(), berlin));
    ASSERT_TRUE(RunUntil([this] { return lists().oList.LineCount() > 4; }));
    EXPECT_EQ(lists().oList.LineTextByKey("26"), "Country:\\26");
    EXPECT_EQ(lists().oList.LineTextByKey("27"), " Germany (DE)\\27");
    Click(window().pServs, RowPoint(servers(), localRow));
    ASSERT_TRUE(RunUntil([this] { return lists().oList.LineTextByKey("26").empty(); }));
    QDir().mkpath(QStringLiteral(SUITE_BUILD_DIR "/render"));
    EXPECT_TRUE(window().grab().save(QStringLiteral(SUITE_BUILD_DIR "/render/browser-flags.png")));

    // The saved table keeps no country; loading it places the servers again.
    c_Q3Net loaded;
    loaded.setListFile(query->Q3Net().ListFile());
    loaded.LoadServerList();
    ASSERT_EQ(loaded.ServerCount(), 3);
    for (int16_t s = 0; s < 3; ++s)
        EXPECT_EQ(loaded.Server(s).country, query->Q3Net().Server(s).country) << s;

    // "Country" in the criteria dialog: only the server in the United States is left.
    f_Criteria& dialog = query->CriteriaDialog();
    EXPECT_EQ(dialog.tCountry->text(), QStringLiteral("Any"));
    WhenShown(&dialog, [&] {
        dialog.tCountry->clear();
        QTest::keyClicks(dialog.tCountry, QStringLiteral("us"));
        QTest::mouseClick(dialog.cmdDone, Qt::LeftButton);
    });
    Click(window().pCriteria);
    EXPECT_EQ(window().tCriteria,
              "GameType=CTF,Name=*,Ping<1500,In>0,Mod=baseoa*,Map=*,Country=us");
    EXPECT_EQ(dialog.tCountry->text(), QStringLiteral("US"));
    Click(window().pAction);
    ASSERT_TRUE(RefreshEnds());
    ASSERT_EQ(servers().LineCount(), 1) << status();
    EXPECT_EQ(rowNamed("Texas"), 0);

    // "About" credits the database in use and the flags.
    ScriptedDialogs dialogs;
    window().mnuAbout->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("(Suite tests, CC BY-SA 4.0)"), std::string::npos);
    EXPECT_NE(dialogs.messages[0].text.find("Flags: public domain pictures by Mark James."),
              std::string::npos);
}
