// Reading a large DXF: drawings of our own generator (3 million points (54 MB) as LWPOLYLINE
// vertices, 1 million POINT entities (35 MB), an AutoCAD 2004 mix of 200,000 entities (30 MB), 1
// million old-style POLYLINE vertices (36 MB), and 800,000 and 3 million POINT entities in records
// as short as a file holds them (19 and 71 MB)) and drawings another program writes, made with
// ezdxf by bench/dxf_inputs.py at the start (an AC1018 survey drawing of 50,000 and 200,000
// entities, 9.5 and 38 MB, an R12 drawing of two-thirds TEXT of 25,000 and 100,000 entities, 5.4
// and 21.5 MB, and a mouza drawing lettered in the legacy SutonnyMJ font of 35,000 and 200,000
// entities, about 8 and 47 MB, whose texts every reading converts as the program does). Each file
// is made on the spot and deleted after; a whole process of ours reads it from disk, as the program
// opens one, and GDAL's ogrinfo reads the same file, the two run alternately; the medians of time
// and peak memory of both, the ratios to the peer and to the file's size, and whether the targets
// are met are printed.
//
// The decoded drawing, the editor's opening and the outside-file route are read by
// bench_dxf_opening (dxf_opening.h), which links only what they call: the reader, the editor's
// model and the route's plots and lines. This program links the document and the bundle writer
// for the save, and with them most of the program's code and libraries (Qt Gui, Widgets,
// Network, D-Bus, GEOS, ...), whose pages the opening never touches yet would charge to its peak:
// some 18 MB, over three times the smallest drawing. The empty drawing's peak is printed for both.
//
// The peer runs as `ogrinfo -ro -al -so`: its DXF driver has no count of its own, so the summary
// reads every entity of the file into a feature with its geometry and attributes, which is the
// work of a full reading (ours decodes every entity too); without -so it would also print every
// feature as text, work our reading does not do.
//
// Each drawing is read into the decoded drawing that the editor takes over (the records that need
// a map as maps, the bulk of the entities as typed records over one pool of coordinates): at most
// 4 times the file's size at the peak, and faster than ogrinfo. With --editor, each is also
// opened as the editor opens one (the object list made from the decoded drawing as the model takes
// its records over, the document's stored form, the text a save would write of it counted as
// the opening counts it, the workspace's model, and the document holding the picked file's bytes
// as its source beside it): at most 6 times the file, and faster than ogrinfo; beside ogrinfo's
// peak stands what the empty drawing's process and the file's bytes the document keeps come to.
// With --route, each is taken as a DXF handed in from outside is taken to the Freeform divider or the
// easy workspace (the picked file's bytes handed to the worker, plots and lines asked for without a
// unit and again with the user's, the divider's choice holding the plots beside the answer): at
// most 6 times the file. With --map-view, the whole object list is made as one map, as a reader
// that asks for it gets it. With --save, each is opened in the editor as above, the document then
// holding the drawing as the opening leaves it (the stored form shared, the picked file's bytes
// beside it), and saved as a save writes it (the project map, then the bundle's bytes, the source
// file's data URL written into them a piece at a time): also at most 6 times the file. With
// --reopened, each is saved so once (not counted), and the saved project is opened again as the
// program opens one (--reopen below): at most 6 times the DXF it was made of.
//
//   bench_dxf_reader [--scale F] [--runs N] [--editor] [--route] [--map-view] [--save]
//       [--reopened]
//       the comparison (F times the usual counts, 3 runs)
//   bench_dxf_reader --write PATH [points] [points|polylines|ac1018|r12|short]   writes the file
//   bench_dxf_reader --read PATH [--object-list|--phases|--route [--dump OUT]|--model
//       [--document|--save [--copied] [--text OUT]]|--dump OUT]
//       one reading (the decoded drawing, the whole object list, the heap after each phase of the
//       editor's opening and what each part of its model holds, the outside-file route to the
//       divider, or the editor's opening, with the document as the opening leaves it, then
//       saved), for /usr/bin/time -v; --copied holds the drawing as the document once did, a copy
//       of the stored form in its project map and the source file's data URL as text, and saves
//       as a save once did, the whole project map made before its text, to compare with; --text
//       OUT writes the project's text the save wrote to OUT (and its bundle to OUT.qmk); --route
//       --dump OUT writes the plots and lines the divider is given to OUT, to compare two builds
//       with
//   bench_dxf_reader --reopen OUT.qmk [--text AGAIN]
//       the saved project opened again as the program opens one (the bundle read, the project
//       map, the editor's load, the workspace's model), the heap after each phase printed, for
//       /usr/bin/time -v; --text AGAIN writes the text a save then writes, the same as OUT

#include "cad/dxf_reader.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "../tests/support/large_dxf.h"
#include "bench_images.h"
#include "cad/cad_drawing_model.h"
#include "cad/cad_point_list.h"
#include "dxf_opening.h"
#include "platform/process_memory.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_editor.h"
#include "process_cost.h"
#include "shell/common/json_text.h"
#include "storage/files/qmk_bundle.h"
#include "storage/primer_store/measure_restore.h"

namespace {

using quillmark::testing::LargeDxfShape;

using quillmark::bench::heapInUse;
using quillmark::bench::openedStoredForm;
using quillmark::bench::selfPath;

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return quillmark::bench::dxfBytesOf(text);
}

// The outside peer on a file on disk, as a whole process: GDAL's ogrinfo, the reader a GIS user
// reads survey drawings with; ezdxf through Debian's python3 where GDAL is missing.
std::vector<std::string> peerOf(const std::string& path, std::string& name) {
    if (::access("/usr/bin/ogrinfo", X_OK) == 0) {
        name = "ogrinfo";
        return {"/usr/bin/ogrinfo", "-ro", "-al", "-so", path};
    }
    if (::access("/usr/bin/python3", X_OK) == 0 &&
        std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0) {
        name = "ezdxf";
        return {"/usr/bin/python3", "-c", "import sys, ezdxf; ezdxf.readfile(sys.argv[1])", path};
    }
    name = "peer";
    return {};
}

enum class Reading { decoded, mapView, editor, editorSave, route, reopened };

// The most our peak may be, as a multiple of the file's size; whether our time must stay below
// the peer's.
struct Target {
    double peakPerFile = 0;
    bool fasterThanPeer = false;
};

Target targetOf(Reading reading) {
    switch (reading) {
        case Reading::decoded:
            return {4.0, true};
        case Reading::editor:
            return {6.0, true};
        case Reading::editorSave:
        case Reading::route:
        case Reading::reopened:
            return {6.0, false};
        case Reading::mapView:
            break;
    }
    return {};
}

const char* intoOf(Reading reading) {
    switch (reading) {
        case Reading::decoded:
            return "into the decoded drawing";
        case Reading::editor:
            return "opened in the editor";
        case Reading::editorSave:
            return "opened in the editor, then saved";
        case Reading::route:
            return "handed in from outside to the divider's plots and lines";
        case Reading::reopened:
            return "saved as a project, then the project opened again";
        case Reading::mapView:
            break;
    }
    return "into the whole object list as one map";
}

// The program that reads the file for a reading: bench_dxf_opening beside this one, which links
// only what the opening and the outside-file route call, for those; this one, which links the
// document and the bundle writer too, for the save and the whole object list as one map.
std::string readerFor(Reading reading) {
    if (reading == Reading::editor || reading == Reading::editorSave ||
        reading == Reading::mapView || reading == Reading::reopened) {
        return selfPath();
    }
    const std::string self = selfPath();
    return self.substr(0, self.rfind('/') + 1) + "bench_dxf_opening";
}

// The most the editor's opening may hold beside the peer's peak.
constexpr double kPeerPeakTarget = 1.5;

// The peak of a process of ours reading an empty drawing, for each reader program.
struct EmptyPeaks {
    double opening = 0;
    double whole = 0;
    double of(Reading reading) const { return readerFor(reading) == selfPath() ? whole : opening; }
};

// One reading of the file by a whole process of ours (readerFor's program with --read: the file
// read from disk, as the program opens one) and by the peer, alternately; the medians, peaks,
// ratios and targets are printed.
bool compareCase(const char* job, std::size_t count, Reading reading, const std::string& path,
                 double fileMb, double baseMb, int runs) {
    using quillmark::bench::median;
    std::vector<std::string> ours = {readerFor(reading), "--read", path};
    if (reading == Reading::mapView) ours.push_back("--object-list");
    if (reading == Reading::editor) {
        ours.push_back("--model");
        ours.push_back("--document");
    }
    if (reading == Reading::route) ours.push_back("--route");
    if (reading == Reading::editorSave) {
        ours.push_back("--model");
        ours.push_back("--save");
    }
    // The project saved of the drawing once, then opened again each run.
    const std::string project = path + ".project";
    if (reading == Reading::reopened) {
        const bool saved = quillmark::bench::runMeasured({selfPath(), "--read", path, "--model",
                                                          "--save", "--text", project})
                               .ok;
        if (!saved) {
            std::printf("%s, %zu: the project to open again was not saved\n", job, count);
            return false;
        }
        // A save refused by the bundle's limit on its document leaves nothing to open.
        if (!std::filesystem::exists(project + ".qmk")) {
            std::printf("%s, %zu: not opened again (its project passes the bundle's limit)\n", job,
                        count);
            std::remove(project.c_str());
            return true;
        }
        ours = {selfPath(), "--reopen", project + ".qmk"};
    }
    std::string peerName;
    const std::vector<std::string> peer = peerOf(path, peerName);
    const bool havePeer = !peer.empty() && quillmark::bench::programExists(peer.front());
    std::vector<double> ourSeconds, ourPeak, peerSeconds, peerPeak;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        const quillmark::bench::ProcessCost a = quillmark::bench::runMeasured(ours);
        ok = ok && a.ok;
        ourSeconds.push_back(a.seconds);
        ourPeak.push_back(a.peakMb);
        if (!havePeer) continue;
        const quillmark::bench::ProcessCost b = quillmark::bench::runMeasured(peer);
        if (b.ok) {
            peerSeconds.push_back(b.seconds);
            peerPeak.push_back(b.peakMb);
        }
    }
    if (reading == Reading::reopened) {
        std::remove(project.c_str());
        std::remove((project + ".qmk").c_str());
    }
    const double seconds = median(ourSeconds), peak = median(ourPeak);
    std::printf("%s, %zu (%.1f MB), %s (median of %d alternating runs)\n", job, count, fileMb,
                intoOf(reading), runs);
    // Beside the whole process's ratio, the drawing's own: the peak above an empty drawing's.
    std::printf("  ours      %8.2f s %8.1f MB  %5.2fx the file (%.2fx above an empty drawing)%s\n",
                seconds, peak, fileMb > 0 ? peak / fileMb : 0.0,
                fileMb > 0 ? std::max(0.0, peak - baseMb) / fileMb : 0.0,
                ok ? "" : "  (a run FAILED)");
    const Target target = targetOf(reading);
    std::string verdict;
    if (target.peakPerFile > 0) {
        char text[96];
        std::snprintf(text, sizeof text, " peak <= %.0fx the file: %s", target.peakPerFile,
                      ok && peak <= target.peakPerFile * fileMb ? "met" : "NOT met");
        verdict += text;
    }
    if (peerSeconds.empty()) {
        std::printf("  %-9s not run (%s)\n", peerName.c_str(),
                    havePeer ? "it failed" : "not installed");
        if (target.fasterThanPeer) verdict += "  time: no peer to compare with";
    } else {
        const double peerTime = median(peerSeconds), peerMb = median(peerPeak);
        std::printf("  %-9s %8.2f s %8.1f MB\n", peerName.c_str(), peerTime, peerMb);
        std::printf("  ratio     %8.2fx  %7.2fx (ours / %s)\n",
                    peerTime > 0 ? seconds / peerTime : 0, peerMb > 0 ? peak / peerMb : 0,
                    peerName.c_str());
        if (target.fasterThanPeer) {
            verdict += std::string("  faster than ") + peerName + ": " +
                       (ok && seconds < peerTime ? "met" : "NOT met");
        }
    }
    if (!verdict.empty()) std::printf("  target   %s\n", verdict.c_str());
    // The editor's document keeps the picked file's bytes as its source for as long as it is
    // open, beside the process itself: set beside the peer's peak, what no way of holding the
    // drawing itself can go below.
    if (reading == Reading::editor) {
        quillmark::bench::printLeastHeld({{"a process of ours reading an empty drawing", baseMb},
                                          {"the file's bytes the document keeps", fileMb}},
                                         peerName.c_str(),
                                         peerSeconds.empty() ? 0.0 : median(peerPeak),
                                         kPeerPeakTarget);
    }
    std::fflush(stdout);
    return ok;
}

// POINT entities as short as a file can hold them: the entities section alone, each on layer 0 at
// whole-number coordinates of one or two digits (about 24 bytes a point), so that the file is
// small beside what each point costs the reading.
std::string shortPointRecords(std::size_t points) {
    std::string out = "0\nSECTION\n2\nENTITIES\n";
    out.reserve(points * 24 + 64);
    char record[64];
    for (std::size_t i = 0; i < points; ++i) {
        const int n = std::snprintf(record, sizeof record, "0\nPOINT\n8\n0\n10\n%zu\n20\n%zu\n",
                                    i % 100, i / 100 % 100);
        out.append(record, static_cast<std::size_t>(n));
    }
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

int writeFile(int argc, char** argv) {
    const std::size_t points = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 3'000'000;
    const char* shape = argc > 4 ? argv[4] : "polylines";
    if (std::strcmp(shape, "short") == 0) {
        std::ofstream(argv[2], std::ios::binary) << shortPointRecords(points);
        return 0;
    }
    const LargeDxfShape chosen = std::strcmp(shape, "points") == 0   ? LargeDxfShape::pointEntities
                                 : std::strcmp(shape, "ac1018") == 0 ? LargeDxfShape::ac1018Mix
                                 : std::strcmp(shape, "r12") == 0    ? LargeDxfShape::r12Polylines
                                                                  : LargeDxfShape::polylineVertices;
    std::ofstream(argv[2], std::ios::binary) << quillmark::testing::largeDxfText(points, chosen);
    return 0;
}

int readFile(int argc, char** argv) {
    const bool phases = argc == 4 && std::strcmp(argv[3], "--phases") == 0;
    const bool objectList = argc == 4 && std::strcmp(argv[3], "--object-list") == 0;
    const bool document =
        argc > 4 && std::strcmp(argv[3], "--model") == 0 &&
        (std::strcmp(argv[4], "--document") == 0 || std::strcmp(argv[4], "--save") == 0);
    // The readings of the opening alone are those bench_dxf_opening runs.
    if (!phases && !objectList && !document) return quillmark::bench::readDxfOpening(argc, argv);
    // The editor's opening holds the picked file's bytes as the file picker gave them, and the
    // document keeps them as its source file.
    std::shared_ptr<const std::vector<std::uint8_t>> picked;
    std::string file;
    if (document) {
        std::optional<std::vector<std::uint8_t>> bytes = quillmark::bench::wholeDxfBytes(argv[2]);
        if (!bytes) return 1;
        picked = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    } else {
        std::optional<std::string> read = quillmark::bench::wholeDxfFile(argv[2]);
        if (!read) return 1;
        file = std::move(*read);
    }
    const std::string_view text =
        picked ? std::string_view(reinterpret_cast<const char*>(picked->data()), picked->size())
               : std::string_view(file);
    const std::size_t fileBytes = text.size();
    const auto start = std::chrono::steady_clock::now();
    const std::size_t heapBefore = heapInUse();
    std::size_t heldBytes = 0;
    if (phases) {
        // Where the editor's opening holds its memory: the heap in use after each phase of the
        // opening, then what each of the workspace model's parts gives back when freed.
        using namespace quillmark::cad;
        // The heap in use since the file was read, and the process's peak so far (VmHWM).
        const auto heldMb = [heapBefore] {
            return static_cast<double>(heapInUse() - heapBefore) / 1e6;
        };
        const auto peakMb = [] {
            std::ifstream status("/proc/self/status");
            std::string line;
            while (std::getline(status, line)) {
                if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1e3;
            }
            return 0.0;
        };
        std::printf("file %.1f MB\n", static_cast<double>(file.size()) / 1e6);
        std::shared_ptr<const nlohmann::ordered_json> stored;
        {
            DxfDrawing drawing = readDxfDrawing(bytesOf(file));
            std::printf("  decoded drawing            %8.1f MB  (peak %.1f MB)\n", heldMb(),
                        peakMb());
            CadObjectList list = std::move(drawing).toPackedObjectList();
            std::printf("  object list (points packed) %7.1f MB  (peak %.1f MB)\n", heldMb(),
                        peakMb());
            CadDrawing opened = buildCadDrawingToStore(std::move(list));
            std::printf("  opening's model            %8.1f MB  (peak %.1f MB)\n", heldMb(),
                        peakMb());
            stored = std::make_shared<const nlohmann::ordered_json>(std::move(opened).toJson());
            std::printf("  stored form (model emptied) %7.1f MB  (peak %.1f MB)\n", heldMb(),
                        peakMb());
        }
        std::printf("  stored form alone          %8.1f MB\n", heldMb());
        CadDrawing workspace = cadDrawingOverStored(stored);
        std::printf("  workspace model over it    %8.1f MB  (peak %.1f MB)\n", heldMb(), peakMb());
        const auto freed = [&](const char* part, auto&& release) {
            const double before = heldMb();
            release();
            std::printf("    %-24s %8.1f MB\n", part, before - heldMb());
        };
        freed("handle index", [&] { workspace.handleIndex.clear(); });
        freed("layer index", [&] { decltype(workspace.layerIndex)().swap(workspace.layerIndex); });
        freed("owners", [&] { decltype(workspace.ownerOf)().swap(workspace.ownerOf); });
        freed("block entities",
              [&] { decltype(workspace.blockEntities)().swap(workspace.blockEntities); });
        freed("model space", [&] { decltype(workspace.modelSpace)().swap(workspace.modelSpace); });
        freed("snapping points", [&] { workspace.pointIndex.release(); });
        freed("record list", [&] { decltype(workspace.records)().swap(workspace.records); });
        workspace.sharedForm.reset();
        freed("stored form", [&] { stored.reset(); });
        heldBytes = heapInUse() - heapBefore;
    } else if (document) {
        // What opening a DXF in the editor holds: the decoder's drawing becomes the object list
        // (its points packed) as the opening's model takes its records over, the model gives the
        // document its stored form, and the CAD workspace then makes its own model over that form,
        // reading its records in place.
        using namespace quillmark::cad;
        const auto stored = openedStoredForm(text);
        // As the opening does: the file packed for the document on a thread of its own once the
        // drawing is read, while the size check reads the drawing.
        std::future<std::shared_ptr<const quillmark::primer::CadSourceFile>> packing = std::async(
            std::launch::async,
            [picked] { return std::make_shared<const quillmark::primer::CadSourceFile>(*picked); });
        const bool save = argc > 4 && std::strcmp(argv[4], "--save") == 0;
        const bool held = save || (argc > 4 && std::strcmp(argv[4], "--document") == 0);
        const bool copied = held && argc > 5 && std::strcmp(argv[5], "--copied") == 0;
        // "--text OUT" last: the project's text a save writes, written to OUT as well.
        const char* textOut = save && argc > 4 && std::strcmp(argv[argc - 2], "--text") == 0
                                  ? argv[argc - 1]
                                  : nullptr;
        if (held) {
            // The document as the opening leaves it: the drawing's stored form, then the source
            // file (what the project map keeps of the file): the picked bytes themselves, or with
            // --copied their data URL, as the document once held it.
            quillmark::primer::MeasureDocument document;
            // With room for its keys, as the opening makes it.
            document.projectMap.get_ref<nlohmann::ordered_json::object_t&>().reserve(8);
            if (copied) {
                document.projectMap["cadDrawing"] = *stored;
            } else {
                quillmark::primer::shareCadDrawing(document, stored);
            }
            document.projectMap["cadSourceDataUrl"] = "";
            document.projectMap["cadFilename"] = "drawing.dxf";
            document.projectMap["cadFormat"] = "dxf";
            // The bundle's id, which a project opened again holds: saved again, its text is the
            // same.
            if (textOut) document.projectMap["qmkProjectId"] = "aa11aa11aa11aa11aa11aa11aa11aa11";
            // As the opening does before it takes the drawing: records sure to pass the limit
            // are refused by the least text they can be written as, else the text a save would
            // write is counted as far as the limit leaves room beside the data URL (counted by
            // its length).
            const auto counted = std::chrono::steady_clock::now();
            const std::uint64_t limit = quillmark::storage::kQmkMaxDocumentBytes;
            const std::uint64_t dataUrl = (fileBytes + 2) / 3 * 4;
            bool fits = dataUrl < limit;
            try {
                quillmark::primer::refuseOversizedMeasureDocument(document);
            } catch (const std::exception&) {
                fits = false;
            }
            if (fits) {
                const std::uint64_t rest = limit - dataUrl;
                fits = quillmark::primer::measureProjectTextBytes(document, rest) <= rest;
            }
            std::printf(
                "the save's text counted in %.2f s: %s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - counted).count(),
                fits ? "within the bundle's limit"
                     : "past the bundle's limit, the opening refuses it");
            if (copied) {
                document.projectMap["cadSourceDataUrl"] =
                    quillmark::primer::dataUrlOf("data:application/acad;base64,", bytesOf(text));
            } else {
                quillmark::primer::shareCadSource(document, "data:application/acad;base64,",
                                                  packing.get());
                // The opening ends: the picked file's full bytes go with it, and the heap's free
                // pages go back to the system, as the opening gives them back.
                picked.reset();
                ::malloc_trim(0);
            }
            // The CAD workspace makes its own model over the stored form once the opening has
            // ended (on the frame that first paints the drawing), reading its records in place.
            const CadDrawing workspace = cadDrawingOverStored(stored);
            heldBytes = heapInUse() - heapBefore;
            benchmark::DoNotOptimize(workspace.pointIndex.size());
            if (!save) {
                std::printf("the document holds the drawing; nothing saved\n");
                return 0;
            }
            // A save: the latest form into the document, the project map, the bundle's bytes.
            if (copied) {
                document.projectMap["cadDrawing"] = *stored;
            } else {
                quillmark::primer::shareCadDrawing(document, stored);
            }
            // As a save does: a document sure to pass the bundle's limit is refused first.
            const auto checked = std::chrono::steady_clock::now();
            try {
                quillmark::primer::refuseOversizedMeasureDocument(document);
            } catch (const std::exception& refused) {
                const std::chrono::duration<double> took =
                    std::chrono::steady_clock::now() - checked;
                std::printf("the save was refused in %.2f s, before the map was made (%s)\n",
                            took.count(), refused.what());
                return 0;
            }
            try {
                std::vector<std::uint8_t> bundle;
                if (copied) {
                    // The save as it once was: the whole project map made, and copied for the
                    // encoder, then its text.
                    const nlohmann::ordered_json map = quillmark::primer::measureProjectMap(
                        document, nlohmann::ordered_json::array());
                    const nlohmann::ordered_json job = map;
                    bundle = quillmark::storage::writeMeasureBundle(
                        job, "aa11aa11aa11aa11aa11aa11aa11aa11", "drawing");
                    if (textOut) {
                        std::ofstream(textOut, std::ios::binary) << quillmark::encodeJsonText(map);
                    }
                } else {
                    // As the program saves: the map around the drawing as the editor holds it,
                    // its text written a packed record at a time into the bundle's compressor.
                    const auto held = std::make_shared<const quillmark::primer::MeasureProjectSave>(
                        quillmark::primer::measureProjectSave(document,
                                                              nlohmann::ordered_json::array()));
                    bundle = quillmark::storage::writeMeasureBundlePieces(
                        [held] { return quillmark::primer::measureProjectTextReader(held); },
                        "aa11aa11aa11aa11aa11aa11aa11aa11", "drawing");
                    if (textOut) {
                        std::ofstream(textOut, std::ios::binary)
                            << quillmark::primer::measureProjectText(*held);
                    }
                }
                // Beside the text, the bundle itself, for --reopen.
                if (textOut) {
                    std::ofstream(std::string(textOut) + ".qmk", std::ios::binary)
                        .write(reinterpret_cast<const char*>(bundle.data()),
                               static_cast<std::streamsize>(bundle.size()));
                }
                std::printf("saved: a bundle of %.1f MB\n",
                            static_cast<double>(bundle.size()) / 1e6);
            } catch (const std::exception& refused) {
                // The bundle's limit on the document's size, met after the text was written.
                std::printf("the save was refused (%s)\n", refused.what());
            }
        }
    } else {
        // The phases apart: the compact drawing, the list made from it, and the list freed (the
        // editor frees it when the drawing closes, so the whole reading counts it).
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        auto drawing = quillmark::cad::readDxfDrawing(bytesOf(file));
        const auto t1 = Clock::now();
        auto list =
            std::make_unique<quillmark::cad::CadObjectList>(std::move(drawing).toObjectList());
        const auto t2 = Clock::now();
        heldBytes = heapInUse() - heapBefore;
        benchmark::DoNotOptimize(list->size());
        list.reset();
        const auto t3 = Clock::now();
        const auto s = [](auto d) { return std::chrono::duration<double>(d).count(); };
        std::printf("drawing %.2f s, object list %.2f s, freeing it %.2f s\n", s(t1 - t0),
                    s(t2 - t1), s(t3 - t2));
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("read in %.2f s; the result holds %.1f MB of the heap (the file %.1f MB)\n",
                took.count(), static_cast<double>(heldBytes) / 1e6,
                static_cast<double>(fileBytes) / 1e6);
    return 0;
}

// A saved project opened again as the program opens one: the bundle's bytes read and checked, its
// document read into the project map, loaded into an editor as the program loads one (the
// document made from it, the drawing's form shared with it), and the workspace's model made over
// that form; with
// "--text OUT" the project is then saved again and its text written to OUT.
int reopenProject(int argc, char** argv) {
    std::optional<std::vector<std::uint8_t>> bytes = quillmark::bench::wholeDxfBytes(argv[2]);
    if (!bytes) return 1;
    const auto start = std::chrono::steady_clock::now();
    const std::size_t heapBefore = heapInUse();
    using Json = nlohmann::ordered_json;
    const auto peakMb = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1e3;
        }
        return 0.0;
    };
    const auto phase = [&](const char* what) {
        std::printf("  %-28s heap %8.1f MB  (peak %.1f MB)\n", what,
                    static_cast<double>(heapInUse() - heapBefore) / 1e6, peakMb());
    };
    Json map = quillmark::primer_store::readMeasureAutosaveBundleNow(*bytes);
    std::vector<std::uint8_t>().swap(*bytes);
    phase("project map read");
    // The editor's own load: the document made from the map, the drawing's form held by the
    // editor with its polyline points flat and shared with the document.
    const auto editor = quillmark::primer::MeasureEditor::create(nullptr);
    quillmark::primer_store::loadMeasureProjectMap(*editor, std::move(map));
    const quillmark::primer::MeasureDocument& document = editor->document;
    const std::shared_ptr<const Json> stored = editor->cadDrawing.shared();
    phase("document made");
    const quillmark::cad::CadDrawing workspace = quillmark::cad::cadDrawingOverStored(stored);
    phase("workspace made");
    benchmark::DoNotOptimize(workspace.pointIndex.size());
    const std::size_t heldBytes = heapInUse() - heapBefore;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("opened in %.2f s; the document and workspace hold %.1f MB of the heap\n",
                took.count(), static_cast<double>(heldBytes) / 1e6);
    if (argc > 4 && std::strcmp(argv[3], "--text") == 0) {
        const auto held = std::make_shared<const quillmark::primer::MeasureProjectSave>(
            quillmark::primer::measureProjectSave(document, Json::array()));
        std::ofstream(argv[4], std::ios::binary) << quillmark::primer::measureProjectText(*held);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Our readings run under the memory policy the program sets for itself.
    if (argc > 2 && (std::strcmp(argv[1], "--reopen") == 0 || std::strcmp(argv[1], "--read") == 0))
        quillmark::platform::setProcessMemoryPolicy();
    if (argc > 2 && std::strcmp(argv[1], "--reopen") == 0) return reopenProject(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--write") == 0) return writeFile(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--read") == 0) return readFile(argc, argv);
    // "--scale F" reads files of F times the usual counts; "--runs N" runs each side N times.
    double scale = 1;
    int runs = 3;
    bool editor = false;
    bool mapView = false;
    bool save = false;
    bool route = false;
    bool reopened = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::clamp(std::atof(argv[++i]), 1e-4, 10.0);
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--editor") == 0) {
            editor = true;
        } else if (std::strcmp(argv[i], "--map-view") == 0) {
            mapView = true;
        } else if (std::strcmp(argv[i], "--save") == 0) {
            save = true;
        } else if (std::strcmp(argv[i], "--route") == 0) {
            route = true;
        } else if (std::strcmp(argv[i], "--reopened") == 0) {
            reopened = true;
        } else {
            std::fprintf(
                stderr,
                "usage: %s [--scale F] [--runs N] [--editor] [--route] [--map-view] [--save] "
                "[--reopened] | "
                "--write PATH [N] [SHAPE] | "
                "--read PATH [--object-list|--phases|--route [--dump OUT]|--model "
                "[--document|--save "
                "[--copied] [--text OUT]]|--dump OUT] | --reopen OUT.qmk [--text AGAIN]\n",
                argv[0]);
            return 2;
        }
    }
    const auto count = [scale](std::size_t n) {
        return std::max<std::size_t>(1, std::size_t(double(n) * scale));
    };
    // A drawing of our own generator (`ezdxf` none) or one that ezdxf writes.
    struct Drawing {
        const char* job;
        LargeDxfShape shape;
        std::size_t count;
        const char* ezdxf = nullptr;
        bool shortPoints = false;
    };
    const Drawing drawings[] = {
        {"LWPOLYLINE vertices", LargeDxfShape::polylineVertices, count(3'000'000)},
        {"POINT entities", LargeDxfShape::pointEntities, count(1'000'000)},
        {"AC1018 survey mix entities", LargeDxfShape::ac1018Mix, count(200'000)},
        {"R12 POLYLINE vertices", LargeDxfShape::r12Polylines, count(1'000'000)},
        {"POINT entities, short records", {}, count(800'000), nullptr, true},
        {"POINT entities, short records", {}, count(3'000'000), nullptr, true},
        {"ezdxf AC1018 survey entities", {}, count(50'000), "ac1018"},
        {"ezdxf AC1018 survey entities", {}, count(200'000), "ac1018"},
        {"ezdxf R12 entities, two-thirds TEXT", {}, count(25'000), "r12text"},
        {"ezdxf R12 entities, two-thirds TEXT", {}, count(100'000), "r12text"},
        {"ezdxf AC1018 mouza entities lettered in SutonnyMJ", {}, count(35'000), "legacy"},
        {"ezdxf AC1018 mouza entities lettered in SutonnyMJ", {}, count(200'000), "legacy"},
    };
    std::vector<Reading> readings = {Reading::decoded};
    if (editor) readings.push_back(Reading::editor);
    if (route) readings.push_back(Reading::route);
    if (save) readings.push_back(Reading::editorSave);
    if (reopened) readings.push_back(Reading::reopened);
    if (mapView) readings.push_back(Reading::mapView);
    quillmark::bench::ScratchFolder folder;
    if (!folder.ok()) return 1;
    const std::string path = folder.file("drawing.dxf");
    const bool haveEzdxf = ::access("/usr/bin/python3", X_OK) == 0 &&
                           std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
    EmptyPeaks base;
    {
        // What a process of ours holds before any drawing: the peak of reading an empty one.
        std::ofstream(path, std::ios::binary) << "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
        std::vector<double> opening, whole;
        for (int i = 0; i < runs; ++i) {
            opening.push_back(
                quillmark::bench::runMeasured({readerFor(Reading::editor), "--read", path}).peakMb);
            whole.push_back(quillmark::bench::runMeasured({selfPath(), "--read", path}).peakMb);
        }
        base.opening = quillmark::bench::median(opening);
        base.whole = quillmark::bench::median(whole);
        std::printf(
            "a process of ours reading an empty drawing: %.1f MB at the peak (%.1f MB with "
            "the document and the bundle writer linked, for the save)\n",
            base.opening, base.whole);
    }
    bool ok = true;
    for (const Drawing& d : drawings) {
        if (d.ezdxf) {
            if (!haveEzdxf) {
                std::printf("%s, %zu: not made (python3 with ezdxf is not installed)\n", d.job,
                            d.count);
                continue;
            }
            const std::string command = std::string("/usr/bin/python3 ") + QM_BENCH_SOURCE_DIR +
                                        "/dxf_inputs.py " + d.ezdxf + " " +
                                        std::to_string(d.count) + " " + path;
            if (std::system(command.c_str()) != 0) {
                std::printf("%s, %zu: not made (%s failed)\n", d.job, d.count, command.c_str());
                ok = false;
                continue;
            }
        } else if (d.shortPoints) {
            std::ofstream out(path, std::ios::binary);
            out << shortPointRecords(d.count);
            if (!out) return 1;
        } else {
            std::ofstream out(path, std::ios::binary);
            out << quillmark::testing::largeDxfText(d.count, d.shape);
            if (!out) return 1;
        }
        std::error_code sizeError;
        const double fileMb =
            quillmark::bench::megabytes(double(std::filesystem::file_size(path, sizeError)));
        for (const Reading reading : readings) {
            ok = compareCase(d.job, d.count, reading, path, fileMb, base.of(reading), runs) && ok;
        }
        std::remove(path.c_str());
    }
    return ok ? 0 : 1;
}
