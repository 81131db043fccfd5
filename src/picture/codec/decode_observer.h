#pragma once

#include "picture/bitmap.h"

#include <exception>
#include <utility>

namespace pagimar {

// Watches a decode as it goes, so that another thread can use the rows already decoded while
// the rest is still being decoded. Called on the decoding threads, one call at a time, in this
// order: Begin once the picture's storage exists, then RowsReady with a growing count, the last
// call giving the picture's height when the decode succeeds; or, when it fails after Begin,
// Keep. None may throw.
class DecodeObserver {
public:
    virtual ~DecodeObserver() = default;

    // The picture the rows are decoded into. Its storage stays where it is until the decode
    // returns the picture (moving a Bitmap keeps its storage), so its rows may be read through
    // pointers taken here.
    virtual void Begin(const Bitmap& picture) noexcept = 0;

    // Rows [0, rows) hold their final pixels and are not written again.
    virtual void RowsReady(int rows) noexcept = 0;

    // The decode failed after Begin: the picture is handed over on the way out, before its
    // storage would be freed, so that rows told of stay readable for as long as the observer
    // needs them (another thread may be reading them at that moment).
    virtual void Keep(Bitmap picture) noexcept = 0;
};

// Hands the picture to the observer when the decoder leaves with an exception. Declared right
// after the picture, so that it runs before the picture's destructor.
class KeepOnFailure {
public:
    KeepOnFailure(DecodeObserver* observer, Bitmap& picture)
        : observer_(observer), picture_(picture), exceptions_(std::uncaught_exceptions()) {}
    ~KeepOnFailure() {
        if (observer_ != nullptr && std::uncaught_exceptions() > exceptions_) {
            observer_->Keep(std::move(picture_));
        }
    }
    KeepOnFailure(const KeepOnFailure&) = delete;
    KeepOnFailure& operator=(const KeepOnFailure&) = delete;

private:
    DecodeObserver* observer_;
    Bitmap& picture_;
    int exceptions_;
};

} // namespace pagimar
