/*
 * Takes join requests one at a time from link to launch. Request queues a text, Next takes the
 * oldest, Start turns it into a server record, directly or through a host name lookup, and Query
 * sends the query. The network object's signals then lead to AskToJoin or AskToRetry. busy_ is
 * true from Start until the request ends, and each path that ends one must clear it and call Next,
 * or the waiting requests stand still.
 */
#include "browser/JoinQuestion.h"

#include "browser/c_Q3Query.h"
#include "browser/c_Q3QueryButtons.h"
#include "browser/c_Q3QueryLists.h"
#include "browser/controls/c_PicLabel.h"
#include "browser/f_Q3Query.h"
#include "browser/query/Q3Protocol.h"
#include "browser/query/c_Q3Net.h"
#include "core/HostPort.h"
#include "core/platform/Dialogs.h"

#include <QEvent>
#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>

JoinQuestion::JoinQuestion(c_Q3Query& query)
    : query_(query) {
    connect(&query_.Q3Net(), &c_Q3Net::ServerAnswered, this, &JoinQuestion::Q3Net_ServerAnswered);
    connect(&query_.Q3Net(), &c_Q3Net::ServerSilent, this, &JoinQuestion::Q3Net_ServerSilent);
    query_.MainWindow().installEventFilter(this);
}

JoinQuestion::~JoinQuestion() {
    // A lookup still running must not report to an object that is gone.
    if (lookup_ >= 0)
        QHostInfo::abortHostLookup(lookup_);
}

void JoinQuestion::Request(const std::string& text) {
    held_.push_back(text);
    Next();
}

// Next is put off with a zero timer, because it may open a message box, which should not run
// inside the handling of the show event.
bool JoinQuestion::eventFilter(QObject* watched, QEvent* event) {
    // The window shows at the start and again after each of its dialogs.
    if (event->type() == QEvent::Show && !held_.empty())
        QTimer::singleShot(0, this, &JoinQuestion::Next);
    return QObject::eventFilter(watched, event);
}

void JoinQuestion::Next() {
    f_Q3Query& window = query_.MainWindow();
    // Returning here loses nothing: the text stays in held_, and the next Request, Finish or show
    // of the window tries again.
    if (busy_ || held_.empty() || !window.isVisible() || query_.AllDone())
        return;
    const std::string text = held_.front();
    held_.pop_front();
    window.raise();
    window.activateWindow();
    // An empty text is finished once the window is in front, so the following request is taken at
    // once.
    if (text.empty())
        Next();
    else
        Start(text);
}

void JoinQuestion::Start(const std::string& text) {
    // Set before anything else, because the message boxes below let events run, and a Request
    // arriving then has to wait in held_.
    busy_ = true;
    link_ = ReadJoinLink(text);
    if (!link_.ok()) {
        Tell(LinkRefusalText(text));
        return Finish();
    }
    const HostPort& address = link_.address;
    shown_ = HostPortText(address.host, std::to_string(address.port));
    const std::string record = Q3::AddressRecord(shown_);
    // A usable numeric address gives a record at once and needs no lookup.
    if (!record.empty())
        return Query(record);
    // The host is a numeric address but gave no record, so looking it up as a name would not help.
    if (!QHostAddress(QString::fromStdString(address.host)).isNull()) {
        Tell(shown_ + " is no game server's address.");
        return Finish();
    }
    query_.Q3Status().Caption("Looking up " + address.host + ".");
    lookup_ =
        QHostInfo::lookupHost(QString::fromStdString(address.host), this, &JoinQuestion::Resolved);
}

void JoinQuestion::Resolved(const QHostInfo& info) {
    // The lookup is over, so the destructor has nothing left to abort.
    lookup_ = -1;
    // An IPv4 address first, as the game's engine takes it; IPv6 when the setting allows.
    std::string v4, v6;
    for (const QHostAddress& found : info.addresses()) {
        const Q3::ServerAddress address{found, link_.address.port};
        std::string& chosen = address.isIPv6() ? v6 : v4;
        // The first usable address of each family is kept. If the lookup gives IPv6 A, then IPv4 B
        // and C, v6 holds A, v4 holds B, and B is queried.
        if (chosen.empty() && Q3::IsServerRecord(address.Record()) &&
            QueryOptions::FromSettings().Asks(address))
            chosen = address.Record();
    }
    const std::string chosen = v4.empty() ? v6 : v4;
    if (!chosen.empty())
        return Query(chosen);
    // Two failures are told apart: the name gave no addresses at all, or it gave some and none
    // passed the tests above.
    Tell(info.addresses().isEmpty()
             ? link_.address.host + " could not be found, so FragWatch cannot join " + shown_ + "."
             : link_.address.host + " has no address FragWatch can query.");
    Finish();
}

void JoinQuestion::Query(const std::string& record) {
    c_Q3Net& net = query_.Q3Net();
    // Numeric addresses come here without passing through Resolved, so the setting is checked here
    // as well; a retry also reads it afresh.
    if (!QueryOptions::FromSettings().Asks(Q3::ServerAddress::OfRecord(record))) {
        Tell(shown_ + " is an IPv6 server, and \"Use IPv6\" is off in Settings > Network.");
        return Finish();
    }
    // A negative number means the server is not in the list; it is then added and searched for
    // again to get its number.
    int16_t s = net.FindServer(record);
    if (s < 0 && net.AddServer(record))
        s = net.FindServer(record);
    if (s < 0 || !net.QueryOne(s)) {
        Tell(shown_ + " could not be queried.");
        return Finish();
    }
    // Set only after the query has been accepted, so a refused one leaves no record for the two
    // signal handlers to match.
    record_ = record;
    query_.Q3Status().Caption("Querying " + shown_ + ".");
}

// The questions wait until the query object has finished with the reply: they let events
// run, and a launch may follow.
void JoinQuestion::Q3Net_ServerAnswered(int16_t ServNum) {
    // Signals for other servers, or while no request waits for a reply, are ignored.
    if (record_.empty() || query_.Q3Net().Server(ServNum).address.Record() != record_)
        return;
    const std::string record = record_;
    // Clearing the record first makes any further signal for the same query pass unnoticed; the
    // copy travels with the timer.
    record_.clear();
    QTimer::singleShot(0, this, [this, record] { AskToJoin(record); });
}

void JoinQuestion::Q3Net_ServerSilent(int16_t ServNum) {
    const std::string record = record_;
    if (record.empty() || query_.Q3Net().Server(ServNum).address.Record() != record)
        return;
    record_.clear();
    QTimer::singleShot(0, this, [this, record] { AskToRetry(record); });
}

// The server is found by its address again after each wait: a refresh renumbers them.
void JoinQuestion::AskToJoin(const std::string& record) {
    c_Q3Net& net = query_.Q3Net();
    const int16_t ServNum = net.FindServer(record);
    // The server has left the list since it answered, so the request ends without a question.
    if (ServNum < 0)
        return Finish();
    const Q3::ServerRecord& server = net.Server(ServNum);
    std::string name = c_Q3Query::StripQ3Chars(server.name);
    if (name.empty())
        name = shown_;
    // The text is built completely before the box opens; the reference to the server is not used
    // afterwards, as the list may change while the user decides.
    const std::string question = "Join " + name + " (" + server.map + ", " +
                                 c_Q3QueryLists::PlayersCell(server) + " players) at " + shown_ +
                                 "?";
    const MsgResult answer = Dialogs::current().MessageBox(question, c_Q3Query::kTitle,
                                                           MsgIcon::Question, MsgButtons::YesNo);
    // Finish is not called here, because Next must wait until a launch has been tried. If the
    // launch ends the browser, Next sees AllDone and takes nothing more.
    busy_ = false;
    const int16_t s = net.FindServer(record);
    if (answer == MsgResult::Yes && s >= 0 && !query_.AllDone())
        query_.Q3Buttons().LaunchOn(s);
    Next();
}

void JoinQuestion::AskToRetry(const std::string& record) {
    query_.Q3Status().Caption(shown_ + " did not answer.");
    // "Yes" queries the same record again with busy_ still set, so waiting requests stay behind
    // this one, however often the user retries.
    if (Dialogs::current().MessageBox(shown_ + " did not answer.\r\nTry once more?",
                                      c_Q3Query::kTitle, MsgIcon::Exclamation,
                                      MsgButtons::YesNo) == MsgResult::Yes)
        return Query(record);
    Finish();
}

void JoinQuestion::Tell(const std::string& text) {
    // The status line takes only the first line: "A\r\nB" shows as "A", and a text without a line
    // break is shown whole.
    query_.Q3Status().Caption(text.substr(0, text.find('\r')));
    Dialogs::current().MessageBox(text, c_Q3Query::kTitle, MsgIcon::Information);
}

void JoinQuestion::Finish() {
    busy_ = false;
    Next();
}
