// Reading a large DXF: 3 million points (54 MB) as LWPOLYLINE vertices, 1 million POINT entities
// (35 MB), an AutoCAD 2004 mix of 200,000 entities (30 MB) and 1 million old-style POLYLINE
// vertices (36 MB), into the compact drawing, into the object list and into what opening it in
// the editor holds (the stored form and the workspace's model; compared with GDAL's ogrinfo, as
// the object lists of the polylines and the mix are; the compact points with ezdxf when it is
// there). Each row prints the process's peak over the file's size (`peak_per_file`). Each benchmark
// reads the file made on the spot, measures the peak memory of a process that reads it, and runs
// the outside peer (ezdxf through Debian's python3, else GDAL's ogrinfo) on the same file in the
// same run, printing our time and peak beside the peer's and the ratios.
//
//   bench_dxf_reader                       the benchmarks
//   bench_dxf_reader --write PATH [points] [points|polylines|ac1018|r12]   writes the file
//   bench_dxf_reader --read PATH [--object-list|--model]   one reading (the compact drawing,
//       the object list, or the editor's opening: its stored form and the workspace's model),
//       for /usr/bin/time -v

#include "cad/dxf_reader.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "../tests/support/large_dxf.h"
#include "cad/cad_drawing_model.h"
#include "process_cost.h"

namespace {

using quillmark::testing::LargeDxfShape;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// What one reading costs: the file kept by the caller plus what the reading adds at its peak.
struct Cost {
    double seconds = 0;
    double peakMb = 0;
};

using quillmark::bench::megabytes;

// Runs a program to its end: wall time and highest resident size of the process.
Cost runProgram(std::vector<std::string> args) {
    const quillmark::bench::ProcessCost cost = quillmark::bench::runMeasured(std::move(args));
    return cost.ok ? Cost{cost.seconds, cost.peakMb} : Cost{};
}

using quillmark::bench::selfPath;

// The outside peer on a file on disk.
// `preferOgrinfo` picks GDAL's reader first, the peer a GIS user reads survey drawings with.
Cost runPeer(const std::string& path, std::string& name, bool preferOgrinfo = false) {
    std::vector<std::string> args;
    if (preferOgrinfo && ::access("/usr/bin/ogrinfo", X_OK) == 0) {
        name = "ogrinfo";
        args = {"/usr/bin/ogrinfo", "-ro", "-al", "-so", path};
    } else if (::access("/usr/bin/python3", X_OK) == 0 &&
               std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") == 0) {
        name = "ezdxf";
        args = {"/usr/bin/python3", "-c", "import sys, ezdxf; ezdxf.readfile(sys.argv[1])", path};
    } else if (::access("/usr/bin/ogrinfo", X_OK) == 0) {
        name = "ogrinfo";
        args = {"/usr/bin/ogrinfo", "-ro", "-al", "-so", path};
    } else {
        name = "none";
        return {};
    }
    const Cost cost = runProgram(args);
    if (cost.seconds == 0) name += " (failed)";
    return cost;
}

std::set<std::string> made;

struct Input {
    std::string text;
    std::string path;
};

const Input& inputOf(LargeDxfShape shape, std::size_t points) {
    static std::map<std::pair<int, std::size_t>, Input> inputs;
    Input& input = inputs[{static_cast<int>(shape), points}];
    if (input.text.empty()) {
        input.text = quillmark::testing::largeDxfText(points, shape);
        input.path = "/tmp/bench_dxf_reader_" + std::to_string(::getpid()) + "_" +
                     std::to_string(static_cast<int>(shape)) + "_" + std::to_string(points) +
                     ".dxf";
        made.insert(input.path);
        std::ofstream(input.path, std::ios::binary) << input.text;
    }
    return input;
}

void readObjectList(const std::string& file) {
    auto list = quillmark::cad::readDxf(bytesOf(file));
    benchmark::DoNotOptimize(list.size());
}

void readCompact(const std::string& file) {
    auto drawing = quillmark::cad::readDxfDrawing(bytesOf(file));
    benchmark::DoNotOptimize(drawing.objectCount());
}

// What opening a DXF in the editor holds: the opening's model over the list gives the document
// its stored form, and the CAD workspace then makes its own model from that. Prints the phases
// when `phases`; gives the heap in use while the stored form and the workspace's model are held.
std::size_t openInEditor(const std::string& file, bool phases = false) {
    using namespace quillmark::cad;
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    auto list = readDxf(bytesOf(file));
    const auto t1 = Clock::now();
    auto opened =
        std::make_unique<CadDrawing>(buildCadDrawing(std::move(list), {}, CadSnapPoints::none));
    const auto t2 = Clock::now();
    // The opening hands the model's records to the document's stored form.
    auto stored = std::make_unique<nlohmann::ordered_json>(std::move(*opened).toJson());
    const auto t3 = Clock::now();
    opened.reset();
    const auto t4 = Clock::now();
    auto workspace = std::make_unique<CadDrawing>(cadDrawingFromStored(*stored));
    const auto t5 = Clock::now();
    benchmark::DoNotOptimize(workspace->pointIndex.size());
    const std::size_t inUse = ::mallinfo2().uordblks;
    if (phases) {
        const auto s = [](auto d) { return std::chrono::duration<double>(d).count(); };
        std::printf(
            "object list %.2f s, opening's model %.2f s, stored form %.2f s, freeing the "
            "model %.2f s, workspace's model %.2f s\n",
            s(t1 - t0), s(t2 - t1), s(t3 - t2), s(t4 - t3), s(t5 - t4));
    }
    return inUse;
}

// Our peak as the peer's is taken: the whole process that reads the file from disk, here this
// program run with --read. `held_per_file` leaves out what the process holds before it reads
// anything (its libraries) and what the file's bytes take, and compares the rest with the file.
enum class Reading { drawing, objectList, editor };

template <typename Read>
void runReading(benchmark::State& state, LargeDxfShape shape, std::size_t points, Read read,
                Reading reading, bool preferOgrinfo = false) {
    const Input& input = inputOf(shape, points);
    const Input& empty = inputOf(shape, 1);
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        read(input.text);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        seconds += took.count();
    }
    seconds /= static_cast<double>(state.iterations());
    std::vector<std::string> args = {selfPath(), "--read", input.path};
    if (reading == Reading::objectList) args.push_back("--object-list");
    if (reading == Reading::editor) args.push_back("--model");
    const double peak = runProgram(args).peakMb;
    args[2] = empty.path;
    const double idle = runProgram(args).peakMb;
    std::string peerName;
    const Cost peer = runPeer(input.path, peerName, preferOgrinfo);
    const double fileMb = megabytes(static_cast<double>(input.text.size()));
    state.counters["file_MB"] = fileMb;
    state.counters["s"] = seconds;
    state.counters["peak_MB"] = peak;
    state.counters["held_per_file"] = (peak - idle - fileMb) / fileMb;
    // The whole process's peak (the file's bytes and the libraries included) over the file.
    state.counters["peak_per_file"] = peak / fileMb;
    state.counters["peer_s"] = peer.seconds;
    state.counters["peer_peak_MB"] = peer.peakMb;
    if (peer.seconds > 0) {
        state.counters["time_ratio"] = seconds / peer.seconds;
        state.counters["peak_ratio"] = peak / peer.peakMb;
    }
    state.SetLabel("peer " + peerName);
}

void BM_ReadDrawing_3MVertices(benchmark::State& state) {
    runReading(state, LargeDxfShape::polylineVertices, 3'000'000, readCompact, Reading::drawing);
}
BENCHMARK(BM_ReadDrawing_3MVertices)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ReadDrawing_1MPointEntities(benchmark::State& state) {
    runReading(state, LargeDxfShape::pointEntities, 1'000'000, readCompact, Reading::drawing);
}
BENCHMARK(BM_ReadDrawing_1MPointEntities)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ReadObjectList_3MVertices(benchmark::State& state) {
    runReading(state, LargeDxfShape::polylineVertices, 3'000'000, readObjectList,
               Reading::objectList, true);
}
BENCHMARK(BM_ReadObjectList_3MVertices)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ReadObjectList_Ac1018Mix200k(benchmark::State& state) {
    runReading(state, LargeDxfShape::ac1018Mix, 200'000, readObjectList, Reading::objectList, true);
}
BENCHMARK(BM_ReadObjectList_Ac1018Mix200k)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ReadObjectList_1MPointEntities(benchmark::State& state) {
    runReading(state, LargeDxfShape::pointEntities, 1'000'000, readObjectList, Reading::objectList);
}
BENCHMARK(BM_ReadObjectList_1MPointEntities)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ReadObjectList_1MR12Vertices(benchmark::State& state) {
    runReading(state, LargeDxfShape::r12Polylines, 1'000'000, readObjectList, Reading::objectList,
               true);
}
BENCHMARK(BM_ReadObjectList_1MR12Vertices)->Unit(benchmark::kSecond)->Iterations(1);

// The editor's opening, beside GDAL's ogrinfo on the same file.
void openInEditorQuietly(const std::string& file) {
    benchmark::DoNotOptimize(openInEditor(file));
}

void BM_OpenInEditor_3MVertices(benchmark::State& state) {
    runReading(state, LargeDxfShape::polylineVertices, 3'000'000, openInEditorQuietly,
               Reading::editor, true);
}
BENCHMARK(BM_OpenInEditor_3MVertices)->Unit(benchmark::kSecond)->Iterations(1);

void BM_OpenInEditor_Ac1018Mix200k(benchmark::State& state) {
    runReading(state, LargeDxfShape::ac1018Mix, 200'000, openInEditorQuietly, Reading::editor,
               true);
}
BENCHMARK(BM_OpenInEditor_Ac1018Mix200k)->Unit(benchmark::kSecond)->Iterations(1);

void BM_OpenInEditor_1MPointEntities(benchmark::State& state) {
    runReading(state, LargeDxfShape::pointEntities, 1'000'000, openInEditorQuietly, Reading::editor,
               true);
}
BENCHMARK(BM_OpenInEditor_1MPointEntities)->Unit(benchmark::kSecond)->Iterations(1);

void BM_OpenInEditor_1MR12Vertices(benchmark::State& state) {
    runReading(state, LargeDxfShape::r12Polylines, 1'000'000, openInEditorQuietly, Reading::editor,
               true);
}
BENCHMARK(BM_OpenInEditor_1MR12Vertices)->Unit(benchmark::kSecond)->Iterations(1);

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
        heldBytes = openInEditor(file, true) - heapBefore;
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& path : made) std::remove(path.c_str());
    return 0;
}
