#pragma once

// Random designs whose every text is hostile to the formats the exports write: markup,
// comments, CDATA ends, PHP and template code, block comments, style variables, backslashes,
// and the scripts and marks that break a writer that handles text as bytes (accents, emoji,
// right-to-left text, combining marks), up to the longest text a design takes.

#include "design/design.h"

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>

namespace pagimar::test {

// The seed of a property test: the variable `name` when it is set (a failure's seed, to replay
// it), else a fresh one. Printed on stdout either way.
std::uint64_t PropertySeed(const char* name = "PAGIMAR_PROPERTY_SEED");

// How many designs a property test draws: the variable `name` when set, else `count`.
int PropertyCount(int count, const char* name = "PAGIMAR_PROPERTY_COUNT");

// The pieces texts are made of.
std::span<const std::string_view> HostilePieces();

struct HostileCase {
    Design design;
    // Whether the block titles come as pictures of their own (a block with an empty title
    // never has one), and whether the title picture has a 2x version.
    bool postsTitleImage = false;
    bool profileTitleImage = false;
    bool picture2x = false;
};

class HostileDesigns {
public:
    explicit HostileDesigns(std::uint64_t seed) : random_(seed) {}

    HostileCase Next();

    // A text of pieces: now and then empty, now and then as long as a design takes.
    std::string Text();
    // A web address (IsWebAddress) with the signs an address may hold, or empty.
    std::string Address();

private:
    int Between(int min, int max);
    bool OneIn(int n);
    std::string Color();

    std::mt19937_64 random_;
};

// `text` with every byte outside printable ASCII as \xNN, for a failure's message.
std::string Visible(std::string_view text);

} // namespace pagimar::test
