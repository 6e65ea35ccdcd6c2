// Writes "started.txt" into its working folder with its own file name, then ends.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QFile note(QDir::current().filePath(QStringLiteral("started.txt")));
    if (!note.open(QIODevice::WriteOnly))
        return 1;
    note.write(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8());
    return 0;
}
