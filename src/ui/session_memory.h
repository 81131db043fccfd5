#pragma once

namespace pagimar {

// Called first thing in a window's process. A window session composes pictures of megabytes
// again and again for hours. glibc raises its mmap threshold to the size of the largest block
// freed so far; past that, such blocks come from the heap, and their memory stays with the
// process once freed, scattered between blocks still in use. A long session then held ever more
// memory it no longer used (a quarter more after 2,000 changes). A fixed threshold, glibc's own
// starting value, keeps every large block mapped on its own and given back when it is freed.
void KeepLargeBlocksReturnable();

} // namespace pagimar
