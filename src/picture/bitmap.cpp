#include "picture/bitmap.h"

#include <cstdlib>
#include <sys/mman.h>

namespace pagimar {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a block comes from malloc: a strip or a text box gains nothing from a mapping.
// From here on one huge page (zeroed in one go) costs less than the hundreds of small page
// faults it replaces, even when the block fills only part of it.
constexpr std::size_t kOwnMappingFrom = std::size_t{1} << 20;

std::size_t MappedSize(std::size_t n) {
    return (n + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void* AllocatePixels(std::size_t n) {
    if (n < kOwnMappingFrom) {
        void* p = std::malloc(n > 0 ? n : 1);
        if (p == nullptr) {
            throw std::bad_alloc();
        }
        return p;
    }
    // Map one huge page more than needed and give back the unaligned head and the tail, so
    // that the block starts on a huge-page boundary and every huge page of it can be used.
    const std::size_t size = MappedSize(n);
    void* mapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        throw std::bad_alloc();
    }
    auto* raw = static_cast<std::uint8_t*>(mapped);
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
    if (head > 0) {
        munmap(raw, head);
    }
    const std::size_t tail = kHugePage - head;
    if (tail > 0) {
        munmap(raw + head + size, tail);
    }
    std::uint8_t* block = raw + head;
    // Only a hint: where huge pages are off or scarce the block works with small pages.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void FreePixels(void* p, std::size_t n) noexcept {
    if (n < kOwnMappingFrom) {
        std::free(p);
    } else {
        munmap(p, MappedSize(n));
    }
}

} // namespace pagimar
