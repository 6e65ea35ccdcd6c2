// Draws the suite's bitmaps into a folder, and the desktop icons into another:
// assetgen <suite folder> [icon folder]
#include "tools/assetgen/SuiteArt.h"
#include "tools/assetgen/SuiteIcons.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // fonts without a display
    // The toolkit wants a private runtime folder; a build step may run without one.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: assetgen <suite folder> [icon folder]\n");
        return 2;
    }
    if (!SuiteArt::WriteAll(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "assetgen: cannot write the bitmaps under %s\n", argv[1]);
        return 1;
    }
    if (argc == 3 && !SuiteIcons::WriteAll(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "assetgen: cannot write the icons under %s\n", argv[2]);
        return 1;
    }
    return 0;
}
