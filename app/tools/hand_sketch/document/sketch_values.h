#pragma once
// How every hand sketch record reads its JSON (tolerant text, number, flag and colour readers),
// the generator of object ids and sketch keys, and the small text helpers the storage and the
// editor share with the records.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "geometry/plane_point.h"

namespace quillmark::sketch {

using Json = nlohmann::ordered_json;
// A point or vector of the drawing plane (drawing units, y downwards).
using Vec2 = geometry::PlanePoint;

// The member `key` of `map`, or a null value when `map` is no object or lacks it.
const Json& jsonField(const Json& map, std::string_view key);

// The value's text form unless it is null: a text as it stands, an integer in decimal, a real
// as the program prints doubles ("2.5", "2.0"), a flag as "true" / "false", lists and maps as
// JSON text. Null (and a missing key) gives the default.
std::string sketchJsonText(const Json& value, std::string_view fallback = {});
// The value as a real when it is a finite number, or a text that reads as a finite decimal
// number; else the default.
double sketchJsonNumber(const Json& value, double fallback = 0);
// The value as a real when it is a finite number (texts are not accepted).
std::optional<double> sketchJsonFinite(const Json& value);
// Flags: only the JSON value false turns an "on unless false" flag off; only true turns an
// "off unless true" flag on.
bool onUnlessFalse(const Json& value);
bool offUnlessTrue(const Json& value);

// "#" and six hexadecimal digits (either case); "#" and eight.
bool isSketchColor(std::string_view text);
bool isSketchColorWithAlpha(std::string_view text);
// The value's text form when it is a colour by `isSketchColor`, else the fallback.
std::string sketchJsonColor(const Json& value, std::string_view fallback);

// Lower-case base-36 digits without leading zeros ("0" for 0).
std::string base36(std::uint64_t value);

// "v" + epoch microseconds + program-wide counter (mod 36^4) + a random number below 2^30, all
// in base 36.
std::string newSketchObjectId();
// The parts of an object id, for a given time, counter value and random number.
std::string sketchObjectIdOf(std::uint64_t epochMicros, std::uint32_t counter,
                             std::uint32_t random);
// The value the program-wide counter takes next after `current` (mod 36^4).
std::uint32_t nextSketchIdCounter(std::uint32_t current);
// Sets the program-wide counter (for tests of the wrap-around).
void setSketchIdCounterForTest(std::uint32_t value);
// "hs-" + epoch milliseconds + "-" + a random number below 2^30, in base 36.
std::string newSketchKey();

// Every ASCII digit replaced by the Bengali digit of the same value.
std::string sketchBengaliDigits(std::string_view text);
// Day/month/year in Bengali digits without leading zeros.
std::string sketchDateText(int year, int month, int day);
// Today's local date in that form.
std::string sketchTodayText();
// The local time now as ISO 8601 text without a zone (microseconds included).
std::string sketchLocalTimeText();
// Every character outside A-Z, a-z, 0-9, "_" and "-" replaced by "_" (one "_" per character,
// not per byte).
std::string safeFileId(std::string_view text);

}  // namespace quillmark::sketch
