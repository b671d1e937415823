#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vokarin::support {

// A bindfs (FUSE) mount of `source` at `point` with these options, for as
// long as it lives, where this machine lets the test mount one; folder() is
// the mount, else `source` itself, and why() says what stood in the way
// (no /dev/fuse, no bindfs: Debian package bindfs, or the mount refused).
class BindfsFolder {
public:
    BindfsFolder(const std::filesystem::path& source, const std::filesystem::path& point,
                 const std::string& options)
        : point_(point) {
        std::filesystem::create_directories(point);
        const std::string command = "bindfs " + options + " '" + source.string() + "' '" +
                                    point.string() + "' >/dev/null 2>&1";
        mounted_ = std::system(command.c_str()) == 0;
        folder_ = mounted_ ? point : source;
    }
    BindfsFolder(const BindfsFolder&) = delete;
    BindfsFolder& operator=(const BindfsFolder&) = delete;
    ~BindfsFolder() {
        if (mounted_) {
            const std::string command = "fusermount3 -u '" + point_.string() +
                                        "' 2>/dev/null || umount '" + point_.string() + "'";
            [[maybe_unused]] const int status = std::system(command.c_str());
        }
    }

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

    [[nodiscard]] static std::string why() {
        if (!std::filesystem::exists("/dev/fuse")) {
            return "no /dev/fuse";
        }
        return std::system("command -v bindfs >/dev/null") == 0 ? "mount refused"
                                                                : "no bindfs (package bindfs)";
    }

private:
    std::filesystem::path point_;
    std::filesystem::path folder_;
    bool mounted_ = false;
};

} // namespace vokarin::support
