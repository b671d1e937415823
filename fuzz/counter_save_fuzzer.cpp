// Saves a counter file through the real file functions and reads it back, in
// a folder of the run's own: the file must then hold exactly the saved text
// in Windows Cyrillic, nothing else may be left in the folder, and reading it
// gives the text's first line.
//
// The input, as FuzzedDataProvider takes it apart: the low bit of its last
// byte says whether a file is there before the save; from the front come the
// bytes that file holds, ended by a single backslash and any one byte (a
// doubled backslash stands for one); the rest are the bytes the save must
// produce. The saved text is those bytes decoded, as every text the game
// saves was read from a file or formatted.
#include "cp1251_reference.h"
#include "game/counter_file.h"
#include "game/game_error.h"
#include "work_dir.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fuzz = vokarin::fuzz;
    static const std::filesystem::path file = fuzz::workDir() / vokarin::bankFileName;

    FuzzedDataProvider provider(data, size);
    const bool fileBefore = provider.ConsumeBool();
    const std::string before = provider.ConsumeRandomLengthString();
    const std::string bytes = provider.ConsumeRemainingBytesAsString();

    if (fileBefore) {
        fuzz::writeFileBytes(file, before);
    } else if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        fuzz::failInput("cannot clear the folder", size);
    }

    // What the opening saw, as Exit is given it.
    vokarin::file_access::FileIdentity seen;
    try {
        vokarin::readCounterFile(file, seen);
    } catch (const vokarin::GameError&) {
        // a missing file: seen says so
    }
    try {
        vokarin::writeCounterFile(file, fuzz::referenceDecodeCp1251(bytes), seen);
    } catch (const vokarin::GameError& error) {
        std::fprintf(stderr, "writeCounterFile: %s\n", error.what());
        fuzz::failInput("a save in a plain folder failed", size);
    }
    if (fuzz::readFileBytes(file) != bytes) {
        fuzz::failInput("the saved file does not hold exactly the text's bytes", size);
    }
    const std::vector<std::string> names = fuzz::workDirNames();
    if (names.size() != 1 || names.front() != vokarin::bankFileName) {
        fuzz::failInput("the save left something else in the folder", size);
    }

    vokarin::file_access::FileIdentity reread;
    if (vokarin::readCounterFile(file, reread) !=
        fuzz::referenceDecodeCp1251(fuzz::referenceFirstLine(bytes))) {
        fuzz::failInput("reading the saved file does not give its first line", size);
    }
    if (reread != seen) {
        fuzz::failInput("the save's identity is not the saved file's", size);
    }
    return 0;
}
