#pragma once
// Text of the programs is 8-bit (one byte a character, Windows-1252); Qt sees it
// only where it is drawn or shown.
#include <QString>
#include <string>
#include <string_view>

QString toQString(std::string_view text);
std::string fromQString(const QString& text);
