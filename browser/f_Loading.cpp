/*
 * Builds a frameless black splash window with the program's name above a loading line; showing and
 * closing it is left to the code that creates it.
 */
#include "browser/f_Loading.h"

#include "gui/platform/DrawSurface.h"

#include <QLabel>
#include <QVBoxLayout>

f_Loading::f_Loading()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setWindowTitle(QStringLiteral("FragWatch"));
    setAutoFillBackground(true);
    // A copy is changed and set back, because palette() gives read-only access. Only the
    // background changes, so each label sets its own text colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    auto* title = new QLabel(QStringLiteral("FragWatch"), this);
    title->setFont(MakeFont("Times New Roman", 36, true));
    title->setStyleSheet(QStringLiteral("color: rgb(0, 200, 0)"));
    auto* loading = new QLabel(QStringLiteral("Loading.."), this);
    loading->setFont(MakeFont("Times New Roman", 18, true));
    loading->setStyleSheet(QStringLiteral("color: white"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title, 0, Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(loading, 0, Qt::AlignHCenter);
    layout->setContentsMargins(24, 12, 24, 16);
}
