#pragma once
// A scratch launcher folder with the suite's skins, and mouse helpers for the panel.
#include "core/platform/DosPath.h"
#include "launcher/LauncherFolder.h"
#include "launcher/c_PDeck.h"
#include "launcher/f_PDeck.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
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

// The panel is complete once its last shown button is "Exit".
inline bool ready(QWidget* widget) {
    const auto* panel = widget->findChild<c_PDeck*>();
    if (!panel)
        return true;
    std::string last;
    for (int16_t n = 1; n <= f_PDeck::ButtonCount; ++n)
        if (auto* button = const_cast<c_PDeck*>(panel)->GetButton(n); button->Box()->isVisible())
            last = button->Caption();
    return last == "Exit";
}

// Runs action on the first visible top-level widget of type T once it shows; a watch that
// never fired goes with its scope.
template <class T> void whenShown(QObject& scope, std::function<void(T*)> action) {
    auto* timer = new QTimer(&scope);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<T*>(widget);
                found && found->isVisible() && ready(found)) {
                timer->stop();
                timer->deleteLater();
                action(found);
                return;
            }
    });
    timer->start(10);
}
