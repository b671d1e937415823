#include "tools/odds/cli/allowed_threads.h"

#include "tools/odds/model/limits.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <sched.h>
#endif

namespace vokarin::odds {
namespace {

namespace fs = std::filesystem;

// CPUs for `quota` microseconds of CPU time in each `period`, rounded up.
std::optional<std::uint64_t> cpusFor(long long quota, long long period) {
    if (quota <= 0 || period <= 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>((quota + period - 1) / period);
}

// The quota of one v2 group: "cpu.max" holds "max 100000" (none) or
// "<quota> <period>".
std::optional<std::uint64_t> quotaV2(const fs::path& group) {
    std::ifstream file(group / "cpu.max");
    std::string quota;
    long long period = 0;
    if (!(file >> quota >> period) || quota == "max") {
        return std::nullopt;
    }
    try {
        return cpusFor(std::stoll(quota), period);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The quota of one v1 group: -1 in "cpu.cfs_quota_us" is none.
std::optional<std::uint64_t> quotaV1(const fs::path& group) {
    long long quota = 0;
    long long period = 0;
    std::ifstream quotaFile(group / "cpu.cfs_quota_us");
    std::ifstream periodFile(group / "cpu.cfs_period_us");
    if (!(quotaFile >> quota) || !(periodFile >> period)) {
        return std::nullopt;
    }
    return cpusFor(quota, period);
}

// The smallest quota from the group at `groupPath` up to the top of the
// mounted tree `top`. A group the mount does not show (a container sees its
// own group as the mount's top) is read from the top.
std::optional<std::uint64_t>
smallestUpTo(const fs::path& top, const std::string& groupPath,
             std::optional<std::uint64_t> (*quotaOf)(const fs::path&)) {
    fs::path group = fs::path(groupPath).relative_path().lexically_normal();
    std::error_code error;
    if (group.empty() || *group.begin() == ".." || !fs::is_directory(top / group, error)) {
        group.clear();
    }
    std::optional<std::uint64_t> smallest;
    for (;;) {
        if (const auto quota = quotaOf(top / group)) {
            smallest = smallest ? std::min(*smallest, *quota) : *quota;
        }
        if (group.empty()) {
            return smallest;
        }
        group = group.parent_path();
    }
}

std::uint64_t cpusAllowed() {
#ifdef _WIN32
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) != 0 && process != 0) {
        return static_cast<std::uint64_t>(std::popcount(static_cast<std::uint64_t>(process)));
    }
#else
    // A mask too small for the machine's CPUs is refused with EINVAL: it
    // grows until it holds them all.
    for (int size = 1024; size <= (1 << 20); size *= 2) {
        cpu_set_t* mask = CPU_ALLOC(size);
        if (mask == nullptr) {
            break;
        }
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        const bool read = sched_getaffinity(0, bytes, mask) == 0;
        const int count = read ? CPU_COUNT_S(bytes, mask) : 0;
        CPU_FREE(mask);
        if (read) {
            return static_cast<std::uint64_t>(count);
        }
        if (errno != EINVAL) {
            break;
        }
    }
#endif
    return std::thread::hardware_concurrency();
}

// The quota of the hierarchy one line of /proc/self/cgroup names,
// "<id>:<controllers>:<path>"; v2's line is "0::<path>".
std::optional<std::uint64_t> quotaOfLine(const fs::path& root, const std::string& line) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) {
        return std::nullopt;
    }
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    std::error_code error;
    if (controllers.empty()) {
        // v2 is mounted at the root itself, or under "unified" beside v1.
        for (const fs::path& top : {root, root / "unified"}) {
            if (fs::exists(top / "cgroup.controllers", error)) {
                return smallestUpTo(top, path, quotaV2);
            }
        }
        return std::nullopt;
    }
    std::istringstream list(controllers);
    bool cpu = false;
    for (std::string name; std::getline(list, name, ',');) {
        cpu = cpu || name == "cpu";
    }
    if (!cpu) {
        return std::nullopt;
    }
    // v1 mounts the cpu controller under its list of controllers, with a
    // link by the name of each.
    for (const fs::path& top : {root / controllers, root / "cpu"}) {
        if (fs::is_directory(top, error)) {
            return smallestUpTo(top, path, quotaV1);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint64_t> cgroupCpuQuota(const fs::path& root, std::string_view membership) {
    std::optional<std::uint64_t> smallest;
    std::istringstream lines{std::string(membership)};
    std::string line;
    while (std::getline(lines, line)) {
        if (const auto quota = quotaOfLine(root, line)) {
            smallest = smallest ? std::min(*smallest, *quota) : *quota;
        }
    }
    return smallest;
}

unsigned threadsForCpus(std::uint64_t cpus, std::optional<std::uint64_t> quota) {
    const std::uint64_t allowed = quota ? std::min(cpus, *quota) : cpus;
    return static_cast<unsigned>(std::clamp<std::uint64_t>(allowed, 1, maxThreads));
}

unsigned defaultThreadCount() {
#ifdef _WIN32
    const std::optional<std::uint64_t> quota;
#else
    std::ifstream file("/proc/self/cgroup");
    std::stringstream membership;
    membership << file.rdbuf();
    const std::optional<std::uint64_t> quota = cgroupCpuQuota("/sys/fs/cgroup", membership.str());
#endif
    return threadsForCpus(cpusAllowed(), quota);
}

} // namespace vokarin::odds
