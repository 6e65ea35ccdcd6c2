#pragma once
// Starting a complete command line, detached and without a shell.
#include <QString>

#include <string>

// Splits the line into a program and its arguments (blanks separate them, double quotes
// keep blanks inside one) and starts the program from its own folder.
// A program given by name alone is looked up on the search path; one with a folder is a
// DOS path. Throws PlatformError 53 when the program is missing, 5 for an empty line and
// 75 when it cannot be started.
void StartCommandLine(const std::string& commandLine);
// The native path of the line's program when it is there, else empty. A name alone is
// looked up on the search path, then in the distribution's game folders.
QString CommandLineProgram(const std::string& commandLine);
