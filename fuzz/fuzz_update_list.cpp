// The update list is read as the Updater reads it: the signature is checked first, and
// only a list it vouches for is split into lines and entries. An input whose first byte
// is odd is signed here with a key of the target's own, so the line reader is reached;
// otherwise its next 64 bytes are the signature, which the key must refuse unless it
// really signs the rest. Every entry taken names a file inside the program folder without
// control characters and carries a checksum that is empty or 64 lowercase hex digits.
#include "core/TextArrays.h"
#include "core/TextCase.h"
#include "fuzz/FuzzSupport.h"
#include "updater/UpdateCrypto.h"
#include "updater/UpdateList.h"

#include <QDir>
#include <QString>

#include <sodium.h>

#include <algorithm>
#include <cstdlib>

namespace {
void check(bool holds) {
    if (!holds)
        std::abort();
}

struct KeyPair {
    UpdateCrypto::PublicKey publicKey{};
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES]{};
    KeyPair() {
        check(sodium_init() >= 0);
        unsigned char seed[crypto_sign_SEEDBYTES] = "fuzz target key, not for use";
        crypto_sign_seed_keypair(publicKey.data(), secretKey, seed);
    }
};

std::string sign(std::string_view list, const KeyPair& keys) {
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(list.data()), list.size(),
                         keys.secretKey);
    return signature;
}

bool staysInFolder(const std::string& name) {
    QString path = QString::fromUtf8(name.data(), qsizetype(name.size()));
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString folder = QStringLiteral("/program");
    const QString clean = QDir::cleanPath(folder + QLatin1Char('/') + path);
    return clean.startsWith(folder + QLatin1Char('/')) && clean.size() > folder.size() + 1;
}

bool trimmed(std::string_view field) {
    return TrimBlanks(field) == field;
}

bool hasControl(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < ' '; });
}

void checkEntry(const UpdateEntry& entry) {
    check(!hasControl(entry.name));
    check(staysInFolder(entry.name));
    check(trimmed(entry.name) && trimmed(entry.version) && trimmed(entry.description));
    check(entry.name.find(',') == std::string::npos &&
          entry.version.find(',') == std::string::npos);
    check(entry.sha256.empty() ||
          (entry.sha256.size() == 64 &&
           std::all_of(entry.sha256.begin(), entry.sha256.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })));
}
} // namespace

int FuzzOne(const uint8_t* bytes, size_t size) {
    static const KeyPair keys;
    if (size == 0)
        return 0;
    const std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    std::string signature;
    std::string_view list = data;
    if (bytes[0] % 2) {
        signature = sign(list, keys);
    } else {
        signature = std::string(data.substr(0, UpdateCrypto::kSignatureBytes));
        list = data.substr(signature.size());
    }
    const bool vouched = UpdateCrypto::VerifySignature(list, signature, keys.publicKey);
    check(vouched || bytes[0] % 2 == 0);
    if (!vouched)
        return 0;
    // The lines as the file reader hands them out.
    const std::vector<std::string> all = TextArrays::ReadLines(list);
    if (!all.empty())
        UpdateList::Serial(all.front());
    for (const std::string& line : all)
        if (const std::optional<UpdateEntry> entry = UpdateList::ParseLine(line))
            checkEntry(*entry);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    return FuzzOne(bytes, size);
}
