#pragma once

#ifdef _WIN32

namespace vokarin::odds {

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
