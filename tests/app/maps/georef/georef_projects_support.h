/*
 * Builds small map entries in memory from a number and moves whole files of bytes to and from
 * disk. Tests encode the entries into project archives, then use the file helpers to compare or
 * damage what a save left there.
 */
#pragma once
// Small makers of georeferencing maps for the project tests.

#include <QTemporaryDir>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "maps/georef/georef_project_zip.h"

namespace georef_test {

inline std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A map whose every byte block tells the map apart from the others.
inline quillmark::georef::GeorefMapEntry sampleMap(int i, bool withSource = false) {
    quillmark::georef::GeorefMapEntry map;
    // The number picks the filler letter: i = 2 gives "preview-2" and then 3000 times c. Keep i
    // within 0 to 25 so that it stays a letter.
    map.preview = bytesOf("preview-" + std::to_string(i) + std::string(3000, char('a' + i)));
    if (withSource) map.source = bytesOf("%PDF-source-" + std::to_string(i));
    map.record = nlohmann::ordered_json::object();
    map.record["name"] = "sheet-" + std::to_string(i) + ".png";
    map.record["local"] = nlohmann::ordered_json::array({{10.5, 20}, {300, 400.25}});
    map.record["geo"] = nlohmann::ordered_json::array({{23.81, 90.41}, {23.82, 90.42}});
    map.record["color"] = 0xF8C83D;
    return map;
}

// A file that cannot be opened gives an empty vector, just as an empty file does.
inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace georef_test
