#pragma once
// What the fuzz targets share: dialogs that stay silent, and scratch files for the readers
// that take a file name instead of bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A target's input function: libFuzzer's entry point calls it, and so does the replay
// program of the normal build.
int FuzzOne(const uint8_t* bytes, size_t size);

namespace Fuzz {

// Every dialog answers at once with its default and prints nothing: a reader's error
// message is an expected outcome here, not output worth millions of lines.
void SilenceDialogs();

// Writes bytes to this process's scratch file called name and returns its native path.
std::string ScratchFile(std::string_view name, std::string_view bytes);

// The bytes of a file; empty when it cannot be read.
std::string ReadWhole(const std::string& nativePath);

} // namespace Fuzz
