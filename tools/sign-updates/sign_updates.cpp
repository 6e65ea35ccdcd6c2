// For publishers of updates: makes the key pair, fills every file's SHA-256 into the
// update list and writes the list's detached Ed25519 signature "updates.txt.sig".
#include "core/TextCase.h"
#include "updater/UpdateCrypto.h"
#include "updater/UpdateList.h"

#include <sodium.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {
const char* const kUsage =
    "usage:\n"
    "  sign-updates keygen SECRET_KEY_FILE\n"
    "      make a key pair; the secret key goes to the file (keep it private), the public\n"
    "      key is printed for the build: cmake -DUPDATER_PUBLIC_KEY=<hex>\n"
    "  sign-updates hash LIST FOLDER\n"
    "      put the SHA-256 of FOLDER/<name> into the fourth field of every entry\n"
    "  sign-updates sign LIST SECRET_KEY_FILE\n"
    "      give LIST a new serial number (its first line, 'serial N, above the last one and\n"
    "      at least the current Unix time), end its lines in CR LF, and write LIST.sig, the\n"
    "      signature of the list's bytes\n"
    "  sign-updates publish LIST FOLDER SECRET_KEY_FILE\n"
    "      hash, then sign\n"
    "  sign-updates verify LIST PUBLIC_KEY_HEX\n"
    "      check LIST.sig and print the entries\n";

// Nothing means the file could not be opened; an empty file gives an empty string. Binary mode
// keeps CR LF as it stands, which matters because the signature covers the exact bytes.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // The flush brings out errors that buffering would hide, such as a full disk. A failed open
    // ends here as well, since the stream then stays in its failed state.
    return bool(out.flush());
}

int failure(const std::string& text) {
    std::cerr << "sign-updates: " << text << "\n";
    return 1;
}

// Reads what keygen wrote: 64 bytes as 128 hex digits and a line end. Blanks and line ends are
// dropped before decoding. The caller has to wipe the key it gets.
std::optional<std::string> readSecretKey(const std::string& path) {
    std::optional<std::string> hex = readFile(path);
    if (!hex)
        return std::nullopt;
    hex->erase(std::remove_if(hex->begin(), hex->end(),
                              [](char c) { return c == '\n' || c == '\r' || c == ' '; }),
               hex->end());
    std::string key(crypto_sign_SECRETKEYBYTES, '\0');
    size_t length = 0;
    // sodium_hex2bin refuses bad digits and text too long for the buffer, but accepts a shorter
    // one, so the length is compared as well.
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), hex->data(),
                       hex->size(), nullptr, &length, nullptr) != 0 ||
        length != key.size())
        return std::nullopt;
    return key;
}

int keygen(const std::string& secretPath) {
    // Any file that can be opened stops the command before a key is made, so an existing key is
    // not overwritten.
    if (std::ifstream(secretPath))
        return failure(secretPath + " exists already; a key that signed updates must not be lost");
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
#ifndef _WIN32
    // The mask takes the rights of group and others from a file being created: 0666 becomes 0600.
    // It holds for the whole process, so it is put back right after the write.
    const mode_t old = umask(077); // the secret key is for its owner's eyes only
#endif
    const bool written = writeFile(secretPath, UpdateCrypto::ToHex(sk, sizeof sk) + "\n");
#ifndef _WIN32
    umask(old);
#endif
    // Wiped before the result is looked at, so the failure path clears it too.
    sodium_memzero(sk, sizeof sk);
    if (!written)
        return failure("cannot write " + secretPath);
    std::cout << UpdateCrypto::ToHex(pk, sizeof pk) << "\n";
    return 0;
}

// Rewrites the list with fresh checksums. The new text is gathered in memory and written only
// after every file was read, so one missing file leaves the list as it was. Lines that ParseLine
// takes for no entry pass through unchanged.
int hashList(const std::string& listPath, const std::string& folder) {
    const std::optional<std::string> list = readFile(listPath);
    if (!list)
        return failure("cannot read " + listPath);
    // The Updater splits at CR LF; lines written here always end so.
    std::string out;
    for (const std::string_view listLine : TextLines(*list)) {
        std::string line(listLine);
        if (const std::optional<UpdateEntry> entry = UpdateList::ParseLine(line)) {
            std::string name = entry->name;
            // Only the path used for reading gets forward slashes; the line is rebuilt from its
            // own fields and keeps the name as written.
            std::replace(name.begin(), name.end(), '\\', '/');
            const std::optional<std::string> bytes = readFile(folder + "/" + name);
            if (!bytes)
                return failure("cannot read " + folder + "/" + name);
            std::vector<std::string> fields = UpdateList::Fields(TrimBlanks(line));
            // A line of three fields grows to four, and one of five keeps its fifth: "a,b,c"
            // becomes "a,b,c," and the checksum.
            fields.resize(std::max<size_t>(fields.size(), 4));
            fields[3] = UpdateCrypto::Sha256Hex(*bytes);
            line.clear();
            for (size_t i = 0; i < fields.size(); ++i)
                line += (i ? "," : "") + fields[i];
        }
        out += line + "\r\n";
    }
    if (!writeFile(listPath, out))
        return failure("cannot write " + listPath);
    return 0;
}

// The list's lines, whether they end in CR LF or in a bare LF, and whether any did the latter.
std::vector<std::string> splitLines(const std::string& text, bool& bareLf) {
    const std::vector<std::string_view> parts = SplitText(text, '\n');
    std::vector<std::string> lines;
    bareLf = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view line = parts[i];
        // The part after the last LF has no line end, so a CR there is kept as text. "a\r\nb\nc"
        // gives a, b and c, and b alone sets bareLf.
        const bool endedByLf = i + 1 < parts.size();
        if (endedByLf && line.ends_with('\r'))
            line.remove_suffix(1);
        else if (endedByLf)
            bareLf = true;
        lines.emplace_back(line);
    }
    return lines;
}

// The list as the Updater reads it: a serial above the one it carried, then its lines,
// each ended in CR LF as before. Nothing when the serial cannot grow any more.
std::optional<std::string> withNewSerial(const std::string& list, bool& bareLf) {
    std::vector<std::string> lines = splitLines(list, bareLf);
    // The clock is the floor. An old serial of 5 gives way to the current time, while one that
    // lies ahead of the clock goes up by one, so the number grows even when two lists are signed
    // within a second.
    uint64_t serial = static_cast<uint64_t>(std::time(nullptr));
    if (const std::optional<uint64_t> old = UpdateList::Serial(lines.front())) {
        // Checked before adding, as the largest value plus one would wrap round to 0.
        if (*old == std::numeric_limits<uint64_t>::max())
            return std::nullopt;
        serial = std::max(serial, *old + 1);
        // The old serial line goes, because a new one is put in front; a list without one keeps
        // all its lines.
        lines.erase(lines.begin());
    }
    std::string out = std::string(UpdateList::kSerialPrefix) + std::to_string(serial);
    // The line end goes before each line, not after it. A list that ended in one has an empty last
    // line here and so ends in CR LF again; one that did not gains none.
    for (const std::string& line : lines)
        out += "\r\n" + line;
    return out;
}

// Signs the list together with its new serial. The key is read and the serial worked out before
// anything is written, so a bad key or a serial that cannot grow leaves the list untouched.
int sign(const std::string& listPath, const std::string& secretPath) {
    const std::optional<std::string> read = readFile(listPath);
    if (!read)
        return failure("cannot read " + listPath);
    std::optional<std::string> sk = readSecretKey(secretPath);
    if (!sk)
        return failure(secretPath + " holds no secret key");
    bool bareLf = false;
    const std::optional<std::string> serialised = withNewSerial(*read, bareLf);
    if (!serialised)
        return failure(listPath + ": its serial number is the largest there is and cannot grow");
    const std::string& list = *serialised;
    if (bareLf)
        std::cerr << "sign-updates: " << listPath
                  << ": lines ending in a bare LF now end in CR LF, as the Updater reads them\n";
    if (!writeFile(listPath, list))
        return failure("cannot write " + listPath);
    unsigned char signature[crypto_sign_BYTES];
    // Signs the same bytes that were just written. The length pointer may be null because an
    // Ed25519 signature is 64 bytes long; it is stored raw, not as hex.
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(list.data()),
                         list.size(), reinterpret_cast<const unsigned char*>(sk->data()));
    sodium_memzero(sk->data(), sk->size());
    if (!writeFile(listPath + ".sig",
                   std::string(reinterpret_cast<char*>(signature), sizeof signature)))
        return failure("cannot write " + listPath + ".sig");
    return 0;
}

// Checks the signature over the whole list before reading anything out of it, so entries are
// printed only from a list that matches the key.
int verify(const std::string& listPath, const std::string& publicHex) {
    const std::optional<UpdateCrypto::PublicKey> key = UpdateCrypto::ParsePublicKey(publicHex);
    if (!key)
        return failure("the public key must be 64 hex digits");
    const std::optional<std::string> list = readFile(listPath);
    const std::optional<std::string> signature = readFile(listPath + ".sig");
    if (!list || !signature)
        return failure("cannot read " + listPath + " and " + listPath + ".sig");
    if (!UpdateCrypto::VerifySignature(*list, *signature, *key))
        return failure("the signature does not match");
    // The serial counts on the first line only. Without a CR LF, find gives npos and substr takes
    // the whole list as that line.
    const std::optional<uint64_t> serial = UpdateList::Serial(list->substr(0, list->find("\r\n")));
    if (!serial)
        return failure("the list carries no serial number; the Updater refuses it");
    std::cout << "serial " << *serial << "\n";
    for (const std::string_view line : TextLines(*list)) {
        // Lines that are no entries, the serial among them, are passed over. An entry without a
        // checksum is shown as such and does not change the exit status.
        if (const std::optional<UpdateEntry> entry = UpdateList::ParseLine(line))
            std::cout << entry->name << " " << entry->version << " "
                      << (entry->sha256.empty() ? "NO CHECKSUM" : entry->sha256) << "\n";
    }
    std::cout << "signature good\n";
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    // Has to come before any other libsodium call. It returns 1 when the library was already set
    // up, so only a negative result is a failure.
    if (sodium_init() < 0)
        return failure("libsodium could not be initialised");
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::string command = args.empty() ? std::string() : args[0];
    if (command == "keygen" && args.size() == 2)
        return keygen(args[1]);
    if (command == "hash" && args.size() == 3)
        return hashList(args[1], args[2]);
    if (command == "sign" && args.size() == 3)
        return sign(args[1], args[2]);
    // The hashes go in first because the signature covers them; when hashing fails, nothing is
    // signed.
    if (command == "publish" && args.size() == 4) {
        const int result = hashList(args[1], args[2]);
        return result != 0 ? result : sign(args[1], args[3]);
    }
    if (command == "verify" && args.size() == 3)
        return verify(args[1], args[2]);
    // An unknown command or a wrong number of arguments ends in 2, while a command that fails
    // returns 1.
    std::cerr << kUsage;
    return 2;
}
