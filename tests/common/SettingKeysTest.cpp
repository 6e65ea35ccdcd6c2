/*
 * Checks the table of named settings against the store. One test looks at the table alone, for
 * addresses used twice and defaults that disagree; the other two read through it, first from an
 * empty store and then from fixture files. The fixture points QSettings at a temporary folder
 * before each test and back to the usual place afterwards, and install must run before the first
 * read that expects stored values.
 */
#include "core/SettingKeys.h"
#include "tests/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {
using Address = std::tuple<std::string, std::string, std::string>;

// The tuple holds copies as strings, so addresses are compared by their text and not by where the
// literals lie.
Address addressOf(const SettingKey& setting) {
    return {setting.application, setting.section, setting.key};
}

// Each test starts from a store of its own.
class SettingKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    }
    void TearDown() override {
        // The path is process-wide, and the temporary folder goes away with the fixture.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }

    // Puts a settings file of tests/fixtures where the store looks for it.
    void install(const QString& application) const {
        const QString folder = config.path() + QStringLiteral("/FragSuite");
        ASSERT_TRUE(QDir().mkpath(folder));
        // QFile::copy refuses to overwrite, which is no hindrance in a folder new for each test.
        ASSERT_TRUE(QFile::copy(
            fixturePath(QStringLiteral("settings/") + application + QStringLiteral(".ini")),
            folder + QLatin1Char('/') + application + QStringLiteral(".ini")));
    }

    QTemporaryDir config;
};
} // namespace

TEST_F(SettingKeys, EachSettingIsNamedOnce) {
    std::set<Address> seen;
    // insert reports false for an address already in the set, and the message then names the
    // repeated setting.
    for (const SettingKey* setting : Setting::kAllKeys)
        EXPECT_TRUE(seen.insert(addressOf(*setting)).second)
            << setting->application << "/" << setting->section << "/" << setting->key;
    std::set<std::pair<std::string, std::string>> families;
    // A family has no keys of its own in the table, so its address is just application and
    // section.
    for (const SettingFamily* family : Setting::kAllFamilies) {
        EXPECT_TRUE(families.insert({family->application, family->section}).second)
            << family->application << "/" << family->section;
        // A key of the family named on its own keeps the family's default.
        for (const SettingKey* setting : Setting::kAllKeys)
            if (std::string(setting->application) == family->application &&
                std::string(setting->section) == family->section) {
                // Otherwise the same absent key would read differently through the single setting
                // and through the family.
                EXPECT_STREQ(setting->defaultValue, family->defaultValue) << setting->key;
            }
    }
}

TEST_F(SettingKeys, AnEmptyStoreReadsTheDefaults) {
    // The pair holds a reference to the setting, so ReadSetting gets the table's own entry.
    const std::pair<const SettingKey&, const char*> cases[] = {
        {Setting::kCriteria, "GameType=CTF, Name=Any, Ping<1500, In>Any, Mod=None, Map=Any"},
        {Setting::kQuakePath, ""},
        {Setting::kPunkBuster, "1"},
        {Setting::kQueryTimeOut, "1000"},
        {Setting::kQueriesAtATime, "Auto"},
        {Setting::kProtocol, "67"},
        {Setting::kSelectedLine, "0"},
        {Setting::kScrollerValue, "1"},
        {Setting::kDetect, "NO"},
        {Setting::kBrowserVersion, "0"},
        {Setting::kLoopCount, "1"},
        {Setting::kUpdateServer, "NotSet"},
    };
    for (const auto& [setting, value] : cases)
        EXPECT_EQ(ReadSetting(setting), value) << setting.key;
    // A family supplies the section and the default, and the caller the key, so an absent name
    // still reads as the family's default.
    EXPECT_EQ(ReadSetting(Setting::kFileVersions, "Games.ini"), "0");
    EXPECT_EQ(ReadSetting(Setting::kPrompts, "Some Game"), "");
    EXPECT_EQ(ReadSetting(Setting::kCustomColors, "15"), "0");
}

// Files written before the table existed read the same through it, the two spellings
// of FragWatch's network section included.
TEST_F(SettingKeys, StoredFilesReadTheSame) {
    // The settings below are spread over these four applications, each with a file of its own.
    for (const char* application : {"FragWatch", "PDeck", "Updater", "Temp"})
        install(QString::fromLatin1(application));
    const std::pair<const SettingKey&, const char*> cases[] = {
        {Setting::kCriteria, "GameType=FFA, Name=Any, Ping<200, In>2, Mod=baseoa, Map=Any"},
        {Setting::kQuakePath, "Z:\\usr\\games\\openarena"},
        {Setting::kPunkBuster, "0"},
        {Setting::kQueryTimeOut, "750"},
        {Setting::kQueriesAtATime, "35"},
        {Setting::kProtocol, "71"},
        {Setting::kMaster, "127.0.0.1:27950"},
        {Setting::kSelectedLine, "5"},
        {Setting::kScrollerValue, "3"},
        {Setting::kDetect, "YES"},
        {Setting::kBrowserVersion, "2"},
        {Setting::kLauncherVersion, "2"},
        {Setting::kUpdaterVersion, "2"},
        {Setting::kLoopCount, "4"},
        {Setting::kUpdateServer, "updates.example"},
        {Setting::kListSerial, "20"},
        {Setting::kMaxDownloadMB, "64"},
    };
    for (const auto& [setting, value] : cases)
        EXPECT_EQ(ReadSetting(setting), value) << setting.section << "/" << setting.key;
    EXPECT_EQ(ReadSetting(Setting::kFileVersions, "Games.ini"), "6");
    // Slash, backslash and blank in the name must be decoded from the file's spelling for this key
    // to be found.
    EXPECT_EQ(ReadSetting(Setting::kPrompts, "AC/DC \\ Live"), "Z:\\opt\\acdc\\live");
    EXPECT_EQ(ReadSetting(Setting::kCustomColors, "3"), "16744512");
}
