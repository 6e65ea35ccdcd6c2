/*
 * Builds a window with a heading, a list that starts empty, a hint and an OK button, stacked from
 * top to bottom.
 */
#include "launcher/f_Find.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

f_Find::f_Find()
    : Label1(new QLabel(QStringLiteral("Games to Support"), this))
    , List1(new QListWidget(this))
    , Label2(new QLabel(QStringLiteral("To add support for a game check the box above."), this))
    , cmdOK(new QPushButton(QStringLiteral("&OK"), this)) {
    setWindowTitle(QStringLiteral("Games Detected"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(List1);
    layout->addWidget(Label2);
    layout->addWidget(cmdOK, 0, Qt::AlignRight);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &f_Find::cmdOK_Click);
    resize(320, 360);
}

// Hides the window without destroying it, so List1 and its items can still be read afterwards.
void f_Find::cmdOK_Click() {
    hide();
}
