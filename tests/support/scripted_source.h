#pragma once

#include "game/random_draw.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>

namespace vokarin::support {

// A generator that hands out exactly the outputs a test scripted, and fails
// loudly when a spin takes more than were scripted.
class ScriptedSource final : public RandomSource {
public:
    ScriptedSource() = default;
    ScriptedSource(std::initializer_list<std::uint32_t> outputs) : outputs_(outputs) {}

    void push(std::uint32_t output) { outputs_.push_back(output); }
    [[nodiscard]] std::size_t remaining() const { return outputs_.size(); }

    std::uint32_t next() override {
        if (outputs_.empty()) {
            throw std::logic_error("scripted generator ran out of outputs");
        }
        const std::uint32_t output = outputs_.front();
        outputs_.pop_front();
        return output;
    }

private:
    std::deque<std::uint32_t> outputs_;
};

// The smallest generator output that makes draw(n) come out as value, for a
// value in the draw's range (n read as its 32-bit pattern, as the draw does).
constexpr std::uint32_t outputDrawing(std::uint32_t value, std::int32_t n) {
    const auto range = static_cast<std::uint64_t>(static_cast<std::uint32_t>(n));
    return static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(value) * (std::uint64_t{1} << 32) + range - 1) / range);
}

// The generator output whose face draw is d (0..9).
constexpr std::uint32_t faceDraw(std::int32_t d) {
    return outputDrawing(static_cast<std::uint32_t>(d), 10);
}

} // namespace vokarin::support
