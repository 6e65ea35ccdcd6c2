#pragma once
// The processes of a program with a desktop: the system's, and web links opened by the
// desktop's own handler.
#include "core/platform/Processes.h"

class DesktopProcesses final : public SystemProcesses {
public:
    bool OpenLink(const std::string& address) override;

    // Makes these the program's processes; called once at start-up, after the
    // application object exists.
    static void install();
};
