#pragma once
// The launcher window: a dark background it draws on and 21 picture boxes for the skinned
// buttons (pTitle for the category's title, pBut1 to pBut20 for the games).
#include "gui/ApiDraw.h"

#include <QWidget>

#include <array>

class PictureBox;

class f_PDeck : public QWidget {
    Q_OBJECT
public:
    static constexpr int BackColor = RGB(64, 64, 64);
    static constexpr int ButtonCount = 20;

    f_PDeck();

    // The window's own surface, filling it; the picture boxes are its children.
    PictureBox* Background() const { return pBack_; }
    PictureBox* pTitle() const { return pTitle_; }
    // pBut1 to pBut20 for 1 to 20.
    PictureBox* pBut(int n) const;
    void HideAllPictures();

Q_SIGNALS:
    void Form_Resize();
    // Space, left arrow, down arrow, 0 or 1 released: the next category.
    void TitleKey();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    PictureBox* pBack_;
    PictureBox* pTitle_;
    std::array<PictureBox*, ButtonCount> pBut_{};
};
