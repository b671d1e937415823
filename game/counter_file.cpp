#include "counter_file.h"

#include "cp1251.h"
#include "file_access.h"

#include <algorithm>

namespace vokarin {

std::string readCounterFile(const std::filesystem::path& path) {
    std::string line = file_access::readFirstLine(path);
    std::erase(line, '\r');
    return decodeCp1251(line);
}

void writeCounterFile(const std::filesystem::path& path, std::string_view text) {
    file_access::writeAll(path, encodeCp1251(text));
}

} // namespace vokarin
