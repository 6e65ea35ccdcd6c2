#include "core/cDialog.h"

#include "core/SettingKeys.h"
#include "core/TextNumber.h"
#include "core/platform/Dialogs.h"
#include "core/platform/DosPath.h"
#include "core/platform/Text.h"

#include <QDir>

#include <vector>

namespace {
// "desc\0pattern\0desc\0pattern\0" as (description, pattern) pairs; an empty description
// (the list's closing zero) ends the list.
std::vector<std::pair<std::string, std::string>> filterPairs(const std::string& filters) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The zeros are part of the text, so filters has to carry its full length. A last part without
    // a closing zero is still taken.
    while (start < filters.size()) {
        size_t end = filters.find('\0', start);
        if (end == std::string::npos)
            end = filters.size();
        parts.push_back(filters.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    // A description without a pattern after it is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        pairs.emplace_back(parts[i], parts[i + 1]);
    }
    return pairs;
}

// A default name holding a folder is a DOS path; a bare name stays as it is.
QString initialName(const std::string& name) {
    if (name.find_first_of("\\:") != std::string::npos)
        return NativePath(name);
    return toQString(name);
}

std::string chosenPath(const FileDialogRequest& request) {
    const std::optional<QString> chosen = Dialogs::current().FileName(request);
    if (!chosen || chosen->isEmpty())
        return {};
    return DosPath(*chosen);
}
} // namespace

std::string cDialog::GetOpenName(std::string WindowTitle, std::string Filters,
                                 std::string DefaultFileName) {
    FileDialogRequest request;
    request.title = std::move(WindowTitle);
    request.filters = filterPairs(Filters);
    request.initialName = initialName(DefaultFileName);
    request.directory = QDir::currentPath();
    return chosenPath(request);
}

std::string cDialog::GetSaveName(std::string WindowTitle, std::string FilterStr) {
    FileDialogRequest request;
    request.title = std::move(WindowTitle);
    request.filters = filterPairs(FilterStr);
    request.directory = QDir::currentPath();
    request.save = true;
    request.confirmOverwrite = true;
    return chosenPath(request);
}

// The stored colours are all read before the dialog opens, so one that is not a number throws with
// nothing shown or written.
int32_t cDialog::PickColor() {
    CustomColors custom{};
    // Only the colour bytes count, so what is saved back always reads again.
    for (size_t i = 0; i < custom.size(); ++i)
        custom[i] = uint32_t(TextToLong(ReadSetting(Setting::kCustomColors, std::to_string(i)))) &
                    0x00FFFFFFu;
    const std::optional<uint32_t> chosen = Dialogs::current().ChooseColor(0, custom);
    // Written back after a cancel as well.
    for (size_t i = 0; i < custom.size(); ++i)
        WriteSetting(Setting::kCustomColors, std::to_string(i), std::to_string(custom[i]));
    // The mask clears the top byte, so a chosen colour is never negative and cannot be mistaken
    // for -1.
    return chosen ? int32_t(*chosen & 0x00FFFFFFu) : -1;
}
