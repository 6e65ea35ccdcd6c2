// The Updater's run as its start-up makes it, with the key, server and folder a test
// gives, since the test build carries no key of its own.
//   updater_driver <program folder, native> <public key, hex> <server>
#include "core/platform/DosPath.h"
#include "updater/mUpdate.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: updater_driver FOLDER KEY SERVER\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Updater"));
    mUpdate run(UpdateOptions{DosPath(QString::fromLocal8Bit(argv[1])), argv[2], argv[3]});
    run.Main();
    return 0;
}
