/*
 * Enciphers and deciphers byte strings through OpenSSL's EVP interface. Encrypt and Decrypt both
 * go through Run, which sets up a fresh context per call, so the key bytes are the only state an
 * object keeps. The constructor checks the key size with the same lookup that Run uses to pick the
 * cipher.
 */
#include "services/AesEcbCipher.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace Oriel {

namespace {

const EVP_CIPHER* CipherFor(size_t keySize) {
    switch (keySize) {
        case 16: return EVP_aes_128_ecb();
        case 24: return EVP_aes_192_ecb();
        case 32: return EVP_aes_256_ecb();
        default: return nullptr;
    }
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// The context has padding on by default: when enciphering, the final call writes the padded last
// block; when deciphering, it checks the padding and strips it.
std::string Run(const std::string& key, std::string_view input, bool encrypt) {
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw std::runtime_error("the cipher could not be set up");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), CipherFor(key.size()), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        throw std::runtime_error("the cipher could not be set up");
    // Padding adds 1 to 16 bytes, hence the spare block: 5 bytes become 16, and 16 become 32.
    std::vector<unsigned char> out(input.size() + 16);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1)
        throw std::runtime_error("the cipher failed");
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1)
        throw std::runtime_error("the padding is invalid (another key, or damaged data)");
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n + tail));
}

}  // namespace

AesEcbCipher::AesEcbCipher(std::string keyBytes) : key_(std::move(keyBytes)) {
    // Tests key_, because keyBytes has already been moved from.
    if (!CipherFor(key_.size()))
        throw std::invalid_argument("an AES key must be 16, 24 or 32 bytes, not " + std::to_string(key_.size()));
}

std::string AesEcbCipher::Encrypt(std::string_view plain) const { return Run(key_, plain, true); }

std::string AesEcbCipher::Decrypt(std::string_view cipherText) const {
    // Even an empty text enciphers to one block of padding, so empty input cannot come from
    // Encrypt.
    if (cipherText.empty()) throw std::runtime_error("there is no data to decipher");
    if (cipherText.size() % 16 != 0)
        throw std::runtime_error("the data is not a whole number of 16-byte blocks (" +
                                 std::to_string(cipherText.size()) + " bytes)");
    return Run(key_, cipherText, false);
}

}  // namespace Oriel
