#pragma once
// Starting another program of the suite, detached: it is never waited for.
#include <string>

// Starts the program at a DOS path with its folder as the working folder; a batch file
// runs hidden through the batch runner on POSIX. Throws PlatformError 53 when it is
// missing and 75 when it cannot be started (5 for a batch line the runner cannot read).
void StartProgram(const std::string& dosPath);
