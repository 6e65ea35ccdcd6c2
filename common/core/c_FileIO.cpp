#include "core/c_FileIO.h"

#include "core/TextArrays.h"
#include "core/platform/Dialogs.h"
#include "core/platform/FileOps.h"
#include "core/platform/FileTable.h"
#include "core/platform/PlatformError.h"

#include <new>
#include <string_view>

namespace {
const std::string kCrLf = "\r\n";
constexpr int kOutOfMemory = 7;
// Array pieces are collected up to this size before they go to the file.
constexpr size_t kWriteChunk = 64 * 1024;

// Runs work and turns any failure into a PlatformError.
template <typename Work> bool attempt(Work&& work, PlatformError& failure) {
    // Exceptions of other types pass through to the caller. failure is written only when false is
    // returned, so callers start it with a dummy error of number 0.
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

// An unknown mode throws inside OpenFile's attempt, before the file is touched, so it is reported
// like a failed open.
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

// Collects pieces and hands them to the file in chunks.
class ChunkWriter {
public:
    // There is no flush on destruction: the user of the writer calls flush at the end, or the
    // pieces still held are lost.
    explicit ChunkWriter(int16_t number)
        : number_(number) {}
    // Pieces are not split, so a write can exceed the limit: 65000 bytes held plus a piece of 1000
    // go out together as 66000.
    void add(std::string_view piece) {
        buffer_ += piece;
        if (buffer_.size() >= kWriteChunk)
            flush();
    }
    // The sink holds a pointer to this writer and must not outlive it.
    TextArrays::Sink sink() {
        return [this](std::string_view piece) { add(piece); };
    }
    void flush() {
        if (buffer_.empty())
            return;
        // The buffer is emptied before the write, so a write that throws does not leave the same
        // bytes queued.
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
        // A failure is dropped here without a message; a caller who needs to hear of one calls
        // CloseFile first.
        PlatformError ignored(0, {});
        attempt([&] { CloseNumberedFile(FileNumber_); }, ignored);
    }
}

void c_FileIO::Report(const std::string& text) {
    Dialogs::current().MessageBox(text, AppTitle(), MsgIcon::None, MsgButtons::Ok);
}

// Returns the new number, or 0 after a reported failure. The earlier file is closed even if the
// new one then cannot be opened.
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

// Text and line end go out in a single write. Nothing is returned, so the message box is the sign
// of a failure.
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

// Gives 1 on success and 0 after a reported failure, by which time earlier chunks may already have
// been written.
int32_t c_FileIO::WriteArray(const std::vector<std::string>& aTXT) {
    PlatformError failure(0, {});
    const bool written = attempt(
        [&] {
            ChunkWriter out(FileNumber_);
            TextArrays::WriteArray(aTXT, out.sink());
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
    return WriteTable(
        [&](const TextArrays::Sink& sink) { TextArrays::WriteArray2(aTXT, lSkip, sink); });
}

int32_t c_FileIO::WriteArray2(int32_t ub1, int32_t ub2, const TextArrays::CellSource& cell,
                              int32_t lSkip) {
    return WriteTable([&](const TextArrays::Sink& sink) {
        TextArrays::WriteArray2(ub1, ub2, lSkip, cell, sink);
    });
}

int32_t c_FileIO::WriteTable(const std::function<void(const TextArrays::Sink&)>& write) {
    PlatformError failure(0, {});
    const bool written = attempt(
        [&] {
            ChunkWriter out(FileNumber_);
            write(out.sink());
            out.flush();
        },
        failure);
    if (!written) {
        Report("Error writing to file in WriteArray2." + kCrLf + described(failure));
        return 0;
    }
    return 1;
}

// Returns the upper index, not the count: three elements give 2, an empty array -1. A failure
// gives 0, as one element does.
int32_t c_FileIO::ReadArray(std::vector<std::string>& aTXT) {
    PlatformError failure(0, {});
    int32_t ub = 0;
    const bool read = attempt(
        [&] {
            // Reading and splitting finish before the assignment, so a failure there leaves the
            // caller's array as it was.
            aTXT = TextArrays::ReadArray(ReadNumberedFile(FileNumber_));
            ub = int32_t(aTXT.size()) - 1;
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
            aTXT = TextArrays::ReadArray2(ReadNumberedFile(FileNumber_), lSkip);
            ub2 = aTXT.ub2();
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
            aLines = TextArrays::ReadLines(ReadNumberedFile(FileNumber_));
            upper = int32_t(aLines.size()) - 1;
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
        // Clearing the attributes has its own try, so that the removal is still attempted when it
        // fails.
        try {
            ClearFileAttributes(FullName);
        } catch (const PlatformError&) {
        }
        RemoveFile(FullName);
    } catch (const PlatformError&) {
    }
}
