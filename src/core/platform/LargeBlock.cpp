/*
 * Takes a block's memory from mmap or from new[], and gives it back the same way. `mapped` records
 * which: nonzero is the length to unmap, zero means the heap. Moves carry it along with the
 * pointer and empty the source, so one block alone frees the memory.
 */
#include "core/platform/LargeBlock.h"

#include "core/platform/Sanitizers.h"

#include <QtGlobal>

#include <cstdint>
#include <new>
#include <utility>

#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif
#if defined(Q_OS_LINUX) && !ZENDREL_ADDRESS_SANITIZER
#define ZENDREL_MAP_BLOCKS 1
#endif

namespace {

#if defined(ZENDREL_MAP_BLOCKS)
constexpr size_t kSmallPage = 4096;
// Below this the heap is as good.
constexpr size_t kMapFrom = size_t(4) << 20;

// A mapping of `size` bytes (whole pages).
char* Map(size_t size, bool populate, size_t& mapped)
{
    // Rounds up to whole pages: 4194305 bytes become 1025 pages, 4198400 bytes.
    const size_t length = (size + kSmallPage - 1) / kSmallPage * kSmallPage;
    void* area = ::mmap(nullptr, length, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0), -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    mapped = length;
    return static_cast<char*>(area);
}
#endif

} // namespace

LargeBlock::LargeBlock(size_t size, bool filled)
    : length(size)
{
#if defined(ZENDREL_MAP_BLOCKS)
    if (size >= kMapFrom) {
        bytes = Map(size, filled, mapped);
        if (!bytes)
            throw std::bad_alloc();
        return;
    }
#else
    static_cast<void>(filled);
#endif
    bytes = new char[size > 0 ? size : 1];
}

LargeBlock::LargeBlock(LargeBlock&& other) noexcept
    : bytes(std::exchange(other.bytes, nullptr))
    , length(std::exchange(other.length, 0))
    , mapped(std::exchange(other.mapped, 0))
{
}

LargeBlock& LargeBlock::operator=(LargeBlock&& other) noexcept
{
    // Without this test a self-move would release the memory and lose the contents.
    if (this != &other) {
        Release();
        bytes = std::exchange(other.bytes, nullptr);
        length = std::exchange(other.length, 0);
        mapped = std::exchange(other.mapped, 0);
    }
    return *this;
}

LargeBlock::~LargeBlock()
{
    Release();
}

void LargeBlock::Release() noexcept
{
    if (!bytes)
        return;
#if defined(ZENDREL_MAP_BLOCKS)
    // Tests `mapped` rather than the length, which Shrink may have taken below kMapFrom while the
    // mapping kept its full extent.
    if (mapped) {
        ::munmap(bytes, mapped);
        bytes = nullptr;
        return;
    }
#endif
    delete[] bytes;
    bytes = nullptr;
}
