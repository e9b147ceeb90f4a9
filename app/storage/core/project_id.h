#pragma once
// Identities of measuring projects.

#include <cstdint>
#include <string>

namespace quillmark::storage {

// 16 bytes from the system's secure random source as 32 lowercase hexadecimal digits. Throws
// std::system_error when the system cannot give random bytes.
std::string newProjectId();

// A uniformly distributed integer in 0..bound - 1 from the same secure source (0 for a bound of
// 0 or 1). Throws std::system_error when the system cannot give random bytes.
std::uint32_t secureRandomBelow(std::uint32_t bound);

}  // namespace quillmark::storage
