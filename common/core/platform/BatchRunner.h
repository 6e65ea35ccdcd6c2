#pragma once
// Batch files on POSIX: the few commands the programs write ("@echo off", a drive change,
// "CD", "Start /w", a program with arguments, "Exit") are turned into a script for
// /bin/sh in which every path and argument is quoted, so no text inside them can ever
// become a command. A Windows program image runs through wine when it is installed.
#include <QString>

#include <string>

// The shell script for the batch text, run from startFolder (an absolute DOS path). Paths
// are resolved now, against the drives and folders the batch changes to. Throws PlatformError 5 for
// a line it does not understand, so that nothing of a batch file it cannot read in full is run.
QString BatchToShellScript(const std::string& batchText, const std::string& startFolder);
// Reads the batch file at the DOS path and starts it hidden, never waiting for it.
// PlatformError 53 when it is missing, 75 when /bin/sh cannot be started, 5 as above.
void StartBatchFile(const std::string& dosPath);
