#pragma once
// The drawn buttons and labels to assistive technology, and the factory that gives every
// box of a drawn control its interface.
#include "PicListAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>

class c_PicButton;
class c_PicLabel;
class PictureBox;

// A push button named by its caption, pressed through its action.
class PicButtonAccessible final : public QAccessibleWidget {
public:
    PicButtonAccessible(PictureBox* box, c_PicButton* button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPointer<c_PicButton> button_;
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
