// Opening a large Freeform project (about 5 MB of JSON: parse, migrate, validate, read) and one
// undo step on it (snapshot of the current state, restore of the previous one).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <optional>
#include <string>

#include "freeform/document/project_decoding.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/common/json_reader.h"

using namespace quillmark;
using namespace quillmark::freeform;

namespace {

// Builds a regular ring from angle 0, so corner 0 lies at (cx + radius, cy). The ring is left
// open: the last corner stops one step short of the first instead of repeating it, at 270 degrees
// for n = 4.
Json ring(int n, double radius, double cx, double cy, const std::string& prefix) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        list.push_back({{"x", cx + radius * std::cos(a)},
                        {"y", cy + radius * std::sin(a)},
                        {"id", prefix + std::to_string(i)}});
    }
    return list;
}

// A divided plot with traced mouza plots, a map layer, annotations and CAD lines.
std::string largeProjectText() {
    Json o = Json::object();
    o["schemaVersion"] = 8;
    o["projectId"] = "project-00000000-0000-4000-8000-000000000000";
    o["points"] = ring(400, 5000, 0, 0, "VTX_p");
    o["exactPoints"] = ring(400, 5001, 0, 0, "VTX_e");
    Json subPlots = Json::array();
    for (int i = 0; i < 450; ++i) {
        // Each inner pair starts with a string, so the braces become a JSON object. These rings
        // hold 450 x 32 = 14,400 corners and the mouza plots 650 x 60 = 39,000, the bulk of the
        // document's objects.
        subPlots.push_back({{"id", "sp" + std::to_string(i)},
                            {"label", "প্লট " + std::to_string(i)},
                            {"points", ring(32, 40, i * 10.0, i * 5.0, "SP_" + std::to_string(i))},
                            {"area", 1234.5 + i}});
    }
    o["subPlots"] = std::move(subPlots);
    Json mouza = Json::array();
    for (int i = 0; i < 650; ++i) {
        mouza.push_back({{"id", "mp" + std::to_string(i)},
                         {"plotNumber", std::to_string(1000 + i)},
                         {"mapDocumentId", "map-1"},
                         {"points", ring(60, 60, i * 3.0, -i * 2.0, "MP_" + std::to_string(i))}});
    }
    o["mouzaPlots"] = std::move(mouza);
    Json texts = Json::array();
    for (int i = 0; i < 1500; ++i) {
        texts.push_back({{"id", "t" + std::to_string(i)},
                         {"text", "উত্তর দিকে রাস্তা"},
                         {"x", i * 1.5},
                         {"y", i * 2.5}});
    }
    o["customTexts"] = std::move(texts);
    Json lines = Json::array();
    for (int i = 0; i < 8000; ++i) {
        lines.push_back(
            {{"id", "l" + std::to_string(i)}, {"x1", i}, {"y1", 0}, {"x2", i}, {"y2", 50}});
    }
    o["cadLines"] = std::move(lines);
    Json inputs = Json::object();
    // 78.54 is the side of the 400-corner outline, 2 x 5000 x sin(pi / 400). Adding i only makes
    // the values differ, up to 477.54 for the last side.
    for (int i = 0; i < 400; ++i) inputs["side_" + std::to_string(i)] = 78.54 + i;
    o["inputs"] = std::move(inputs);
    // The outer braces make a list of one map. Its id is the one the mouza plots name in
    // mapDocumentId, so the two must change together.
    o["mapDocuments"] = {
        {{"id", "map-1"}, {"name", "scan"}, {"imageData", std::string(1'000'000, 'A')}}};
    o["workflowState"] = "PARTITION";
    return o.dump();
}

// Built on the first call and kept until the process ends, so the benchmarks share one text. They
// fetch it before their timed loops, which keeps its generation out of the results.
const std::string& projectText() {
    static const std::string text = largeProjectText();
    return text;
}

void BM_OpenLargeProject(benchmark::State& state) {
    const std::string& text = projectText();
    for (auto _ : state) {
        // A new generator with the same arguments in each pass, so no pass starts from state left
        // by the one before.
        IdGenerator ids(1, [] { return std::int64_t{0}; });
        std::optional<Json> value = readJsonText(text, nullptr, kMaxProjectNesting);
        // SkipWithError does not leave the function by itself; without the return, the empty
        // optional would be dereferenced below.
        if (!value) {
            state.SkipWithError("the generated project did not parse");
            return;
        }
        DecodeResult decoded = decodeProjectDocument(std::move(*value), ids);
        // No return is needed here, since nothing after this reads the document and the loop ends
        // by itself once the error is set.
        if (!decoded.document) state.SkipWithError("the generated project did not decode");
        benchmark::DoNotOptimize(decoded);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_OpenLargeProject)->Unit(benchmark::kMillisecond);

// The two halves of opening, to see where the time goes; the reference parser reads the same
// text for comparison.
void BM_ParseLargeProject(benchmark::State& state) {
    const std::string& text = projectText();
    for (auto _ : state) benchmark::DoNotOptimize(readJsonText(text, nullptr, kMaxProjectNesting));
}
BENCHMARK(BM_ParseLargeProject)->Unit(benchmark::kMillisecond);

void BM_ParseLargeProjectReference(benchmark::State& state) {
    const std::string& text = projectText();
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
}
BENCHMARK(BM_ParseLargeProjectReference)->Unit(benchmark::kMillisecond);

void BM_DecodeParsedProject(benchmark::State& state) {
    // Parsed once ahead of the loop, so the passes leave parsing out of the time.
    const Json parsed = Json::parse(projectText());
    for (auto _ : state) {
        IdGenerator ids(1, [] { return std::int64_t{0}; });
        benchmark::DoNotOptimize(decodeProjectDocument(parsed, ids));
    }
}
BENCHMARK(BM_DecodeParsedProject)->Unit(benchmark::kMillisecond);

void BM_UndoOneStep(benchmark::State& state) {
    IdGenerator ids(1, [] { return std::int64_t{0}; });
    DecodeResult decoded = decodeProjectDocument(Json::parse(projectText()), ids);
    // Checked before the loop because the document is dereferenced when the workspace loads it.
    if (!decoded.document) {
        state.SkipWithError("the generated project did not decode");
        return;
    }
    FreeformWorkspace workspace({}, std::make_shared<MemoryProjectStore>());
    workspace.loadDocument(std::move(*decoded.document));
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs a change of its own to undo, so the history does not run out. It is made
        // while the timer is stopped, leaving undo() as the timed step.
        workspace.applyChange([](ProjectDocument& d) { d.points[0].x += 1; });
        state.ResumeTiming();
        workspace.undo();
    }
}
BENCHMARK(BM_UndoOneStep)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the application object exists before a benchmark
// builds a workspace and outlives them all.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);  // the workspace's timers need an event loop owner
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
