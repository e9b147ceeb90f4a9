// Round trip of one method call through the codec and the message hub: the native side sends a
// 4 MiB byte list, the application side echoes it back, the native side decodes the answer.
// Target: median under 5 ms (`target_ms`).
//
// Each round trip needs four 4 MiB buffers (call, arguments, reply, result). Fresh ones cost
// more than the copying: the system hands the process new pages and takes them back when they
// are freed (glibc returns large freed blocks), which on a machine with costly page faults
// (virtual machines) takes several milliseconds per trip. The messenger gives a delivered
// message's buffer back to the encoders, so a trip makes no fresh buffer once the first has
// run; `page_faults` counts the pages faulted in per trip. The second run is under the memory
// policy the program sets; the third keeps freed memory in the heap (mallopt) as well, and so
// measures the codec and hub alone. They run in this order.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "platform/process_memory.h"

using namespace quillmark::embedding;

namespace {

void BM_MethodChannelEcho4MiB(benchmark::State& state) {
    MessageHub hub;
    MethodChannel app(&hub.appSide(), "bench/echo");
    MethodChannel native(&hub.platformSide(), "bench/echo");
    app.setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        result->success(call.arguments);
    });

    std::vector<uint8_t> payload(size_t{4} << 20);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 31);
    const EncodableValue arguments(std::move(payload));

    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        bool done = false;
        size_t echoedSize = 0;
        native.invokeMethod(
            "echo", arguments,
            std::make_unique<MethodResultFunctions>(
                [&](const EncodableValue& v) {
                    echoedSize = v.as<std::vector<uint8_t>>().size();
                    done = true;
                },
                [&](const std::string&, const std::string&, const EncodableValue*) { done = true; },
                [&] { done = true; }));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        if (echoedSize != (size_t{4} << 20)) {
            state.SkipWithError("the echo did not come back whole");
            break;
        }
    }
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    state.counters["page_faults"] = double(after.ru_minflt - before.ru_minflt) /
                                    double(std::max<int64_t>(1, state.iterations()));
    state.counters["target_ms"] = 5;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * (int64_t{4} << 20));
}

// The same under the memory policy the program's main sets (its large blocks mapped on their
// own and given back when freed). Process-wide, so it runs between the two others.
void BM_MethodChannelEcho4MiB_ProgramPolicy(benchmark::State& state) {
    static const bool set = [] {
        quillmark::platform::setProcessMemoryPolicy();
        return true;
    }();
    (void)set;
    BM_MethodChannelEcho4MiB(state);
}

void BM_MethodChannelEcho4MiB_RetainedHeap(benchmark::State& state) {
    static const bool tuned = [] {
        // Large blocks from the heap rather than fresh mappings, and no trimming of the heap
        // top below 256 MiB. Process-wide, hence this benchmark runs last.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        return true;
    }();
    (void)tuned;
    BM_MethodChannelEcho4MiB(state);
}

double minimum(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_MethodChannelEcho4MiB)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", minimum);
BENCHMARK(BM_MethodChannelEcho4MiB_ProgramPolicy)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", minimum);

BENCHMARK(BM_MethodChannelEcho4MiB_RetainedHeap)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", minimum);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
