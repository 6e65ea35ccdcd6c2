#pragma once
// The steps the browser takes before its controller exists.
#include <string>
#include <vector>

// Registers the browser's version for the Updater; done on every start.
void RegisterVersion();
// The program's folder as the browser addresses its files: no trailing backslash.
std::string BrowserAppPath(std::string folder);
// Whether a window can be shown: a platform was chosen, or a display is there.
bool DisplayAvailable();
// The arguments of the command line after the program's name.
std::vector<std::string> StartArguments();
