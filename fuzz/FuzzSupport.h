#pragma once
// What the fuzz targets share: the input function of each.
#include <cstddef>
#include <cstdint>

// A target's input function: libFuzzer's entry point calls it, and so does the replay
// program of the normal build.
int FuzzOne(const uint8_t* bytes, size_t size);
