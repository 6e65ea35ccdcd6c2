#pragma once
// The launcher's start-up: one instance only, the version registered for the Updater, a
// delivered Updater put in place, every sixth start handed to the Updater, then the
// catalogue, the first run's detection and the panel until its window is hidden. A packaged
// suite leaves updates to the package manager: no swap, no count, no hand-over.
#include <optional>
#include <string>

// The whole run; returns the process's exit code.
int Main();

// Puts a delivered "update2.exe" in place of "Updater.exe" in one step. When that fails
// both files stay as they are and the next start tries again.
void FinishUpdaterSwap();
// The start number after stored: whole numbers only; any other text counts as "1".
long long NextLoopCount(const std::string& stored);
