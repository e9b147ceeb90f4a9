/*
 * Builds id texts from two sources held by IdGenerator: a 64-bit Mersenne Twister and a
 * microsecond clock. UUIDs use only the random engine, object ids use both. All draws advance the
 * same engine, so with a fixed seed the ids depend on the order of the calls.
 */
#include "freeform/document/id_generator.h"

namespace quillmark::freeform {
namespace {

constexpr char kBase36[] = "0123456789abcdefghijklmnopqrstuvwxyz";

std::int64_t systemMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

IdGenerator::IdGenerator() : random_(std::random_device{}()), clock_(&systemMicroseconds) {}

IdGenerator::IdGenerator(std::uint64_t seed, Clock clock)
    : random_(seed), clock_(std::move(clock)) {}

std::int64_t IdGenerator::nowMilliseconds() const {
    // Plain division would round towards zero: -1 would give 0, but (1 + 999) / 1000 = 1 gives -1,
    // and -1001 gives -2.
    const std::int64_t micros = clock_();
    // Rounded down, also before the epoch.
    return micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
}

std::string IdGenerator::uuid() {
    std::uniform_int_distribution<int> byte(0, 255);
    unsigned char bytes[16];
    for (auto& b : bytes) b = static_cast<unsigned char>(byte(random_));
    // The high half of byte 6 becomes the version digit 4; the top two bits of byte 8 become 10,
    // so its first digit is 8, 9, a or b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
    return out;
}

std::string IdGenerator::prefixedId(const std::string& prefix) {
    return prefix + "-" + uuid();
}

std::string randomBase36(std::mt19937_64& random, int n) {
    std::uniform_int_distribution<int> index(0, 35);
    std::string out;
    for (int i = 0; i < n; ++i) out += kBase36[index(random)];
    return out;
}

std::string toBase36(std::int64_t value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    // Work on the unsigned magnitude so the lowest value has one too.
    std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    std::string digits;
    while (magnitude > 0) {
        // Remainders come lowest digit first, hence the insertion in front: 36 gives "0", then
        // "10".
        digits.insert(digits.begin(), kBase36[magnitude % 36]);
        magnitude /= 36;
    }
    return negative ? "-" + digits : digits;
}

// Ids with one prefix made in the same millisecond differ only in the random part, which has 36^6
// or about 2.2 billion values.
std::string newObjectId(IdGenerator& generator, const std::string& prefix) {
    return prefix + "_" + toBase36(generator.nowMilliseconds()) + "_" +
           randomBase36(generator.random(), 6);
}

std::string newFreeformProjectId(IdGenerator& generator) {
    return generator.prefixedId("project");
}

}  // namespace quillmark::freeform
