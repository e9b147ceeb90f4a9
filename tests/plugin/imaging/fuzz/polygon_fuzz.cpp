// Fuzz target for the polygon check's argument reader and the GEOS calls behind it. The input
// builds the arguments map: mostly rings of points on a small grid (so that valid, touching and
// crossing rings all occur), with numbers of every kind, damaged points, missing or misplaced
// keys. The first byte may also hand the rest to the standard codec, which makes any value at
// all. (The vertex limit is left to the unit tests: rings that long would make every run slow.)
//
// The check must answer {"valid", "area", "perimeter", "error", "location"} or fail with its own
// error (std::runtime_error); anything else escaping is a finding.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "embedding/encodable_value.h"
#include "embedding/standard_codec.h"
#include "plugin/imaging/polygon_inspection_logic.h"
#include "tests/plugin/imaging/fuzz/fuzz_input.h"

using namespace quillmark;
using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// Flags of the arguments map (second byte).
enum : uint8_t {
    kNoShell = 1,        // the "shell" key is left out
    kHoles = 2,          // a "holes" list follows the shell
    kHolesNotList = 4,   // "holes" holds a number instead
    kNotAMap = 8,        // the arguments are the shell itself, not a map
    kShellNotList = 16,  // "shell" holds a string instead
};

// One point; `previous` is the last point built, for repeats.
EncodableValue makePoint(fuzz::ByteReader& in, const EncodableValue& previous) {
    const uint8_t kind = in.u8() % 16;
    auto grid = [&] { return int32_t(int8_t(in.u8())) % 12; };
    switch (kind) {
        case 8:
        case 9: {
            const double x = grid() / 4.0;
            const double y = grid() / 4.0;
            return EncodableList{x, y};
        }
        case 10: {  // any double, NaN and infinities included
            const double x = in.f64();
            const double y = in.f64();
            return EncodableList{x, y};
        }
        case 11:
            return EncodableList{int64_t(in.u64()), int64_t(in.u64())};
        case 12:
            return EncodableList{int32_t(in.u32()), int32_t(in.u32())};
        case 13:  // damaged: too short, the wrong kind, or null
            switch (in.u8() % 4) {
                case 0:
                    return EncodableList{grid()};
                case 1:
                    return EncodableValue(std::string("1,2"));
                case 2:
                    return EncodableList{std::string("x"), grid()};
                default:
                    return EncodableValue();
            }
        case 14:
            return previous.isNull() ? EncodableList{0, 0} : previous;
        case 15:  // a third item is ignored
            return EncodableList{grid(), grid(), grid()};
        default:
            return EncodableList{grid(), grid()};
    }
}

EncodableValue makeRing(fuzz::ByteReader& in) {
    // At most 255 points, and no more than the input still holds.
    const size_t count = in.u8();
    EncodableList ring;
    EncodableValue previous;
    for (size_t i = 0; i < count && !in.empty(); ++i) {
        ring.push_back(makePoint(in, previous));
        previous = ring.back();
    }
    return ring;
}

EncodableValue makeArguments(fuzz::ByteReader& in) {
    const uint8_t flags = in.u8();
    EncodableValue shell = makeRing(in);
    if ((flags & kShellNotList) != 0) shell = EncodableValue(std::string("shell"));
    if ((flags & kNotAMap) != 0) return shell;

    EncodableMap arguments;
    if ((flags & kNoShell) == 0) arguments[EncodableValue(std::string("shell"))] = std::move(shell);
    if ((flags & kHolesNotList) != 0) {
        arguments[EncodableValue(std::string("holes"))] = EncodableValue(int32_t(3));
    } else if ((flags & kHoles) != 0) {
        EncodableList holes;
        const size_t count = in.u8() % 6;
        for (size_t i = 0; i < count && !in.empty(); ++i) holes.push_back(makeRing(in));
        arguments[EncodableValue(std::string("holes"))] = std::move(holes);
    }
    return arguments;
}

const EncodableValue& entry(const EncodableMap& map, const char* key) {
    const auto it = map.find(EncodableValue(std::string(key)));
    QM_FUZZ_CHECK(it != map.end());
    return it->second;
}

void checkAnswer(const EncodableValue& answer) {
    const auto* map = answer.getIf<EncodableMap>();
    QM_FUZZ_CHECK(map != nullptr && map->size() == 5);
    const auto* valid = entry(*map, "valid").getIf<bool>();
    QM_FUZZ_CHECK(valid != nullptr);
    const EncodableValue& area = entry(*map, "area");
    const EncodableValue& perimeter = entry(*map, "perimeter");
    const EncodableValue& error = entry(*map, "error");
    const EncodableValue& location = entry(*map, "location");
    if (*valid) {
        // Finite coordinates may still give an area too large for a double.
        const auto* a = area.getIf<double>();
        const auto* l = perimeter.getIf<double>();
        QM_FUZZ_CHECK(a != nullptr && l != nullptr && !(*a < 0) && !(*l < 0));
        QM_FUZZ_CHECK(error.isNull() && location.isNull());
    } else {
        QM_FUZZ_CHECK(area.isNull() && perimeter.isNull());
        QM_FUZZ_CHECK(error.isNull() || error.getIf<std::string>() != nullptr);
        if (const auto* at = location.getIf<EncodableMap>()) {
            QM_FUZZ_CHECK(entry(*at, "x").getIf<double>() != nullptr);
            QM_FUZZ_CHECK(entry(*at, "y").getIf<double>() != nullptr);
        } else {
            QM_FUZZ_CHECK(location.isNull());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    EncodableValue arguments;
    if (data[0] % 8 == 0) {
        auto decoded = embedding::StandardMessageCodec::instance().decodeMessage(
            std::span<const uint8_t>(data + 1, size - 1));
        if (!decoded) return 0;
        arguments = std::move(*decoded);
    } else {
        fuzz::ByteReader in(std::span<const uint8_t>(data + 1, size - 1));
        arguments = makeArguments(in);
    }
    try {
        checkAnswer(inspectPolygon(arguments));
    } catch (const std::runtime_error& e) {
        QM_FUZZ_CHECK(e.what() != nullptr && e.what()[0] != 0);
    }
    return 0;
}
