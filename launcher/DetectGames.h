#pragma once
// Finds the catalogue's games that are installed (their registry value is set), lets the
// player tick the games to show in "Games Detected" and keeps the choice in Playdeck.ini.
// Any failure is shown as a notice; the flags stay as far as they were set.
void DetectGames();
