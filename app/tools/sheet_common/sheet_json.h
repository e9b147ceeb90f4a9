#pragma once
// Reading the sheet tools' JSON: tolerant of absence, strict about types. An absent key and a
// null value take the reader's default; a value of another JSON type where a number, list or
// object is expected throws SheetTypeError; text fields take the text form of any value.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/sheet_common/resc_affine.h"

namespace quillmark::sheets {

using Json = nlohmann::ordered_json;

// The value under `key`, or nullptr when the key is absent or holds null.
const Json* jsonField(const Json& object, std::string_view key);

// A number (type error for any other type); none when absent or null.
std::optional<double> readNumber(const Json& object, std::string_view key);
// A finite number, else `fallback` (type error for a non-number).
double numberOr(const Json& object, std::string_view key, double fallback);
// A finite number greater than 0, else none (type error for a non-number).
std::optional<double> readPositiveNumber(const Json* value);
std::optional<double> readPositiveNumber(const Json& object, std::string_view key);

// A number made an integer: cut towards zero and kept within the 64-bit range.
std::int64_t integerOf(double value);
// An integer; none when absent or null (type error for a non-number).
std::optional<std::int64_t> readInteger(const Json& object, std::string_view key);
// An integer that must be there (type error when absent, null or not a number).
std::int64_t requiredInteger(const Json& object, std::string_view key);
// A 32-bit ARGB colour: the number made an integer, its low 32 bits.
std::uint32_t colourOr(const Json& object, std::string_view key, std::uint32_t fallback);

// The text form of a value: texts as they are, numbers as the runtime prints them ("5", "2.5",
// "2.0"), flags as "true" / "false", lists and objects as their JSON text.
std::string textForm(const Json& value);
std::string textOr(const Json& object, std::string_view key, std::string_view fallback);

// Flags: JSON true only / anything but JSON false.
bool isTrue(const Json& object, std::string_view key);
bool notFalse(const Json& object, std::string_view key);

// An object or a list under `key`; nullptr when absent or null (type error for another type).
const Json* objectField(const Json& object, std::string_view key);
const Json* listField(const Json& object, std::string_view key);
// The value must be an object (type error otherwise); `what` names it in the message.
const Json& requireObject(const Json& value, std::string_view what);

// A point {"x", "y"}: the value must be an object; coordinates are numbers, 0 when absent; an
// infinite or not-a-number coordinate fails with the format error "অবৈধ বিন্দু".
SheetPoint readSheetPoint(const Json& value);
// A point under `key`, `fallback` when absent or null.
SheetPoint pointOr(const Json& object, std::string_view key, SheetPoint fallback);
// A list of points under `key`; empty when absent or null.
std::vector<SheetPoint> readPointList(const Json& object, std::string_view key);

// Exactly six finite numbers a, b, c, d, tx, ty: another length or a number that is not finite
// fails with the format error "অবৈধ affine", an entry that is no number with a type error.
RescAffine readAffineList(const Json& list);

Json pointToJson(SheetPoint point);
Json pointListToJson(const std::vector<SheetPoint>& points);
Json affineToJson(const RescAffine& transform);
// Null for none.
Json optionalNumber(const std::optional<double>& value);

[[noreturn]] void throwTypeError(std::string_view key, std::string_view expected);

}  // namespace quillmark::sheets
