#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vokarin::fuzz {

// A directory of this process's own under TMPDIR, or else on the memory
// filesystem /dev/shm where there is one, so that a save's flushes cost next
// to nothing; removed with everything in it when the process exits normally.
// Each libFuzzer worker is a process of its own, so workers never share one.
const std::filesystem::path& workDir();

// Plain system calls, as few as will do, so that checking a file costs little
// next to the code under test and shares none of it. Aborts on any failure.
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);

// A file in workDir() that is created once and kept open, so that giving it
// new content costs two system calls. Only for files that nothing else
// replaces: its name must keep naming the same file.
class KeptFile {
public:
    explicit KeptFile(std::filesystem::path path);
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;
    ~KeptFile();

    const std::filesystem::path& path() const { return path_; }

    // Makes the bytes the file's whole content.
    void rewrite(std::string_view bytes) const;

private:
    std::filesystem::path path_;
    int fd_;
};

// The file's whole content, read with plain system calls; aborts on any
// failure.
std::string readFileBytes(const std::filesystem::path& path);

// The reading rule, as a reference: the bytes before the first line feed
// (all of them when there is none), carriage returns dropped.
std::string referenceFirstLine(std::string_view bytes);

// Reports a failed check of the input of `size` bytes and aborts, which
// libFuzzer records as a crash with that input.
[[noreturn]] void failInput(const char* what, std::size_t size);

// The names in workDir(), sorted, without "." and "..".
std::vector<std::string> workDirNames();

} // namespace vokarin::fuzz
