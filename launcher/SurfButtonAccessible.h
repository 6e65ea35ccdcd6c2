#pragma once
// Playdeck's skinned buttons to assistive technology: push buttons named after their game
// (or their command), pressed through their action.
#include <QAccessibleWidget>
#include <QPointer>

class PictureBox;
class c_SurfButton;

class SurfButtonAccessible final : public QAccessibleWidget {
public:
    SurfButtonAccessible(PictureBox* box, c_SurfButton* button);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    QPointer<c_SurfButton> button_;
};

// Installs the factory for the skinned buttons; once at start-up is enough.
void InstallLauncherAccessibility();
