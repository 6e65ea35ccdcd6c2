#pragma once
// Showing a window without making it modal and coming back once it is hidden again;
// the events of every window keep running meanwhile, and nothing spins.
class QWidget;

void ShowUntilHidden(QWidget& window);
