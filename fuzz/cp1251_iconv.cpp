// The code page as the C library's iconv reads it.
#include "cp1251_reference.h"

#include <cstdio>
#include <cstdlib>
#include <iconv.h>

namespace vokarin::fuzz {

std::string systemCharacterCp1251(unsigned char byte) {
    static iconv_t converter = [] {
        iconv_t opened = ::iconv_open("UTF-8", "CP1251");
        // iconv_open reports a failure as (iconv_t)-1.
        if (opened == reinterpret_cast<iconv_t>(-1)) { // NOLINT(performance-no-int-to-ptr)
            std::perror("iconv_open CP1251");
            std::abort();
        }
        return opened;
    }();
    char in = static_cast<char>(byte);
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    if (::iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        std::fprintf(stderr, "iconv has no character for byte 0x%02x\n", byte);
        std::abort();
    }
    return {out, outPtr};
}

} // namespace vokarin::fuzz
