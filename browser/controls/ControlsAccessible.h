#pragma once
// The drawn buttons and labels to assistive technology, and the factory that gives every
// box of a drawn control its interface.
#include "browser/controls/PicListAccessible.h"
#include "gui/DrawnButtonAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>

#include "browser/controls/c_PicButton.h"

class c_PicLabel;
class PictureBox;

// The drawn button also shows when it is held down, and that Space presses it.
class PicButtonAccessible final : public DrawnButtonAccessible<c_PicButton> {
public:
    PicButtonAccessible(PictureBox* box, c_PicButton* button);

    QAccessible::State state() const override;
    QStringList keyBindingsForAction(const QString& actionName) const override;
};

// Static text: the label's caption.
class PicLabelAccessible final : public QAccessibleWidget {
public:
    PicLabelAccessible(PictureBox* box, c_PicLabel* label);

    QString text(QAccessible::Text t) const override;

private:
    QPointer<c_PicLabel> label_;
};

// Installs the factory for the drawn list, buttons and labels, the lists' cells reading as
// shown prints them; once at start-up is enough, again does no harm.
void InstallControlsAccessibility(PicListAccessible::ShownText shown = nullptr);
