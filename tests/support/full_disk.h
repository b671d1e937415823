#pragma once

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace vokarin::support {

// A disk with no room left, made for real in a (child) process of its own:
// a small tmpfs mounted over a directory in a mount namespace of the
// process's own (so it vanishes with the process), later filled to its last
// page. Where mounting is not allowed (an unprivileged container), or when
// asked for, the process's file size limit stands in: the kernel then cuts
// every write to a regular file short after the first byte. method() says
// which one runs. Kind::noInode is a tmpfs with room but no inode left (no
// stand-in: without the mount it says why, and fill() does nothing).
class FullDisk {
public:
    enum class Kind { tmpfs, sizeLimit, noInode };

    // dir must exist and be empty; the tmpfs covers it.
    FullDisk(const std::filesystem::path& dir, Kind wanted) : dir_(dir) {
        if (wanted == Kind::sizeLimit) {
            why_ = "asked for";
        } else if (::unshare(CLONE_NEWNS) != 0) {
            why_ = std::string("no mount namespace: ") + std::strerror(errno);
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            why_ = std::string("mounts not private: ") + std::strerror(errno);
        } else if (::mount("vokarin-full", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           wanted == Kind::noInode ? "size=1m,nr_inodes=16,mode=0755"
                                                   : "size=64k,mode=0755") != 0) {
            why_ = std::string("tmpfs refused: ") + std::strerror(errno);
        } else {
            mounted_ = true;
        }
        noInode_ = wanted == Kind::noInode;
    }

    [[nodiscard]] std::string method() const {
        if (noInode_) {
            return mounted_ ? "tmpfs with no free inode" : "no tmpfs (" + why_ + ")";
        }
        return mounted_ ? "tmpfs of 64 KiB" : "file size limit of 1 byte (" + why_ + ")";
    }

    // Takes the last free byte: fills the tmpfs with a filler file, or lowers
    // the file size limit. Files written before stay readable.
    void fill() const {
        if (noInode_) {
            takeEveryInode();
            return;
        }
        if (!mounted_) {
            // Past the limit the kernel sends SIGXFSZ, which ends a process
            // that leaves it at its default: the code under test must
            // survive that itself, so the default is what it meets here.
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{1, 1};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                throw std::runtime_error("cannot lower the file size limit");
            }
            return;
        }
        const std::filesystem::path filler = dir_ / "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            throw std::runtime_error("cannot create the filler");
        }
        char block[4096] = {};
        std::size_t size = sizeof block;
        // Large writes first, then ever smaller ones for the last page.
        while (size > 0) {
            if (::write(fd, block, size) < 0) {
                if (errno != ENOSPC) {
                    ::close(fd);
                    throw std::runtime_error("filling the disk failed");
                }
                size /= 2;
            }
        }
        ::close(fd);
    }

private:
    // Empty files until the tmpfs has no inode left for another.
    void takeEveryInode() const {
        for (int made = 0; mounted_; ++made) {
            const std::filesystem::path filler = dir_ / ("filler" + std::to_string(made));
            const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) {
                if (errno != ENOSPC) {
                    throw std::runtime_error("using up the inodes failed");
                }
                return;
            }
            ::close(fd);
        }
    }

    std::filesystem::path dir_;
    std::string why_;
    bool mounted_ = false;
    bool noInode_ = false;
};

} // namespace vokarin::support
