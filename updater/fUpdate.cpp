/*
 * Builds a small fixed-size window with two text lines, which SetLabels replaces together.
 */
#include "updater/fUpdate.h"

#include "core/platform/Text.h"

#include <QLabel>

fUpdate::fUpdate(QWidget* parent)
    : QWidget(parent)
    , Label1(new QLabel(this))
    , Label2(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Updater"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    setFont(font);
    setFixedSize(400, 96);
    Label1->setGeometry(12, 12, 376, 32);
    Label2->setGeometry(12, 52, 376, 32);
    // Plain text keeps Qt from reading markup into descriptions that come from the update list;
    // they appear as written.
    for (QLabel* label : {Label1, Label2})
        label->setTextFormat(Qt::PlainText);
    Label1->setText(QStringLiteral("Checking for updates."));
}

void fUpdate::SetLabels(const std::string& sTXT1, const std::string& sTXT2) {
    Label1->setText(toQString(sTXT1));
    Label2->setText(toQString(sTXT2));
}
