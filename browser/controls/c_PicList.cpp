#include "c_PicList.h"

#include "DosPath.h"
#include "PictureBox.h"

#include <QWindow>

#include <cstdio>
#include <cstdlib>

const c_PicList::ListColors c_PicList::DefaultColors = {};

c_PicList::c_PicList(QObject* parent)
    : c_PicList(AppPath() + "\\sBar.bmp", parent) {}

c_PicList::c_PicList(const std::string&, QObject* parent)
    : QObject(parent) {}

c_PicList::~c_PicList() = default;

void c_PicList::Create(PictureBox* aPictureBoxControl, const std::string& HeaderText,
                       int32_t HeaderSpacingType, bool RespondToKeys) {
    pBox_ = aPictureBoxControl;
    headerText_ = HeaderText;
    headerSpacingType_ = HeaderSpacingType;
    respondToKeys_ = RespondToKeys;
}

bool c_PicList::AddItem(const std::string&, const std::string&) { return false; }
void c_PicList::ClearLines() {}
void c_PicList::RemoveItemByKey(const std::string&) {}
std::string c_PicList::LineKey(int16_t) const { return {}; }
std::string c_PicList::LineTextByKey(const std::string&) const { return {}; }
std::string c_PicList::LineSelectedText() { return {}; }
void c_PicList::LineSelectedText(const std::string&) {}
std::string c_PicList::LineSelectedKey() { return {}; }
void c_PicList::LineSelectedNum(int16_t) {}
void c_PicList::ScrollerValue(int16_t) {}
int16_t c_PicList::ScrollerMax() const { return 1; }
void c_PicList::ScrollerWidth(float) {}
void c_PicList::ScrollUp() {}
void c_PicList::ScrollDown() {}
std::string c_PicList::HeaderSelectedText() const { return {}; }
void c_PicList::HeaderFontSize(float) {}
void c_PicList::ListFontSize(float) {}
void c_PicList::ListGridColor(int) {}
void c_PicList::SetColors(int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                          int, int, int, int, int, int) {}
void c_PicList::SetColors(const ListColors&) {}
void c_PicList::AddSubHeaderText(const std::string&, const std::string&, float, int, int) {}
void c_PicList::SortByHeader(int32_t) {}
void c_PicList::Refresh() {}
void c_PicList::SaveList(const std::string&) {}
void c_PicList::LoadList(const std::string&) {}
void c_PicList::LockRefresh() {}
void c_PicList::UnLockRefresh() {}
void c_PicList::StopIt() {
    std::fflush(nullptr);
    std::_Exit(0);
}
float c_PicList::ColWidth(int) const { return 0; }
float c_PicList::ColLeft(int) const { return 0; }
void c_PicList::PicBox_MouseDown(int, int, float, float) {}
void c_PicList::PicBox_MouseMove(int, int, float, float) {}
void c_PicList::PicBox_MouseUp(int, int, float, float) {}
void c_PicList::PicBox_Resize() {}
void c_PicList::Form_KeyDown(int, int) {}
void c_PicList::Form_KeyPress(int) {}
bool c_PicList::eventFilter(QObject* watched, QEvent* event) {
    return QObject::eventFilter(watched, event);
}
