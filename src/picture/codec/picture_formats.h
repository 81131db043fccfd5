#pragma once

#include "picture/codec/decode_observer.h"
#include "picture/codec/loaded_picture.h"
#include "picture/codec/over_backdrop.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pagimar {

// One kind of layout picture the program opens. The loader decodes a file with the row whose
// sniff accepts its first bytes, the open dialog offers each row's extensions, and the fuzz
// build makes one target per row (it reads the names from the table's source), so a new format
// is one row plus its decoder.
struct PictureFormat {
    // The format as the person reads it ("Imagens WebP"); in lower case, its fuzz target.
    std::string_view name;
    // The file name extensions the open dialog lists, without the dot, in lower case.
    std::span<const std::string_view> extensions;
    // Whether the first bytes of a file (up to kSniffBytes of them) are this format's
    // signature. The signatures of the rows never overlap.
    bool (*sniff)(std::span<const std::uint8_t> head);
    // Decodes a whole file held in memory, refusing more than `maxPixels` pixels before they
    // are allocated. Throws InvalidPicture (kNotAPicture for data of another kind) and
    // std::bad_alloc. `observer` (may be null) sees the rows as decode_observer.h tells; a
    // decoder that cannot hand out rows early shows them all at once when it is done. What is
    // transparent is laid over `backdrop` (over_backdrop.h).
    LoadedPicture (*decode)(std::span<const std::uint8_t> data, std::uint64_t maxPixels,
                            DecodeObserver* observer, TColor backdrop);
};

// The longest signature a sniff looks at: "RIFF", the RIFF size, "WEBP".
inline constexpr std::size_t kSniffBytes = 12;

// Every format, in the order the open dialog lists them.
[[nodiscard]] std::span<const PictureFormat> PictureFormats();

// The format whose signature starts `head`, or null when none does.
[[nodiscard]] const PictureFormat* SniffPictureFormat(std::span<const std::uint8_t> head);

} // namespace pagimar
