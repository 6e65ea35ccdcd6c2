/*
 * Checks the digest, the signature check and the key parsing that the update run relies on. The
 * signature is made with libsodium directly, so VerifySignature is measured against the library
 * and not against a signing helper of the project. The keys are new on each run and reach the
 * check as hex text through ToHex and ParsePublicKey, the form in which UpdateOptions carries
 * them.
 */
#include "updater/UpdateCrypto.h"

#include <sodium.h>

#include <gtest/gtest.h>

TEST(UpdateCrypto, Sha256MatchesKnownDigestsPieceByPiece) {
    EXPECT_EQ(UpdateCrypto::Sha256Hex(""),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // Fed as "a" and "bc", the digest must be that of "abc", so Add has to carry its state from
    // call to call.
    UpdateCrypto::Sha256 hash;
    hash.Add("a");
    hash.Add("bc");
    EXPECT_EQ(hash.HexDigest(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(UpdateCrypto, SignatureHoldsOnlyForTheSignedBytesAndKey) {
    ASSERT_GE(sodium_init(), 0);
    unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
    unsigned char otherPk[crypto_sign_PUBLICKEYBYTES], otherSk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    crypto_sign_keypair(otherPk, otherSk);
    const std::string list = "Playdeck.exe,3,Game launcher\r\n";
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(list.data()),
                         list.size(), sk);
    // The signature is raw bytes and may contain zeros, so the string is built with an explicit
    // length.
    const std::string signature(reinterpret_cast<char*>(sig), sizeof sig);

    const auto key = UpdateCrypto::ParsePublicKey(UpdateCrypto::ToHex(pk, sizeof pk));
    const auto other = UpdateCrypto::ParsePublicKey(UpdateCrypto::ToHex(otherPk, sizeof otherPk));
    ASSERT_TRUE(key && other);
    EXPECT_TRUE(UpdateCrypto::VerifySignature(list, signature, *key));
    EXPECT_FALSE(UpdateCrypto::VerifySignature(list, signature, *other));
    EXPECT_FALSE(
        UpdateCrypto::VerifySignature("Playdeck.exe,4,Game launcher\r\n", signature, *key));
    // One byte short, then no bytes: a signature of the wrong length has to be refused, not read
    // past its end.
    EXPECT_FALSE(UpdateCrypto::VerifySignature(list, signature.substr(1), *key));
    EXPECT_FALSE(UpdateCrypto::VerifySignature(list, "", *key));
}

TEST(UpdateCrypto, PublicKeyNeedsSixtyFourHexDigits) {
    EXPECT_TRUE(UpdateCrypto::ParsePublicKey(std::string(64, 'f')));
    EXPECT_TRUE(UpdateCrypto::ParsePublicKey(" " + std::string(64, '0') + " "));
    EXPECT_FALSE(UpdateCrypto::ParsePublicKey(""));
    EXPECT_FALSE(UpdateCrypto::ParsePublicKey(std::string(63, 'f')));
    // The length is right, 62 + 2 = 64, so only the digits themselves can give it away.
    EXPECT_FALSE(UpdateCrypto::ParsePublicKey(std::string(62, 'f') + "zz"));
}
