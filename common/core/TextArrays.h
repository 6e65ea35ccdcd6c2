#pragma once
// The delimited text format of saved arrays and tables, as pure functions over bytes.
// An array is its upper index and its elements, a table its two upper bounds and its cells
// row by row, each followed by the separator. An element may hold the separator: a bar,
// backslashes and a quotation mark are stored with one backslash more. The readers throw
// PlatformError 9 (subscript out of range) for a text whose header its parts do not bear
// out, 6 (overflow) for a header number beyond the whole numbers; parts beyond the
// announced ones are ignored, as a longer earlier file leaves them.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A two-dimensional text array, both indexes from 0: rows[i][j].
struct TextArray2 {
    std::vector<std::vector<std::string>> rows;
    int32_t ub1() const { return int32_t(rows.size()) - 1; }
    int32_t ub2() const { return rows.empty() ? -1 : int32_t(rows.front().size()) - 1; }
};

namespace TextArrays {

inline constexpr std::string_view kSeparator = "|\\\"";

// Receives the text of an array piece by piece, in order.
using Sink = std::function<void(std::string_view)>;
// Gives cell (i, j) of a table being written; the text need last only until the next call.
using CellSource = std::function<std::string_view(int32_t i, int32_t j)>;

void WriteArray(const std::vector<std::string>& aTXT, const Sink& sink);
std::string ArrayText(const std::vector<std::string>& aTXT);
// Row lSkip (-1: none) is left out, though the header counts it. Every other row must
// hold the second index's full range: PlatformError 9 before anything is written.
void WriteArray2(const TextArray2& aTXT, int32_t lSkip, const Sink& sink);
std::string Array2Text(const TextArray2& aTXT, int32_t lSkip);
// The same text for a table of bounds ub1 and ub2 whose cells are asked for one at a time,
// row by row, so that no table of them is ever held.
void WriteArray2(int32_t ub1, int32_t ub2, int32_t lSkip, const CellSource& cell, const Sink& sink);

std::vector<std::string> ReadArray(std::string_view text);
// Row lSkip comes back empty.
TextArray2 ReadArray2(std::string_view text, int32_t lSkip);
// The parts of the text between CR LF pairs; an empty text has no lines, and a CR LF at
// the end gives a last, empty line.
std::vector<std::string> ReadLines(std::string_view text);

} // namespace TextArrays
