#pragma once
// The process's table of open files: a file opened here is known by its number, 1 to 255,
// as long as it stays open. Files are bytes: no newline translation, no encoding.
// Every failure throws PlatformError with the classic runtime number.
#include <cstdint>
#include <string>
#include <string_view>

enum class FileMode {
    Append,      // writing at the end; created when missing
    BinaryWrite, // writing a new file that replaces the old one in one step when closed
    BinaryRead,  // reading; must exist
    Input,       // reading; must exist
    Output,      // writing; created, or truncated to empty
    Random,      // reading and writing; created when missing
};

// Opens the file at the DOS path under the lowest free number and returns that number.
int16_t OpenNumberedFile(const std::string& path, FileMode mode);
// Closes the file; a number that is not open is left alone. The number is free afterwards
// even when the close reports a failure.
void CloseNumberedFile(int16_t number);
// Writes bytes at the file's current position.
void WriteNumberedFile(int16_t number, std::string_view bytes);
// The whole file from its first byte to its end.
std::string ReadNumberedFile(int16_t number);
bool IsNumberedFileOpen(int16_t number);
