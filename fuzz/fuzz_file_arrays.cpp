// The array readers take any file without fault: a failure leaves the caller's array as
// it was, and what they read writes back and reads again unchanged.
#include "DosPath.h"
#include "FuzzSupport.h"
#include "c_FileIO.h"

#include <QString>

#include <cstdlib>

namespace {
std::string dosScratch(std::string_view name, std::string_view bytes) {
    return DosPath(QString::fromStdString(Fuzz::ScratchFile(name, bytes)));
}

void check(bool holds) {
    if (!holds)
        std::abort();
}

template <typename Array, typename Read, typename Write>
void roundTrip(const Array& read, Read readBack, Write write) {
    const std::string path = dosScratch("written.txt", {});
    c_FileIO out;
    check(out.OpenFile(path, 4) != 0);
    check(write(out, read) == 1);
    out.CloseFile();
    c_FileIO in;
    check(in.OpenFile(path, 2) != 0);
    Array again;
    readBack(in, again);
    check(again == read);
}
} // namespace

int FuzzOne(const uint8_t* bytes, size_t size) {
    Fuzz::SilenceDialogs();
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    // The last byte picks the row the 2-D reader skips (-1: none), as callers pass one.
    const int32_t lSkip = size ? int32_t(bytes[size - 1] % 16) - 1 : -1;
    const std::string path = dosScratch("arrays.txt", data);

    c_FileIO file;
    check(file.OpenFile(path, 2) != 0);
    const std::vector<std::string> untouched{"untouched"};
    std::vector<std::string> one = untouched;
    const int32_t ub = file.ReadArray(one);
    const bool readOne = one != untouched || ub != 0;
    if (readOne) {
        check(int64_t(one.size()) == int64_t(ub) + 1);
        roundTrip(
            one, [](c_FileIO& in, std::vector<std::string>& a) { in.ReadArray(a); },
            [](c_FileIO& out, const std::vector<std::string>& a) { return out.WriteArray(a); });
    }

    {
        TextArray2 two;
        two.rows = {{"untouched"}};
        const TextArray2 before = two;
        const int32_t ub2 = file.ReadArray2(two, lSkip);
        if (two.rows != before.rows || ub2 != 0) {
            for (const auto& row : two.rows)
                check(int64_t(row.size()) == int64_t(ub2) + 1);
            roundTrip(
                two.rows,
                [lSkip](c_FileIO& in, std::vector<std::vector<std::string>>& rows) {
                    TextArray2 a;
                    in.ReadArray2(a, lSkip);
                    rows = std::move(a.rows);
                },
                [lSkip](c_FileIO& out, const std::vector<std::vector<std::string>>& rows) {
                    return out.WriteArray2(TextArray2{rows}, lSkip);
                });
        }
    }

    std::vector<std::string> lines;
    const int32_t upper = file.ReadLines(lines);
    check(int64_t(lines.size()) == int64_t(upper) + 1 || (upper == 0 && lines.empty()));
    file.CloseFile();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
