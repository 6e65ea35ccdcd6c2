// Draws every colour set and look of the button, both label styles and a server list
// into one sheet, saved as build/render/controls.png (and a 3x enlargement) to be
// checked by eye. Each look must differ from the others of its set, or the eye would
// check nothing.
#include "browser/controls/c_PicButton.h"
#include "browser/controls/c_PicLabel.h"
#include "browser/controls/c_PicList.h"
#include "gui/platform/PictureBox.h"
#include "tests/browser/controls/PicListSupport.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

namespace {
QImage buttonLook(int set, int look, const std::string& caption) {
    PictureBox box;
    box.Move(0, 0, 117, 28);
    box.SetFont("Arial", 10, true);
    c_PicButton button;
    button.SetColors(set, false);
    button.Create(&box, caption);
    if (look == 1)
        button.PicBox_MouseMove(0, 0, 10, 10);
    if (look == 2)
        button.PicBox_MouseDown(1, 0, 10, 10);
    box.ReleaseCapture();
    return box.hDC()->Image().copy();
}

QImage labelLook(int style) {
    PictureBox box;
    box.Move(0, 0, 655, 30);
    box.SetFont("Arial", 12, true);
    c_PicLabel label;
    label.Create(&box, style == 0 ? "Welcome to FragWatch" : "Player Selected:Visor", style, true,
                 true);
    return box.hDC()->Image().copy();
}
// A server list of 50 rows with its sub-header, the fourth row selected, the mouse over
// the sixth, the ping column selected and the scroller partly down.
QImage serverList() {
    QWidget window;
    PictureBox* box = new PictureBox(&window);
    box->Move(0, 0, 655, 300);
    c_PicList list(scrollerBitmapFile());
    QObject::connect(&list, &c_PicList::LinePrint,
                     [](const std::string& t, PictureBox* b, float w, float x, float y, int32_t) {
                         printCell(t, b, w, x, y);
                     });
    list.Create(box, "Server Name\\ Ping \\  In  \\ Game Mod \\  Map Name  ", 1, true);
    list.ListGridColor(0);
    list.AddSubHeaderText("Any\\Test\\0\\none\\Q3Ctf4", "Arial", 8, RGB(140, 230, 230),
                          RGB(80, 0, 80));
    const char* mods[] = {"baseoa", "cpma", "osp", "defrag"};
    const char* maps[] = {"oa_dm1", "q3dm17", "oasago2", "ctf_gate1", "wrackdm17"};
    for (int i = 0; i < 50; ++i)
        list.AddItem("Frag Zone #" + std::to_string(i + 1) + " | all maps, no rules\\" +
                         std::to_string(20 + i * 37 % 180) + "\\" + std::to_string(i % 13) +
                         "/16\\" + mods[i % 4] + "\\" + maps[i % 5],
                     std::to_string(i));
    list.Refresh();
    list.PicBox_MouseDown(1, 0, list.Geometry().ColLeft(1) + 10, 5);
    list.PicBox_MouseUp(1, 0, list.Geometry().ColLeft(1) + 10, 5);
    list.ScrollerValue(3);
    list.LineSelectedNum(5);
    list.Refresh();
    list.PicBox_MouseMove(0, 0, 100,
                          list.Geometry().HeaderHeight + 5.5f * list.Geometry().RowHeight);
    box->ReleaseCapture();
    return box->hDC()->Image().copy();
}
} // namespace

TEST(RenderSheet, WritesEveryLookAsPng) {
    const char* captions[3] = {"Search Criteria", "Refresh", "Launch!"};
    const int listTop = 8 + 3 * 36 + 2 * 38 + 8;
    QImage sheet(8 + 655 + 8, listTop + 300 + 8, QImage::Format_RGB32);
    sheet.fill(qRgb(64, 64, 64));
    QPainter painter(&sheet);
    for (int set = 0; set < 3; ++set) {
        QImage looks[3];
        for (int look = 0; look < 3; ++look) {
            looks[look] = buttonLook(set, look, captions[set]);
            painter.drawImage(8 + look * 125, 8 + set * 36, looks[look]);
        }
        EXPECT_NE(looks[0], looks[1]) << set;
        EXPECT_NE(looks[1], looks[2]) << set;
        EXPECT_NE(looks[0], looks[2]) << set;
    }
    EXPECT_NE(labelLook(0), labelLook(1));
    painter.drawImage(8, 8 + 3 * 36 + 4, labelLook(0));
    painter.drawImage(8, 8 + 3 * 36 + 4 + 38, labelLook(1));
    painter.drawImage(8, listTop, serverList());
    painter.end();

    const QString dir = QStringLiteral(SUITE_BUILD_DIR "/render");
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(sheet.save(dir + QStringLiteral("/controls.png")));
    ASSERT_TRUE(sheet.scaled(sheet.size() * 3).save(dir + QStringLiteral("/controls-3x.png")));
}
