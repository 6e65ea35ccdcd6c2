/*
 * Wraps libsodium for the two checks on downloaded data: a detached signature over a whole
 * message, and a SHA-256 that can be fed in pieces. The entry points that parse a key, verify or
 * start a hash first make sure the library is initialised. Digests leave as lowercase hex through
 * ToHex.
 */
#include "updater/UpdateCrypto.h"

#include "core/TextCase.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace UpdateCrypto {
namespace {
void initialise() {
    // The static runs sodium_init once, even with several threads. It returns 1 when the library
    // was already set up, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}

static_assert(crypto_sign_PUBLICKEYBYTES == 32 && crypto_sign_BYTES == kSignatureBytes);
} // namespace

std::optional<PublicKey> ParsePublicKey(std::string_view hex) {
    hex = TrimBlanks(hex);
    if (hex.size() != 64)
        return std::nullopt;
    initialise();
    PublicKey key{};
    size_t length = 0;
    // With no characters to ignore and no end pointer, the call fails on anything that is not a
    // hex digit; 64 digits must fill all 32 bytes.
    if (sodium_hex2bin(key.data(), key.size(), hex.data(), hex.size(), nullptr, &length, nullptr) !=
            0 ||
        length != key.size())
        return std::nullopt;
    return key;
}

bool VerifySignature(std::string_view message, std::string_view signature, const PublicKey& key) {
    // libsodium takes no length for the signature and reads 64 bytes, so a shorter one must be
    // stopped here.
    if (signature.size() != kSignatureBytes)
        return false;
    initialise();
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()),
                                       message.size(), key.data()) == 0;
}

std::string ToHex(const unsigned char* bytes, size_t length) {
    // The extra byte is for the closing zero sodium_bin2hex writes; it is dropped again below. Two
    // bytes need a buffer of 5 and give 4 digits.
    std::string hex(length * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, length);
    hex.pop_back();
    return hex;
}

Sha256::Sha256() {
    initialise();
    crypto_hash_sha256_init(&state_);
}

void Sha256::Add(std::string_view bytes) {
    crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()),
                              bytes.size());
}

std::string Sha256::HexDigest() {
    unsigned char digest[crypto_hash_sha256_BYTES];
    // Finalising uses up the state, so a further Add or HexDigest needs a new object.
    crypto_hash_sha256_final(&state_, digest);
    return ToHex(digest, sizeof digest);
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 hash;
    hash.Add(bytes);
    return hash.HexDigest();
}

} // namespace UpdateCrypto
