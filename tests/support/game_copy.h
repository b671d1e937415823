#pragma once

#include "support/child_process.h"
#include "support/machine_run.h"

#include <filesystem>
#include <memory>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace vokarin::support {

// One copy of the game in a process of its own, played as an unprivileged
// user (becomeUnprivileged): it opens the counter files at once; once let
// (pressExit, or result) it puts these texts in its fields and presses Exit.
// result() gives Exit's message ("saved"), or the opening's when it failed.
class GameCopy {
public:
    GameCopy(const std::filesystem::path& probeDir, const CounterFiles& files,
             const std::string& bank, const std::string& mirror) {
        if (::pipe(opened_) != 0 || ::pipe(go_) != 0) {
            problem_ = "child: no pipes";
            return;
        }
        child_ = std::make_unique<ChildRun>([=, this]() -> std::string {
            const std::string problem = becomeUnprivileged(probeDir);
            MachineRun run;
            std::string opening = problem.empty() ? run.open(files) : problem;
            const char mark = 'o';
            char go = 0;
            if (::write(opened_[1], &mark, 1) != 1 || ::read(go_[0], &go, 1) != 1) {
                return std::string("child: lost the test");
            }
            if (opening != "opened") {
                return opening;
            }
            run.fields.bank = bank;
            run.fields.mirror = mirror;
            return run.exit(files);
        });
    }
    GameCopy(const GameCopy&) = delete;
    GameCopy& operator=(const GameCopy&) = delete;
    ~GameCopy() {
        release();
        for (const int fd : {opened_[0], opened_[1], go_[0], go_[1]}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    // Waits, with a generous limit, until the copy's opening is over.
    bool waitOpened() {
        pollfd ready{opened_[0], POLLIN, 0};
        char mark = 0;
        return child_ && ::poll(&ready, 1, 60'000) == 1 && ::read(opened_[0], &mark, 1) == 1;
    }

    // Lets the copy press Exit, without waiting for it.
    void pressExit() { release(); }

    // Exit's message, once the copy has ended.
    std::string result() {
        release();
        return child_ ? child_->result() : problem_;
    }

private:
    void release() {
        if (!released_ && go_[1] >= 0) {
            const char go = 'g';
            released_ = ::write(go_[1], &go, 1) == 1;
        }
    }

    int opened_[2] = {-1, -1};
    int go_[2] = {-1, -1};
    bool released_ = false;
    std::string problem_;
    std::unique_ptr<ChildRun> child_;
};

} // namespace vokarin::support
