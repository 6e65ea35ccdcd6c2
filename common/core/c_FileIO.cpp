#include "c_FileIO.h"

#include "Dialogs.h"
#include "FileOps.h"
#include "FileTable.h"
#include "PlatformError.h"
#include "TextNumber.h"

#include <new>
#include <string_view>

namespace {
const std::string kCrLf = "\r\n";
constexpr int kOutOfMemory = 7;
// Array pieces are collected up to this size before they go to the file.
constexpr size_t kWriteChunk = 64 * 1024;

// Runs work and turns any failure into a PlatformError.
template <typename Work> bool attempt(Work&& work, PlatformError& failure) {
    try {
        work();
        return true;
    } catch (const PlatformError& error) {
        failure = error;
    } catch (const std::bad_alloc&) {
        failure = PlatformError(kOutOfMemory, "Out of memory");
    } catch (const std::length_error&) {
        failure = PlatformError(kOutOfMemory, "Out of memory");
    }
    return false;
}

// Description ":" number, as every message but the open failure ends.
std::string described(const PlatformError& error) {
    return error.description() + ":" + std::to_string(error.number());
}

FileMode modeFor(int32_t accessMode) {
    switch (accessMode) {
    case c_FileIO::kAppend:
        return FileMode::Append;
    case c_FileIO::kBinaryWrite:
        return FileMode::BinaryWrite;
    case c_FileIO::kBinaryRead:
        return FileMode::BinaryRead;
    case c_FileIO::kInput:
        return FileMode::Input;
    case c_FileIO::kOutput:
        return FileMode::Output;
    case c_FileIO::kRandom:
        return FileMode::Random;
    default:
        throw PlatformError(ErrNo::InvalidCall);
    }
}

// The parts of a text split at the separator (n separators give n + 1 parts; an empty
// text gives none), handed out one at a time so that no list of them is ever held.
class Parts {
public:
    Parts(std::string_view text, std::string_view separator)
        : text_(text)
        , separator_(separator)
        , done_(text.empty()) {}

    size_t count() const {
        if (text_.empty())
            return 0;
        size_t n = 1;
        for (size_t at = text_.find(separator_); at != std::string_view::npos;
             at = text_.find(separator_, at + separator_.size()))
            ++n;
        return n;
    }

    std::string_view next() {
        if (done_)
            throw PlatformError(ErrNo::SubscriptOutOfRange);
        const size_t found = text_.find(separator_, start_);
        if (found == std::string_view::npos) {
            done_ = true;
            return text_.substr(start_);
        }
        const std::string_view part = text_.substr(start_, found - start_);
        start_ = found + separator_.size();
        return part;
    }

private:
    std::string_view text_;
    std::string_view separator_;
    size_t start_ = 0;
    bool done_;
};

// The format cannot hold its own separator, so an element stores every run of a bar, one
// or more backslashes and a quotation mark with one backslash more. The separator then
// never stands inside an element, and every other byte is stored as it is.
constexpr std::string_view kBarBackslash = "|\\";
constexpr std::string_view kStuffedStart = "|\\\\";

// A bar at text[bar] followed by at least `least` backslashes and then a quotation mark.
bool runToQuote(std::string_view text, size_t bar, size_t least) {
    size_t at = bar + 1;
    while (at < text.size() && text[at] == '\\')
        ++at;
    return at >= bar + 1 + least && at < text.size() && text[at] == '"';
}

void addStuffed(std::string_view element, std::string& out) {
    size_t from = 0;
    for (size_t bar = element.find(kBarBackslash); bar != std::string_view::npos;
         bar = element.find(kBarBackslash, bar + 1)) {
        if (!runToQuote(element, bar, 1))
            continue;
        out.append(element.substr(from, bar + 1 - from));
        out.push_back('\\');
        from = bar + 1;
    }
    out.append(element.substr(from));
}

std::string unstuffed(std::string_view part) {
    std::string out;
    size_t from = 0;
    for (size_t bar = part.find(kStuffedStart); bar != std::string_view::npos;
         bar = part.find(kStuffedStart, bar + 1)) {
        if (!runToQuote(part, bar, 2))
            continue;
        out.append(part.substr(from, bar + 1 - from));
        from = bar + 2; // the bar is kept, one backslash is not
    }
    out.append(part.substr(from));
    return out;
}

// A header number: the number of the text as a whole number. An upper bound below -1 (an
// array with a negative count) cannot be.
int32_t upperBound(std::string_view part) {
    const int32_t value = ToLong(Val(part));
    if (value < -1)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
    return value;
}

// Cells an array may hold beyond two per stored part: rows of no columns, a skipped row.
constexpr int64_t kUnstoredCellAllowance = 64;

// A two-dimensional header must agree with the parts that follow it: they hold every
// stored cell, and the array built from it is never much larger than the file itself, so
// a damaged header can neither claim billions of cells nor invent rows.
void checkShape(int32_t ub1, int32_t ub2, int32_t lSkip, size_t cellParts) {
    const int64_t rows = int64_t(ub1) + 1;
    const int64_t columns = int64_t(ub2) + 1;
    const int64_t storedRows = rows - ((lSkip >= 0 && lSkip <= ub1) ? 1 : 0);
    // An array without rows is written with -1 for both bounds.
    if (rows == 0 && columns != 0)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
    if (int64_t(cellParts) < storedRows * columns)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
    if (rows + rows * columns > 2 * int64_t(cellParts) + kUnstoredCellAllowance)
        throw PlatformError(ErrNo::SubscriptOutOfRange);
}

// Collects pieces and hands them to the file in chunks.
class ChunkWriter {
public:
    explicit ChunkWriter(int16_t number)
        : number_(number) {}
    void add(std::string_view piece) {
        buffer_ += piece;
        if (buffer_.size() >= kWriteChunk)
            flush();
    }
    void addElement(std::string_view element) {
        addStuffed(element, buffer_);
        add(c_FileIO::Separator);
    }
    void flush() {
        if (buffer_.empty())
            return;
        std::string pending;
        pending.swap(buffer_);
        WriteNumberedFile(number_, pending);
    }

private:
    int16_t number_;
    std::string buffer_;
};
} // namespace

c_FileIO::c_FileIO() = default;

c_FileIO::~c_FileIO() {
    // A file left open would keep its number for the rest of the run.
    if (FileNumber_ != 0) {
        PlatformError ignored(0, {});
        attempt([&] { CloseNumberedFile(FileNumber_); }, ignored);
    }
}

void c_FileIO::Report(const std::string& text) {
    Dialogs::current().MessageBox(text, AppTitle(), MsgIcon::None, MsgButtons::Ok);
}

int16_t c_FileIO::OpenFile(const std::string& FileName, int32_t AccessMode) {
    // One file per object: a file still open from before is closed first.
    if (FileNumber_ != 0) {
        PlatformError ignored(0, {});
        attempt([&] { CloseNumberedFile(FileNumber_); }, ignored);
        FileNumber_ = 0;
    }
    PlatformError failure(0, {});
    int16_t number = 0;
    if (!attempt([&] { number = OpenNumberedFile(FileName, modeFor(AccessMode)); }, failure)) {
        FileNumber_ = 0;
        Report("Error Trying to open file:" + FileName + kCrLf + "Error:" + failure.description() +
               kCrLf + "Number:" + std::to_string(failure.number()));
        return 0;
    }
    FileNumber_ = number;
    return FileNumber_;
}

void c_FileIO::WriteLine(const std::string& TXT) {
    PlatformError failure(0, {});
    if (!attempt([&] { WriteNumberedFile(FileNumber_, TXT + kCrLf); }, failure))
        Report("Error Trying to write to File:" + described(failure));
}

void c_FileIO::CloseFile() {
    if (FileNumber_ == 0)
        return;
    PlatformError failure(0, {});
    const bool closed = attempt([&] { CloseNumberedFile(FileNumber_); }, failure);
    // The number is released either way; keeping it could later close another object's file.
    FileNumber_ = 0;
    if (!closed)
        Report("Error trying to close file:" + described(failure));
}

int32_t c_FileIO::WriteArray(const std::vector<std::string>& aTXT) {
    PlatformError failure(0, {});
    const bool written = attempt(
        [&] {
            ChunkWriter out(FileNumber_);
            out.add(std::to_string(int64_t(aTXT.size()) - 1) + Separator);
            for (const std::string& element : aTXT)
                out.addElement(element);
            out.flush();
        },
        failure);
    if (!written) {
        Report("Error writing to file in WriteArray." + kCrLf + described(failure));
        return 0;
    }
    return 1;
}

int32_t c_FileIO::WriteArray2(const TextArray2& aTXT, int32_t lSkip) {
    PlatformError failure(0, {});
    const bool written = attempt(
        [&] {
            const int32_t ub1 = aTXT.ub1();
            const int32_t ub2 = aTXT.ub2();
            // Every row must hold the second index's full range; checked before anything is
            // written, so a bad array leaves the file as it was.
            for (int32_t i = 0; i <= ub1; ++i)
                if (i != lSkip && int64_t(aTXT.rows[size_t(i)].size()) < int64_t(ub2) + 1)
                    throw PlatformError(ErrNo::SubscriptOutOfRange);
            ChunkWriter out(FileNumber_);
            out.add(std::to_string(ub1) + Separator);
            out.add(std::to_string(ub2) + Separator);
            for (int32_t i = 0; i <= ub1; ++i) {
                if (i == lSkip)
                    continue;
                const auto& row = aTXT.rows[size_t(i)];
                for (int32_t j = 0; j <= ub2; ++j)
                    out.addElement(row[size_t(j)]);
            }
            out.flush();
        },
        failure);
    if (!written) {
        Report("Error writing to file in WriteArray2." + kCrLf + described(failure));
        return 0;
    }
    return 1;
}

int32_t c_FileIO::ReadArray(std::vector<std::string>& aTXT) {
    PlatformError failure(0, {});
    int32_t ub = 0;
    const bool read = attempt(
        [&] {
            const std::string text = ReadNumberedFile(FileNumber_);
            Parts parts(text, Separator);
            const size_t count = parts.count();
            if (count == 0)
                throw PlatformError(ErrNo::SubscriptOutOfRange);
            ub = upperBound(parts.next());
            // Parts beyond the announced ones are stale bytes of a longer earlier file.
            if (int64_t(count) < int64_t(ub) + 2)
                throw PlatformError(ErrNo::SubscriptOutOfRange);
            std::vector<std::string> elements;
            elements.reserve(size_t(ub + 1));
            for (int32_t i = 0; i <= ub; ++i)
                elements.push_back(unstuffed(parts.next()));
            aTXT = std::move(elements);
        },
        failure);
    if (!read) {
        Report("Error reading array from file." + kCrLf + "Error:" + described(failure));
        return 0;
    }
    return ub;
}

int32_t c_FileIO::ReadArray2(TextArray2& aTXT, int32_t lSkip) {
    PlatformError failure(0, {});
    int32_t ub2 = 0;
    const bool read = attempt(
        [&] {
            const std::string text = ReadNumberedFile(FileNumber_);
            Parts parts(text, Separator);
            const size_t count = parts.count();
            if (count < 2)
                throw PlatformError(ErrNo::SubscriptOutOfRange);
            const int32_t ub1 = upperBound(parts.next());
            ub2 = upperBound(parts.next());
            checkShape(ub1, ub2, lSkip, count - 2);
            TextArray2 result;
            result.rows.resize(size_t(int64_t(ub1) + 1));
            for (int32_t i = 0; i <= ub1; ++i) {
                auto& row = result.rows[size_t(i)];
                row.resize(size_t(int64_t(ub2) + 1));
                if (i == lSkip)
                    continue;
                for (auto& cell : row)
                    cell = unstuffed(parts.next());
            }
            aTXT = std::move(result);
        },
        failure);
    if (!read) {
        Report("Error reading array from file." + kCrLf + "Error:" + described(failure));
        return 0;
    }
    return ub2;
}

int32_t c_FileIO::ReadLines(std::vector<std::string>& aLines) {
    PlatformError failure(0, {});
    int32_t upper = 0;
    const bool read = attempt(
        [&] {
            const std::string text = ReadNumberedFile(FileNumber_);
            Parts parts(text, kCrLf);
            std::vector<std::string> lines(parts.count());
            for (std::string& line : lines)
                line = parts.next();
            upper = int32_t(lines.size()) - 1;
            aLines = std::move(lines);
        },
        failure);
    if (!read) {
        Report("Error reading lines from file." + kCrLf + "Error:" + described(failure));
        return 0;
    }
    return upper;
}

bool c_FileIO::Exists(const std::string& FullName) {
    return PathExists(FullName);
}

void c_FileIO::KillFile(const std::string& FullName) {
    // Nothing here is ever reported: a missing or busy file leaves it without effect.
    try {
        if (!PathExists(FullName))
            return;
        try {
            ClearFileAttributes(FullName);
        } catch (const PlatformError&) {
        }
        RemoveFile(FullName);
    } catch (const PlatformError&) {
    }
}
