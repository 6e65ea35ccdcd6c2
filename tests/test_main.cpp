// Test programs run headless and never touch the real user's files: unless the
// harness already did, HOME, the config, data and runtime folders and the Wine prefix
// point at a fresh temporary folder. The installed-games search sees only that home and
// prefix, never the machine's games: a test that needs a game lays it out. Nothing is
// broadcast on the machine's own networks. Programs that test windows are built with
// SUITE_TEST_WIDGETS; the others run without the widget library.
#include "core/InstalledGames.h"
#include "core/platform/DosPath.h"
#include "core/platform/NetworkInterfaces.h"

#ifdef SUITE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/suite-test-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("SUITE_TEST_HOME")) {
        const QString root = home.path();
        for (const char* sub : {"config", "data", "runtime", "wine"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(root + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("SUITE_TEST_HOME", root.toLocal8Bit());
        qputenv("HOME", root.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toLocal8Bit());
        qputenv("WINEPREFIX", (root + QStringLiteral("/wine")).toLocal8Bit());
    }
    GameSearchPlaces places;
    places.home = QDir::homePath();
    places.archiveRoots = {places.home};
    places.winePrefix = WinePrefix();
    GameSearchPlaces::Override(&places);
    // The local-network search asks only the interfaces a test names.
    NamedNetworkInterfaces noInterfaces;
    NetworkInterfaces::setCurrent(&noInterfaces);
    TestApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SuiteTest"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
