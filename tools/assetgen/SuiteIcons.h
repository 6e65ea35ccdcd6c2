#pragma once
// The desktop icons of the two window programs, drawn at any size.
#include <QImage>
#include <QString>

namespace SuiteIcons {
// A radar sweep over a crosshair: finding servers.
QImage FragWatch(int size);
// A deck of three skinned buttons: starting games.
QImage Playdeck(int size);
// fragwatch-<size>.png and playdeck-<size>.png for every size the desktop needs.
bool WriteAll(const QString& folder);
} // namespace SuiteIcons
