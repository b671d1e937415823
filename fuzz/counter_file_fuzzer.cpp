// Reads each input as a counter file and holds the result to the reading
// rules: the bytes before the first line feed, carriage returns dropped, read
// as Windows Cyrillic. Encoding the line again must give exactly those bytes.
// Saving is fuzzed by counter_save_fuzzer.cpp.
#include "cp1251_reference.h"
#include "game/counter_file.h"
#include "game/cp1251.h"
#include "work_dir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Reading never replaces the file, so one kept open serves every input.
    static const vokarin::fuzz::KeptFile file(vokarin::fuzz::workDir() / vokarin::bankFileName);
    file.rewrite(input);

    const std::string lineBytes = vokarin::fuzz::referenceFirstLine(input);

    vokarin::file_access::FileIdentity seen;
    const std::string line = vokarin::readCounterFile(file.path(), seen);
    if (line != vokarin::fuzz::referenceDecodeCp1251(lineBytes)) {
        vokarin::fuzz::failInput("readCounterFile disagrees with the reading rules", size);
    }
    // A file read well is one Exit may write.
    if (seen.kind != vokarin::file_access::FileIdentity::Kind::file) {
        vokarin::fuzz::failInput("a file read in full is not named as read", size);
    }
    if (vokarin::encodeCp1251(line) != lineBytes) {
        vokarin::fuzz::failInput("encoding the line again does not give back its bytes", size);
    }
    return 0;
}
