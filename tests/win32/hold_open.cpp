// Another program holding a file open without sharing it: opens the file
// named by its argument with share mode 0, prints "held", and keeps it open
// until its standard input ends.
#include <cstdio>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 2;
    }
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("error %lu\n", ::GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char ignored[64];
    while (std::fgets(ignored, sizeof ignored, stdin) != nullptr) {
    }
    ::CloseHandle(file);
    return 0;
}
