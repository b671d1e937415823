#include "tools/odds/model/simulation/simulator.h"

#include "tools/odds/model/simulation/block_spins.h"
#include "tools/odds/model/simulation/mt19937_block.h"
#include "tools/odds/model/simulation/turn_queue.h"
#include "tools/odds/model/simulation/worker_threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vokarin::odds {
namespace {

// Spins between two looks at the progress counter.
constexpr std::uint64_t chunkSpins = 1 << 20;

struct alignas(64) Replication {
    SpinTally tally;
    PlayState play;
};

std::uint64_t splitMix64(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Spins of replication r of `count`: the spins shared out evenly, the first
// ones taking one more where they do not divide.
std::uint64_t replicationSpins(const SimulationRequest& request, unsigned r, unsigned count) {
    return request.spins / count + (r < request.spins % count ? 1 : 0);
}

// Plays replication r, or as much of it as comes before `stopping` is set.
void runReplication(const SimulationRequest& request, unsigned r, unsigned count, Replication& out,
                    std::atomic<std::uint64_t>& done, const std::atomic<bool>& stopping) {
    std::uint64_t spins = replicationSpins(request, r, count);
    Mt19937Block random(replicationSeed(request.seed, r));
    out.play.spread = request.spread;
    out.play.coins = request.coins;
    while (spins > 0 && !stopping.load(std::memory_order_relaxed)) {
        const std::uint64_t now = std::min(spins, chunkSpins);
        playSpinBlocks(random, now, out.play, out.tally);
        spins -= now;
        done.fetch_add(now, std::memory_order_relaxed);
    }
}

// Blocks of 312 spins a lane group plays in a turn, before its thread asks
// the TurnQueue for its next: long enough (about a millisecond) that moving
// a group's state (about 170 kB) to another core costs little, short enough
// that a core that other work shares holds no group up for long.
constexpr std::uint64_t blocksPerTurn = 256;

// Replications first.. first + width - 1 (those below count) side by side
// in the lanes of one kernel, and what its LaneRun points to.
struct LaneGroupWork {
    std::vector<std::uint32_t> seeds;
    std::vector<std::uint64_t> spins;
    std::vector<PlayState*> plays;
    std::vector<SpinTally*> tallies;
    std::unique_ptr<LaneGroup> group;

    LaneGroupWork(const SimulationRequest& request, LaneKernel kernel, unsigned first,
                  unsigned count, std::vector<Replication>& reps, std::atomic<std::uint64_t>& done,
                  const std::atomic<bool>& stopping) {
        const unsigned n = std::min(laneCount(kernel), count - first);
        for (unsigned j = 0; j < n; ++j) {
            Replication& rep = reps[first + j];
            rep.play.spread = request.spread;
            rep.play.coins = request.coins;
            seeds.push_back(replicationSeed(request.seed, first + j));
            spins.push_back(replicationSpins(request, first + j, count));
            plays.push_back(&rep.play);
            tallies.push_back(&rep.tally);
        }
        group = startLanes(kernel, {n, seeds.data(), spins.data(), plays.data(), tallies.data(),
                                    &done, &stopping});
    }
};

double ratio(std::uint64_t a, std::uint64_t b) {
    return b == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(b);
}

void summarise(const std::vector<Replication>& reps, SimulationResult& result) {
    std::vector<double> rtp;
    std::vector<double> hit;
    std::vector<double> spread;
    std::vector<double> toNoCoins;
    std::array<std::vector<double>, payTable.size()> rows;
    for (const Replication& rep : reps) {
        const SpinTally& t = rep.tally;
        result.tally.add(t);
        rtp.push_back(ratio(t.coinsPaid(), t.spins));
        hit.push_back(ratio(t.wins(), t.spins));
        double spreadSum = 0;
        for (std::size_t k = 0; k < t.spreadSeen.size(); ++k) {
            spreadSum += static_cast<double>(t.spreadSeen[k]) * static_cast<double>(k + 1);
        }
        spread.push_back(t.spins == 0 ? 0.0 : spreadSum / static_cast<double>(t.spins));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            rows[r].push_back(ratio(t.rowWins[r], t.spins));
        }
        if (rep.play.spinsToNoCoins != 0) {
            ++result.replicationsOutOfCoins;
            toNoCoins.push_back(static_cast<double>(rep.play.spinsToNoCoins));
        }
    }
    // Point estimates from all spins together; intervals from the replicates.
    const SpinTally& all = result.tally;
    result.returnToPlayer = {ratio(all.coinsPaid(), all.spins), replicateMean(rtp).halfWidth};
    result.hitFrequency = {ratio(all.wins(), all.spins), replicateMean(hit).halfWidth};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        result.rowProbability[r] = {ratio(all.rowWins[r], all.spins),
                                    replicateMean(rows[r]).halfWidth};
    }
    result.meanSpread = replicateMean(spread);
    result.takingsPer1000Spins = {1000.0 * (1.0 - result.returnToPlayer.value),
                                  1000.0 * result.returnToPlayer.halfWidth};
    // The mean gap is the reciprocal of the hit frequency; its interval is
    // the image of the frequency's interval.
    const Estimate& h = result.hitFrequency;
    if (h.value > 0) {
        const double high = h.low() > 0 ? 1.0 / h.low() : std::numeric_limits<double>::infinity();
        const double low = 1.0 / h.high();
        result.meanSpinsBetweenWins = {1.0 / h.value, 0.5 * (high - low)};
    }
    result.spinsToNoCoins = replicateMean(toNoCoins);
}

} // namespace

unsigned replicationCount(std::uint64_t spins) {
    // 240 divides evenly among 1, 2, 3, 4, 5, 6, 8, 10, 12, 15 and 16 threads.
    constexpr std::uint64_t most = 240;
    constexpr std::uint64_t least = 10;
    constexpr std::uint64_t spinsEach = 1 << 16;
    return static_cast<unsigned>(std::clamp(spins / spinsEach, least, most));
}

std::uint32_t replicationSeed(std::uint64_t seed, unsigned replication) {
    return static_cast<std::uint32_t>(splitMix64(splitMix64(seed) + replication) >> 32);
}

SimulationResult simulate(const SimulationRequest& request) {
    if (request.spins == 0 || request.spins > maxSimulatedSpins) {
        throw std::invalid_argument("the number of spins to simulate is out of range");
    }
    if (request.threads == 0 || request.threads > maxThreads) {
        throw std::invalid_argument("the number of threads is out of range");
    }
    const auto started = std::chrono::steady_clock::now();
    const unsigned count = replicationCount(request.spins);
    const unsigned threads = std::min(request.threads, count);
    const LaneKernel kernel = request.lanes ? *request.lanes : defaultLaneKernel();
    if (!laneKernelSupported(kernel)) {
        throw std::invalid_argument("this processor cannot run the chosen simulator lanes");
    }
    // Replications are taken one at a time without lanes, a lane group's
    // turn at a time with them.
    const unsigned width = laneCount(kernel);
    const unsigned groups = (count + width - 1) / width;
    std::vector<Replication> reps(count);
    // Each on a cache line that nothing else is on: every thread reads
    // `stopping` once a block, and a write to `done` or `next` (or to
    // whatever the compiler put beside them) by one thread would take the
    // line from all the others.
    struct Shared {
        alignas(64) std::atomic<unsigned> next{0};
        alignas(64) std::atomic<std::uint64_t> done{0};
        alignas(64) std::atomic<bool> stopping{false};
    } shared;
    static_assert(sizeof(Shared) == std::size_t{3} * 64);
    std::atomic<unsigned>& next = shared.next;
    std::atomic<std::uint64_t>& done = shared.done;
    std::atomic<bool>& stopping = shared.stopping;
    std::vector<std::unique_ptr<LaneGroupWork>> laneGroups;
    if (width > 1) {
        for (unsigned g = 0; g < groups; ++g) {
            laneGroups.push_back(std::make_unique<LaneGroupWork>(request, kernel, g * width, count,
                                                                 reps, done, stopping));
        }
    }
    TurnQueue queue(width > 1 ? groups : 0);

    // A thread that cannot start, or a progress report that throws, stops
    // the others after the chunk or turn they are playing; the error reaches
    // the caller.
    runWorkers(
        std::min(threads, groups),
        [&] {
            if (width > 1) {
                bool more = false;
                for (std::optional<unsigned> g; (g = queue.next(g, more));) {
                    more = laneGroups[*g]->group->play(blocksPerTurn);
                }
                return;
            }
            for (unsigned g; !stopping.load() && (g = next.fetch_add(1)) < groups;) {
                runReplication(request, g, count, reps[g], done, stopping);
            }
        },
        [&stopping, &queue] {
            stopping.store(true);
            queue.stop();
        },
        [&] {
            if (request.progress) {
                request.progress(static_cast<double>(done.load()) /
                                 static_cast<double>(request.spins));
            }
        },
        std::chrono::milliseconds(100));
    if (request.progress) {
        request.progress(1.0);
    }

    SimulationResult result;
    result.spins = request.spins;
    result.replications = count;
    result.threads = threads;
    summarise(reps, result);
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

} // namespace vokarin::odds
