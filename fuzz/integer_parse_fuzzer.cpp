// Holds the integer parse, its failure message and the integer format to the
// rules as stated once more in integer_reference.cpp.
#include "game/game_error.h"
#include "game/integer_text.h"
#include "integer_reference.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s for input of %zu bytes: '%.*s'\n", what, text.size(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = vokarin::fuzz::referenceParse(text);

    if (vokarin::tryParseInteger(text) != expected) {
        fail("tryParseInteger disagrees with the rules", text);
    }
    try {
        const std::int32_t value = vokarin::parseInteger(text);
        if (!expected || value != *expected) {
            fail("parseInteger accepted what the rules refuse", text);
        }
    } catch (const vokarin::GameError& error) {
        if (expected) {
            fail("parseInteger refused what the rules accept", text);
        }
        if (error.message() != "'" + std::string(text) + "' is not a valid integer value") {
            fail("the parse message does not quote the text exactly", text);
        }
    }

    // Every value the parse gives is formatted as the reference spells it
    // and reads back as itself.
    if (expected &&
        (vokarin::formatInteger(*expected) != vokarin::fuzz::referenceFormat(*expected) ||
         vokarin::fuzz::referenceParse(vokarin::formatInteger(*expected)) != expected)) {
        fail("formatInteger does not give back the value as plain decimal", text);
    }
    return 0;
}
