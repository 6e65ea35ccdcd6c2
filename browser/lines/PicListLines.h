#pragma once
// The lines of the drawn list, without any window: storage, lookup by key, the sort by a
// column, and saving to and loading from a file. A line is the cell texts separated by
// backslashes, then a backslash and the line's key, so the key is the text after the
// last backslash.
#include <cstdint>
#include <string>
#include <vector>

class PicListLines final {
public:
    // Line numbers cross the list's interface as 16-bit numbers.
    static constexpr int32_t MaxLines = 32767;
    static constexpr char Separator = '\\';

    enum class SortOrder {
        Text,   // letter case ignored, in the order of the user's language
        Number, // shorter fields first, so that whole numbers sort by value; then as text
    };

    // A text split at every backslash: the cells of a line, the captions of a header.
    static std::vector<std::string> Split(const std::string& text);
    // The text after the last backslash (the whole text when it has none).
    static std::string KeyOf(const std::string& line);

    // Appends cells & "\" & key. False, and nothing added, once MaxLines lines are held.
    bool Add(const std::string& cells, const std::string& key);
    void Clear();
    // Removes every line with the key (letter case ignored), except that the line moving
    // up into a removed line's place is not looked at.
    void RemoveByKey(const std::string& key);

    int32_t Count() const { return int32_t(lines_.size()); }
    // The whole line; "" outside the lines.
    const std::string& Line(int32_t i) const;
    // Replaces a whole line; nothing outside the lines.
    void SetLine(int32_t i, const std::string& text);
    // The key of a line; "" outside the lines.
    std::string Key(int32_t i) const;
    // The first line whose key equals key ignoring letter case; -1 when none.
    int32_t Find(const std::string& key) const;

    // Orders the lines by one column (0-based; a line without it sorts as empty), the
    // whole line deciding between equal fields. Lines that differ in letter case alone
    // keep their order.
    void Sort(size_t column, SortOrder order);

    // Writes the lines as a text array; the file helper reports a failure itself.
    void Save(const std::string& fName) const;
    // Reads lines saved by Save. False, nothing changed, when the file does not exist; a
    // file that cannot be read, reported by the file helper, leaves no lines.
    bool Load(const std::string& fName);

private:
    std::vector<std::string> lines_;
};
