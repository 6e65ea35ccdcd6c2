// The launcher: a process start as far as its first decision, the start-up from the
// catalogue to the panel's first paint, a hover redraw of one skinned button, and reading
// a catalogue of 10 000 lines.
#include "core/platform/DosPath.h"
#include "core/platform/InstanceLock.h"
#include "gui/platform/PictureBox.h"
#include "launcher/Catalogue.h"
#include "launcher/LauncherFolder.h"
#include "launcher/c_PDeck.h"
#include "launcher/f_PDeck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// A suite folder with the skins, a catalogue of the given number of games and a selection
// of the first three.
struct Folder {
    explicit Folder(int games) {
        QDir(dir.path()).mkpath(QStringLiteral("images"));
        for (const char* name : {"ButRound.bmp", "ButWin.bmp"})
            QFile::copy(QStringLiteral(SUITE_DIR "/images/") + QString::fromLatin1(name),
                        dir.filePath(QStringLiteral("images/") + QString::fromLatin1(name)));
        std::string ini =
            "[Categories]\r\nArena=1,Frag, rail, repeat\r\nOther=9,Tools\r\n[Games]\r\n";
        for (int g = 0; g < games; ++g)
            ini += "Game " + std::to_string(g) + "=" + (g % 2 ? "1" : "9") +
                   ",Software\\Game,InstallPath,~3game --number " + std::to_string(g) + "\r\n";
        write("Games.ini", ini);
        write("Playdeck.ini", "[Selected]\r\nGame 1=Yes\r\nGame 3=Yes\r\nGame 5=Yes\r\n");
        SetLauncherFolder(DosPath(dir.path()));
    }
    ~Folder() { SetLauncherFolder({}); }
    void write(const char* name, const std::string& text) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(text.data(), static_cast<qint64>(text.size()));
    }
    QTemporaryDir dir;
};

class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        painted = painted || event->type() == QEvent::Paint;
        return false;
    }
};

// Catalogue, selection, window and panel, until the window's background is first painted.
void StartupToFirstPaint(benchmark::State& state) {
    Folder folder(16);
    for (auto _ : state) {
        LoadCatalogue();
        ApplySelections();
        auto window = std::make_unique<f_PDeck>();
        FirstPaint watch;
        window->Background()->installEventFilter(&watch);
        auto panel = std::make_unique<c_PDeck>(*window);
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        panel.reset();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupToFirstPaint)->Unit(benchmark::kMillisecond);

// The program from its start as a process to its first decision: here, that another
// instance runs (the benchmark holds the lock), after which it ends at once.
void ProcessStartToFirstDecision(benchmark::State& state) {
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    InstanceLock held;
    if (!held.Acquire("Playdeck")) {
        state.SkipWithError("the instance lock is taken");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(PLAYDECK_EXE), {});
        if (!process.waitForFinished(10000)) {
            state.SkipWithError("the launcher did not end");
            return;
        }
    }
}
BENCHMARK(ProcessStartToFirstDecision)->Unit(benchmark::kMillisecond);

void moveMouse(QWidget* widget, QPoint pos) {
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// One mouse move that changes a game button's look: the frame over the background, the
// mask, the caption beside it. Every iteration draws once.
void HoverRedraw(benchmark::State& state) {
    Folder folder(16);
    LoadCatalogue();
    ApplySelections();
    f_PDeck window;
    auto panel = std::make_unique<c_PDeck>(window);
    PictureBox* box = window.pBut(1);
    bool hover = false;
    for (auto _ : state) {
        hover = !hover;
        moveMouse(box, hover ? QPoint(16, 16) : QPoint(1, 1));
    }
    if (panel->GetButton(1)->State() != (hover ? ButtonState::Hover : ButtonState::Normal))
        state.SkipWithError("the look did not follow the mouse");
    box->ReleaseCapture();
    panel.reset();
}
BENCHMARK(HoverRedraw)->Unit(benchmark::kMicrosecond);

void LoadCatalogue10000Lines(benchmark::State& state) {
    Folder folder(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadCatalogue());
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(LoadCatalogue10000Lines)->Unit(benchmark::kMillisecond);
} // namespace
