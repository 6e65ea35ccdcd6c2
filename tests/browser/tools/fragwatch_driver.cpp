// FragWatch as its start-up runs it, with a player scripted in: once the main window is
// shown the player clicks "Refresh"; when the refresh is done the player clicks a row and
// the process prints the rows and the selection, then "ready", on standard output. From
// there on it runs until it is asked to end.
//   fragwatch_driver <program folder, native> <row to click>
#include "browser/BrowserStartup.h"
#include "browser/c_Q3Query.h"
#include "browser/c_Q3QueryButtons.h"
#include "browser/c_Q3QueryLists.h"
#include "browser/controls/c_PicList.h"
#include "browser/f_Q3Query.h"
#include "browser/query/c_Q3Net.h"
#include "core/platform/DosPath.h"
#include "core/platform/NetworkInterfaces.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {
// Clicks "Refresh" once the window it watches is shown.
class OnShow final : public QObject {
public:
    OnShow(QWidget& window, std::function<void()> act)
        : act_(std::move(act)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && act_) {
            QTimer::singleShot(0, watched, std::move(act_));
            act_ = nullptr;
        }
        return false;
    }

private:
    std::function<void()> act_;
};
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fragwatch_driver FOLDER ROW\n");
        return 2;
    }
    QApplication app(argc, argv);
    NamedNetworkInterfaces noInterfaces; // nothing broadcast on the machine's networks
    NetworkInterfaces::setCurrent(&noInterfaces);
    QApplication::setApplicationName(QStringLiteral("FragWatch"));
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterVersion();
    c_Q3Query query(BrowserAppPath(DosPath(QString::fromLocal8Bit(argv[1]))));
    const int row = std::atoi(argv[2]);
    f_Q3Query& window = query.MainWindow();
    OnShow refresh(window, [&window] { QTest::mouseClick(window.pAction, Qt::LeftButton); });
    QObject::connect(
        &query.Q3Net(), &c_Q3Net::QueryingDone, &query,
        [&query, &window, row] {
            c_PicList& servers = query.Q3Lists().sList;
            const QPoint at(int(servers.Geometry().ColLeft(0) + 20),
                            int(servers.Geometry().HeaderHeight +
                                servers.Geometry().RowHeight * (float(row) + 0.5f)));
            QTest::mouseClick(window.pServs, Qt::LeftButton, Qt::NoModifier, at);
            for (int32_t i = 0; i < servers.LineCount(); ++i)
                std::printf("row %s\n", servers.Line(i).c_str());
            std::printf("selected %d\nready\n", int(servers.LineSelectedNum()));
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
    query.Run();
}
