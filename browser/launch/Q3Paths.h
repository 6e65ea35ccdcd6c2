#pragma once
// The browser's path helpers. Paths are DOS-style 8-bit text ("C:\Games\Quake3\quake3.exe");
// every helper first drops any zero characters, as the stored paths may carry them.
#include <string>

// The text between two double quotes.
std::string Quotes(const std::string& text);
// The path's drive letter in upper case, or "" when it has none.
std::string GetDriveLetter(const std::string& FromPath);
// The part after the last "\" when it looks like a file name (holds a "."), else "".
// A non-empty sExtension only sets a minimum length; it is not compared.
std::string GetFileNameOnly(const std::string& FromPath, const std::string& sExtension);
// The folder part of a file's path with its trailing "\", or the path unchanged.
std::string GetPathOnly(const std::string& FromPath);
// A full path built from a drive, a folder and a file name, in upper case.
std::string FQP(const std::string& sDriveLetter, const std::string& sToPath,
                const std::string& sfName);

// Whether an ordinary file (not a folder) has exactly this DOS path.
bool IsOrdinaryFile(const std::string& dosPath);
// A native program of this platform: an executable file whose name has no "." (POSIX
// programs carry no ".exe"). Never true on Windows.
bool IsNativeProgram(const std::string& dosPath);
