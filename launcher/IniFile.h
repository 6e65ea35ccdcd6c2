#pragma once
// One INI file in memory, kept line by line so that a write changes only what it must.
// Section and key names match without regard to case; the first section or key of a name
// counts. Blank lines and lines starting with ";" are no entries; lines before the first
// section belong to none.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IniFile {
public:
    // Files larger than this are refused, so a hostile file can neither exhaust memory nor
    // keep the program busy.
    static constexpr size_t MaxFileSize = 16 * 1024 * 1024;

    // The lines of a file's bytes: each ends in LF or CR LF, and a zero byte ends one too.
    static IniFile Parse(std::string_view bytes);
    // The bytes of the file, every line ended in CR LF.
    std::string Bytes() const;

    // The file at a DOS path. A missing file reads as an empty one; a file that cannot be
    // read or is too large throws PlatformError.
    static IniFile Load(const std::string& dosPath);
    // Writes the whole file in one step (a temporary file in the same folder, flushed, then
    // renamed over the old one); false when that fails.
    bool Save(const std::string& dosPath) const;

    std::vector<std::string> SectionNames() const;
    bool HasSection(const std::string& section) const;
    // The entry lines of a section as they stand, blanks at both ends removed.
    std::vector<std::string> SectionLines(const std::string& section) const;
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;

    // Replaces the key's value, or adds the key at the end of its section; a missing section
    // is added at the end of the file.
    void SetValue(const std::string& section, const std::string& key, const std::string& value);
    // Replaces every entry of the section by these lines, adding the section when missing.
    void SetSection(const std::string& section, const std::vector<std::string>& lines);
    void RemoveSection(const std::string& section);

private:
    struct Range {
        size_t header;   // line of "[name]"
        size_t end;      // one past the section's last line
        size_t lastLine; // one past the last non-blank line, where new entries go
    };
    std::optional<Range> FindSection(const std::string& section) const;
    Range AppendSection(const std::string& section);

    std::vector<std::string> lines_;
};
