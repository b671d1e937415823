/*
 * Keeps one hook for the whole process, which setLockWaitHook replaces and sequence::lockWaitHook
 * hands out by reference.
 */
#include "game/file_access.h"
#include "game/save/save_sequence.h"

#include <functional>
#include <utility>

namespace vokarin::file_access {
namespace {

std::function<void()>& hookStorage() {
    // Built on the first call, empty until one is set.
    static std::function<void()> hook;
    return hook;
}

} // namespace

const std::function<void()>& sequence::lockWaitHook() {
    return hookStorage();
}

void setLockWaitHook(std::function<void()> hook) {
    hookStorage() = std::move(hook);
}

} // namespace vokarin::file_access
