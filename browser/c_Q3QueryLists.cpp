#include "c_Q3QueryLists.h"

#include "ApiDraw.h"
#include "TextCase.h"
#include "TextNumber.h"
#include "c_PicButton.h"
#include "c_PicLabel.h"
#include "c_Q3Net.h"
#include "c_Q3Query.h"
#include "c_Q3QueryButtons.h"
#include "f_Q3Query.h"

#include <cmath>
#include <vector>

namespace {
constexpr int kSubHeaderForeColor = RGB(140, 230, 230);
constexpr int kSubHeaderBackColor = RGB(80, 0, 80);
constexpr int kLabelLineColor = RGB(200, 30, 50);
constexpr int kValueLineColor = RGB(200, 200, 200);
constexpr float kDetailHeaderSize = 10;
constexpr float kDetailListSize = 8;
constexpr int kSortText = 0;
constexpr int kSortNumber = 1;

c_PicList::ListColors detailColors(int selectedFore, int selectedBack, int hoverFore, int hoverBack,
                                   int grid) {
    return {RGB(0, 150, 50),
            RGB(0, 0, 0),
            selectedFore,
            selectedBack,
            hoverFore,
            hoverBack,
            grid,
            RGB(80, 80, 80),
            RGB(100, 100, 100),
            RGB(180, 180, 180),
            RGB(50, 0, 150),
            RGB(200, 200, 200),
            RGB(50, 0, 150),
            RGB(180, 180, 180),
            RGB(50, 0, 150),
            RGB(0, 0, 0),
            RGB(0, 150, 255),
            RGB(0, 0, 50),
            RGB(0, 0, 0),
            RGB(0, 0, 0)};
}

// The settings list: label and the property shown after it; the first two always.
struct SettingLine {
    const char* label;
    int property;
};
const SettingLine kSettings[] = {
    {"IP:", Q3::pAddress},
    {"Port:", Q3::pPort},
    {"Protocol:", Q3::pProtocol},
    {"Game Type:", Q3::pGameType},
    {"Administrator:", Q3::pAdmin},
    {"Email:", Q3::pEmail},
    {"Location:", Q3::pLocation},
    {"Message:", Q3::pMotd},
    {"Started:", Q3::pGameStartup},
    {"Allow Download:", Q3::pAllowDownload},
    {"Allow Voting:", Q3::pAllowVote},
};
constexpr int kAlwaysShown = 2;

std::string firstColumn(const std::string& line) {
    return line.substr(0, line.find('\\'));
}

// Prints a cell, cut to its width first (measured with the colour codes still in).
void printCell(std::string text, PictureBox* box, float maxWidth, float x, float y) {
    while (!text.empty() && box && box->TextWidth(text) > maxWidth)
        text.pop_back();
    ApiDraw::PrintText(c_Q3Query::StripQ3Chars(text), x, y);
}
} // namespace

c_Q3QueryLists::c_Q3QueryLists(c_Q3Query& query, f_Q3Query& window)
    : query_(query)
    , window_(window) {
    connect(&window_, &f_Q3Query::RefreshTimer, this, &c_Q3QueryLists::fQuery_RefreshTimer);
    connect(&sList, &c_PicList::LinePrint, this, &c_Q3QueryLists::sList_LinePrint);
    connect(&pList, &c_PicList::LinePrint, this, &c_Q3QueryLists::pList_LinePrint);
    connect(&oList, &c_PicList::LinePrint, this, &c_Q3QueryLists::oList_LinePrint);
    connect(&sList, &c_PicList::LineSelChanged, this, &c_Q3QueryLists::sList_LineSelChanged);
    connect(&pList, &c_PicList::LineSelChanged, this, &c_Q3QueryLists::pList_LineSelChanged);
    connect(&oList, &c_PicList::LineSelChanged, this, &c_Q3QueryLists::oList_LineSelChanged);
    connect(&sList, &c_PicList::HeaderSelChanged, this, &c_Q3QueryLists::sList_HeaderSelChanged);
    connect(&sList, &c_PicList::HeaderSelClicked, this, &c_Q3QueryLists::sList_HeaderSelClicked);
    connect(&sList, &c_PicList::SubHeaderChanged, this, &c_Q3QueryLists::sList_SubHeaderChanged);

    sList.Create(window_.pServs, kServerHeader, 1, true);
    sList.ListGridColor(RGB(0, 0, 0));
    sList.AddSubHeaderText("Any\\Test\\0\\none\\Q3Ctf4", "Arial", 8, kSubHeaderForeColor,
                           kSubHeaderBackColor);
    pList.Create(window_.pPlayers, "Players", 0, false);
    pList.HeaderFontSize(kDetailHeaderSize);
    pList.ListFontSize(kDetailListSize);
    pList.SetColors(detailColors(RGB(30, 180, 80), RGB(0, 0, 60), RGB(100, 250, 100),
                                 RGB(30, 30, 60), RGB(0, 0, 0)));
    oList.Create(window_.pOther, "Settings", 0, false);
    oList.HeaderFontSize(kDetailHeaderSize);
    oList.ListFontSize(kDetailListSize);
    oList.SetColors(detailColors(RGB(0, 150, 80), RGB(0, 0, 80), RGB(80, 150, 0), RGB(100, 0, 50),
                                 RGB(60, 60, 60)));
}

int16_t c_Q3QueryLists::SelectedServer() {
    if (sList.LineCount() == 0)
        return -1;
    const std::string key = sList.LineSelectedKey();
    const double number = RoundHalfEven(Val(key));
    const c_Q3Net& net = query_.Q3Net();
    // A line whose server the table lacks shows nothing rather than empty details.
    if (key.empty() || !(number >= 0) || number >= net.ServerCount())
        return -1;
    return static_cast<int16_t>(number);
}

void c_Q3QueryLists::CheckUpdates() {
    if (!sListChanged)
        return;
    sListChanged = false;
    const int16_t server = SelectedServer();
    FillPlayers(server);
    FillSettings(server);
}

void c_Q3QueryLists::FillPlayers(int16_t server) {
    const std::string text = server < 0 ? "" : query_.Q3Net().ServerProp(server, Q3::pPlayers);
    pList.ClearLines();
    if (text.size() > 2) {
        const std::vector<Q3::PlayerLine> players = Q3::ParsePlayerLines(text);
        for (size_t i = 0; i < players.size(); ++i) {
            const std::string name = c_Q3Query::StripQ3Chars(players[i].name);
            if (!name.empty())
                pList.AddItem(name, std::to_string(i));
        }
    }
    pList.Refresh();
}

void c_Q3QueryLists::FillSettings(int16_t server) {
    oList.ClearLines();
    if (server >= 0) {
        const c_Q3Net& net = query_.Q3Net();
        int key = 0;
        for (const SettingLine& line : kSettings) {
            const std::string& value = net.ServerProp(server, line.property);
            if (key < 2 * kAlwaysShown || !value.empty()) {
                oList.AddItem(line.label, std::to_string(key));
                oList.AddItem(" " + value, std::to_string(key + 1));
            }
            key += 2;
        }
    }
    oList.Refresh();
}

void c_Q3QueryLists::ClearAll() {
    for (c_PicList* list : {&sList, &pList, &oList})
        list->ClearLines();
    for (c_PicList* list : {&sList, &pList, &oList})
        list->Refresh();
}

void c_Q3QueryLists::sList_LinePrint(const std::string& TXT, PictureBox* PicBox, float MaxWidth,
                                     float X1, float Y1, int32_t) {
    printCell(TXT, PicBox, MaxWidth, X1, Y1);
}

void c_Q3QueryLists::pList_LinePrint(const std::string& TXT, PictureBox* PicBox, float MaxWidth,
                                     float X1, float Y1, int32_t) {
    printCell(TXT, PicBox, MaxWidth, X1, Y1);
}

void c_Q3QueryLists::oList_LinePrint(const std::string& TXT, PictureBox* PicBox, float MaxWidth,
                                     float X1, float Y1, int32_t LineNum) {
    ApiDraw::DrawTextColor(LineNum % 2 == 0 ? kLabelLineColor : kValueLineColor);
    printCell(TXT, PicBox, MaxWidth, X1, Y1);
}

void c_Q3QueryLists::sList_LineSelChanged() {
    sListChanged = true;
}

void c_Q3QueryLists::pList_LineSelChanged() {
    query_.Q3Status().Caption("Player Selected:" + firstColumn(pList.LineSelectedText()));
}

void c_Q3QueryLists::oList_LineSelChanged() {
    std::string shown = firstColumn(oList.LineSelectedText());
    const std::string key = oList.LineSelectedKey();
    const double number = Val(key);
    if (!key.empty() && std::fmod(number, 2) == 0) {
        const auto next = Q3::NumberText(number + 1);
        shown = firstColumn(oList.LineTextByKey(key)) + firstColumn(oList.LineTextByKey(next));
    }
    query_.Q3Status().Caption("Setting Selected:" + shown);
}

void c_Q3QueryLists::sList_HeaderSelChanged() {
    const std::string caption = sList.HeaderSelectedText();
    sList.SortByHeader(EqualsNoCase(TrimBlanks(caption), "Ping") ? kSortNumber : kSortText);
}

void c_Q3QueryLists::sList_HeaderSelClicked() {
    sList_HeaderSelChanged();
}

void c_Q3QueryLists::sList_SubHeaderChanged(int16_t, const std::string& SubHeaderTXT) {
    window_.tCriteria = Q3Criteria::FromSubHeader(query_.cGametype(), SubHeaderTXT);
    query_.UpdateCriteria();
    query_.Q3Buttons().BAction.Click();
}

void c_Q3QueryLists::fQuery_RefreshTimer() {
    sList.Refresh();
}
