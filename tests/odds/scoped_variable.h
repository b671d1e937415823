#pragma once

#include <cstdlib>
#include <string>

namespace vokarin::odds {

// Sets an environment variable for its lifetime (empty: as if unset, for
// the tool's kernel variables) and puts back what was there before.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        old_ = hadOld_ ? old : "";
        set(value);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() { set(hadOld_ ? old_.c_str() : ""); }

private:
    void set(const char* value) const {
#ifdef _WIN32
        _putenv_s(name_, value);
#else
        ::setenv(name_, value, 1);
#endif
    }
    const char* name_;
    bool hadOld_ = false;
    std::string old_;
};

} // namespace vokarin::odds
