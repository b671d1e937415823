#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The two rules about a counter file's first line (the only line the game
// reads) that every system's file layer shares: how much of a file is read,
// and what an in-place save writes so that the line is whole at every moment.
namespace vokarin::file_access {

// The longest first line the game takes in. A counter holds a few digits;
// the bound keeps a huge or sparse file from costing more memory or time.
inline constexpr std::size_t maxFirstLine = std::size_t{64} * 1024 * 1024;

// The bytes before the first line feed of what readChunk delivers, or all of
// them when there is none; nullopt when they are more than maxFirstLine.
// readChunk(into, room) puts at most `room` bytes at `into` and returns how
// many, 0 at the end; it throws on failure. The chunks are read straight into
// the line's own storage, which grows with what is read, so memory and time
// stay a small multiple of the first line (and of maxFirstLine) whatever
// follows it. Throws what readChunk throws, and std::bad_alloc or
// std::length_error when memory runs out.
template <typename ReadChunk>
std::optional<std::string> readBoundedFirstLine(ReadChunk&& readChunk) {
    constexpr std::size_t chunk = std::size_t{64} * 1024;
    std::string line;
    for (;;) {
        const std::size_t held = line.size();
        if (held > maxFirstLine) {
            return std::nullopt;
        }
        line.resize(held + chunk);
        const std::size_t count = readChunk(line.data() + held, chunk);
        line.resize(held + count);
        const std::size_t lineFeed = line.find('\n', held);
        if (lineFeed != std::string::npos) {
            line.resize(lineFeed);
            break;
        }
        if (count == 0) {
            break;
        }
    }
    if (line.size() > maxFirstLine) {
        return std::nullopt;
    }
    return line;
}

// How a file of oldSize bytes is overwritten in place with `text`: write
// `first` from the start, then cut the file to `cutTo` bytes if it is set.
// A file that shrinks first gets the text and a line feed in one write, so
// its first line is the old text or the new at every moment, and is cut
// only after; a file that grows or keeps its size gets the text alone.
struct InPlaceWrite {
    std::string_view first;
    std::optional<std::uint64_t> cutTo;
};

// `storage` holds the text and its line feed where one is needed, and must
// outlive the result; it is left untouched otherwise, so a long text is not
// copied.
inline InPlaceWrite planInPlaceWrite(std::string_view text, std::uint64_t oldSize,
                                     std::string& storage) {
    if (text.size() >= oldSize) {
        return {text, std::nullopt};
    }
    storage.reserve(text.size() + 1);
    storage.assign(text).push_back('\n');
    return {storage, text.size()};
}

} // namespace vokarin::file_access
