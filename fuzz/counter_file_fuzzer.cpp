// Reads each input as a counter file and holds the result to the reading
// rules: the bytes before the first line feed, carriage returns dropped, read
// as Windows Cyrillic. Writing the line back must give exactly those bytes.
#include "cp1251_reference.h"
#include "game/counter_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void removeWorkDir();

// A directory of the run's own, on a memory filesystem where there is one so
// that the save's flushes cost nothing; removed at exit. Never destroyed, so
// that the exit handler still has it.
const std::filesystem::path& workDir() {
    static const std::filesystem::path* const dir = [] {
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "vokarin-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        const auto* made = new std::filesystem::path(pattern);
        std::atexit(removeWorkDir);
        return made;
    }();
    return *dir;
}

void removeWorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(workDir(), ignored);
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] void fail(const char* what, std::size_t size) {
    std::fprintf(stderr, "%s for an input of %zu bytes\n", what, size);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = workDir() / "data.dm";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
        if (!out) {
            fail("cannot write the input file", size);
        }
    }

    std::string lineBytes(input.substr(0, input.find('\n')));
    std::erase(lineBytes, '\r');

    const std::string line = vokarin::readCounterFile(file);
    if (line != vokarin::fuzz::referenceDecodeCp1251(lineBytes)) {
        fail("readCounterFile disagrees with the reading rules", size);
    }

    const std::filesystem::path copy = workDir() / "via.pb";
    vokarin::writeCounterFile(copy, line);
    if (fileBytes(copy) != lineBytes) {
        fail("writeCounterFile does not give back the line's bytes", size);
    }
    return 0;
}
