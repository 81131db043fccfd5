#include "ui/session_memory.h"

#include <malloc.h>

namespace pagimar {

void KeepLargeBlocksReturnable() {
    // Setting it turns glibc's adjustment of the threshold (and of the trim threshold) off.
    constexpr int kMmapThreshold = 128 * 1024;
    if (mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 0) {
        return; // refused: glibc's adjustment stays, which costs memory, nothing else
    }
}

} // namespace pagimar
