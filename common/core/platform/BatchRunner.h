#pragma once
// Batch files on POSIX: the few commands the programs write ("@echo off", a drive change,
// "CD", "Start /w", a program with arguments, "Exit") are turned into a script for
// /bin/sh in which every path and argument is quoted, so no text inside them can ever
// become a command. A Windows program image runs through wine when it is installed.
#include <QString>

#include <optional>
#include <string>

// Where the programs a batch file waits for ("Start /w") report: their output goes to the
// log, and how the last one ended to the end file. Both sit beside the batch file, named
// after it ("Q3Launch.log", "Q3Launch.end").
struct BatchReport {
    QString log;
    QString end;
};
BatchReport BatchReportFiles(const QString& nativeBatch);

// The shell script for the batch text, run from startFolder (an absolute DOS path). Paths
// are resolved now, against the drives and folders the batch changes to, and every program
// and folder is checked now: PlatformError 53 for a program that is missing, 76 for a
// folder, 48 for a Windows program without wine, 70 for a file that is no program, 5 for a
// line the runner does not understand. So a batch file that cannot run in full runs not at all.
QString BatchToShellScript(const std::string& batchText, const std::string& startFolder,
                           const BatchReport& report);
// Reads the batch file at the DOS path and starts it hidden, never waiting for it. Throws
// as above, 53 when the file is missing and 75 when /bin/sh cannot be started.
void StartBatchFile(const std::string& dosPath);

// How the last program the batch file waited for ended.
struct BatchEnd {
    int status = 0;        // its exit status
    long long seconds = 0; // how long it ran, in whole seconds
    QString program;       // its native path
};
// Reads and removes the end file of the batch file at the DOS path; none when no waited
// program has ended since the batch was last started.
std::optional<BatchEnd> TakeBatchEnd(const std::string& batchDosPath);
