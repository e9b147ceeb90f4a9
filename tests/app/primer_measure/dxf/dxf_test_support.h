#pragma once
// What the vector file tests share: a GUI application for the painter's texts, the drawing
// settings in force, the DXF text as group pairs and entity records, and outside programs run on
// a written file.

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_settings.h"
#include "tests/support/outside_tools.h"

namespace quillmark::primer::testing {

using Json = nlohmann::ordered_json;

inline void ensureGuiApplication() {
    if (QGuiApplication::instance()) return;
    static int argc = 1;
    static char name[] = "primer_measure_dxf_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

inline MeasureDocument blankDocument(double feetPerPixel = 1) {
    ensureGuiApplication();
    MeasureDocument document;
    document.name = "Test drawing";
    document.feetPerPixel = feetPerPixel;
    document.drawingStyle = normalizeDrawingSettings(std::nullopt);
    return document;
}

using Group = std::pair<std::string, std::string>;

// The text as (code, value) pairs; fails the test on an odd line count or a CR.
inline std::vector<Group> dxfGroups(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) lines.push_back(line);
    EXPECT_EQ(lines.size() % 2, 0u);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    std::vector<Group> out;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) out.push_back({lines[i], lines[i + 1]});
    return out;
}

// The records of the ENTITIES section, each its groups from "0" up to the next "0".
inline std::vector<std::vector<Group>> entityRecords(const std::string& text) {
    const auto groups = dxfGroups(text);
    std::vector<std::vector<Group>> out;
    bool inside = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        if (g == Group{"2", "ENTITIES"}) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        if (g.first == "0") {
            if (g.second == "ENDSEC") break;
            out.push_back({});
        }
        if (!out.empty()) out.back().push_back(g);
    }
    return out;
}

// The first value of the code in a record; empty when absent.
inline std::string value(const std::vector<Group>& record, const std::string& code) {
    for (const Group& g : record) {
        if (g.first == code) return g.second;
    }
    return {};
}

inline std::vector<std::vector<Group>> recordsOn(const std::vector<std::vector<Group>>& records,
                                                 const std::string& type,
                                                 const std::string& layer) {
    std::vector<std::vector<Group>> out;
    for (const auto& r : records) {
        if (value(r, "0") == type && value(r, "8") == layer) out.push_back(r);
    }
    return out;
}

struct ToolRun {
    int exitCode = -1;
    std::string output;
};

inline ToolRun runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) return {};
    return {p.exitCode(), (p.readAllStandardOutput() + p.readAllStandardError()).toStdString()};
}

inline bool hasEzdxf() {
    return !::quillmark::validators::ezdxfPython().isEmpty();
}

inline void writeFile(const QString& path, const std::string& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    out << bytes;
}

}  // namespace quillmark::primer::testing
