/*
 * Turns the server table into drawn rows and turns a selected row back into its server's details.
 * A row carries the server's index in net_ as its key, so the link between them survives sorting
 * and filtering. Selecting a server row does no more than set sListChanged; the detail lists are
 * refilled when CheckUpdates is next called, so several changes in between cost one refill. While
 * the favourites filter is on, the indices it leaves out wait in hidden_, from which
 * ShowFavouritesOnly can bring them back without a new query. The print slots run for single cells
 * and give up part of the cell's width to marks, flag or tag before the text is printed.
 */
#include "browser/c_Q3QueryLists.h"

#include "browser/controls/c_PicLabel.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/c_Q3Net.h"
#include "browser/servers/FavouriteServers.h"
#include "browser/servers/FriendNames.h"
#include "core/TextCase.h"
#include "core/TextNumber.h"
#include "core/platform/CountryLookup.h"
#include "gui/ApiDraw.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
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
// These tie the header's plain hex values to RGB, which keeps red in the lowest byte: 0x0000C8FF
// is red 0xFF = 255, green 0xC8 = 200 and blue 0.
static_assert(c_Q3QueryLists::kFavouriteColor == RGB(255, 200, 0));
static_assert(c_Q3QueryLists::kFriendColor == RGB(90, 200, 255));
static_assert(c_Q3QueryLists::kBotColor == RGB(120, 120, 120));
static_assert(c_Q3QueryLists::kLanColor == RGB(80, 230, 120));
constexpr float kMarkRadius = 4;
constexpr float kMarkStep = 12; // room of one mark at the right end of the name cell
constexpr const char* kBotTag = "bot";

// Both detail lists share this set apart from the five colours passed in. The values go by
// position, so their order must match that of ListColors.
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

// The settings list: label and the field shown after it; the first two always.
struct SettingLine {
    const char* label;
    std::string (*value)(const Q3::ServerRecord&);
};
// The position of an entry fixes its keys: entry i has label key 2i and value key 2i + 1, so
// "Port:" has 2 and 3. The line constants below are positions in this table and must follow when
// entries are added or moved.
const SettingLine kSettings[] = {
    {"IP:", [](const Q3::ServerRecord& s) { return s.address.HostText(); }},
    {"Port:", [](const Q3::ServerRecord& s) { return std::to_string(s.address.port); }},
    {"Protocol:", [](const Q3::ServerRecord& s) { return s.protocol; }},
    {"Game Type:", [](const Q3::ServerRecord& s) { return s.gameType; }},
    {"Administrator:", [](const Q3::ServerRecord& s) { return s.admin; }},
    {"Email:", [](const Q3::ServerRecord& s) { return s.email; }},
    {"Location:", [](const Q3::ServerRecord& s) { return s.location; }},
    {"Message:", [](const Q3::ServerRecord& s) { return s.motd; }},
    {"Started:", [](const Q3::ServerRecord& s) { return s.gameStartup; }},
    {"Allow Download:", [](const Q3::ServerRecord& s) { return Q3::YesNoText(s.allowDownload); }},
    {"Allow Voting:", [](const Q3::ServerRecord& s) { return Q3::YesNoText(s.allowVote); }},
};
constexpr int kGameTypeLine = 3;
constexpr int kLocationLine = 6;
constexpr int kAlwaysShown = 2;
// "Humans:" follows "Game Type:"; its keys come after the others'.
constexpr int kHumansKey = 2 * int(std::size(kSettings));
constexpr int kFoundKey = kHumansKey + 2; // where a server was found, after "Port:"
// "Country:" follows "Location:", its keys after those of "Found on:".
constexpr int kCountryKey = kFoundKey + 2;
constexpr float kFlagStep = CountryFlags::kWidth + 3; // the flag's room left of the name

// A line without a backslash comes back whole, because find then gives npos.
std::string firstColumn(const std::string& line) {
    return line.substr(0, line.find('\\'));
}

// Prints a cell, cut to its width first (measured with the colour codes still in).
void printCell(std::string text, PictureBox* box, float maxWidth, float x, float y) {
    // Without a box there is nothing to measure with, so the text is printed uncut.
    if (box)
        text.resize(box->FittingLength(text, maxWidth));
    ApiDraw::PrintText(Q3::StripColourCodes(text), x, y);
}

enum class Mark { Diamond, Disc, Square };

// A small filled shape around (x, y) in one colour, drawn as horizontal spans: a diamond
// for a favourite, a disc for a friend, a square for a server on the local network.
void drawMark(float x, float y, int color, Mark shape) {
    ApiDraw::ChangePen(PenStyle::Solid, color, 1);
    const auto r = int(kMarkRadius);
    for (int dy = -r; dy <= r; ++dy) {
        // Half the width of the span at height dy. With r = 4 and dy = 3 the disc gives sqrt(7) =
        // 2.65, rounded to 3, the diamond 4 - 3 = 1, and the square 3 as at any other height.
        const double half = shape == Mark::Disc
                                ? std::floor(std::sqrt(double(r * r - dy * dy)) + 0.5)
                            : shape == Mark::Square ? double(r - 1)
                                                    : double(r - std::abs(dy));
        ApiDraw::MovePen(x - half, y + dy);
        ApiDraw::DrawLineTo(x + half + 1, y + dy);
    }
}

} // namespace

c_Q3QueryLists::c_Q3QueryLists(const c_Q3Net& net, c_PicLabel& status,
                               const FavouriteServers& favourites, const FriendNames& friends,
                               const Boxes& boxes)
    : net_(net)
    , status_(status)
    , favourites_(favourites)
    , friends_(friends) {
    // The slots are connected before the lists are created and filled, so a signal raised during
    // the set-up already reaches them.
    connect(&sList, &c_PicList::LinePrint, this, &c_Q3QueryLists::sList_LinePrint);
    connect(&pList, &c_PicList::LinePrint, this, &c_Q3QueryLists::pList_LinePrint);
    connect(&oList, &c_PicList::LinePrint, this, &c_Q3QueryLists::oList_LinePrint);
    connect(&sList, &c_PicList::LineSelChanged, this, &c_Q3QueryLists::sList_LineSelChanged);
    connect(&pList, &c_PicList::LineSelChanged, this, &c_Q3QueryLists::pList_LineSelChanged);
    connect(&oList, &c_PicList::LineSelChanged, this, &c_Q3QueryLists::oList_LineSelChanged);
    connect(&sList, &c_PicList::HeaderSelChanged, this, &c_Q3QueryLists::sList_HeaderSelChanged);
    connect(&sList, &c_PicList::HeaderSelClicked, this, &c_Q3QueryLists::sList_HeaderSelClicked);
    connect(&sList, &c_PicList::SubHeaderChanged, this, &c_Q3QueryLists::sList_SubHeaderChanged);

    sList.Create(boxes.servers, kServerHeader, 1, true);
    sList.ListGridColor(RGB(0, 0, 0));
    ShowCriteria("Any\\Test\\0\\none\\Q3Ctf4");
    pList.Create(boxes.players, "Players", 0, false);
    pList.HeaderFontSize(kDetailHeaderSize);
    pList.ListFontSize(kDetailListSize);
    pList.SetColors(detailColors(RGB(30, 180, 80), RGB(0, 0, 60), RGB(100, 250, 100),
                                 RGB(30, 30, 60), RGB(0, 0, 0)));
    oList.Create(boxes.other, "Settings", 0, false);
    oList.HeaderFontSize(kDetailHeaderSize);
    oList.ListFontSize(kDetailListSize);
    oList.SetColors(detailColors(RGB(0, 150, 80), RGB(0, 0, 80), RGB(80, 150, 0), RGB(100, 0, 50),
                                 RGB(60, 60, 60)));
}

void c_Q3QueryLists::ShowCriteria(const std::string& subHeader) {
    sList.AddSubHeaderText(subHeader, "Arial", 8, kSubHeaderForeColor, kSubHeaderBackColor);
}

std::string c_Q3QueryLists::PlayersCell(const Q3::ServerRecord& server) {
    return Q3::NumberText(server.playerCount) + '/' + Q3::NumberText(server.publicSlots);
}

std::string c_Q3QueryLists::ServerRow(const c_Q3Net& net, int16_t s) {
    const Q3::ServerRecord& server = net.Server(s);
    return server.name + '\\' + Q3::NumberText(server.ping) + '\\' + PlayersCell(server) + '\\' +
           server.mod + '\\' + server.map + '\\';
}

bool c_Q3QueryLists::Shown(int16_t s) const {
    return !favouritesOnly_ || favourites_.Contains(net_.Server(s).address.Record());
}

// A row that found forced in is not remembered as such: RebuildRows calls this without found, so
// the filter applies to that row again at the next rebuild.
void c_Q3QueryLists::AddServerRow(int16_t s, bool found) {
    if (found || Shown(s))
        sList.AddItem(ServerRow(net_, s), std::to_string(s));
    else
        hidden_.push_back(s);
}

// Searches by key because sorting moves rows, so a row number must not be kept across a sort or a
// rebuild. The cost grows with the number of rows.
int32_t c_Q3QueryLists::RowOfServer(int16_t s) const {
    const std::string key = std::to_string(s);
    for (int32_t i = 0; i < sList.LineCount(); ++i)
        if (sList.LineKey(int16_t(i)) == key)
            return i;
    return -1;
}

int16_t c_Q3QueryLists::ServerOfLine(int32_t LineNum) const {
    const std::string key = sList.LineKey(int16_t(std::clamp<int32_t>(LineNum, 0, 32767)));
    const double number = Val(key);
    // An empty key must not pass for server 0, and the negated comparison turns away NaN as well
    // as negative numbers. The upper bound keeps an index the table no longer holds from reaching
    // net_.Server.
    if (key.empty() || !(number >= 0) || number >= net_.ServerCount())
        return -1;
    return static_cast<int16_t>(number);
}

bool c_Q3QueryLists::UpdateServerRow(int16_t s) {
    const int32_t row = RowOfServer(s);
    if (row < 0)
        return false;
    // The list replaces only the selected line's text: select, replace, select back.
    const int16_t selected = sList.LineSelectedNum();
    sList.LineSelectedNum(int16_t(row));
    // The key becomes the field after the last backslash, as in ...\map\12 for server 12. Without
    // it the row could no longer be found by RowOfServer.
    sList.LineSelectedText(ServerRow(net_, s) + std::to_string(s));
    sList.LineSelectedNum(selected);
    sList.Refresh();
    // The details on show belong to the selected row, so when that is the one rewritten they have
    // to be read from the record again.
    if (sList.LineSelectedNum() == row)
        sListChanged = true;
    return true;
}

bool c_Q3QueryLists::SelectServerRow(int16_t s) {
    const int32_t row = RowOfServer(s);
    if (row < 0)
        return false;
    sList.LineSelectedNum(int16_t(row));
    sList.Refresh(); // lays out the rows, so their number in view is known
    // Puts the row near the middle of the view. With 20 visible rows, row 40 gives 41 - 10 = 31,
    // while row 3 gives 4 - 10 = -6 and is raised to 1, the top.
    sList.ScrollerValue(int16_t(std::max(1, row + 1 - sList.Geometry().VisibleRows / 2)));
    sList.Refresh();
    sListChanged = true;
    return true;
}

bool c_Q3QueryLists::ShowFavouritesOnly(bool only) {
    favouritesOnly_ = only;
    // The rows on screen stay as they are in this case, but the filter has already been switched,
    // so rows added from now on follow the new setting.
    if (!only && !rowsComplete_)
        return false;
    std::vector<int16_t> servers;
    for (int32_t i = 0; i < sList.LineCount(); ++i)
        if (const int16_t s = ServerOfLine(i); s >= 0)
            servers.push_back(s);
    servers.insert(servers.end(), hidden_.begin(), hidden_.end());
    // AddServerRow fills hidden_ again during the rebuild. Entries left in it would be there
    // twice, and would come back as duplicate rows when the filter is next switched.
    hidden_.clear();
    RebuildRows(servers);
    return true;
}

void c_Q3QueryLists::RebuildRows(const std::vector<int16_t>& servers) {
    // Has to be read before ClearLines, which takes the selected line away with the rest.
    const int16_t selected = SelectedServer();
    sList.ClearLines();
    for (const int16_t s : servers)
        AddServerRow(s);
    if (sList.SelectedHeader() > 0)
        sList_HeaderSelChanged(); // sorts as before, the selected row kept
    // Fails when nothing was selected or when the filter has just hidden the selected server. The
    // first row is then selected, and the details are marked for refilling to match it.
    if (!SelectServerRow(selected)) {
        sList.LineSelectedNum(0);
        sList.ScrollerValue(1);
        sList.Refresh();
        sListChanged = true;
    }
}

int16_t c_Q3QueryLists::SelectedServer() {
    if (sList.LineCount() == 0)
        return -1;
    const std::string key = sList.LineSelectedKey();
    const double number = RoundHalfEven(Val(key));
    const c_Q3Net& net = net_;
    // A line whose server the table lacks shows nothing rather than empty details.
    if (key.empty() || !(number >= 0) || number >= net.ServerCount())
        return -1;
    return static_cast<int16_t>(number);
}

void c_Q3QueryLists::CheckUpdates() {
    if (!sListChanged)
        return;
    // Cleared before the filling starts, so a change reported while the lists are being filled is
    // kept for the next call.
    sListChanged = false;
    const int16_t server = SelectedServer();
    FillPlayers(server);
    FillSettings(server);
}

void c_Q3QueryLists::FillPlayers(int16_t server) {
    const std::string_view text =
        server < 0 ? std::string_view() : net_.Server(server).PlayerText();
    pList.ClearLines();
    playerBots_.clear();
    if (text.size() > 2) {
        const std::vector<Q3::PlayerLine> players = Q3::ParsePlayerLines(text);
        for (size_t i = 0; i < players.size(); ++i) {
            const std::string name = Q3::StripColourCodes(players[i].name);
            if (!name.empty() && pList.AddItem(name, std::to_string(i)))
                playerBots_.push_back(players[i].IsBot());
        }
    }
    pList.Refresh();
}

void c_Q3QueryLists::FillSettings(int16_t server) {
    oList.ClearLines();
    if (server >= 0) {
        const Q3::ServerRecord& record = net_.Server(server);
        int key = 0;
        for (const SettingLine& line : kSettings) {
            const std::string value = line.value(record);
            // The first two settings have keys below 4 and appear even when empty; the others are
            // left out without a value.
            if (key < 2 * kAlwaysShown || !value.empty()) {
                oList.AddItem(line.label, std::to_string(key));
                // The leading space sets the value apart from its label when oList_LineSelChanged
                // joins the two, as in "Port: 28000".
                oList.AddItem(" " + value, std::to_string(key + 1));
            }
            // Advances for settings left out as well, so a setting has the same keys for any
            // server: "Location:" is 12 and 13 whether or not "Email:" is shown.
            key += 2;
            // The address tells which entry this is, which works because line refers into
            // kSettings itself. The extra lines come even when the setting before them was empty
            // and left out.
            if (&line == &kSettings[kGameTypeLine])
                AddHumans(server);
            if (&line == &kSettings[kAlwaysShown - 1] && net_.OnLocalNetwork(server)) {
                oList.AddItem("Found on:", std::to_string(kFoundKey));
                oList.AddItem(" Local network", std::to_string(kFoundKey + 1));
            }
            if (&line == &kSettings[kLocationLine])
                AddCountry(record.country);
        }
    }
    oList.Refresh();
}

// The players that are not bots: the server's own count when it gave one, else the
// player lines without a ping, when they are known.
void c_Q3QueryLists::AddHumans(int16_t server) {
    const std::string& lines = net_.Server(server).PlayerText();
    std::optional<int64_t> humans = net_.Humans(server);
    // If this test refuses the text, humans stays unset and no line is added. A count of 0 is
    // still shown, since the check below asks whether there is a count and not how large it is.
    if (!humans && Q3::HoldsOnlyPlayerLines(lines)) {
        const std::vector<Q3::PlayerLine> players = Q3::ParsePlayerLines(lines);
        humans = std::count_if(players.begin(), players.end(),
                               [](const Q3::PlayerLine& p) { return !p.IsBot(); });
    }
    if (!humans)
        return;
    oList.AddItem("Humans:", std::to_string(kHumansKey));
    oList.AddItem(" " + std::to_string(*humans), std::to_string(kHumansKey + 1));
}

// The country's name as the location database gives it, with the code a filter takes.
void c_Q3QueryLists::AddCountry(const std::string& code) {
    if (code.empty())
        return;
    const std::string name = net_.Countries().CountryName(code);
    oList.AddItem("Country:", std::to_string(kCountryKey));
    // A code the database has no name for is shown alone; otherwise the text reads like "Germany
    // (DE)".
    oList.AddItem(" " + (name.empty() ? code : name + " (" + code + ")"),
                  std::to_string(kCountryKey + 1));
}

void c_Q3QueryLists::ClearAll() {
    // An emptied list leaves no row out, so the set counts as complete again. The favourites
    // filter itself stays as it was.
    hidden_.clear();
    rowsComplete_ = true;
    for (c_PicList* list : {&sList, &pList, &oList})
        list->ClearLines();
    for (c_PicList* list : {&sList, &pList, &oList})
        list->Refresh();
}

void c_Q3QueryLists::sList_LinePrint(const std::string& TXT, PictureBox* PicBox, float MaxWidth,
                                     float X1, float Y1, int32_t LineNum) {
    // The signal does not say which column is printed, so the name cell is recognised by its left
    // edge plus 2. This is an exact comparison and depends on the list computing X1 in the same
    // way.
    if (X1 == sList.Geometry().ColLeft(0) + 2) {
        const int16_t s = ServerOfLine(LineNum);
        // Marks go first: they take their room from MaxWidth, and DrawFlag then leaves the flag
        // out when less than two flag steps remain. Both change the arguments in place, and the
        // name is printed in what is left.
        DrawMarks(s, MaxWidth, X1, Y1);
        DrawFlag(s, PicBox, X1, MaxWidth, Y1);
    }
    printCell(TXT, PicBox, MaxWidth, X1, Y1);
}

// The flag of a server's country at the left end of the name cell; the name moves right.
// Servers of no known country keep the whole cell.
void c_Q3QueryLists::DrawFlag(int16_t s, PictureBox* box, float& X1, float& MaxWidth, float Y1) {
    if (s < 0 || net_.Server(s).country.empty() || MaxWidth < 2 * kFlagStep)
        return;
    const QImage& flag = flags_.Flag(net_.Server(s).country);
    const float y = std::floor(Y1 + (sList.Geometry().RowHeight - CountryFlags::kHeight) / 2);
    if (box && !flag.isNull())
        box->PaintPicture(flag, X1, y, CountryFlags::kWidth, CountryFlags::kHeight, 0, 0,
                          CountryFlags::kWidth, CountryFlags::kHeight);
    // The name moves even if no picture could be drawn, so names of servers with a known country
    // stay aligned.
    X1 += kFlagStep;
    MaxWidth -= kFlagStep;
}

// The marks of a favourite, of a server with a friend on it and of one on the local
// network, at the right end of the name cell; the name gets the room left of them.
void c_Q3QueryLists::DrawMarks(int16_t s, float& MaxWidth, float X1, float Y1) {
    if (s < 0)
        return;
    const c_Q3Net& net = net_;
    const bool favourite = favourites_.Contains(net.Server(s).address.Record());
    const bool friendThere = !friends_.FriendsIn(net.Server(s).PlayerText()).empty();
    // Whole pixels, so that each span of a mark lands on a row of its own.
    const float y = std::floor(Y1 + sList.Geometry().RowHeight / 2);
    // The first mark is centred 8 left of the cell's right edge. With X1 = 2 and MaxWidth = 200
    // that is 194, a second mark lands at 182, and the name keeps 200 - 24 = 176.
    float x = std::floor(X1 + MaxWidth - kMarkStep / 2 - 2);
    // The order runs from right to left. A mark that does not apply takes no room, so the others
    // close up.
    for (const auto& [shown, color, shape] :
         {std::tuple{friendThere, c_Q3QueryLists::kFriendColor, Mark::Disc},
          std::tuple{favourite, c_Q3QueryLists::kFavouriteColor, Mark::Diamond},
          std::tuple{net.OnLocalNetwork(s), c_Q3QueryLists::kLanColor, Mark::Square}}) {
        if (!shown)
            continue;
        drawMark(x, y, color, shape);
        x -= kMarkStep;
        MaxWidth -= kMarkStep;
    }
}

void c_Q3QueryLists::pList_LinePrint(const std::string& TXT, PictureBox* PicBox, float MaxWidth,
                                     float X1, float Y1, int32_t LineNum) {
    // Bots are greyed and tagged at the right end of the cell.
    if (LineNum >= 0 && size_t(LineNum) < playerBots_.size() && playerBots_[size_t(LineNum)]) {
        // Set before both prints, since printCell does not choose a colour and the name is meant
        // to be grey too.
        ApiDraw::DrawTextColor(c_Q3QueryLists::kBotColor);
        const float tagWidth = PicBox ? PicBox->TextWidth(kBotTag) : 0;
        ApiDraw::PrintText(kBotTag, X1 + MaxWidth - tagWidth - 4, Y1);
        // The tag ends 4 before the cell's right edge, and taking 6 leaves a gap of 2 after the
        // name. For a tag 18 wide in a cell of 150, the tag starts at 128 and the name gets 126.
        MaxWidth -= tagWidth + 6;
    }
    printCell(TXT, PicBox, MaxWidth, X1, Y1);
}

void c_Q3QueryLists::oList_LinePrint(const std::string& TXT, PictureBox* PicBox, float MaxWidth,
                                     float X1, float Y1, int32_t LineNum) {
    // Goes by line number and not by key, so a label and its value must always be added as a pair;
    // a single line would swap the colours of all lines after it.
    ApiDraw::DrawTextColor(LineNum % 2 == 0 ? kLabelLineColor : kValueLineColor);
    printCell(TXT, PicBox, MaxWidth, X1, Y1);
}

void c_Q3QueryLists::sList_LineSelChanged() {
    sListChanged = true;
}

void c_Q3QueryLists::pList_LineSelChanged() {
    status_.Caption("Player Selected:" + firstColumn(pList.LineSelectedText()));
}

void c_Q3QueryLists::oList_LineSelChanged() {
    std::string shown = firstColumn(oList.LineSelectedText());
    const std::string key = oList.LineSelectedKey();
    const double number = Val(key);
    // An even key is a label, whose value has the next key: selecting "Port:" with key 2 also
    // fetches the line with key 3. For a value line the value alone is shown.
    if (!key.empty() && std::fmod(number, 2) == 0) {
        const auto next = Q3::NumberText(number + 1);
        shown = firstColumn(oList.LineTextByKey(key)) + firstColumn(oList.LineTextByKey(next));
    }
    status_.Caption("Setting Selected:" + shown);
}

void c_Q3QueryLists::sList_HeaderSelChanged() {
    const std::string caption = sList.HeaderSelectedText();
    // The header text has blanks around it, hence the trimming. Pings need number order, since as
    // text 100 would come before 20.
    sList.SortByHeader(EqualsNoCase(TrimBlanks(caption), "Ping") ? kSortNumber : kSortText);
}

void c_Q3QueryLists::sList_HeaderSelClicked() {
    // Sorts again by the selected header, so rows added since the last sort fall into place.
    sList_HeaderSelChanged();
}

void c_Q3QueryLists::sList_SubHeaderChanged(int16_t, const std::string& SubHeaderTXT) {
    Q_EMIT SubHeaderEdited(SubHeaderTXT);
}

void c_Q3QueryLists::fQuery_RefreshTimer() {
    // Redraws the server rows alone; changed details still wait for CheckUpdates.
    sList.Refresh();
}
