#pragma once
// Lets window events run until a window is hidden or closed; the thread sleeps meanwhile.
class QWidget;

void RunWhileVisible(QWidget& window);
