#include "tools/odds/model/simulation/mt19937_block.h"

#include "tools/odds/model/instruction_sets.h"
#include "tools/odds/model/simulation/mt19937_words.h"

#include <cstring>
#include <stdexcept>

namespace vokarin::odds {
namespace {

using namespace mt19937;

template <class Word> [[gnu::always_inline]] inline Word load(const std::uint32_t* from) {
    Word word;
    std::memcpy(&word, from, sizeof word);
    return word;
}

template <class Word> [[gnu::always_inline]] inline void store(std::uint32_t* to, Word word) {
    std::memcpy(to, &word, sizeof word);
}

// The twist of the whole state in std::mt19937's order, each word once:
// words 0..n-m-1 take their far word from the old upper part, the others
// from the words already twisted, and the last takes the new word 0 as its
// next. A group of words never reads a word its own group writes, so it
// can be done at once; the ends of each part that do not fill a group are
// done one by one. Then every word is tempered into `outputs`.
template <class Word>
[[gnu::always_inline]] inline void twistInGroups(std::uint32_t* state, std::uint32_t* outputs) {
    // Words of state per group: Word is a vector of 32-bit lanes.
    constexpr std::size_t w =
        sizeof(Word) / sizeof(std::uint32_t); // NOLINT(bugprone-sizeof-expression)
    static_assert(n % w == 0 && w <= n - m);
    constexpr std::size_t lowerEnd = n - m;
    constexpr std::size_t lowerGroupsEnd = lowerEnd / w * w;
    constexpr std::size_t upperGroupsEnd = lowerEnd + (n - 1 - lowerEnd) / w * w;
    for (std::size_t k = 0; k < lowerGroupsEnd; k += w) {
        store(state + k,
              twisted(load<Word>(state + k), load<Word>(state + k + 1), load<Word>(state + k + m)));
    }
    for (std::size_t k = lowerGroupsEnd; k < lowerEnd; ++k) {
        state[k] = twisted(state[k], state[k + 1], state[k + m]);
    }
    for (std::size_t k = lowerEnd; k < upperGroupsEnd; k += w) {
        store(state + k, twisted(load<Word>(state + k), load<Word>(state + k + 1),
                                 load<Word>(state + k - lowerEnd)));
    }
    for (std::size_t k = upperGroupsEnd; k < n - 1; ++k) {
        state[k] = twisted(state[k], state[k + 1], state[k - lowerEnd]);
    }
    state[n - 1] = twisted(state[n - 1], state[0], state[m - 1]);
    for (std::size_t k = 0; k < n; k += w) {
        store(outputs + k, tempered(load<Word>(state + k)));
    }
}

void twistPortable(std::uint32_t* state, std::uint32_t* outputs) {
    twistInGroups<std::uint32_t>(state, outputs);
}

#ifdef VOKARIN_X86
using Words4 = std::uint32_t __attribute__((vector_size(16)));
using Words8 = std::uint32_t __attribute__((vector_size(32)));
using Words16 = std::uint32_t __attribute__((vector_size(64)));

[[gnu::target("sse2")]] void twistSse2(std::uint32_t* state, std::uint32_t* outputs) {
    twistInGroups<Words4>(state, outputs);
}

[[gnu::target("avx2")]] void twistAvx2(std::uint32_t* state, std::uint32_t* outputs) {
    twistInGroups<Words8>(state, outputs);
}

[[gnu::target("avx512f")]] void twistAvx512(std::uint32_t* state, std::uint32_t* outputs) {
    twistInGroups<Words16>(state, outputs);
}
#endif

} // namespace

bool Mt19937Block::supported(Kernel kernel) {
    switch (kernel) {
    case Kernel::portable:
        return true;
    case Kernel::sse2:
        return processorHas(InstructionSet::sse2);
    case Kernel::avx2:
        return processorHas(InstructionSet::avx2);
    case Kernel::avx512:
        return processorHas(InstructionSet::avx512);
    }
    return false;
}

Mt19937Block::Kernel Mt19937Block::fastest() {
    static const Kernel best = supported(Kernel::avx512) ? Kernel::avx512
                               : supported(Kernel::avx2) ? Kernel::avx2
                               : supported(Kernel::sse2) ? Kernel::sse2
                                                         : Kernel::portable;
    return best;
}

Mt19937Block::Mt19937Block(std::uint32_t seed, Kernel kernel) {
    if (!supported(kernel)) {
        throw std::invalid_argument("this processor cannot run the chosen generator kernel");
    }
    switch (kernel) {
#ifdef VOKARIN_X86
    case Kernel::sse2:
        twist_ = twistSse2;
        break;
    case Kernel::avx2:
        twist_ = twistAvx2;
        break;
    case Kernel::avx512:
        twist_ = twistAvx512;
        break;
#endif
    default:
        twist_ = twistPortable;
        break;
    }
    state_[0] = seed;
    for (std::size_t i = 1; i < n; ++i) {
        state_[i] = initMultiplier * (state_[i - 1] ^ (state_[i - 1] >> 30)) +
                    static_cast<std::uint32_t>(i);
    }
}

void Mt19937Block::refill() {
    twist_(state_.data(), outputs_.data());
    taken_ = 0;
}

} // namespace vokarin::odds
