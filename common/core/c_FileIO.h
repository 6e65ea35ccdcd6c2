#pragma once
// One open text file at a time: lines, and one- and two-dimensional text arrays in the
// delimited format of TextArrays. Failures show a message box and give a neutral result.
// Binary writing (mode 1) replaces the file in one step when it is closed.
#include "core/TextArrays.h"

#include <cstdint>
#include <string>
#include <vector>

class c_FileIO {
public:
    c_FileIO();
    ~c_FileIO();
    c_FileIO(const c_FileIO&) = delete;
    c_FileIO& operator=(const c_FileIO&) = delete;

    // AccessMode of OpenFile.
    static constexpr int32_t kAppend = 0;
    static constexpr int32_t kBinaryWrite = 1; // replaces the file in one step on close
    static constexpr int32_t kBinaryRead = 2;
    static constexpr int32_t kInput = 3;
    static constexpr int32_t kOutput = 4;
    static constexpr int32_t kRandom = 5;

    int16_t OpenFile(const std::string& FileName, int32_t AccessMode);
    void WriteLine(const std::string& TXT);
    void CloseFile();
    int32_t WriteArray(const std::vector<std::string>& aTXT);
    int32_t WriteArray2(const TextArray2& aTXT, int32_t lSkip = -1);
    // The same file for a table whose cells are made as they are written.
    int32_t WriteArray2(int32_t ub1, int32_t ub2, const TextArrays::CellSource& cell,
                        int32_t lSkip = -1);
    int32_t ReadArray(std::vector<std::string>& aTXT);
    int32_t ReadArray2(TextArray2& aTXT, int32_t lSkip = -1);
    int32_t ReadLines(std::vector<std::string>& aLines);
    // Wildcards "*" and "?" allowed in the last component; directories count.
    // A failure of the lookup throws PlatformError.
    bool Exists(const std::string& FullName);
    void KillFile(const std::string& FullName);

    int16_t FileNumber() const { return FileNumber_; }
    static constexpr const char* Separator = TextArrays::kSeparator.data();

private:
    int16_t FileNumber_ = 0;

    // Shows a failure the way every operation reports it: plain text, OK only, no icon.
    static void Report(const std::string& text);
    // Writes what `write` hands its sink; 1, or 0 after reporting the failure.
    int32_t WriteTable(const std::function<void(const TextArrays::Sink&)>& write);
};
