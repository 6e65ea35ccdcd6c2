/*
 * Supplies the fixed text for a runtime error number, so that code can throw with the number alone
 * and the error still carries a readable description.
 */
#include "core/platform/PlatformError.h"

// Delegates to the two-argument constructor, so what() and description() hold the same text.
// describe has to be static, since it runs before the object exists.
PlatformError::PlatformError(int number)
    : PlatformError(number, describe(number)) {}

std::string PlatformError::describe(int number) {
    switch (number) {
    case ErrNo::InvalidCall:
        return "Invalid procedure call or argument";
    case ErrNo::Overflow:
        return "Overflow";
    case ErrNo::SubscriptOutOfRange:
        return "Subscript out of range";
    case ErrNo::TypeMismatch:
        return "Type mismatch";
    case ErrNo::BadFileNameOrNumber:
        return "Bad file name or number";
    case ErrNo::FileNotFound:
        return "File not found";
    case ErrNo::BadFileMode:
        return "Bad file mode";
    case ErrNo::FileAlreadyOpen:
        return "File already open";
    case ErrNo::DeviceIOError:
        return "Device I/O error";
    case ErrNo::DiskFull:
        return "Disk full";
    case ErrNo::TooManyFiles:
        return "Too many files";
    case ErrNo::PermissionDenied:
        return "Permission denied";
    case ErrNo::PathFileAccessError:
        return "Path/File access error";
    case ErrNo::PathNotFound:
        return "Path not found";
    // Any number without a case above gets this general text, so every number has a description.
    default:
        return "Application-defined or object-defined error";
    }
}
