#pragma once
// The countries' flags, 16 by 11 pixels, from the "flags" folder of the suite ("de.png"
// for DE, the pictures' names in small letters). Each picture is read once, at its first use; a
// missing one is no flag.
#include <QImage>

#include <string>
#include <unordered_map>

class CountryFlags final {
public:
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 11;

    // The folder as a DOS path.
    explicit CountryFlags(std::string folder);
    // The suite's own flags, beside the programs.
    static std::string SuiteFolder();

    // A null image when there is no flag for the code.
    const QImage& Flag(const std::string& code);

private:
    std::string folder_;
    std::unordered_map<std::string, QImage> flags_;
};
