/*
 * Deletes temporary download files left by an interrupted run. The names come from the update list
 * on disk, and only after its signature has been verified over the raw bytes; each is then mapped
 * to its temporary path with the same function the downloader class offers. The list's own two
 * temporary files are removed in any case.
 */
#include "updater/UpdateLeftovers.h"

#include "core/platform/DosPath.h"
#include "core/platform/FileOps.h"
#include "updater/UpdateCrypto.h"
#include "updater/UpdateList.h"
#include "updater/c_HTTPDownload.h"

#include <QFile>

#include <string_view>
#include <vector>

namespace {
// The names the signed list at folder names; none when it is missing or not signed.
std::vector<std::string> listedNames(const std::string& folder, const std::string& publicKeyHex) {
    const auto key = UpdateCrypto::ParsePublicKey(publicKeyHex);
    const auto list = ReadWholeFile(folder + "\\updates.txt");
    const auto signature = ReadWholeFile(folder + "\\updates.txt.sig");
    // Verification comes before parsing, because the names decide which files get deleted. A
    // missing file or an unusable key simply gives no names.
    if (!key || !list || !signature || !UpdateCrypto::VerifySignature(*list, *signature, *key))
        return {};
    std::vector<std::string> names;
    std::string_view rest(*list);
    while (!rest.empty()) {
        const size_t end = rest.find("\r\n");
        // ParseLine gives nothing for comments, short lines and unsafe names, so those never reach
        // the delete loop.
        if (const auto entry = UpdateList::ParseLine(rest.substr(0, end)))
            names.push_back(entry->name);
        // Skips the line and its CR LF; a last line without one uses up the rest, which ends the
        // loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
    }
    return names;
}
} // namespace

void RemoveDownloadLeftovers(const std::string& listFolder, const std::string& programFolder,
                             const std::string& publicKeyHex) {
    // A file that is not there makes remove() return false, which is ignored: usually few or none
    // exist.
    for (const std::string& name : listedNames(listFolder, publicKeyHex))
        QFile::remove(NativePath(c_HTTPDownload::TemporaryPath(programFolder, name)));
    for (const std::string name : {"updates.txt", "updates.txt.sig"})
        QFile::remove(NativePath(c_HTTPDownload::TemporaryPath(listFolder, name)));
}
