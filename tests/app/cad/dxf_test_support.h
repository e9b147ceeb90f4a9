#pragma once
// Small DXF texts built from (code, value) pairs, the fixture files of this folder, record lookups
// by kind, and the metre in feet the measuring tools receive drawings in.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace quillmark::cad::test {

using Json = nlohmann::ordered_json;
using Pairs = std::vector<std::pair<int, std::string>>;

inline std::vector<std::uint8_t> asciiDxf(const Pairs& pairs, const std::string& eol = "\n") {
    std::string text;
    for (const auto& [code, value] : pairs) text += std::to_string(code) + eol + value + eol;
    return {text.begin(), text.end()};
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// One ENTITIES section around the given records, with EOF.
inline std::vector<std::uint8_t> entitiesDxf(const Pairs& records) {
    Pairs pairs = {{0, "SECTION"}, {2, "ENTITIES"}};
    pairs.insert(pairs.end(), records.begin(), records.end());
    pairs.push_back({0, "ENDSEC"});
    pairs.push_back({0, "EOF"});
    return asciiDxf(pairs);
}

inline std::string fixturePath(const std::string& name) {
    const char* dir = std::getenv("QM_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/tests/app/cad/fixtures/" + name;
}

inline std::vector<std::uint8_t> readFixture(const std::string& name) {
    std::ifstream in(fixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string fixtureText(const std::string& name) {
    const auto bytes = readFixture(name);
    return std::string(bytes.begin(), bytes.end());
}

// One metre in feet: the tools take every drawing in feet.
inline constexpr double kFeetPerMetre = 3.280839895013123;

// The records whose "entity" (or "object") is `kind`, in list order.
inline std::vector<Json> recordsOf(const Json& list, const std::string& kind) {
    std::vector<Json> out;
    for (const Json& record : list["OBJECTS"]) {
        if (record.value("entity", record.value("object", "")) == kind) out.push_back(record);
    }
    return out;
}

inline std::int64_t handleValue(const Json& handle) {
    return handle[2].get<std::int64_t>();
}

}  // namespace quillmark::cad::test
