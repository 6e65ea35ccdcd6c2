#include "gui/platform/ModelessRun.h"

#include <QEvent>
#include <QEventLoop>
#include <QWidget>

namespace {
// Ends the loop when the watched window is hidden or destroyed.
class HideWatch final : public QObject {
public:
    HideWatch(QWidget& window, QEventLoop& loop)
        : loop_(loop) {
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A minimised window is hidden by the window system, not by the program.
        if (event->type() == QEvent::Hide && static_cast<QWidget*>(watched)->isHidden())
            loop_.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};
} // namespace

void ShowUntilHidden(QWidget& window) {
    window.show();
    window.activateWindow();
    QEventLoop loop;
    HideWatch watch(window, loop);
    if (window.isVisible())
        loop.exec();
}
