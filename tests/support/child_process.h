#pragma once

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vokarin::support {

// The unprivileged user and group that permission faults are produced as
// when the tests run as root (as they do in CI), since root ignores
// permission bits.
inline constexpr uid_t nobodyUser = 65534;
inline constexpr gid_t nobodyGroup = 65534;

// Everything a pipe's reading end delivers until its writers have all closed
// it (or a read fails); closes it.
inline std::string readToEnd(int fd) {
    std::string result;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        result.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return result;
}

// Body running in a forked child from construction on; result() waits for
// it and returns the text it returned. When the child cannot do that (it
// throws, dies or cannot set up), the text says so and starts with "child:",
// so that whatever the caller expects fails with the reason in its message.
// Started from the test's own thread, so that no other thread of the test
// holds a lock the child would need.
class ChildRun {
public:
    explicit ChildRun(const std::function<std::string()>& body) {
        int channel[2];
        if (::pipe(channel) != 0) {
            problem_ = std::string("child: no pipe: ") + std::strerror(errno);
            return;
        }
        child_ = ::fork();
        if (child_ < 0) {
            problem_ = std::string("child: no fork: ") + std::strerror(errno);
            ::close(channel[0]);
            ::close(channel[1]);
            return;
        }
        if (child_ == 0) {
            // A child that hangs ends, and so fails its test, instead of
            // holding up the run.
            ::alarm(120);
            ::close(channel[0]);
            std::string result;
            try {
                result = body();
            } catch (const std::exception& error) {
                result = std::string("child: threw ") + error.what();
            } catch (...) {
                result = "child: threw something unknown";
            }
            std::string_view rest = result;
            while (!rest.empty()) {
                const ssize_t count = ::write(channel[1], rest.data(), rest.size());
                if (count <= 0) {
                    ::_exit(3);
                }
                rest.remove_prefix(static_cast<std::size_t>(count));
            }
            // No destructors, no exit handlers: the test process's state is
            // the parent's to clean up.
            ::_exit(0);
        }
        ::close(channel[1]);
        output_ = channel[0];
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;
    ~ChildRun() {
        if (child_ > 0) {
            result();
        }
    }

    std::string result() {
        if (child_ <= 0) {
            return problem_;
        }
        std::string result = readToEnd(output_);
        int status = 0;
        while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        child_ = -1;
        if (WIFSIGNALED(status)) {
            problem_ = "child: killed by signal " + std::to_string(WTERMSIG(status)) + " after \"" +
                       result + "\"";
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            problem_ = "child: exit status " + std::to_string(WEXITSTATUS(status));
        } else {
            problem_ = result;
        }
        return problem_;
    }

private:
    pid_t child_ = -1;
    int output_ = -1;
    std::string problem_; // or, once waited for, the result
};

// Runs body in a forked child and returns the text it returned (ChildRun).
inline std::string inChild(const std::function<std::string()>& body) {
    return ChildRun(body).result();
}

// Gives the path to nobody when the tests run as root, so that nobody's
// permission bits are the ones that count; as any other user the path is
// already the user's own.
inline void handToNobody(const std::filesystem::path& path) {
    if (::geteuid() == 0 && ::lchown(path.c_str(), nobodyUser, nobodyGroup) != 0) {
        throw std::runtime_error("cannot hand " + path.string() + " to nobody");
    }
}

// Drops root for nobody:nogroup in this (child) process and checks that
// permission bits now apply, with a file it makes unreadable in dir. Returns
// what stands in the way, or nothing when the process is unprivileged.
inline std::string becomeUnprivileged(const std::filesystem::path& dir) {
    const std::filesystem::path probe = dir / ".permission-probe";
    const int made = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0);
    if (made < 0) {
        return std::string("child: cannot make the permission probe: ") + std::strerror(errno);
    }
    const bool unreadable = ::fchmod(made, 0) == 0;
    ::close(made);
    if (!unreadable) {
        return std::string("child: cannot make the permission probe unreadable: ") +
               std::strerror(errno);
    }
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(nobodyUser) != 0)) {
        return std::string("child: cannot become nobody: ") + std::strerror(errno);
    }
    struct stat status {};
    if (::stat(probe.c_str(), &status) != 0) {
        return "child: " + dir.string() + " is out of reach for uid " +
               std::to_string(::geteuid()) + ": " + std::strerror(errno);
    }
    const int opened = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
    if (opened >= 0) {
        ::close(opened);
        return "child: permission bits are not enforced for uid " + std::to_string(::geteuid());
    }
    return {};
}

// As inChild, with the body run as an unprivileged user (nobody when the
// tests run as root). dir must be reachable by nobody; a permission probe
// is left in it, so keep the files under test elsewhere.
inline std::string asNobody(const std::filesystem::path& dir,
                            const std::function<std::string()>& body) {
    return inChild([&]() -> std::string {
        if (std::string problem = becomeUnprivileged(dir); !problem.empty()) {
            return problem;
        }
        return body();
    });
}

} // namespace vokarin::support
