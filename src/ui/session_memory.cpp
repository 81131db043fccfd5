#include "ui/session_memory.h"

#include <malloc.h>

namespace pagimar {

void KeepLargeBlocksReturnable() {
    // Setting it turns glibc's adjustment of the threshold (and of the trim threshold) off. A
    // refusal leaves the adjustment on, which costs memory and nothing else.
    constexpr int kMmapThreshold = 128 * 1024;
    static_cast<void>(mallopt(M_MMAP_THRESHOLD, kMmapThreshold));
}

} // namespace pagimar
