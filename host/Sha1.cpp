/*
 * Hashes a byte string with OpenSSL in one call and spells the digest out in hex, throwing when
 * OpenSSL reports failure.
 */
#include "host/Sha1.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace host {

std::string sha1Hex(std::string_view bytes)
{
    // Sized for the longest digest OpenSSL can produce; `length` tells how many bytes were filled.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("SHA-1 failed");
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so the byte 0x2f becomes "2f".
        hex += kHexDigits[digest[i] >> 4];
        hex += kHexDigits[digest[i] & 0xf];
    }
    return hex;
}

}
