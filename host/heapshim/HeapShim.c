/* The heap of a bot loaded in a link namespace of its own.
 *
 * A library opened with dlmopen gets its own copy of the C library, and with it a heap of its own.
 * The game interface hands strings and sets across by value, so memory allocated on one side is
 * freed on the other; two heaps would corrupt each other. Loaded first into the new namespace,
 * this library becomes that namespace's allocator and forwards every call to the host's. */
#include <stddef.h>
#include <unistd.h>

typedef void* (*MallocFunction)(size_t);
typedef void (*FreeFunction)(void*);
typedef void* (*CallocFunction)(size_t, size_t);
typedef void* (*ReallocFunction)(void*, size_t);
typedef void* (*MemalignFunction)(size_t, size_t);
typedef int (*PosixMemalignFunction)(void**, size_t, size_t);
typedef size_t (*UsableSizeFunction)(void*);

static MallocFunction hostMalloc;
static FreeFunction hostFree;
static CallocFunction hostCalloc;
static ReallocFunction hostRealloc;
static MemalignFunction hostMemalign;
static PosixMemalignFunction hostPosixMemalign;
static UsableSizeFunction hostUsableSize;

/* Allocations made while the namespace starts, before the host has handed over its heap, come
 * from this arena and are never given back. */
static _Alignas(16) unsigned char startupArena[1 << 16];
static size_t startupUsed;

static int fromStartupArena(const void* pointer)
{
    const unsigned char* p = (const unsigned char*)pointer;
    return p >= startupArena && p < startupArena + sizeof startupArena;
}

static void* startupAllocate(size_t size)
{
    size_t rounded = (size + 15) & ~(size_t)15;
    if (startupUsed + rounded > sizeof startupArena)
        return NULL;
    void* pointer = startupArena + startupUsed;
    startupUsed += rounded;
    return pointer;
}

__attribute__((visibility("default"))) void quorvexUseHostHeap(MallocFunction m, FreeFunction f, CallocFunction c,
                                                               ReallocFunction r, MemalignFunction a,
                                                               PosixMemalignFunction p, UsableSizeFunction u)
{
    hostMalloc = m;
    hostFree = f;
    hostCalloc = c;
    hostRealloc = r;
    hostMemalign = a;
    hostPosixMemalign = p;
    hostUsableSize = u;
}

__attribute__((visibility("default"))) void* malloc(size_t size)
{
    return hostMalloc ? hostMalloc(size) : startupAllocate(size);
}

__attribute__((visibility("default"))) void free(void* pointer)
{
    if (pointer && !fromStartupArena(pointer) && hostFree)
        hostFree(pointer);
}

__attribute__((visibility("default"))) void* calloc(size_t count, size_t size)
{
    if (hostCalloc)
        return hostCalloc(count, size);
    /* The arena starts zeroed and is never reused. */
    return size && count > (size_t)-1 / size ? NULL : startupAllocate(count * size);
}

__attribute__((visibility("default"))) void* realloc(void* pointer, size_t size)
{
    if (fromStartupArena(pointer)) {
        unsigned char* moved = malloc(size);
        size_t available = (size_t)(startupArena + startupUsed - (unsigned char*)pointer);
        for (size_t i = 0; moved && i < size && i < available; ++i)
            moved[i] = ((unsigned char*)pointer)[i];
        return moved;
    }
    return hostRealloc ? hostRealloc(pointer, size) : startupAllocate(size);
}

__attribute__((visibility("default"))) void* memalign(size_t alignment, size_t size)
{
    return hostMemalign ? hostMemalign(alignment, size) : NULL;
}

__attribute__((visibility("default"))) void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

__attribute__((visibility("default"))) void* valloc(size_t size)
{
    return memalign((size_t)sysconf(_SC_PAGESIZE), size);
}

__attribute__((visibility("default"))) void* pvalloc(size_t size)
{
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    return memalign(page, (size + page - 1) / page * page);
}

__attribute__((visibility("default"))) int posix_memalign(void** pointer, size_t alignment, size_t size)
{
    return hostPosixMemalign ? hostPosixMemalign(pointer, alignment, size) : 12 /* ENOMEM */;
}

__attribute__((visibility("default"))) size_t malloc_usable_size(void* pointer)
{
    if (!pointer || fromStartupArena(pointer))
        return 0;
    return hostUsableSize ? hostUsableSize(pointer) : 0;
}
