#pragma once
// A browser controller over the local test network: a master and a fleet of game
// servers on a loopback address of the test's own, the settings pointing there, the
// program's files in a scratch folder.
#include "browser/c_Q3Query.h"
#include "browser/c_Q3QueryButtons.h"
#include "browser/c_Q3QueryLists.h"
#include "browser/controls/c_PicButton.h"
#include "browser/controls/c_PicLabel.h"
#include "browser/f_Q3Query.h"
#include "browser/query/c_Q3Net.h"
#include "core/SettingKeys.h"
#include "core/platform/DosPath.h"
#include "core/platform/EventWait.h"
#include "gui/platform/PictureBox.h"
#include "tests/ProcessSupport.h"
#include "tests/TestSupport.h"
#include "tools/testnet/TestFleet.h"
#include "tools/testnet/TestMaster.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace browsertest {

// The fleet's reply with another name, game type, mod and these player names.
inline std::string Reply(const std::string& name, int gameType, const std::string& mod,
                         const std::vector<std::string>& players) {
    std::string capture = TestFleet::WithHostName(TestFleet::BuiltInCapture(), name);
    const auto set = [&capture](const std::string& key, const std::string& value) {
        const std::string marker = "\\" + key + "\\";
        const size_t at = capture.find(marker);
        if (at == std::string::npos)
            return;
        const size_t start = at + marker.size();
        capture.replace(start, capture.find_first_of("\\\n", start) - start, value);
    };
    set("g_gametype", std::to_string(gameType));
    set("gamename", mod);
    const size_t infoEnd = capture.find('\n', capture.find('\n') + 1);
    capture.erase(infoEnd + 1);
    for (const std::string& player : players)
        capture += "0 20 \"" + player + "\"\n";
    return capture;
}

// Every setting gone but a sound game path, so that creating the controller opens no
// game-location dialog.
inline void ClearSettings() {
    for (const char* app : {"FragWatch", "Updater"}) {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("FragSuite"),
                        QString::fromLatin1(app));
        QFile::remove(store.fileName());
    }
    const QString game = QDir::homePath() + QStringLiteral("/game/quake3.exe");
    QDir().mkpath(QDir::homePath() + QStringLiteral("/game"));
    writeScript(game, "exit 0\n");
    WriteSetting(Setting::kQuakePath, DosPath(game));
}

class BrowserTest : public ::testing::Test {
protected:
    static constexpr int kCtf = 4;
    static constexpr int kFfa = 0;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        appPath = DosPath(dir.path());
        ClearSettings();
        WriteSetting(Setting::kProtocol, "71");
        WriteSetting(Setting::kCriteria, "GameType=CTF,Name=*,Ping<1500,In>0,Mod=baseoa,Map=*");
    }

    // Servers on address:31000..., each answering with its reply, and no master; the
    // settings point at a master on address.
    void StartFleet(const std::string& address, const std::vector<std::string>& replies,
                    int delayMs = 0) {
        FleetOptions options;
        options.address = address;
        options.firstPort = 31000;
        options.count = int(replies.size());
        std::string error;
        ASSERT_TRUE(fleet.start(options, &error)) << error;
        for (int i = 0; i < fleet.count(); ++i) {
            fleet.setReply(i, replies[size_t(i)]);
            fleet.setDelay(i, delayMs);
        }
        WriteSetting(Setting::kMaster, address + ":27950");
    }

    // The fleet and a master on address:27950 that lists it.
    void StartNetwork(const std::string& address, const std::vector<std::string>& replies,
                      int delayMs = 0) {
        StartFleet(address, replies, delayMs);
        if (HasFatalFailure())
            return;
        MasterOptions masterOptions;
        masterOptions.address = address;
        masterOptions.port = 27950;
        for (int i = 0; i < fleet.count(); ++i)
            masterOptions.records.push_back(Q3::MakeRecord(fleet.addressOf(i), fleet.portOf(i)));
        std::string error;
        ASSERT_TRUE(master.start(masterOptions, &error)) << error;
    }

    void Open() {
        query = std::make_unique<c_Q3Query>(appPath);
        query->RestoreState();
        window().show();
        window().DrawGameType();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    f_Q3Query& window() { return query->MainWindow(); }
    c_Q3QueryLists& lists() { return query->Q3Lists(); }
    c_PicList& servers() { return query->Q3Lists().sList; }
    c_PicButton& action() { return query->Q3Buttons().BAction; }
    std::string status() { return query->Q3Status().Caption(); }

    static void Click(PictureBox* box, QPoint at = {}) {
        if (at.isNull())
            at = box->rect().center();
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
    }

    // Lets events run, as the main loop does, until done() holds.
    bool RunUntil(const std::function<bool()>& done, int ms = 10000) {
        const QDeadlineTimer deadline(ms);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            Wait(0.01f);
            lists().CheckUpdates();
        }
        return true;
    }

    bool RefreshEnds() {
        return RunUntil([this] { return action().Caption() == "Refresh"; });
    }

    // The point in the middle of a row of the server list.
    QPoint RowPoint(c_PicList& list, int row) {
        return {
            int(list.Geometry().ColLeft(0) + 20),
            int(list.Geometry().HeaderHeight + list.Geometry().RowHeight * (float(row) + 0.5f))};
    }

    // Runs act once the widget is shown (a dialog whose Run loop waits for it).
    static void WhenShown(QWidget* widget, std::function<void()> act) {
        auto* timer = new QTimer(widget);
        QObject::connect(timer, &QTimer::timeout, widget, [widget, timer, act] {
            if (!widget->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            act();
        });
        timer->start(10);
    }

    QTemporaryDir dir;
    std::string appPath;
    TestFleet fleet;
    TestMaster master;
    std::unique_ptr<c_Q3Query> query;
};

} // namespace browsertest
