#pragma once

#include <stdexcept>
#include <string>

namespace vokarin {

// A failure that ends the running handler; its message (UTF-8) is what the
// player sees in the error box.
class GameError : public std::runtime_error {
public:
    explicit GameError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace vokarin
