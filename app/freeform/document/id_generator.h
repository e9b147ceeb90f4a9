#pragma once
// Ids of Freeform objects, projects and map layers: object ids ("VTX_" + base-36 epoch
// milliseconds + "_" + 6 random base-36 characters) and version-4 UUID texts. The random source
// is a general-purpose generator, one per generator object; ids need not be unguessable.

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace quillmark::freeform {

class IdGenerator {
  public:
    using Clock = std::function<std::int64_t()>;  // microseconds since the epoch

    // A generator seeded from the system's random device, reading the system clock.
    IdGenerator();
    // A generator with a fixed seed and clock, for reproducible ids.
    IdGenerator(std::uint64_t seed, Clock clock);

    std::mt19937_64& random() { return random_; }
    std::int64_t nowMilliseconds() const;

    // RFC 4122 version-4 form, 36 characters, lower-case hexadecimal.
    std::string uuid();
    // prefix + "-" + uuid().
    std::string prefixedId(const std::string& prefix);

  private:
    std::mt19937_64 random_;
    Clock clock_;
};

// n characters drawn uniformly from "0123456789abcdefghijklmnopqrstuvwxyz".
std::string randomBase36(std::mt19937_64& random, int n);
// Lower-case base 36, "-" before a negative value.
std::string toBase36(std::int64_t value);
// prefix + "_" + base-36 epoch milliseconds + "_" + 6 random base-36 characters.
std::string newObjectId(IdGenerator& generator, const std::string& prefix);
// A Freeform project's id: "project-" followed by a version-4 UUID text.
std::string newFreeformProjectId(IdGenerator& generator);

}  // namespace quillmark::freeform
