#pragma once
#include <string>
#include <string_view>

namespace Oriel {

/// AES in ECB mode with PKCS#7 padding and no initialisation vector; the key
/// size (16, 24 or 32 bytes) selects AES-128, -192 or -256. ECB is what the
/// save format needs: the same text always enciphers to the same bytes, which
/// is how the store finds an entry by its enciphered key.
class AesEcbCipher {
public:
    /// Throws std::invalid_argument when the key is not 16, 24 or 32 bytes.
    explicit AesEcbCipher(std::string keyBytes);
    std::string Encrypt(std::string_view plain) const;
    /// Throws std::runtime_error for data that is not whole blocks or whose
    /// padding is wrong (another key, or damaged data).
    std::string Decrypt(std::string_view cipherText) const;

private:
    std::string key_;
};

}  // namespace Oriel
