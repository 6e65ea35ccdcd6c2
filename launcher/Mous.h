#pragma once
// Where the mouse is, for the skinned buttons.
class QWidget;

// Whether the widget is the one shown at the point (X, Y), given in its own pixels: the
// point lies on the widget and no other widget of its window covers it there.
bool IsUnderPoint(const QWidget* widget, float X, float Y);
