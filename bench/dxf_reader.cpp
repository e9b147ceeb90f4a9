// Reading a large DXF: 3 million points (54 MB) as LWPOLYLINE vertices, 1 million POINT entities
// (35 MB), an AutoCAD 2004 mix of 200,000 entities (30 MB) and 1 million old-style POLYLINE
// vertices (36 MB), into the compact drawing and into the object list (the polylines and the mix
// are compared with GDAL's ogrinfo, the points with ezdxf when it is there). Each file is made on
// the spot; a whole process of ours reads it from disk, as the editor opens one, and the peer
// (ezdxf through Debian's python3, else GDAL's ogrinfo) reads the same file, the two run
// alternately; the medians of time and peak memory of both and the ratios are printed.
//
//   bench_dxf_reader [--scale F] [--runs N]   the comparison (F times the usual counts, 3 runs)
//   bench_dxf_reader --write PATH [points] [points|polylines|ac1018|r12]   writes the file
//   bench_dxf_reader --read PATH [--object-list|--model]   one reading (the compact drawing,
//       the object list, or the editor's opening: its stored form and the workspace's model),
//       for /usr/bin/time -v

#include "cad/dxf_reader.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "../tests/support/large_dxf.h"
#include "bench_images.h"
#include "cad/cad_drawing_model.h"
#include "process_cost.h"

namespace {

using quillmark::testing::LargeDxfShape;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

using quillmark::bench::selfPath;

// The outside peer on a file on disk, as a whole process. `preferOgrinfo` picks GDAL's reader
// first, the peer a GIS user reads survey drawings with; else ezdxf through Debian's python3.
std::vector<std::string> peerOf(const std::string& path, std::string& name, bool preferOgrinfo) {
    const bool ogrinfo = ::access("/usr/bin/ogrinfo", X_OK) == 0;
    const bool ezdxf = ::access("/usr/bin/python3", X_OK) == 0 &&
                       std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0;
    if (ogrinfo && (preferOgrinfo || !ezdxf)) {
        name = "ogrinfo";
        return {"/usr/bin/ogrinfo", "-ro", "-al", "-so", path};
    }
    if (ezdxf) {
        name = "ezdxf";
        return {"/usr/bin/python3", "-c", "import sys, ezdxf; ezdxf.readfile(sys.argv[1])", path};
    }
    name = "peer";
    return {};
}

struct Case {
    const char* job;
    LargeDxfShape shape;
    std::size_t count;
    bool objectList;
    bool preferOgrinfo;
};

// One reading of each file by a whole process of ours (this program with --read: the file read
// from disk, as the editor opens one) and by the peer, alternately; the medians, peaks and
// ratios are printed.
bool compareCase(const Case& c, int runs, const quillmark::bench::ScratchFolder& folder) {
    const std::string path = folder.file("drawing.dxf");
    {
        std::ofstream out(path, std::ios::binary);
        out << quillmark::testing::largeDxfText(c.count, c.shape);
        if (!out) return false;
    }
    std::error_code sizeError;
    const double fileMb =
        quillmark::bench::megabytes(double(std::filesystem::file_size(path, sizeError)));
    std::vector<std::string> ours = {selfPath(), "--read", path};
    if (c.objectList) ours.push_back("--object-list");
    std::string peerName;
    const std::vector<std::string> peer = peerOf(path, peerName, c.preferOgrinfo);
    char job[256];
    std::snprintf(job, sizeof job, "%s, %zu (%.0f MB), into the %s", c.job, c.count, fileMb,
                  c.objectList ? "object list" : "compact drawing");
    const bool ok = quillmark::bench::compareAlternating(job, ours, peerName.c_str(), peer, runs);
    std::remove(path.c_str());
    return ok;
}

int writeFile(int argc, char** argv) {
    const std::size_t points = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 3'000'000;
    const char* shape = argc > 4 ? argv[4] : "polylines";
    const LargeDxfShape chosen = std::strcmp(shape, "points") == 0   ? LargeDxfShape::pointEntities
                                 : std::strcmp(shape, "ac1018") == 0 ? LargeDxfShape::ac1018Mix
                                 : std::strcmp(shape, "r12") == 0    ? LargeDxfShape::r12Polylines
                                                                  : LargeDxfShape::polylineVertices;
    std::ofstream(argv[2], std::ios::binary) << quillmark::testing::largeDxfText(points, chosen);
    return 0;
}

int readFile(int argc, char** argv) {
    std::ifstream in(argv[2], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto start = std::chrono::steady_clock::now();
    const std::size_t heapBefore = ::mallinfo2().uordblks;
    std::size_t heldBytes = 0;
    if (argc > 3 && std::strcmp(argv[3], "--model") == 0) {
        // What opening a DXF in the editor holds: the opening's model over the list gives the
        // document its stored form, and the CAD workspace then makes its own model from that.
        using namespace quillmark::cad;
        const auto stored = [&] {
            const CadDrawing opened =
                buildCadDrawing(readDxf(bytesOf(file)), {}, CadSnapPoints::none);
            return opened.toJson();
        }();
        const CadDrawing workspace = cadDrawingFromStored(stored);
        heldBytes = ::mallinfo2().uordblks - heapBefore;
        benchmark::DoNotOptimize(workspace.pointIndex.size());
    } else if (argc > 3 && std::strcmp(argv[3], "--object-list") == 0) {
        // The phases apart: the compact drawing, the list made from it, and the list freed (the
        // editor frees it when the drawing closes, so the whole reading counts it).
        using Clock = std::chrono::steady_clock;
        const auto t0 = Clock::now();
        auto drawing = quillmark::cad::readDxfDrawing(bytesOf(file));
        const auto t1 = Clock::now();
        auto list =
            std::make_unique<quillmark::cad::CadObjectList>(std::move(drawing).toObjectList());
        const auto t2 = Clock::now();
        heldBytes = ::mallinfo2().uordblks - heapBefore;
        benchmark::DoNotOptimize(list->size());
        list.reset();
        const auto t3 = Clock::now();
        const auto s = [](auto d) { return std::chrono::duration<double>(d).count(); };
        std::printf("drawing %.2f s, object list %.2f s, freeing it %.2f s\n", s(t1 - t0),
                    s(t2 - t1), s(t3 - t2));
    } else {
        auto drawing = quillmark::cad::readDxfDrawing(bytesOf(file));
        heldBytes = ::mallinfo2().uordblks - heapBefore;
        benchmark::DoNotOptimize(drawing.objectCount());
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("read in %.2f s; the result holds %.1f MB of the heap (the file %.1f MB)\n",
                took.count(), static_cast<double>(heldBytes) / 1e6,
                static_cast<double>(file.size()) / 1e6);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--write") == 0) return writeFile(argc, argv);
    if (argc > 2 && std::strcmp(argv[1], "--read") == 0) return readFile(argc, argv);
    // "--scale F" reads files of F times the usual counts; "--runs N" runs each side N times.
    double scale = 1;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::clamp(std::atof(argv[++i]), 1e-4, 10.0);
        } else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: %s [--scale F] [--runs N] | --write PATH [N] [SHAPE] | "
                         "--read PATH [--object-list|--model]\n",
                         argv[0]);
            return 2;
        }
    }
    const auto count = [scale](std::size_t n) {
        return std::max<std::size_t>(1, std::size_t(double(n) * scale));
    };
    const Case cases[] = {
        {"LWPOLYLINE vertices", LargeDxfShape::polylineVertices, count(3'000'000), false, false},
        {"POINT entities", LargeDxfShape::pointEntities, count(1'000'000), false, false},
        {"LWPOLYLINE vertices", LargeDxfShape::polylineVertices, count(3'000'000), true, true},
        {"AC1018 survey mix entities", LargeDxfShape::ac1018Mix, count(200'000), true, true},
        {"POINT entities", LargeDxfShape::pointEntities, count(1'000'000), true, false},
        {"R12 POLYLINE vertices", LargeDxfShape::r12Polylines, count(1'000'000), true, true},
    };
    quillmark::bench::ScratchFolder folder;
    if (!folder.ok()) return 1;
    bool ok = true;
    for (const Case& c : cases) ok = compareCase(c, runs, folder) && ok;
    return ok ? 0 : 1;
}
