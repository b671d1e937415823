#pragma once

#ifdef _WIN32

#include <string>
#include <vector>

namespace vokarin::odds {

// The program's arguments as wmain receives them, in the UTF-8 the tool
// works in: every character of a name survives, whatever the code page.
std::vector<std::string> utf8Arguments(int argc, wchar_t** argv);

// While it lives, the console the program writes to (if any) shows UTF-8,
// the form of every text the tool writes; its own code page comes back
// when the program ends.
class Utf8Console {
public:
    Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;
    ~Utf8Console();

private:
    unsigned previous_ = 0; // 0: no console, nothing to give back
};

} // namespace vokarin::odds

#endif
