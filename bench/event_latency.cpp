// From a document added on the simulator to its event handed on after being appended to the log,
// through subscription, change datagram, feed read, detection and the batching window: median and
// 95th percentile over 20 documents, each on its own, more than two seconds after the previous read;
// then over 15 documents in a stream, 0.9 s apart (a batch of scans, several people printing).
#include "BenchDevice.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace OrvaneBench;

void DocumentToLoggedEvent(benchmark::State& state)
{
    constexpr int documents = 20;
    BenchDevice device;
    WatchingEngine engine(device);
    engine.WaitUntilSubscribed();
    std::vector<double> latencies;
    for (auto _ : state) {
        latencies.clear();
        for (int i = 0; i < documents; ++i) {
            const Clock::time_point added = Clock::now();
            device.AddDocument("Document " + std::to_string(i));
            const Clock::time_point logged = engine.listener.WaitFor(latencies.size() + 1);
            latencies.push_back(std::chrono::duration<double, std::milli>(logged - added).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        }
    }
    state.counters["median_ms"] = Percentile(latencies, 0.5);
    state.counters["p95_ms"] = Percentile(latencies, 0.95);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
}
BENCHMARK(DocumentToLoggedEvent)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void DocumentsInAStream(benchmark::State& state)
{
    constexpr int documents = 15;
    constexpr std::chrono::milliseconds apart(900);
    BenchDevice device;
    WatchingEngine engine(device);
    engine.WaitUntilSubscribed();
    std::vector<double> latencies;
    for (auto _ : state) {
        std::vector<Clock::time_point> added;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < documents; ++i) {
            std::this_thread::sleep_until(start + i * apart);
            added.push_back(Clock::now());
            device.AddDocument("Scan " + std::to_string(i));
        }
        latencies.clear();
        for (std::size_t i = 0; i < added.size(); ++i)
            latencies.push_back(
                std::chrono::duration<double, std::milli>(engine.listener.WaitFor(i + 1) - added[i]).count());
    }
    state.counters["median_ms"] = Percentile(latencies, 0.5);
    state.counters["p95_ms"] = Percentile(latencies, 0.95);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
}
BENCHMARK(DocumentsInAStream)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
