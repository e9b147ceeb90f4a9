// A total-station point file taken into the editor as a survey drawing: the file's bytes as the
// file picker hands them over, read by the point reader, its plain table read for the column
// dialog, the points the dialog answers with when the recognised columns are confirmed (the
// dialog, answering, lets its reading and table go), then what the editor's install makes of them,
// taking the answer's points over and letting them go once it is made: the CAD object list of the
// points and their names, the model built over it, the document's stored form, the project map's
// survey points and the file's data URL; last the CAD workspace's own model over that stored
// form, with its snapping points. PNEZD files (point, northing, easting, elevation, code; no
// header, as total stations write them) of 20,000 and 200,000 rows, the reader's limit, are made
// at the start and deleted after.
//
// The peer is GDAL's `ogrinfo -ro -al -so` on the same file, told the columns with open options
// and their types by a .csvt beside the file: the summary reads every row into a feature with its
// point geometry, so that it counts the features and measures their extent. Both sides are whole
// processes reading the file from disk, run alternately; the medians of their time and peak
// memory, both ratios and whether the targets (at most the peer's time, at most 1.5 times its
// peak) are met are printed.
//
//   bench_survey_point_drawing [--points N ...] [--runs N]     the comparison
//   bench_survey_point_drawing --write PATH N                  writes a point file of N rows
//   bench_survey_point_drawing --read PATH [--dump OUT]        one import, for /usr/bin/time -v;
//       with --dump, the text a save writes of the workspace's stored form and its snapping
//       points (page x and y and the handle of each one's record) written to OUT, to compare two
//       builds with

#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cad/cad_drawing_model.h"
#include "cad/cad_written_text.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/survey/survey_points_panel.h"
#include "platform/process_memory.h"
#include "process_cost.h"
#include "survey_points/point_import.h"
#include "survey_points/point_table.h"
#include "survey_points/survey_point_file.h"
#include "survey_points/survey_points.h"

namespace {

using Json = nlohmann::ordered_json;

// A field of `n` points as a total station records it, metres on a national grid: a walk along
// plot boundaries (a few metres a shot, turning now and then), each shot with its elevation and
// a code, numbered from 1.
std::string pointFileText(std::size_t n) {
    std::string text;
    text.reserve(n * 48);
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return static_cast<double>(seed % 1000000) / 1e6;
    };
    const char* codes[] = {"BND", "CNR", "RD", "PL", "TREE", "BM"};
    double north = 2512345.0, east = 601234.0, heading = 0;
    char line[128];
    for (std::size_t i = 0; i < n; ++i) {
        if (next() < 0.1) heading += (next() - 0.5) * 3;
        const double step = 2 + 6 * next();
        north += step * std::cos(heading);
        east += step * std::sin(heading);
        const int size = std::snprintf(line, sizeof line, "%zu,%.4f,%.4f,%.3f,%s\r\n", i + 1, north,
                                       east, 8 + 4 * next(), codes[i % 6]);
        text.append(line, static_cast<std::size_t>(size));
    }
    return text;
}

bool writePointFile(const std::string& path, std::size_t n) {
    std::ofstream out(path, std::ios::binary);
    out << pointFileText(n);
    // The peer's column types, beside the file.
    std::ofstream types(path.substr(0, path.rfind('.')) + ".csvt", std::ios::binary);
    types << "Integer,Real,Real,Real,String\n";
    return static_cast<bool>(out) && static_cast<bool>(types);
}

std::size_t heapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

// One import of the file at `path`, as the editor's survey import makes it; with `dump`, what the
// workspace's model holds is written there.
int readPointFile(const char* path, const char* dump) {
    // The file's bytes at their size, as the file picker hands them over.
    std::error_code failed;
    const auto size = std::filesystem::file_size(path, failed);
    if (failed) return 1;
    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::size_t heapBefore = heapInUse();
    using namespace quillmark;
    // The reading, and the table the column dialog is shown with.
    auto parsed = std::make_unique<survey::ParsedPointFile>(survey::readSurveyPointBytes(bytes));
    auto table = std::make_unique<survey::ParsedPointTable>(survey::parsePointTable(bytes));
    const std::size_t parsedPoints = parsed->points.size();
    const std::size_t tableRows = table->rows.size();
    // The dialog's answer with the columns it recognised; the dialog, closing, lets its reading
    // and its table go.
    survey::PointImportResult result;
    result.points = survey::surveyPointsFromParsedFile(*parsed);
    result.feetPerUnit = survey::parsedFileFeetPerUnit(*parsed);
    parsed.reset();
    table.reset();
    // The install gives their pages back before it builds the drawing.
    ::malloc_trim(0);
    // The install, which takes the answer's points over: the drawing built first, then held as
    // the document's stored form.
    std::vector<survey::SurveyPoint> points = std::move(result.points);
    cad::CadDrawing drawing =
        cad::buildCadDrawingToStore(primer::surveyPointsAsCad(points, result.feetPerUnit, 2.5));
    const auto stored = std::make_shared<const Json>(std::move(drawing).toJson());
    primer::MeasureDocument document;
    // With room for its keys, as the install makes it.
    document.projectMap.get_ref<Json::object_t&>().reserve(8);
    document.projectMap["cadDrawing"] = nullptr;
    document.projectMap["surveyPoints"] = survey::packSurveyPoints(points);
    document.projectMap["surveyCrs"] = "Local / Unknown";
    document.projectMap["surveySourceName"] = "field.csv";
    document.projectMap["surveyLayout"] = "pnezd";
    document.projectMap["surveySourceDataUrl"] =
        primer::dataUrlOf("data:text/plain;base64,", bytes);
    primer::shareCadDrawing(document, stored);
    // The install is made, and its points go with it.
    points = std::vector<survey::SurveyPoint>();
    // The CAD workspace's model over the stored form.
    const cad::CadDrawing workspace = cad::cadDrawingOverStored(stored);
    const std::size_t held = heapInUse() - heapBefore;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (dump) {
        std::ofstream out(dump, std::ios::binary);
        std::string text;
        cad::appendWrittenCadFormText(text, *workspace.sharedForm);
        out << text << "\n";
        char line[160];
        for (const cad::CadPointRecord& point : workspace.snapPointsInOrder()) {
            const int n = std::snprintf(line, sizeof line, "%.17g %.17g %s\n", point.x, point.y,
                                        cad::cadHandleKeyOf(workspace.recordOf(point)).c_str());
            out.write(line, n);
        }
    }
    std::printf(
        "%zu points (%zu table rows) in %.2f s; the result holds %.1f MB of the heap (the "
        "file %.1f MB)\n",
        parsedPoints, tableRows, took.count(), static_cast<double>(held) / 1e6,
        static_cast<double>(bytes.size()) / 1e6);
    return workspace.pointIndex.empty() && parsedPoints > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        return writePointFile(argv[2], std::strtoull(argv[3], nullptr, 10)) ? 0 : 1;
    }
    if ((argc == 3 || argc == 5) && std::strcmp(argv[1], "--read") == 0) {
        const bool dump = argc == 5 && std::strcmp(argv[3], "--dump") == 0;
        if (argc == 5 && !dump) return 2;
        // The drawing is made under the memory policy the program sets for itself.
        quillmark::platform::setProcessMemoryPolicy();
        return readPointFile(argv[2], dump ? argv[4] : nullptr);
    }
    std::vector<std::size_t> sizes;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--points") == 0 && i + 1 < argc) {
            sizes.push_back(std::max<std::size_t>(1, std::strtoull(argv[++i], nullptr, 10)));
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--points N ...] [--runs N] | --write PATH N | --read PATH "
                         "[--dump OUT]\n",
                         argv[0]);
            return 2;
        }
    }
    if (sizes.empty()) sizes = {20'000, 200'000};
    char folder[] = "/tmp/quillmark-bench-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return 1;
    const std::string path = std::string(folder) + "/field.csv";
    bool ok = true;
    for (const std::size_t n : sizes) {
        if (!writePointFile(path, n)) {
            ok = false;
            break;
        }
        std::error_code ignored;
        const double fileMb =
            quillmark::bench::megabytes(double(std::filesystem::file_size(path, ignored)));
        char job[160];
        std::snprintf(job, sizeof job, "PNEZD point file of %zu rows (%.1f MB) to the drawing", n,
                      fileMb);
        // Columns without a header row: point, northing, easting, elevation, code.
        const std::vector<std::string> peer = {"/usr/bin/ogrinfo",
                                               "-ro",
                                               "-al",
                                               "-so",
                                               "-oo",
                                               "HEADERS=NO",
                                               "-oo",
                                               "X_POSSIBLE_NAMES=field_3",
                                               "-oo",
                                               "Y_POSSIBLE_NAMES=field_2",
                                               "-oo",
                                               "Z_POSSIBLE_NAMES=field_4",
                                               path};
        ok = quillmark::bench::compareAlternating(job,
                                                  {quillmark::bench::selfPath(), "--read", path},
                                                  "ogrinfo", peer, runs, {1.0, 1.5}) &&
             ok;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return ok ? 0 : 1;
}
