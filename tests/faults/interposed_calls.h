#pragma once

#include <functional>
#include <string>
#include <vector>

// The file system calls of this test program go through stand-ins that
// forward to the C library's own functions (found with dlsym(RTLD_NEXT)), so
// that a test can see the real calls a save makes, in their order, make one
// of them fail for real, or kill the process just before one. Nothing in the
// game's code knows of this: the stand-ins take the place of the C library's
// functions for the whole program. Outside record()...stop() and without a
// plan, every call just goes through.
namespace vokarin::support::calls {

// One call as a stand-in saw it: the function's name, the descriptor it was
// about (-1 for calls on names), whether that descriptor was a directory and
// whether this program had written through it, and the name it was about
// (empty for calls on descriptors; the new name for rename and linkat). The
// calls relative to a folder are recorded under the plain names (openat as
// open, renameat as rename, unlinkat as unlink); the looks of O_PATH opens
// are not recorded.
struct Call {
    std::string function;
    int fd = -1;
    bool directory = false;
    bool written = false;
    std::string path;
    int flags = 0;     // an open's flags
    unsigned mode = 0; // the permission bits an open that creates asks for
};

// Starts a fresh record of the calls.
void record();

// Stops recording and returns what was recorded.
std::vector<Call> stop();

// Which descriptor an injected failure is meant for.
enum class Target { writtenFile, directory };

// Makes the next call of `function` ("fsync", "close", "ftruncate") on such
// a descriptor fail with errorNumber, once. A failing close still closes the
// descriptor, as the kernel does.
void failNext(const std::string& function, Target target, int errorNumber);

// Kills the process with SIGKILL just before the stand-in call numbered
// `step`, counting from 0 at this call.
void killBeforeCall(int step);

// Runs `action` once, just before the next open (not a look with O_PATH) of
// a name whose last part is `name`, as another process might act between
// the save's look at a name and its open.
void beforeOpening(const std::string& name, std::function<void()> action);

// Makes the opening of an unnamed file (O_TMPFILE) fail as on a filesystem
// that has none.
void refuseUnnamedFiles(bool refuse);

// Makes every fchmod fail with errorNumber, as on a file system that refuses
// permission changes (0: they go through again).
void refuseModeChanges(int errorNumber);

} // namespace vokarin::support::calls
