/*
 * Draws bytes from the kernel's random source and shapes them into hexadecimal ids or bounded
 * integers.
 */
#include "storage/core/project_id.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace quillmark::storage {

namespace {

void fillSecureRandom(std::uint8_t* bytes, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on from what is already filled.
        const ssize_t got = ::getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "no secure random bytes");
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace

std::uint32_t secureRandomBelow(std::uint32_t bound) {
    if (bound <= 1) return 0;
    // Draws past the last whole multiple of the bound are drawn again, so that every value is
    // equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        std::uint32_t value = 0;
        fillSecureRandom(reinterpret_cast<std::uint8_t*>(&value), sizeof value);
        // For a bound of 10 the limit is 4294967290: the six values from there up are drawn again,
        // leaving 429496729 draws for each remainder 0 to 9.
        if (value < limit) return value % bound;
    }
}

std::string newProjectId() {
    std::array<std::uint8_t, 16> bytes{};
    fillSecureRandom(bytes.data(), bytes.size());
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (const std::uint8_t byte : bytes) {
        // High half first, with zeros kept: 0x0A becomes "0a", so the id has 32 digits for any
        // bytes.
        id.push_back(kDigits[byte >> 4]);
        id.push_back(kDigits[byte & 0x0F]);
    }
    return id;
}

}  // namespace quillmark::storage
