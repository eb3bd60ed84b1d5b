#include "host/Sha1.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace host {

namespace {

std::uint32_t rotl(std::uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

void processBlock(std::array<std::uint32_t, 5>& h, const unsigned char* block)
{
    std::array<std::uint32_t, 80> w{};
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t(block[4 * i]) << 24) | (std::uint32_t(block[4 * i + 1]) << 16) |
               (std::uint32_t(block[4 * i + 2]) << 8) | std::uint32_t(block[4 * i + 3]);
    for (int i = 16; i < 80; ++i)
        w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6;
        }
        std::uint32_t next = rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = next;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

}

std::string sha1Hex(std::string_view bytes)
{
    std::array<std::uint32_t, 5> h = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

    std::size_t rest = bytes.size() % 64;
    std::size_t whole = bytes.size() - rest;
    for (std::size_t offset = 0; offset < whole; offset += 64)
        processBlock(h, reinterpret_cast<const unsigned char*>(bytes.data() + offset));

    // The tail: remaining bytes, a one bit, zeros, and the message length in bits, big-endian.
    std::array<unsigned char, 128> tail{};
    for (std::size_t i = 0; i < rest; ++i)
        tail[i] = static_cast<unsigned char>(bytes[whole + i]);
    tail[rest] = 0x80;
    std::size_t tailSize = rest + 1 + 8 <= 64 ? 64 : 128;
    std::uint64_t bitLength = static_cast<std::uint64_t>(bytes.size()) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bitLength >> (8 * i));
    for (std::size_t offset = 0; offset < tailSize; offset += 64)
        processBlock(h, tail.data() + offset);

    std::string hex;
    char digits[9];
    for (std::uint32_t word : h) {
        std::snprintf(digits, sizeof digits, "%08x", word);
        hex += digits;
    }
    return hex;
}

}
