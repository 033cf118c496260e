// SHA-1, only to derive interface identifiers in tests; never for security.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace rr::support {

using sha1_digest = std::array<std::uint8_t, 20>;

sha1_digest sha1(std::span<const std::uint8_t> message);

}  // namespace rr::support
