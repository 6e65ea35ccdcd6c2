#include "launcher/RunWhileVisible.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

namespace {
// Ends the loop when the window is hidden by the program or the user; a window that the
// window system hides (minimised) is still there.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget& window, QEventLoop& loop)
        : loop_(loop) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if ((event->type() == QEvent::Hide && !event->spontaneous()) ||
            event->type() == QEvent::Destroy)
            loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};
} // namespace

void RunWhileVisible(QWidget& window) {
    if (!window.isVisible())
        return;
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    const QPointer<QWidget> guard(&window);
    loop.exec();
    if (guard)
        guard->removeEventFilter(&watcher);
}
