/*
 * Edits the network settings in two stages: LoadSettings() fills the boxes, then Run() shows them
 * and, after cmdDone_Click(), writes them back. Run() first keeps a copy of what the boxes show,
 * and reject() restores it. LoadSettings() has to come before the first Run(), which refreshes
 * only the master list itself; otherwise "&Done" would store boxes that were never filled.
 */
#include "browser/f_Q3Network.h"

#include "browser/query/MasterList.h"
#include "browser/query/QueryOptions.h"
#include "core/SettingKeys.h"
#include "core/platform/CountryLookup.h"
#include "core/platform/Text.h"
#include "gui/platform/ModelessRun.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QLabel* label(QWidget* parent, const QString& text, const QRect& place) {
    auto* item = new QLabel(text, parent);
    item->setTextFormat(Qt::PlainText);
    item->setGeometry(place);
    return item;
}
} // namespace

f_Q3Network::f_Q3Network(QWidget* parent)
    : QDialog(parent)
    , tQueryTimeout(new QLineEdit(this))
    , tAtATime(new QLineEdit(this))
    , tMasters(new QLineEdit(this))
    , cUseIPv6(new QCheckBox(QStringLiteral("Use IP&v6"), this))
    , cLan(new QCheckBox(QStringLiteral("&Look for servers on the local network"), this))
    , tLanPorts(new QLineEdit(this))
    , tCountryDatabase(new QLineEdit(this))
    , lCountryState(new QLabel(this))
    , cmdDone(new QPushButton(QStringLiteral("&Done"), this)) {
    setWindowTitle(QStringLiteral("Q3 Network Settings"));
    setFixedSize(460, 318);
    label(this, QStringLiteral("Query Timeout:"), {12, 14, 160, 22});
    tQueryTimeout->setGeometry(176, 14, 56, 22);
    label(this, QStringLiteral("Milliseconds.."), {238, 14, 84, 22});
    label(this, QStringLiteral("Queries running at a time:"), {12, 44, 160, 22});
    tAtATime->setGeometry(176, 44, 56, 22);
    label(this, QStringLiteral("Auto, or a number"), {238, 44, 120, 22});
    label(this, QStringLiteral("&Master servers (host:port, separated by ;):"), {12, 74, 436, 22})
        ->setBuddy(tMasters);
    tMasters->setGeometry(12, 96, 436, 22);
    cUseIPv6->setGeometry(12, 128, 100, 22);
    cLan->setGeometry(12, 156, 436, 22);
    label(this, QStringLiteral("Local network &ports:"), {30, 184, 142, 22})->setBuddy(tLanPorts);
    tLanPorts->setGeometry(176, 184, 100, 22);
    connect(cLan, &QCheckBox::toggled, tLanPorts, &QLineEdit::setEnabled);
    label(this, QStringLiteral("Lo&cation database (the servers' countries):"), {12, 214, 436, 22})
        ->setBuddy(tCountryDatabase);
    tCountryDatabase->setGeometry(12, 236, 436, 22);
    // This line shows a path or a problem text from outside, which must not be taken for markup.
    lCountryState->setTextFormat(Qt::PlainText);
    lCountryState->setGeometry(12, 260, 436, 22);
    cmdDone->setGeometry(190, 286, 80, 26);
    cmdDone->setDefault(true);
    connect(cmdDone, &QPushButton::clicked, this, &f_Q3Network::cmdDone_Click);
}

void f_Q3Network::Run() {
    // The dialog can be run again, so an earlier "&Done" must not count for this run.
    done_ = false;
    // "&Find Q3" may have brought another game's masters since the box was filled.
    tMasters->setText(toQString(ConfiguredMasterList()));
    // Copied after the master list was refreshed, so reject() brings back the current list and not
    // an outdated one.
    shownTimeout_ = tQueryTimeout->text();
    shownAtATime_ = tAtATime->text();
    shownMasters_ = tMasters->text();
    shownLan_ = cLan->isChecked();
    shownLanPorts_ = tLanPorts->text();
    shownIPv6_ = cUseIPv6->isChecked();
    shownCountryDatabase_ = tCountryDatabase->text();
    ShowCountryState();
    ShowUntilHidden(*this);
    // reject() leaves done_ false, so a closed dialog ends here.
    if (!done_)
        return;
    WriteSetting(Setting::kQueryTimeOut, fromQString(tQueryTimeout->text()));
    WriteSetting(Setting::kQueriesAtATime, fromQString(tAtATime->text()));
    StoreMasterList(fromQString(tMasters->text()));
    WriteSetting(Setting::kLanSearch, cLan->isChecked() ? "1" : "0");
    WriteSetting(Setting::kLanPorts, fromQString(tLanPorts->text()));
    WriteSetting(Setting::kUseIPv6, cUseIPv6->isChecked() ? "1" : "0");
    // Blanks around a pasted path would become part of the file name; the setting and the lookup
    // get the same trimmed text.
    const std::string database = fromQString(tCountryDatabase->text().trimmed());
    WriteSetting(Setting::kCountryDatabase, database);
    // The shared lookup is told directly, so it agrees with the stored setting without a restart.
    CountryLookup::Shared().SetPath(database);
}

// Run() calls this before showing the dialog, so the line tells the state at opening and does not
// follow what is typed into the path box.
void f_Q3Network::ShowCountryState() {
    CountryLookup& countries = CountryLookup::Shared();
    lCountryState->setText(countries.Serving()
                               ? QStringLiteral("In use: ") + toQString(countries.Path())
                               : QStringLiteral("No countries: ") + toQString(countries.Problem()));
}

void f_Q3Network::LoadSettings() {
    tQueryTimeout->setText(toQString(ReadSetting(Setting::kQueryTimeOut)));
    tAtATime->setText(toQString(ReadSetting(Setting::kQueriesAtATime)));
    tMasters->setText(toQString(ConfiguredMasterList()));
    // The tick comes from QueryOptions, so the box shows the value as the queries' own options
    // read it.
    cLan->setChecked(QueryOptions::FromSettings().lan);
    tLanPorts->setText(toQString(ReadSetting(Setting::kLanPorts)));
    // toggled() is sent only on a change. A new dialog has cLan unticked and the port box enabled,
    // so loading "off" would send nothing and leave the ports editable.
    tLanPorts->setEnabled(cLan->isChecked());
    cUseIPv6->setChecked(ReadWholeSetting(Setting::kUseIPv6, 0, 1) == 1);
    tCountryDatabase->setText(toQString(ReadSetting(Setting::kCountryDatabase)));
}

// Only notes the choice; Run() does the storing once the hidden dialog lets it go on.
void f_Q3Network::cmdDone_Click() {
    done_ = true;
    hide();
}

void f_Q3Network::reject() {
    tQueryTimeout->setText(shownTimeout_);
    tAtATime->setText(shownAtATime_);
    tMasters->setText(shownMasters_);
    // A change of the tick also sends toggled(), which sets the port box enabled or disabled again
    // to match.
    cLan->setChecked(shownLan_);
    tLanPorts->setText(shownLanPorts_);
    cUseIPv6->setChecked(shownIPv6_);
    tCountryDatabase->setText(shownCountryDatabase_);
    hide();
}
