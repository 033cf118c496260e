/*
 * Recomputes the identifiers of generic interface instances from their type signatures and
 * compares them with the constants the program uses. A signature goes through bytes_of into
 * parameterized_iid, which hashes it and packs the digest into a guid; text_of then makes that
 * comparable. The tests build on one another: the hash is checked first, then the derivation
 * against known identifiers, then the program's own constants. A failure in the last test alone
 * therefore points at a constant.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/iids.hpp"
#include "support/sha1.hpp"

namespace rr {
namespace {

// Returns a view and copies nothing, so the text must outlive the span.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string hex(support::sha1_digest const& digest) {
    std::string text;
    // Two digits and the terminator that snprintf adds.
    char pair[3];
    for (const std::uint8_t byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

// Upper-case, as the IIDs are usually written; compared as text so that a
// mismatch shows both in full.
std::string text_of(abi::guid const& id) {
    // 32 hex digits, 4 hyphens and the terminator.
    char text[37];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  static_cast<unsigned>(id.data1), static_cast<unsigned>(id.data2), static_cast<unsigned>(id.data3),
                  id.data4[0], id.data4[1], id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6],
                  id.data4[7]);
    return text;
}

// The IID of a generic interface instance: a version-5 UUID named by its
// signature within the Windows Runtime's namespace.
abi::guid parameterized_iid(std::string_view signature) {
    static constexpr std::uint8_t name_space[16] = {0x11, 0xF4, 0x7A, 0xD5, 0x7B, 0x73, 0x42, 0xC0,
                                                    0xAB, 0xAE, 0x87, 0x8B, 0x1E, 0x16, 0xAD, 0xEE};
    // The namespace must come before the signature, and in the byte order of the written UUID;
    // either change would give a different hash.
    std::vector<std::uint8_t> message(std::begin(name_space), std::end(name_space));
    const auto signature_bytes = bytes_of(signature);
    message.insert(message.end(), signature_bytes.begin(), signature_bytes.end());

    auto digest = support::sha1(message);
    // The high half of this byte becomes the version and the low half stays: 0x3A turns into 0x5A.
    // The third group of a derived IID therefore starts with 5.
    digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0F) | 0x50);
    // The top two bits become 10, so the byte ends up between 0x80 and 0xBF; 0xDB turns into 0x9B.
    digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3F) | 0x80);

    abi::guid id{};
    // Shifts make the result independent of the host's byte order. Without the cast, a first byte
    // of 0x80 or more would be shifted into the sign bit of an int.
    id.data1 = static_cast<std::uint32_t>(digest[0]) << 24 | static_cast<std::uint32_t>(digest[1]) << 16 |
               static_cast<std::uint32_t>(digest[2]) << 8 | digest[3];
    id.data2 = static_cast<std::uint16_t>(digest[4] << 8 | digest[5]);
    id.data3 = static_cast<std::uint16_t>(digest[6] << 8 | digest[7]);
    // Bytes 8 to 15 go in as they are; the last four of the digest's 20 bytes are dropped.
    for (int i = 0; i < 8; ++i) id.data4[i] = digest[8 + i];
    return id;
}

struct sha1_case {
    std::string message;
    const char* digest;
};

TEST(Sha1, KnownAnswers) {
    const sha1_case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    // The million-byte message is exactly 15625 blocks of 64 bytes, so its padding needs a block
    // of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message.size() << " bytes");
        EXPECT_EQ(hex(support::sha1(bytes_of(c.message))), c.digest);
    }
}

// Both signatures have Boolean, written b1, as their type argument, so the derivation is tested
// apart from the store's types.
TEST(GenericIid, PublishedVectors) {
    EXPECT_EQ(text_of(parameterized_iid("pinterface({9fc2b0bb-e446-44e2-aa61-9cab8f636af2};b1)")),
              "CDB5EFB3-5788-509D-9BE1-71CCB8A3362A");
    EXPECT_EQ(text_of(parameterized_iid("pinterface({fcdcf02c-e5d8-4478-915a-4d90b74b83a5};b1)")),
              "C1D3D1A2-AE17-5A5F-B5A2-BDCC8844889A");
}

TEST(GenericIid, ReviewRequestInterfaces) {
    EXPECT_EQ(text_of(iids::IAsyncOperation_StoreRateAndReviewResult),
              text_of(parameterized_iid("pinterface({9fc2b0bb-e446-44e2-aa61-9cab8f636af2};"
                                        "rc(Windows.Services.Store.StoreRateAndReviewResult;"
                                        "{9d209d56-a6b5-4121-9b61-ee6d0fbdbdbb}))")));
    EXPECT_EQ(text_of(iids::AsyncOperationCompletedHandler_StoreRateAndReviewResult),
              text_of(parameterized_iid("pinterface({fcdcf02c-e5d8-4478-915a-4d90b74b83a5};"
                                        "rc(Windows.Services.Store.StoreRateAndReviewResult;"
                                        "{9d209d56-a6b5-4121-9b61-ee6d0fbdbdbb}))")));
    // The type argument names the result's interface by the IID the program uses for it.
    EXPECT_EQ(text_of(iids::IStoreRateAndReviewResult), "9D209D56-A6B5-4121-9B61-EE6D0FBDBDBB");
}

}  // namespace
}  // namespace rr
