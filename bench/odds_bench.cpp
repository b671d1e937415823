// Benchmarks of the odds tool's hot paths. Each reports spins per second
// ("items"); the summary at the end states them as ratios to the floors,
// loops that only draw the two generator outputs a spin needs, one from
// std::mt19937 and one from the block generator that yields the same stream.
#include "game/random_draw.h"
#include "game/spin_outcome.h"
#include "tools/odds/model/exact/session.h"
#include "tools/odds/model/simulation/block_spins.h"
#include "tools/odds/model/simulation/mt19937_block.h"
#include "tools/odds/model/simulation/simulator.h"
#include "tools/odds/model/simulation/spin_tally.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#ifdef __linux__
#include <sched.h>
#endif
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vokarin;
using namespace vokarin::odds;

constexpr std::int64_t batch = 4096;

void generatorFloor(benchmark::State& state) {
    Mt19937Source random(1);
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (std::int64_t i = 0; i < batch; ++i) {
            sum ^= random.next();
            sum += random.next();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(generatorFloor);

// The block generator alone: every output of each block is consumed, by an
// exclusive or over the block that the compiler spreads over vector lanes,
// so no chain of dependent operations per spin adds to the generator's cost.
void blockGeneratorFloor(benchmark::State& state) {
    Mt19937Block random(1);
    constexpr auto spinsPerBlock = static_cast<std::int64_t>(Mt19937Block::blockSize / 2);
    for (auto _ : state) {
        std::uint32_t sum = 0;
        for (std::int64_t i = 0; i < batch; i += spinsPerBlock) {
            random.refill();
            const std::uint32_t* outputs = random.pending();
            for (std::size_t k = 0; k < Mt19937Block::blockSize; ++k) {
                sum ^= outputs[k];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    constexpr std::int64_t spinsPerIteration =
        (batch + spinsPerBlock - 1) / spinsPerBlock * spinsPerBlock;
    state.SetItemsProcessed(state.iterations() * spinsPerIteration);
}
BENCHMARK(blockGeneratorFloor);

// The pure spin function alone, on outputs drawn beforehand.
void spinFunction(benchmark::State& state) {
    Mt19937Source random(1);
    std::vector<std::uint32_t> outputs(2 * batch);
    for (std::uint32_t& u : outputs) {
        u = random.next();
    }
    std::int32_t spread = 20;
    for (auto _ : state) {
        for (std::int64_t i = 0; i < batch; ++i) {
            const SpinOutcome o = spinFromOutputs(spread, outputs[static_cast<std::size_t>(2 * i)],
                                                  outputs[static_cast<std::size_t>(2 * i + 1)]);
            spread = o.spreadAfter;
            benchmark::DoNotOptimize(o.win);
        }
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(spinFunction);

// The plain loop: std::mt19937 and the game's spin function on every spin.
void plainLoop(benchmark::State& state) {
    Mt19937Source random(1);
    PlayState play{20, 50};
    SpinTally tally;
    for (auto _ : state) {
        playSpins(random, batch, play, tally);
    }
    benchmark::DoNotOptimize(tally.spins);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(plainLoop);

// The simulator's inner loop: block generator, loss scan, spin function on
// wins, and tally.
void simulatorLoop(benchmark::State& state) {
    Mt19937Block random(1);
    PlayState play{20, 50};
    SpinTally tally;
    for (auto _ : state) {
        playSpinBlocks(random, batch, play, tally);
    }
    benchmark::DoNotOptimize(tally.spins);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(simulatorLoop);

// The whole simulator on `threads` threads, the same spins per thread each
// time, so linear scaling keeps the rate per thread.
void simulateOnThreads(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    SimulationRequest request;
    request.spins = 192'000'000ULL * threads;
    request.threads = threads;
    for (auto _ : state) {
        const SimulationResult result = simulate(request);
        benchmark::DoNotOptimize(result.tally.spins);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(request.spins));
    state.counters["threads"] = threads;
}

// The processors this process may run on: those it is pinned to, if it is.
unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return std::max(1U, static_cast<unsigned>(CPU_COUNT(&set)));
    }
#endif
    return std::max(1U, std::thread::hardware_concurrency());
}

void threadCounts(benchmark::internal::Benchmark* b) {
    const unsigned cores = usableCores();
    for (unsigned t = 1; t < cores; t *= 2) {
        b->Arg(t);
    }
    b->Arg(cores);
}
BENCHMARK(simulateOnThreads)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

// The exact session from 20 with `coins` coins on `threads` threads; one
// session per iteration ("items" are sessions).
void exactSession(benchmark::State& state) {
    const auto coins = static_cast<std::int32_t>(state.range(0));
    const auto threads = static_cast<unsigned>(state.range(1));
    for (auto _ : state) {
        const SessionOutcome outcome =
            analyseSession(coins, 20, sessionSpinLimit, sessionOpenLimit, threads);
        benchmark::DoNotOptimize(outcome.meanSpins);
    }
    state.SetItemsProcessed(state.iterations());
}

// One thread, 2, 4, ... and every usable core.
void sessionSizes(benchmark::internal::Benchmark* b) {
    const auto cores = static_cast<std::int64_t>(usableCores());
    for (std::int64_t coins : {50, 1000}) {
        for (std::int64_t t = 1; t < cores; t *= 2) {
            b->Args({coins, t});
        }
        b->Args({coins, cores});
    }
}
BENCHMARK(exactSession)->Apply(sessionSizes)->UseRealTime()->Unit(benchmark::kMillisecond);

// Prints the runs as usual and keeps their rates for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Keyed by the plain name: with repetitions the mean comes after the
        // single runs and takes their place.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean") {
                const auto it = run.counters.find("items_per_second");
                if (it != run.counters.end()) {
                    rates[run.run_name.str()] = it->second;
                }
            }
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one flat list of benchmarks.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& rates = reporter.rates;
    const auto rate = [&rates](const std::string& name) {
        const auto it = rates.find(name);
        return it == rates.end() ? 0.0 : it->second;
    };
    const double floor = rate("generatorFloor");
    const double blockFloor = rate("blockGeneratorFloor");
    const double loop = rate("simulatorLoop");
    std::printf("\nSpins per second on one core, and as ratios:\n");
    for (const char* name :
         {"generatorFloor", "blockGeneratorFloor", "spinFunction", "plainLoop", "simulatorLoop"}) {
        const double r = rate(name);
        if (r > 0) {
            std::printf("  %-22s %8.1f million/s, %6.3f of generatorFloor", name, r / 1e6,
                        floor > 0 ? r / floor : 0.0);
            if (blockFloor > 0) {
                std::printf(", %6.3f of blockGeneratorFloor", r / blockFloor);
            }
            std::printf("\n");
        }
    }
    if (loop > 0 && rate("plainLoop") > 0) {
        std::printf("  simulatorLoop against plainLoop: %.2f times the spins per second\n",
                    loop / rate("plainLoop"));
    }
    const double one = rate("simulateOnThreads/1/real_time");
    if (one > 0) {
        std::printf("Scaling of the simulator (rate per thread against 1 thread):\n");
        std::map<unsigned, double> byThreads;
        for (const auto& [name, r] : rates) {
            if (name.rfind("simulateOnThreads/", 0) == 0) {
                byThreads[static_cast<unsigned>(std::stoul(name.substr(18)))] = r;
            }
        }
        for (const auto& [threads, r] : byThreads) {
            std::printf("  %3u threads %8.1f million spins/s, %6.3f of linear\n", threads, r / 1e6,
                        r / threads / one);
        }
        if (loop > 0) {
            std::printf("  simulator on 1 thread: %.3f of simulatorLoop\n", one / loop);
        }
    }
    // The exact session: time on all cores against one thread.
    std::map<std::pair<long, long>, double> sessions;
    for (const auto& [name, r] : rates) {
        long coins = 0;
        long threads = 0;
        if (std::sscanf(name.c_str(), "exactSession/%ld/%ld", &coins, &threads) == 2) {
            sessions[{coins, threads}] = r;
        }
    }
    for (const auto& [key, r] : sessions) {
        const auto single = sessions.find({key.first, 1});
        if (key.second != 1 && single != sessions.end()) {
            std::printf("Exact session, %ld coins: %.3f s on 1 thread, %.3f s on %ld, %.2f times "
                        "faster, %.2f parallel efficiency\n",
                        key.first, 1.0 / single->second, 1.0 / r, key.second, r / single->second,
                        r / single->second / static_cast<double>(key.second));
        }
    }
    return 0;
}
