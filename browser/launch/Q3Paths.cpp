/*
 * Takes DOS-style paths apart, builds them and asks the file system about them. The text helpers
 * work on a copy without zero characters and touch no disk; a path that does not fit gives an
 * empty string or comes back whole, never an error. IsOrdinaryFile and IsNativeProgram go through
 * NativePath to reach the real file.
 */
#include "browser/launch/Q3Paths.h"

#include "core/platform/DosPath.h"
#include "core/platform/Text.h"

#include <QFileInfo>

#include <algorithm>

namespace {
std::string withoutZeros(std::string text) {
    std::erase(text, '\0');
    return text;
}

// Upper case in the 8-bit code page, one character for one, so lengths never change.
std::string upper(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        // Where the upper form is not a single character, as "SS" for a sharp s, the original
        // stays.
        const std::string up = fromQString(toQString(std::string(1, c)).toUpper());
        result += up.size() == 1 ? up : std::string(1, c);
    }
    return result;
}

void eraseAll(std::string& text, const std::string& part) {
    // find matches an empty part at every position, so the loop would never end.
    if (part.empty())
        return;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}
} // namespace

std::string Quotes(const std::string& text) {
    return '"' + text + '"';
}

std::string GetDriveLetter(const std::string& FromPath) {
    const std::string path = withoutZeros(FromPath);
    // At least one character must follow the colon: "C:\" gives "C", but "C:" alone gives "".
    if (path.size() < 3 || path[1] != ':')
        return {};
    char letter = path[0];
    if (letter >= 'a' && letter <= 'z')
        letter = char(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z')
        return {};
    return std::string(1, letter);
}

std::string GetFileNameOnly(const std::string& FromPath, const std::string& sExtension) {
    const std::string path = withoutZeros(FromPath);
    const size_t slash = path.rfind('\\');
    const size_t dot = path.rfind('.');
    if (slash == std::string::npos)
        return {};
    if (!sExtension.empty() && sExtension.size() + 1 > path.size())
        return {};
    // A dot before the last "\" belongs to a folder: "C:\Quake3.1\quake3" gives "".
    if (dot == std::string::npos || dot < slash)
        return {};
    return path.substr(slash + 1);
}

std::string GetPathOnly(const std::string& FromPath) {
    const std::string path = withoutZeros(FromPath);
    const size_t slash = path.rfind('\\');
    const size_t dot = path.rfind('.');
    // The test for a missing "\" comes first and also covers an empty path, on which back() must
    // not be called. "C:\Quake3\quake3" has no dot and comes back whole, as if it were a folder.
    if (slash == std::string::npos || path.back() == '\\' || dot == std::string::npos ||
        dot < slash)
        return path;
    return path.substr(0, slash + 1);
}

std::string FQP(const std::string& sDriveLetter, const std::string& sToPath,
                const std::string& sfName) {
    const std::string drive = withoutZeros(upper(sDriveLetter));
    std::string folder = withoutZeros(upper(sToPath));
    std::string name = withoutZeros(upper(sfName));
    const char letter = drive.empty() ? 'C' : drive.front();
    const std::string prefix = std::string(1, letter) + ":\\";
    std::string result = prefix;
    if (folder.size() > 2) {
        // The folder may come with its drive: "c:\games\" becomes "GAMES\", then "GAMES", and with
        // "q.cfg" the result is "C:\GAMES\Q.CFG". An empty drive counts as C.
        eraseAll(folder, prefix);
        if (!folder.empty() && folder.front() == '\\')
            folder.erase(0, 1);
        if (!folder.empty() && folder.back() == '\\')
            folder.pop_back();
    }
    std::erase(name, '\\');
    if (!folder.empty())
        result += folder + '\\';
    return result + name;
}

bool IsOrdinaryFile(const std::string& dosPath) {
    if (dosPath.empty())
        return false;
    return QFileInfo(NativePath(dosPath)).isFile();
}

bool IsNativeProgram(const std::string& dosPath) {
#ifdef Q_OS_WIN
    Q_UNUSED(dosPath);
    return false;
#else
    // The dot is looked for only from the last "\" on, so folders may have one. Folders themselves
    // often count as executable, hence the ordinary file test.
    const size_t slash = dosPath.rfind('\\');
    if (slash == std::string::npos || dosPath.find('.', slash) != std::string::npos ||
        !IsOrdinaryFile(dosPath))
        return false;
    return QFileInfo(NativePath(dosPath)).isExecutable();
#endif
}
