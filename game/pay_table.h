#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vokarin {

// The face value for each of the ten outcomes of the face draw: 111 and 222
// come up twice in ten, every other face once.
inline constexpr std::array<std::int32_t, 10> faceTable = {111, 222, 333, 444, 555,
                                                           666, 777, 888, 222, 111};

// What a winning shown number pays and does to the odds counter: the smallest
// win resets it, every other win raises it.
struct PayRow {
    std::int32_t shown;
    std::int32_t coinsWon;
    bool resetsSpread;        // true: spread becomes spreadSetTo; false: spreadRaise is added
    std::int32_t spreadSetTo; // the counter after a resetting win (0 for the others)
    std::int32_t spreadRaise; // added to the counter by a raising win (0 for a reset)
    std::string_view status;
};

inline constexpr std::int32_t spreadAfterSmallestWin = 20;

inline constexpr std::array<PayRow, 8> payTable = {{
    {111, 1, true, spreadAfterSmallestWin, 0, "Ты выйграл 1 монету!"},
    {222, 2, false, 0, 5, "Ты выйграл 2 монеты!"},
    {333, 5, false, 0, 15, "Ты выйграл 5 монет!"},
    {444, 10, false, 0, 20, "Ты выйграл 10 монет!"},
    {555, 15, false, 0, 25, "Ты выйграл 15 монет!"},
    {666, 20, false, 0, 30, "Ты выйграл 20 монет!"},
    {777, 30, false, 0, 35, "Ты выйграл 30 монет!"},
    {888, 40, false, 0, 40, "Ты выйграл 40 монет!"},
}};

inline constexpr std::string_view nothingWonStatus = "Ты ничего не выйграл!";
inline constexpr std::string_view noCoinsStatus = "У вас нет монет!";

// The pay row for a shown number, or nullptr when it pays nothing.
constexpr const PayRow* findPayRow(std::int32_t shown) {
    // The winning numbers are 111 * k for k = 1..8.
    if (shown < 111 || shown > 888 || shown % 111 != 0) {
        return nullptr;
    }
    return &payTable[static_cast<std::size_t>(shown / 111 - 1)];
}

} // namespace vokarin
