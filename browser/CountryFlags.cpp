/*
 * Loads flag pictures on demand and keeps each result under the code exactly as the caller wrote
 * it.
 */
#include "browser/CountryFlags.h"

#include "core/platform/CountryLookup.h"
#include "core/platform/DosPath.h"

#include <utility>

CountryFlags::CountryFlags(std::string folder)
    : folder_(std::move(folder)) {}

std::string CountryFlags::SuiteFolder() {
    return AppPath() + "\\flags";
}

const QImage& CountryFlags::Flag(const std::string& code) {
    if (const auto known = flags_.find(code); known != flags_.end())
        return known->second;
    QImage flag;
    // The code becomes part of a file name, so only a country code gets as far as the disk.
    if (IsCountryCode(code)) {
        const QString name = QString::fromLatin1(code.c_str()).toLower() + QStringLiteral(".png");
        const QString path = NativePath(folder_ + "\\" + name.toStdString());
        if (!flag.load(path, "PNG") || flag.size() != QSize(kWidth, kHeight))
            flag = QImage();
    }
    // Null images are stored too, so a failed load is not repeated.
    return flags_.emplace(code, flag).first->second;
}
