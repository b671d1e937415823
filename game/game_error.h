#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace vokarin {

// A failure that ends the running handler; its message (UTF-8) is what the
// player sees in the error box.
class GameError : public std::runtime_error {
public:
    explicit GameError(std::string message)
        : std::runtime_error(std::string()),
          message_(std::make_shared<const std::string>(std::move(message))) {}

    // The whole message. It may quote text from a file, NUL bytes included,
    // where what() stops at the first NUL; show this one.
    [[nodiscard]] const std::string& message() const noexcept { return *message_; }

    [[nodiscard]] const char* what() const noexcept override { return message_->c_str(); }

private:
    // Shared, so that copying the exception cannot fail.
    std::shared_ptr<const std::string> message_;
};

} // namespace vokarin
