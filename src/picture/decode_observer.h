#pragma once

#include "picture/bitmap.h"

namespace pagimar {

// Watches a decode as it goes, so that another thread can use the rows already decoded while
// the rest is still being decoded. Called on the decoding thread, in this order: Begin once
// the picture's storage exists, then RowsReady with a growing count, the last call giving the
// picture's height when the decode succeeds. Neither may throw.
class DecodeObserver {
public:
    virtual ~DecodeObserver() = default;

    // The picture the rows are decoded into. Its storage stays where it is until the decode
    // returns the picture (moving a Bitmap keeps its storage), so its rows may be read through
    // pointers taken here.
    virtual void Begin(const Bitmap& picture) noexcept = 0;

    // Rows [0, rows) hold their final pixels and are not written again.
    virtual void RowsReady(int rows) noexcept = 0;
};

} // namespace pagimar
