// The save's rules that both systems share, on the facts each decides on:
// on Windows these are the attributes, reparse tags and owners the save
// reads, which wine cannot produce (it shows no Unix link as a reparse
// point), so the decision is tested here on the values Windows documents.
#include "game/save/save_rule.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>

namespace vokarin {
namespace {

using file_access::FileIdentity;
namespace rule = file_access::rule;

TEST(LinkRule, FollowsOnlyWhatNoOneElseCouldHavePlanted) {
    struct Row {
        bool player, administrator, othersWrite, follows;
    };
    const Row rows[] = {
        {false, false, true, false}, // another user's link in a folder others write
        {false, false, false, true}, // in a folder only the player (or root) writes
        {true, false, true, true},   // the player's own, anywhere
        {false, true, true, true},   // root's, anywhere
    };
    for (const Row& row : rows) {
        EXPECT_EQ(rule::mayFollowLink({row.player, row.administrator, row.othersWrite}),
                  row.follows)
            << row.player << row.administrator << row.othersWrite;
    }
}

TEST(LinkRule, OnWindowsOpensANameSurrogateOnlyWhenThePlayerMadeIt) {
    // winnt.h: FILE_ATTRIBUTE_REPARSE_POINT, FILE_ATTRIBUTE_ARCHIVE and the tags.
    constexpr std::uint32_t reparse = 0x400;
    constexpr std::uint32_t archive = 0x20;
    constexpr std::uint32_t symlinkTag = 0xA000000C;
    constexpr std::uint32_t mountPointTag = 0xA0000003; // a junction
    constexpr std::uint32_t cloudTag = 0x9000001A;      // a OneDrive placeholder
    constexpr std::uint32_t dedupTag = 0x80000013;
    struct Row {
        const char* what;
        std::uint32_t attributes, tag;
        bool ownedByPlayer, opens;
    };
    const Row rows[] = {
        {"plain file", archive, 0, false, true},
        {"another user's symbolic link", reparse | archive, symlinkTag, false, false},
        {"another user's junction", reparse, mountPointTag, false, false},
        {"the player's symbolic link", reparse, symlinkTag, true, true},
        {"the player's junction", reparse, mountPointTag, true, true},
        {"a cloud file of another owner", reparse | archive, cloudTag, false, true},
        {"a deduplicated file", reparse, dedupTag, false, true},
        {"a link tag without the attribute", archive, symlinkTag, false, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(rule::mayOpenOnWindows(row.attributes, row.tag, row.ownedByPlayer), row.opens)
            << row.what;
    }
}

TEST(CreationRule, ANewFileGoesThroughNoLinkButTheOneTheOpeningSaw) {
    const rule::LinkIdentity link{7, 42};
    const FileIdentity sawNothing{};
    const FileIdentity sawThatLink{FileIdentity::Kind::none, 7, 42, {}};
    const FileIdentity sawAnotherLink{FileIdentity::Kind::none, 7, 43, {}};
    const FileIdentity sawAFile{FileIdentity::Kind::file, 7, 42, {}};
    EXPECT_TRUE(rule::mayCreateThrough(std::nullopt, sawNothing));
    EXPECT_TRUE(rule::mayCreateThrough(std::nullopt, sawAFile)) << "a file removed since";
    EXPECT_TRUE(rule::mayCreateThrough(link, sawThatLink));
    EXPECT_FALSE(rule::mayCreateThrough(link, sawNothing)) << "a link made since";
    EXPECT_FALSE(rule::mayCreateThrough(link, sawAnotherLink));
    EXPECT_FALSE(rule::mayCreateThrough(link, sawAFile)) << "the file a link led to, gone";
}

TEST(ContentRule, TellsAnotherTextOfTheSameLengthApart) {
    EXPECT_EQ(rule::firstLineOf("101\nrest"), "101");
    EXPECT_EQ(rule::firstLineOf("101"), "101");
    EXPECT_NE(rule::firstLineDigest("101"), rule::firstLineDigest("103"));
    EXPECT_NE(rule::firstLineDigest(""), rule::firstLineDigest(std::string_view("\0", 1)));
}

} // namespace
} // namespace vokarin
