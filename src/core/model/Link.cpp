#include "core/model/Link.h"

#include "core/platform/LargeBlock.h"
#include "core/platform/Sanitizers.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace {

#if !ZENDREL_ADDRESS_SANITIZER
// Each thread takes links from its own list of freed ones, then from its current chunk; chunks
// come from one shared list and are kept for the life of the program (a second load reuses
// them). Under the address sanitizer every link is its own allocation, so a use after delete is
// still caught.
constexpr size_t kLinkBlock = (sizeof(Link) + alignof(Link) - 1) / alignof(Link) * alignof(Link);
// A thread's first chunk holds 4,096 links, each next one twice as many as the one before, up to
// 65,536 (7.5 MB, in huge pages where the system has them).
constexpr size_t kFirstChunkLinks = 4096;
constexpr size_t kLargestChunkLinks = 65536;

struct FreeLink
{
    FreeLink* next;
};
static_assert(kLinkBlock >= sizeof(FreeLink) && alignof(Link) >= alignof(FreeLink));

struct LinkPool
{
    FreeLink* freed = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    size_t chunkLinks = kFirstChunkLinks;
};

thread_local LinkPool threadPool;

void NewChunk(LinkPool& pool)
{
    static std::mutex mutex;
    // Never destroyed: a link deleted by a static object's destructor at exit still has its place.
    static auto* const chunks = new std::vector<LargeBlock>;
    LargeBlock chunk(kLinkBlock * pool.chunkLinks);
    pool.next = chunk.data();
    pool.end = chunk.data() + chunk.size();
    pool.chunkLinks = std::min(pool.chunkLinks * 2, kLargestChunkLinks);
    const std::lock_guard<std::mutex> lock(mutex);
    chunks->push_back(std::move(chunk));
}
#endif

} // namespace

void* Link::operator new(size_t size)
{
#if !ZENDREL_ADDRESS_SANITIZER
    if (size == sizeof(Link)) {
        LinkPool& pool = threadPool;
        if (FreeLink* link = pool.freed) {
            pool.freed = link->next;
            return link;
        }
        if (pool.next == pool.end)
            NewChunk(pool);
        void* block = pool.next;
        pool.next += kLinkBlock;
        return block;
    }
#endif
    return ::operator new(size);
}

void Link::operator delete(void* block, size_t size) noexcept
{
    if (!block)
        return;
#if !ZENDREL_ADDRESS_SANITIZER
    if (size == sizeof(Link)) {
        LinkPool& pool = threadPool;
        pool.freed = ::new (block) FreeLink{pool.freed};
        return;
    }
#else
    static_cast<void>(size);
#endif
    ::operator delete(block);
}

Link::Link(std::string_view description_, std::string_view url_, int visits_,
           std::string_view category1_, std::string_view category2_, int favorite_,
           std::string_view dateModified_, std::string_view lastAccessed_)
    : visits(visits_)
    , url(url_)
    , description(description_)
    , category1(category1_)
    , category2(category2_)
    , favorite(favorite_)
    , dateModified(dateModified_)
    , lastAccessed(lastAccessed_)
{
}

Link::Link(StoredText description_, StoredText url_, int visits_, StoredText category1_,
           StoredText category2_, int favorite_, StoredText dateModified_,
           StoredText lastAccessed_) noexcept
    : visits(visits_)
    , url(std::move(url_))
    , description(std::move(description_))
    , category1(std::move(category1_))
    , category2(std::move(category2_))
    , favorite(favorite_)
    , dateModified(std::move(dateModified_))
    , lastAccessed(std::move(lastAccessed_))
{
}
