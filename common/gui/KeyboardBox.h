#pragma once
// Lets the keyboard reach a picture box that acts as a button: Tab gives it the focus, the
// click keys click it, and its owner redraws it when the focus comes or goes, with the
// focus mark while it has the focus. Its caption names it to assistive technology when the
// owner links the box to it (DrawnControl::Attach).
#include <QObject>
#include <QPointer>

#include <string>

class PictureBox;

class KeyboardBox final : public QObject {
    Q_OBJECT
public:
    // Space stays free where the window gives it a meaning of its own.
    enum class Keys { Enter, EnterAndSpace };

    KeyboardBox(PictureBox* box, Keys keys, std::string caption = {});

    const std::string& Caption() const { return caption_; }
    void Caption(const std::string& Text) { caption_ = Text; }
    bool HasFocus() const;
    void Click();

    // The dotted focus rectangle inside the box's edges, drawn into the drawing context
    // that is open on the box (between BeginDraw and EndDraw).
    static void DrawMark(float Left, float Top, float Right, float Bottom, int Color);

Q_SIGNALS:
    void Clicked();
    void FocusChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsClickKey(int key) const;

    QPointer<PictureBox> box_;
    Keys keys_;
    std::string caption_;
};
