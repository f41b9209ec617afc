#pragma once
#include <string>
#include <string_view>

namespace Oriel {

/// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    /// Throws std::invalid_argument for text that is not padded Base64.
    static std::string Decode(std::string_view text);
};

}  // namespace Oriel
