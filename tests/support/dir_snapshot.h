#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace vokarin::support {

// Everything under a directory that a save could change or leave behind:
// for each entry (by path relative to the root) its kind, permission bits,
// owner and, for files, every byte; for links where they point. Comparing
// two snapshots shows a lost byte, a changed mode or owner, and a leftover
// temporary file alike.
using Snapshot = std::map<std::string, std::string>;

inline std::string describeEntry(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        return "(missing)";
    }
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    const std::string owner = std::to_string(status.st_uid) + ":" + std::to_string(status.st_gid);
    if (S_ISLNK(status.st_mode)) {
        return "link -> " + std::filesystem::read_symlink(path).string();
    }
    if (S_ISDIR(status.st_mode)) {
        return std::string("dir ") + mode + " " + owner;
    }
    if (!S_ISREG(status.st_mode)) {
        return std::string("special ") + mode + " " + owner;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return std::string("file ") + mode + " " + owner + " '" + bytes + "'";
}

// Names that the test machinery itself leaves, not the code under test.
inline bool isProbe(const std::filesystem::path& path) {
    return path.filename() == ".permission-probe";
}

inline Snapshot snapshot(const std::filesystem::path& root) {
    Snapshot entries;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!isProbe(it->path())) {
            entries[it->path().lexically_relative(root).string()] = describeEntry(it->path());
        }
    }
    if (error) {
        entries["(error)"] = error.message();
    }
    return entries;
}

// The snapshot as text, one entry a line, for a child to report and for
// failure messages.
inline std::string toText(const Snapshot& entries) {
    std::string text;
    for (const auto& [name, entry] : entries) {
        text.append(name).append(": ").append(entry).append("\n");
    }
    return text;
}

} // namespace vokarin::support
