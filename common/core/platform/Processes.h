#pragma once
// Starting other programs, running the launch batch and opening web links go through this
// interface, so that tests record what would start instead of starting it.
#include <QString>

#include <string>

class Processes {
public:
    virtual ~Processes() = default;

    // Starts the program at a DOS path from its own folder, detached and never waited for.
    // A Windows program image runs through wine; a batch file runs as RunBatch does.
    // PlatformError 53 when it is missing, 48 when it needs wine and none is installed, 70
    // when it is no program, 75 when it cannot be started.
    virtual void StartProgram(const std::string& dosPath) = 0;
    // Splits a complete command line into a program and its arguments (blanks separate
    // them, double quotes keep blanks inside one) and starts it as StartProgram does,
    // without a shell. A program given by name alone is looked up on the search path; one
    // with a folder is a DOS path. PlatformError 5 for an empty line, else as above.
    virtual void StartCommandLine(const std::string& commandLine) = 0;
    // Runs the batch file at a DOS path hidden, never waiting for it. The file is read and
    // every program it names checked before anything runs, so a failure (as StartProgram's,
    // or 5 for a line the runner cannot read) throws and nothing has started.
    virtual void RunBatch(const std::string& dosPath) = 0;
    // Opens a web address with the desktop's own handler for it; false when the address is
    // no valid URL or no handler took it.
    virtual bool OpenLink(const std::string& address) = 0;

    // The processes in use: a test's when one is installed, else the program's, chosen at
    // start-up, else the system's.
    static Processes& current();
    static void setCurrent(Processes* processes); // a test's; nullptr removes it
    static void setProgramProcesses(Processes* processes);
};

// Programs started by the operating system. Without a desktop there is nobody to show a
// link to: OpenLink is false (the gui layer's DesktopProcesses opens them).
class SystemProcesses : public Processes {
public:
    void StartProgram(const std::string& dosPath) override;
    void StartCommandLine(const std::string& commandLine) override;
    void RunBatch(const std::string& dosPath) override;
    bool OpenLink(const std::string& address) override;
};

// The native path of a command line's program when it is there, else empty. A name alone
// is looked up on the search path, then in the distribution's game folders.
QString CommandLineProgram(const std::string& commandLine);
