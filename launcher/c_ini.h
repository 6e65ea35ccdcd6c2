#pragma once
// The launcher's INI files: sections and entries in file order, names without regard to
// case, "#EmptyString" standing for an empty value, sections and files created on write.
// Arrays come back as vectors: element 0 is the first entry.
#include <cstdint>
#include <string>
#include <vector>

struct IniEntry {
    std::string Key;
    std::string Value;
};

class c_ini {
public:
    static constexpr int32_t BufferStep = 5096;
    static constexpr const char* EmptyString = "#EmptyString";

    // True when the file was updated.
    bool SectionDelete(const std::string& sPathFileName, const std::string& sSectionName);
    // The names of all sections in file order; left as it was when the file has none.
    void SectionEnum(const std::string& sPathFileName, std::vector<std::string>& asSectionNames);
    bool SectionExists(const std::string& sPathFileName, const std::string& sSectionName);
    // Every entry of the section as its key=value text, as it stands in the file.
    void SectionLoad(std::vector<std::string>& asResults, const std::string& sPathFileName,
                     const std::string& sSectionName);
    // The same as keys and values, blanks around each removed; an entry without "=" is a
    // key with an empty value.
    void SectionLoad(std::vector<IniEntry>& asResults, const std::string& sPathFileName,
                     const std::string& sSectionName);
    // Replaces every entry of the section by the key=value texts. True when the write
    // failed.
    bool SectionWrite(const std::string& sPathFileName, const std::string& sSectionName,
                      const std::vector<std::string>& asValues);
    // The value read as a whole number (its leading digits), lDefault when missing.
    std::string SettingLoadLong(const std::string& sSection, const std::string& sEntry,
                                int32_t lDefault, const std::string& sPathFileName);
    // sDefault when the entry is missing or holds "#EmptyString".
    std::string SettingLoad(const std::string& sSection, const std::string& sEntry,
                            const std::string& sDefault, const std::string& sPathFileName);
    // True when the write failed. An empty value is written as "#EmptyString".
    bool SettingSave(const std::string& sSection, const std::string& sEntry,
                     const std::string& sValue, const std::string& sPathFileName);

    int32_t BufferSize() const { return bufferSize_; }
    const std::string& ResultBuffer() const { return resultBuffer_; }

private:
    // Puts text into the result buffer, growing it in steps until the text fits with room
    // for the closing zeros; the buffer never shrinks.
    const std::string& Deliver(const std::string& text, int32_t room);

    int32_t bufferSize_ = BufferStep;
    std::string resultBuffer_ = std::string(static_cast<size_t>(BufferStep), '\0');
};
