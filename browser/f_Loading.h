#pragma once
// The splash window shown while the saved state loads.
#include <QWidget>

class f_Loading final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(f_Loading)

public:
    f_Loading();
};
