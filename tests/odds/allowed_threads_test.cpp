#include "support/temp_dir.h"
#include "tool_run.h"
#include "tools/odds/cli/allowed_threads.h"
#include "tools/odds/model/limits.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sched.h>
#include <string>
#include <vector>

namespace vokarin::odds {
namespace {

namespace fs = std::filesystem;

struct QuotaCase {
    const char* name;
    // Files of the mounted tree, relative to its root, and what they hold.
    std::vector<std::pair<const char*, const char*>> files;
    const char* membership; // /proc/self/cgroup
    std::optional<std::uint64_t> cpus;
};

class CgroupQuota : public ::testing::TestWithParam<QuotaCase> {};

TEST_P(CgroupQuota, IsTheSmallestSetOnTheGroupOrAbove) {
    const QuotaCase& c = GetParam();
    const support::TempDir root;
    for (const auto& [file, text] : c.files) {
        fs::create_directories((root.path() / file).parent_path());
        std::ofstream(root.path() / file) << text;
    }
    EXPECT_EQ(cgroupCpuQuota(root.path(), c.membership), c.cpus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CgroupQuota,
    ::testing::Values(
        QuotaCase{"V2Quota",
                  {{"cgroup.controllers", "cpu"}, {"ci/job/cpu.max", "200000 100000\n"}},
                  "0::/ci/job\n",
                  2},
        QuotaCase{"V2PartOfACpuRoundsUp",
                  {{"cgroup.controllers", "cpu"}, {"job/cpu.max", "150000 100000\n"}},
                  "0::/job\n",
                  2},
        QuotaCase{"V2NoQuota",
                  {{"cgroup.controllers", "cpu"}, {"job/cpu.max", "max 100000\n"}},
                  "0::/job\n",
                  std::nullopt},
        QuotaCase{"V2QuotaOfAGroupAbove",
                  {{"cgroup.controllers", "cpu"},
                   {"ci/cpu.max", "300000 100000\n"},
                   {"ci/job/cpu.max", "max 100000\n"}},
                  "0::/ci/job\n",
                  3},
        QuotaCase{"V2SmallestOfTheChain",
                  {{"cgroup.controllers", "cpu"},
                   {"ci/cpu.max", "100000 100000\n"},
                   {"ci/job/cpu.max", "400000 100000\n"}},
                  "0::/ci/job\n",
                  1},
        QuotaCase{"V2BesideV1",
                  {{"unified/cgroup.controllers", "cpu"}, {"unified/job/cpu.max", "50000 100000"}},
                  "1:cpu:/\n0::/job\n",
                  1},
        QuotaCase{"V1Quota",
                  {{"cpu,cpuacct/job/cpu.cfs_quota_us", "400000\n"},
                   {"cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
                  "4:memory:/job\n2:cpu,cpuacct:/job\n",
                  4},
        QuotaCase{"V1NoQuota",
                  {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
                  "1:cpu:/\n",
                  std::nullopt},
        // A container sees its own group as the top of the mount.
        QuotaCase{"V1GroupTheMountDoesNotShow",
                  {{"cpu/cpu.cfs_quota_us", "200000\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
                  "1:cpu:/docker/0123abcd\n",
                  2},
        QuotaCase{"NoCpuController", {{"memory/x", ""}}, "4:memory:/job\n", std::nullopt},
        QuotaCase{"NothingReadable", {}, "", std::nullopt}),
    [](const ::testing::TestParamInfo<QuotaCase>& info) { return std::string(info.param.name); });

TEST(ThreadCount, IsTheSmallerOfCpusAndQuotaWithinTheLimits) {
    EXPECT_EQ(threadsForCpus(15, std::nullopt), 15U);
    EXPECT_EQ(threadsForCpus(15, 2), 2U);
    EXPECT_EQ(threadsForCpus(2, 8), 2U);
    EXPECT_EQ(threadsForCpus(0, std::nullopt), 1U);
    // A host of more hardware threads than a run may take is clamped, not refused.
    EXPECT_EQ(threadsForCpus(1024, std::nullopt), maxThreads);
    EXPECT_EQ(threadsForCpus(1024, 300), maxThreads);
}

// Restricts the calling thread, and so the children it starts, to the first
// `count` CPUs it may run on now; restores them when it ends.
class AffinityRestriction {
public:
    explicit AffinityRestriction(int count) {
        CPU_ZERO(&saved_);
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&fewer) < count; ++cpu) {
            if (CPU_ISSET(cpu, &saved_)) {
                CPU_SET(cpu, &fewer);
            }
        }
        granted_ = CPU_COUNT(&fewer) == count && sched_setaffinity(0, sizeof fewer, &fewer) == 0;
    }
    AffinityRestriction(const AffinityRestriction&) = delete;
    AffinityRestriction& operator=(const AffinityRestriction&) = delete;
    ~AffinityRestriction() { sched_setaffinity(0, sizeof saved_, &saved_); }
    [[nodiscard]] bool granted() const { return granted_; }

private:
    cpu_set_t saved_{};
    bool granted_ = false;
};

// The default follows the CPUs the process may run on, as under taskset
// or a CI job's CPU set, not the machine's count; the tool's own run shows
// it in the simulation's threads.
TEST(ThreadCount, DefaultFollowsTheAllowedCpus) {
    for (const int cpus : {1, 2}) {
        const AffinityRestriction restricted(cpus);
        if (!restricted.granted()) {
            GTEST_SKIP() << "the tests may not run on " << cpus << " CPUs of their own";
        }
        EXPECT_LE(defaultThreadCount(), static_cast<unsigned>(cpus));
        EXPECT_GE(defaultThreadCount(), 1U);
        const tooltest::ToolRun run =
            tooltest::runTool("--checks 0 --no-session --simulate 1e6 --json -");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out)["simulation"]["threads"].get<unsigned>(),
                  defaultThreadCount())
            << cpus << " CPUs";
    }
}

} // namespace
} // namespace vokarin::odds
