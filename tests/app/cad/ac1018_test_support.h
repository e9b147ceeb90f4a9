#pragma once
// The written DXF split back into records of (code, value) pairs, and the fixture drawing read
// with the program's own reader into the stored form the writer takes.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "cad/cad_ac1018_writer.h"
#include "cad/cad_drawing_model.h"
#include "cad/dxf_reader.h"

namespace quillmark::cad::test {

using Json = nlohmann::ordered_json;

struct Record {
    std::string type;
    std::vector<std::pair<int, std::string>> groups;

    // The value of the n-th group with `code` (from 0); empty when missing.
    std::string get(int code, int n = 0) const {
        for (const auto& [c, v] : groups) {
            if (c == code && n-- == 0) return v;
        }
        return {};
    }
    bool has(int code) const {
        for (const auto& group : groups) {
            if (group.first == code) return true;
        }
        return false;
    }
};

struct Written {
    std::string text;
    // Every record in file order, with the section it belongs to.
    std::vector<std::pair<std::string, Record>> records;

    std::vector<Record> in(const std::string& section, const std::string& type = {}) const {
        std::vector<Record> out;
        for (const auto& [s, r] : records) {
            if (s == section && (type.empty() || r.type == type)) out.push_back(r);
        }
        return out;
    }
    std::string header(const std::string& name, int code, int n = 0) const {
        for (const auto& [s, r] : records) {
            if (s == "HEADER" && r.type == name) return r.get(code, n);
        }
        return {};
    }
};

// Splits CR LF lines into pairs; HEADER variables become records named by their 9 group.
inline Written splitDxf(const std::vector<std::uint8_t>& bytes) {
    Written w;
    w.text.assign(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < w.text.size();) {
        const std::size_t end = w.text.find("\r\n", start);
        if (end == std::string::npos) break;
        lines.push_back(w.text.substr(start, end - start));
        start = end + 2;
    }
    std::string section;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const int code = std::stoi(lines[i]);
        const std::string& value = lines[i + 1];
        if (code == 0 || (code == 9 && section == "HEADER")) {
            if (code == 0 && value == "SECTION") section = lines[i + 3];
            w.records.push_back({section, Record{value, {}}});
            if (code == 0 && value == "ENDSEC") section.clear();
        } else if (!w.records.empty()) {
            w.records.back().second.groups.emplace_back(code, value);
        }
    }
    return w;
}

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string fixturePath(const std::string& name) {
    const char* dir = std::getenv("QM_SOURCE_DIR");
    return std::string(dir ? dir : ".") + "/tests/app/cad/fixtures/" + name;
}

// The stored form of a drawing read from DXF bytes, as the measuring editor keeps it.
inline Json storedDrawingOf(const std::vector<std::uint8_t>& bytes) {
    const CadObjectList list = readDxf(bytes);
    return buildCadDrawing(list).toJson();
}

inline Json storedFixture() {
    return storedDrawingOf(readFile(fixturePath("drawing.dxf")));
}

inline Json recordsOfKind(const Json& list, const std::string& kind) {
    Json out = Json::array();
    for (const Json& record : list["OBJECTS"]) {
        if (record.value("entity", record.value("object", "")) == kind) out.push_back(record);
    }
    return out;
}

}  // namespace quillmark::cad::test
