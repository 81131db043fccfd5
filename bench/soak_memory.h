#pragma once

// The memory of the window's process and of the web engine's processes under it.

namespace pagimar::soak {

struct Memory {
    long heapKb = -1;     // what the window's process holds from malloc now (mallinfo2)
    long heapFreeKb = -1; // what malloc keeps of the freed memory instead of giving it back
    long rssKb = -1;      // the window's process alone
    long anonKb = -1;     // of that, what no file backs (the code of libraries is file backed)
    long treePssKb = -1;  // the window's process and the web engine's, shared pages split
    // Of that, the pages of files (libraries, fonts): their share falls and rises with every
    // other program that maps the same files, a second window or a test beside.
    long treeFileKb = -1;
    // And the web engine's shared-memory segments: decoded pictures and painted tiles the
    // engine keeps for reuse and drops itself once they pass its own limit.
    long engineSharedKb = -1;
    // The rest, what the window and the engine made for themselves (shown, not judged).
    long treeOwnKb = -1;
    int processes = 0;
};

// The memory now.
Memory MeasureMemory();
// How many processes the window's and the web engine's are now.
int ProcessCount();
// The least of looks a second apart, field by field, until five in a row found nothing lower
// (thirty at most): the web engine gives back what its pages no longer use when it gets round
// to it, and a look in between would count it.
Memory LeastMemory();

} // namespace pagimar::soak
