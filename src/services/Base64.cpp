#include "services/Base64.h"

#include <openssl/evp.h>

#include <stdexcept>
#include <vector>

namespace Oriel {

namespace {
bool IsAlphabet(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}
}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    // EVP_EncodeBlock writes a terminating NUL after the 4*ceil(n/3) characters.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    int n = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                            static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
}

std::string Base64::Decode(std::string_view text) {
    // EVP_DecodeBlock skips surrounding blanks and accepts sloppy input, so
    // the form is checked here first: whole quads, alphabet only, padding last.
    if (text.size() % 4 != 0) throw std::invalid_argument("invalid Base64 text: length is not a multiple of 4");
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsAlphabet(static_cast<unsigned char>(text[i])))
            throw std::invalid_argument("invalid Base64 text: unexpected character");
    if (text.empty()) return {};
    std::vector<unsigned char> out(text.size() / 4 * 3 + 1);
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0) throw std::invalid_argument("invalid Base64 text");
    // EVP_DecodeBlock counts each "=" as a zero byte of output.
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n) - padding);
}

}  // namespace Oriel
