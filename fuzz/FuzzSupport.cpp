/*
 * Lets a fuzz target run unattended: dialogs are answered at once without a window, and scratch
 * files live in one temporary folder per process. A failure to set up that folder or write a file
 * aborts, so it can't pass for a result of the input.
 */
#include "FuzzSupport.h"

#include "Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace Fuzz {
namespace {
class SilentDialogs final : public Dialogs {
public:
    MsgResult MessageBox(const std::string&, const std::string&, MsgIcon,
                         MsgButtons buttons) override {
        return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&,
                                        const std::string&) override {
        return std::nullopt;
    }
    std::optional<QString> FileName(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<uint32_t> ChooseColor(uint32_t, CustomColors&) override { return std::nullopt; }
};

const QTemporaryDir& scratchFolder() {
    // Made on the first call and kept until normal exit, when its destructor removes it.
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/fuzz-XXXXXX"));
    if (!folder.isValid())
        std::abort();
    return folder;
}
} // namespace

void SilenceDialogs() {
    // Static, because the pointer handed over must outlive this call.
    static SilentDialogs silent;
    Dialogs::setCurrent(&silent);
}

std::string ScratchFile(std::string_view name, std::string_view bytes) {
    const QString path =
        scratchFolder().filePath(QString::fromUtf8(name.data(), qsizetype(name.size())));
    QFile file(path);
    // Truncating lets one name be reused for each input without old bytes left behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        std::abort();
    return path.toStdString();
}

std::string ReadWhole(const std::string& nativePath) {
    QFile file(QString::fromStdString(nativePath));
    // A file that can't be opened reads the same as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

} // namespace Fuzz
