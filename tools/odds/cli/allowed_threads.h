#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace vokarin::odds {

// The threads a run takes when --threads names none: one for each CPU the
// process may run on (its affinity mask), fewer where its control group's
// CPU quota allows less, always within 1..maxThreads.
unsigned defaultThreadCount();

// The CPUs a control-group quota allows, rounded up: the smallest quota
// set on the process's group or any group above it, from cgroup v2's
// "cpu.max" or v1's "cpu.cfs_quota_us" over "cpu.cfs_period_us". `root` is
// where the groups are mounted (/sys/fs/cgroup) and `membership` the text
// of /proc/self/cgroup. Unset where no quota is set or none can be read.
std::optional<std::uint64_t> cgroupCpuQuota(const std::filesystem::path& root,
                                            std::string_view membership);

// The thread count for `cpus` CPUs the process may run on and a quota of
// `quota` CPUs: the smaller, within 1..maxThreads.
unsigned threadsForCpus(std::uint64_t cpus, std::optional<std::uint64_t> quota);

} // namespace vokarin::odds
