/*
 * Makes random tokens and codes and hashes secrets with OpenSSL. A failing generator or digest
 * throws std::runtime_error, so a caller never receives a partial result.
 */
#include "server/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace qs {

namespace {

std::vector<unsigned char> RandomBytes(size_t n) {
    std::vector<unsigned char> out(n);
    if (RAND_bytes(out.data(), static_cast<int>(n)) != 1) throw std::runtime_error("no random bytes available");
    return out;
}

}  // namespace

// Cuts the bytes into 6-bit groups, one character each, without padding: 32 bytes give 43
// characters.
std::string RandomToken(size_t bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    const auto raw = RandomBytes(bytes);
    std::string out;
    unsigned bits = 0, have = 0;
    for (unsigned char b : raw) {
        // Older bits may fall off the top, as only the lowest `have` bits are still unread.
        bits = (bits << 8) | b;
        have += 8;
        while (have >= 6) {
            have -= 6;
            out += kAlphabet[(bits >> have) & 63];
        }
    }
    // Left-over bits are filled with zeros on the right: after 32 bytes 4 remain and shift up by
    // 2.
    if (have > 0) out += kAlphabet[(bits << (6 - have)) & 63];
    return out;
}

std::string RandomTransferCode() {
    static const std::string_view kAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";  // 31 letters
    std::string out;
    // Nine characters are eight letters and the dash. Rejected bytes can leave a batch of 8 short,
    // so the loop draws again.
    while (out.size() < 9) {
        if (out.size() == 4) out += '-';
        // Rejection keeps every letter equally likely: 248 = 8 * 31.
        for (unsigned char b : RandomBytes(8)) {
            // 247 is the highest byte kept and gives index 30, the last letter.
            if (b >= 248 || out.size() >= 9) continue;
            out += kAlphabet[b % kAlphabet.size()];
            if (out.size() == 4) out += '-';
        }
    }
    return out;
}

std::string SaltedHash(std::string_view salt, std::string_view secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(ctx, salt.data(), salt.size()) == 1 &&
                    EVP_DigestUpdate(ctx, secret.data(), secret.size()) == 1 &&
                    EVP_DigestFinal_ex(ctx, digest, &len) == 1;
    // Freed before the throw so a failure leaks nothing; a null context is accepted.
    EVP_MD_CTX_free(ctx);
    if (!ok) throw std::runtime_error("SHA-256 failed");
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace qs
