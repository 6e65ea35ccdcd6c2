// The server list at its largest: drawing must cost what the rows on screen cost, not
// what the lines cost; sorting and filling stay well under a tenth of a second.
#include "browser/controls/c_PicList.h"
#include "core/platform/DosPath.h"
#include "gui/ApiDraw.h"
#include "gui/platform/PictureBox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {
// Fills a c_PicList with made-up servers and times redrawing, moving the pointer between rows,
// sorting and adding. ServerList builds the box and the list the first three share, with printCell
// connected to print the cells; AddItem32767 makes a list of its own, since it draws nothing in
// its loop. The rows come from serverRows, which yields the same ones in every run.
constexpr const char* kHeader = "Server Name\\ Ping \\  In  \\ Game Mod \\  Map Name  ";
constexpr int kViewRows = 40;

// What the browser's handler does: cut the text to what fits, print it.
void printCell(const std::string& TXT, PictureBox* PicBox, float MaxWidth, float X1, float Y1,
               int32_t) {
    ApiDraw::PrintText(TXT.substr(0, PicBox->FittingLength(TXT, MaxWidth)), X1, Y1);
}

// Rows as a refresh adds them: name, ping, players/seats, mod, map; the key a number.
std::vector<std::pair<std::string, std::string>> serverRows(int count) {
    const char* words[] = {"Frag",  "Zone", "Arena", "Rail",   "Only", "Clan", "Public", "CTF",
                           "Insta", "Duel", "Old",   "School", "EU",   "US",   "Night",  "Camp"};
    const char* mods[] = {"baseoa", "cpma", "osp", "defrag", "excessiveplus", "rat"};
    const char* maps[] = {"oa_dm1", "q3dm17", "oasago2", "ctf_gate1", "wrackdm17", "aggressor"};
    // A fixed seed, so figures of different runs are for the same rows.
    std::mt19937 random(7);
    std::vector<std::pair<std::string, std::string>> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string name;
        for (int w = 0; w < 3; ++w)
            name += std::string(words[random() % 16]) + (w < 2 ? " " : "");
        name += " #" + std::to_string(random() % 500);
        // 8 to 32 seats; the players below go from 0 to seats, both included, hence the remainder
        // by seats + 1.
        const int seats = 8 + int(random() % 25);
        rows.emplace_back(name + "\\" + std::to_string(15 + random() % 400) + "\\" +
                              std::to_string(random() % unsigned(seats + 1)) + "/" +
                              std::to_string(seats) + "\\" + mods[random() % 6] + "\\" +
                              maps[random() % 6],
                          std::to_string(i));
    }
    return rows;
}

struct ServerList {
    PictureBox box;
    c_PicList list{DosPath(QStringLiteral(SUITE_DIR "/sBar.bmp"))};

    explicit ServerList(int lines) {
        box.Move(0, 0, 655, 100);
        QObject::connect(&list, &c_PicList::LinePrint, &printCell);
        list.Create(&box, kHeader, 1, true);
        list.AddSubHeaderText("Any\\Test\\0\\none\\Q3Ctf4", "Arial", 8, RGB(140, 230, 230),
                              RGB(80, 0, 80));
        for (const auto& [text, key] : serverRows(lines))
            list.AddItem(text, key);
        list.Refresh();
        // rows 0 to VisibleRows are drawn: a box of that many rows and 1.9 more
        box.Move(
            0, 0, 655,
            int(list.Geometry().HeaderHeight + (kViewRows + 0.9f) * list.Geometry().RowHeight));
        list.Refresh();
    }
    float rowY(int row) const {
        return list.Geometry().HeaderHeight + (row + 0.5f) * list.Geometry().RowHeight;
    }
    void selectColumn(int c) {
        const float x = list.Geometry().ColLeft(c) + 5;
        list.PicBox_MouseDown(1, 0, x, 3);
        list.PicBox_MouseUp(1, 0, x, 3);
    }
};

void Refresh40Rows(benchmark::State& state) {
    ServerList s(int(state.range(0)));
    if (s.list.Geometry().VisibleRows + 1 != kViewRows)
        state.SkipWithError("the view does not hold 40 rows");
    s.list.ScrollerValue(int16_t(s.list.ScrollerMax() / 2));
    for (auto _ : state)
        s.list.Refresh();
    state.counters["rows"] = s.list.Geometry().VisibleRows + 1;
}
BENCHMARK(Refresh40Rows)->Arg(50)->Arg(c_PicList::MaxLines)->Unit(benchmark::kMillisecond);

void HoverChange(benchmark::State& state) {
    ServerList s(c_PicList::MaxLines);
    int row = 3;
    for (auto _ : state) {
        // Alternates between rows 4 and 3, so that each move lands on another row than the last.
        row = row == 3 ? 4 : 3;
        s.list.PicBox_MouseMove(0, 0, 100, s.rowY(row));
    }
    s.box.ReleaseCapture();
}
BENCHMARK(HoverChange)->Unit(benchmark::kMicrosecond);

// A click on the row of a server whose name is 20 000 characters (a saved list from before
// names were held to the engine's limit): the rows are drawn again; well under a frame.
void ClickOnALongName(benchmark::State& state) {
    ServerList s(0);
    s.list.AddItem(std::string(20000, 'W') + "\\20\\1/8\\baseoa\\oa_dm1", "0");
    s.list.AddItem("Short\\20\\1/8\\baseoa\\oa_dm1", "1");
    s.list.Refresh();
    int row = 0;
    for (auto _ : state) {
        row = row == 0 ? 1 : 0;
        s.list.PicBox_MouseDown(1, 0, 100, s.rowY(row));
        s.list.PicBox_MouseUp(1, 0, 100, s.rowY(row));
    }
    s.box.ReleaseCapture();
}
BENCHMARK(ClickOnALongName)->Unit(benchmark::kMillisecond);

void SortByHeader(benchmark::State& state) {
    const int column = int(state.range(0)); // 0 name (text), 1 ping (numeric)
    ServerList s(c_PicList::MaxLines);
    s.selectColumn(column);
    auto rows = serverRows(c_PicList::MaxLines);
    std::mt19937 random(11);
    for (auto _ : state) {
        // Shuffling and refilling are kept out of the time. Without them every sort after the
        // first would be given rows already in order.
        state.PauseTiming();
        std::shuffle(rows.begin(), rows.end(), random);
        s.list.ClearLines();
        for (const auto& [text, key] : rows)
            s.list.AddItem(text, key);
        state.ResumeTiming();
        s.list.SortByHeader(column == 1 ? 1 : 0);
    }
    state.SetLabel(column == 1 ? "by ping, numeric" : "by name, text");
}
BENCHMARK(SortByHeader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void AddItem32767(benchmark::State& state) {
    PictureBox box;
    box.Move(0, 0, 655, 400);
    c_PicList list(DosPath(QStringLiteral(SUITE_DIR "/sBar.bmp")));
    list.Create(&box, kHeader, 1, true);
    // Made once before the loop, so building the texts is not timed; clearing the list is.
    const auto rows = serverRows(c_PicList::MaxLines);
    for (auto _ : state) {
        list.ClearLines();
        for (const auto& [text, key] : rows)
            list.AddItem(text, key);
        benchmark::DoNotOptimize(list.LineCount());
    }
}
BENCHMARK(AddItem32767)->Unit(benchmark::kMillisecond);
} // namespace
