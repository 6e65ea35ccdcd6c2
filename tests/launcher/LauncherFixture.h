#pragma once
// A scratch launcher folder with the suite's skins, and mouse helpers for the panel.
#include "DosPath.h"
#include "LauncherFolder.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <string>

class ScratchLauncherFolder {
public:
    ScratchLauncherFolder() {
        const QString images = dir.path() + QStringLiteral("/images");
        QDir().mkpath(images);
        for (const char* name : {"ButRound.bmp", "ButWin.bmp"})
            QFile::copy(QStringLiteral(SUITE_DIR "/images/") + QString::fromLatin1(name),
                        images + QLatin1Char('/') + QString::fromLatin1(name));
        SetLauncherFolder(DosPath(dir.path()));
    }
    ~ScratchLauncherFolder() { SetLauncherFolder({}); }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void write(const char* name, const std::string& text) const { writeBytes(path(name), text); }
    std::string read(const char* name) const { return readBytes(path(name)); }

    QTemporaryDir dir;
};

// Mouse moves go straight to the widget, as the window system delivers them.
inline void moveMouse(QWidget* widget, QPoint pos, Qt::MouseButtons held = Qt::NoButton) {
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void clickAt(QWidget* widget, QPoint pos) {
    moveMouse(widget, pos);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}
