#pragma once
// Opening a web address with the desktop's own handler for it.
#include <string>

// False when the address is no valid URL or no handler took it.
bool OpenWebLink(const std::string& address);
