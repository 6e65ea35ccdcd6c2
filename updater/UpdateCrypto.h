#pragma once
// Checks on what the update server hands out: an Ed25519 signature over the update
// list's bytes, and the SHA-256 of every file the list names.
#include <sodium.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace UpdateCrypto {

using PublicKey = std::array<unsigned char, 32>;
constexpr size_t kSignatureBytes = 64;

// The key from 64 hex digits (blanks around them allowed); nothing for anything else.
std::optional<PublicKey> ParsePublicKey(std::string_view hex);

// True when signature (the 64 raw bytes of a detached signature) signs message.
bool VerifySignature(std::string_view message, std::string_view signature, const PublicKey& key);

std::string ToHex(const unsigned char* bytes, size_t length);

// SHA-256 fed piece by piece.
class Sha256 {
public:
    Sha256();
    void Add(std::string_view bytes);
    // Lowercase hex; the object is spent afterwards.
    std::string HexDigest();

private:
    crypto_hash_sha256_state state_;
};

std::string Sha256Hex(std::string_view bytes);

} // namespace UpdateCrypto
