/*
 * Computes a SHA-1 digest in one call. sha1 copies the message, pads it to whole 64-byte blocks
 * and feeds them in order to compress, which updates five shared state words in place. Each block
 * depends on the state left by the one before, and the final words are written out big-endian as
 * 20 bytes.
 */
#include "support/sha1.hpp"

#include <vector>

namespace rr::support {
namespace {

// bits must lie between 1 and 31, because 0 would shift right by 32, which is undefined. For
// example, 0x80000001 rotated by 1 gives 3.
constexpr std::uint32_t rotate_left(std::uint32_t value, int bits) noexcept {
    return (value << bits) | (value >> (32 - bits));
}

// Reads exactly 64 bytes from block, so the caller must pass whole blocks.
void compress(std::array<std::uint32_t, 5>& state, const std::uint8_t* block) noexcept {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = static_cast<std::uint32_t>(block[4 * i]) << 24 | static_cast<std::uint32_t>(block[4 * i + 1]) << 16 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 8 | static_cast<std::uint32_t>(block[4 * i + 3]);
    // Looks back at most 16 words, so w[16] comes from w[13], w[8], w[2] and w[0], all already
    // filled.
    for (int i = 16; i < 80; ++i) w[i] = rotate_left(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f = 0;
        std::uint32_t k = 0;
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
        // Must be computed before the shifts below overwrite its inputs. Unsigned overflow wraps
        // modulo 2^32, as the algorithm requires.
        const std::uint32_t next = rotate_left(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotate_left(b, 30);
        b = a;
        a = next;
    }
    // Added to the old state, not assigned, which chains this block to the earlier ones.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

}  // namespace

sha1_digest sha1(std::span<const std::uint8_t> message) {
    // The message, a 1 bit, zeros up to 56 mod 64, and the bit length big-endian.
    std::vector<std::uint8_t> padded(message.begin(), message.end());
    // Appended even when the length already fits: 55 bytes fill one block, while 56 bytes spill
    // into a second.
    padded.push_back(0x80);
    while (padded.size() % 64 != 56) padded.push_back(0);
    const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
    for (int shift = 56; shift >= 0; shift -= 8) padded.push_back(static_cast<std::uint8_t>(bits >> shift));

    std::array<std::uint32_t, 5> state{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    for (std::size_t offset = 0; offset < padded.size(); offset += 64) compress(state, padded.data() + offset);

    sha1_digest digest{};
    // Byte 5, for example, is state[1] shifted right by 16.
    for (std::size_t i = 0; i < digest.size(); ++i)
        digest[i] = static_cast<std::uint8_t>(state[i / 4] >> (24 - 8 * (i % 4)));
    return digest;
}

}  // namespace rr::support
