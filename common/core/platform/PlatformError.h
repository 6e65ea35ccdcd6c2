#pragma once
// A failure of the platform: the classic runtime number and its description.
#include <stdexcept>
#include <string>

namespace ErrNo {
constexpr int InvalidCall = 5;
constexpr int Overflow = 6;
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
// The classic "Error in loading DLL": what the program needs to run is missing (wine).
constexpr int NeedsWine = 48;
constexpr int BadFileNameOrNumber = 52;
constexpr int FileNotFound = 53;
constexpr int BadFileMode = 54;
constexpr int FileAlreadyOpen = 55;
constexpr int DeviceIOError = 57;
constexpr int DiskFull = 61;
constexpr int TooManyFiles = 67;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int PathNotFound = 76;
} // namespace ErrNo

class PlatformError : public std::runtime_error {
public:
    PlatformError(int number, std::string description)
        : std::runtime_error(description)
        , number_(number)
        , description_(std::move(description)) {}
    // The description the runtime gives for a number.
    explicit PlatformError(int number);

    int number() const { return number_; }
    const std::string& description() const { return description_; }

    static std::string describe(int number);

private:
    int number_;
    std::string description_;
};
