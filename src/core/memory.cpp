// Memory routines, the block pool and the mutex routines of a context.
#include "internal.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace cms {

namespace {

// Routines of the defaults that call back through the context's slot, so a
// plug-in that replaces only Alloc also changes them.
MemoryFunctions* MemorySlot(EngineContext* context)
{
    return SlotRecord<MemoryFunctions>(context, ContextSlot::MemoryFunctions);
}

void* DefaultAlloc(EngineContext*, uint32_t size)
{
    if (size == 0 || size > MaxAllocationBytes) return nullptr;
    return std::malloc(size);
}

// Goes through the slot's Alloc, so a plug-in's own limits apply, and a null from it is passed on.
void* DefaultAllocZeroed(EngineContext* context, uint32_t size)
{
    void* block = MemorySlot(context)->Alloc(context, size);
    if (block) std::memset(block, 0, size);
    return block;
}

void DefaultFree(EngineContext*, void* block)
{
    std::free(block);
}

void* DefaultRealloc(EngineContext*, void* block, uint32_t size)
{
    // Size 0 is refused rather than freeing the block: a caller that frees
    // it afterwards would free it twice.
    if (size == 0 || size > MaxAllocationBytes) return nullptr;
    return std::realloc(block, size);
}

void* DefaultAllocArray(EngineContext* context, uint32_t count, uint32_t size)
{
    if (count == 0 || size == 0) return nullptr;
    // Dividing instead of multiplying keeps the test itself from overflowing. With size 16 the
    // quotient is 268435455, so that count or a larger one is refused before the product is
    // formed.
    if (count >= 0xFFFFFFFFu / size) return nullptr;
    const uint64_t total = uint64_t(count) * size;
    if (total > MaxAllocationBytes) return nullptr;
    return MemorySlot(context)->AllocZeroed(context, uint32_t(total));
}

void* DefaultDupMemory(EngineContext* context, const void* source, uint32_t size)
{
    if (size > MaxAllocationBytes) return nullptr;
    void* block = MemorySlot(context)->Alloc(context, size);
    if (block && source) std::memcpy(block, source, size);
    return block;
}

// Blocks allocated through the global context's routines and not yet freed.
// A memory plug-in may replace those routines only while this is zero, so no
// block is ever freed by routines that did not allocate it.
std::atomic<int64_t> GlobalBlocksLive{0};

// Decides by the address of the routine table, not by its contents. A created context holds its
// own copy even when it uses the default routines, so its blocks are not counted.
void CountGlobal(EngineContext* context, const void* block, int delta)
{
    if (block && MemorySlot(context) == &DefaultMemoryFunctions)
        GlobalBlocksLive.fetch_add(delta, std::memory_order_relaxed);
}

// All six pointers must match. InstallMemoryPlugin uses this to accept routines that are already
// in place as no change.
bool SameRoutines(const MemoryFunctions& a, const MemoryFunctions& b)
{
    return a.Alloc == b.Alloc && a.AllocZeroed == b.AllocZeroed && a.Free == b.Free &&
           a.Realloc == b.Realloc && a.AllocArray == b.AllocArray && a.DupMemory == b.DupMemory;
}

}  // namespace

MemoryFunctions DefaultMemoryFunctions = {DefaultAlloc,    DefaultAllocZeroed, DefaultFree,
                                          DefaultRealloc,  DefaultAllocArray,  DefaultDupMemory};

// The default mutex behaves like a critical section: the thread that holds
// it may take it again.
void* DefaultMutexCreate(EngineContext* context)
{
    // The storage comes from the context's routines and the mutex is built inside it, so
    // DefaultMutexDestroy must be given the same context.
    void* storage = ContextAlloc(context, sizeof(std::recursive_mutex));
    if (!storage) return nullptr;
    return new (storage) std::recursive_mutex();
}

void DefaultMutexDestroy(EngineContext* context, void* mutex)
{
    if (!mutex) return;
    // The storage did not come from a plain new expression, so the destructor is run by hand and
    // ContextFree takes the memory back.
    static_cast<std::recursive_mutex*>(mutex)->~recursive_mutex();
    ContextFree(context, mutex);
}

bool DefaultMutexLock(EngineContext*, void* mutex)
{
    if (!mutex) return true;  // a mutex that could not be created guards nothing
    static_cast<std::recursive_mutex*>(mutex)->lock();
    return true;
}

void DefaultMutexUnlock(EngineContext*, void* mutex)
{
    if (!mutex) return;
    static_cast<std::recursive_mutex*>(mutex)->unlock();
}

const MutexFunctions DefaultMutexFunctions = {DefaultMutexCreate, DefaultMutexDestroy,
                                              DefaultMutexLock, DefaultMutexUnlock};

// DefaultMemoryFunctions is copied as it stands, so once a global memory plug-in is installed,
// contexts made without one of their own start with its routines. The three optional routines fall
// back to built-in versions that reach Alloc or AllocZeroed through the context's slot.
void BuildMemoryFunctions(const MemoryPlugin* plugin, MemoryFunctions* out)
{
    // A plug-in without its three required routines is refused when it is
    // registered; until then the defaults serve, never a null routine.
    if (!plugin || !plugin->Alloc || !plugin->Free || !plugin->Realloc) {
        *out = DefaultMemoryFunctions;
        return;
    }
    out->Alloc = plugin->Alloc;
    out->Free = plugin->Free;
    out->Realloc = plugin->Realloc;
    out->AllocZeroed = plugin->AllocZeroed ? plugin->AllocZeroed : DefaultAllocZeroed;
    out->AllocArray = plugin->AllocArray ? plugin->AllocArray : DefaultAllocArray;
    out->DupMemory = plugin->DupMemory ? plugin->DupMemory : DefaultDupMemory;
}

// A null header leaves the routines themselves alone, because blocks they allocated may still have
// to be freed by them. For a created context it just points the slot back at OwnMemoryFunctions;
// DestroyEngineContext depends on this when it resets the slots before freeing the pool.
bool InstallMemoryPlugin(EngineContext* context, const PluginHeader* header)
{
    EngineContext* target = ResolveContext(context);
    const bool global = IsGlobalContext(target);
    if (!header) {
        if (!global) target->Slots[size_t(ContextSlot::MemoryFunctions)] = &target->OwnMemoryFunctions;
        return true;
    }
    const auto* plugin = reinterpret_cast<const MemoryPlugin*>(header);
    if (!plugin->Alloc || !plugin->Free || !plugin->Realloc) return false;

    MemoryFunctions routines;
    BuildMemoryFunctions(plugin, &routines);
    MemoryFunctions* record = global ? &DefaultMemoryFunctions : &target->OwnMemoryFunctions;
    // CreateEngineContext puts the plug-in's routines in place before it makes the pool. Without
    // this early exit, the check below would refuse that same plug-in because the pool exists.
    if (SameRoutines(routines, *record)) return true;

    // Blocks already handed out would later be freed by routines that did
    // not allocate them.
    const bool blocksExist =
        global ? GlobalBlocksLive.load(std::memory_order_relaxed) != 0 : target->Pool != nullptr;
    // For a created context the pool serves as the sign of earlier allocations, as it is the first
    // thing allocated there. The global context needs a real count, which includes the context
    // objects themselves, so its routines cannot change while a created context lives.
    if (blocksExist) {
        ReportError(context, ErrorCode::Incompatible,
                    "Memory plugin registered after memory was allocated from the %s context",
                    global ? "global" : "given");
        return false;
    }
    *record = routines;
    if (!global) target->Slots[size_t(ContextSlot::MemoryFunctions)] = &target->OwnMemoryFunctions;
    return true;
}

void InitMemorySlot(EngineContext* context, const EngineContext* source)
{
    if (source) {
        auto* record = static_cast<MemoryFunctions*>(PluginPoolDup(
            context, source->Slots[size_t(ContextSlot::MemoryFunctions)], sizeof(MemoryFunctions)));
        if (record) context->Slots[size_t(ContextSlot::MemoryFunctions)] = record;
        return;
    }
    context->Slots[size_t(ContextSlot::MemoryFunctions)] = &context->OwnMemoryFunctions;
}

// ---------------------------------------------------------------------------
// Context wrappers

void* ContextAlloc(EngineContext* context, size_t size)
{
    // The test comes before the size is narrowed to uint32_t, so a huge size_t cannot turn into a
    // small request.
    if (size == 0 || size > MaxAllocationBytes) return nullptr;
    MemoryFunctions* m = MemorySlot(context);
    void* block = m->Alloc(context, uint32_t(size));
    CountGlobal(context, block, +1);
    return block;
}

void* ContextAllocZeroed(EngineContext* context, size_t size)
{
    if (size == 0 || size > MaxAllocationBytes) return nullptr;
    void* block = MemorySlot(context)->AllocZeroed(context, uint32_t(size));
    CountGlobal(context, block, +1);
    return block;
}

// Pass the context the block was allocated with: it selects both the routines that free the block
// and whether the global count goes down.
void ContextFree(EngineContext* context, void* block)
{
    if (!block) return;
    CountGlobal(context, block, -1);
    MemorySlot(context)->Free(context, block);
}

// A refused size returns null without touching the old block, which the caller still owns.
void* ContextRealloc(EngineContext* context, void* block, size_t size)
{
    if (size == 0 || size > MaxAllocationBytes) return nullptr;
    void* moved = MemorySlot(context)->Realloc(context, block, uint32_t(size));
    // Only a null `block` makes this a new allocation. Moving an existing block leaves the number
    // of live blocks unchanged.
    if (!block) CountGlobal(context, moved, +1);
    return moved;
}

void* ContextAllocArray(EngineContext* context, size_t count, size_t size)
{
    if (count == 0 || size == 0) return nullptr;
    if (count > MaxAllocationBytes || size > MaxAllocationBytes ||
        uint64_t(count) * uint64_t(size) > MaxAllocationBytes)
        return nullptr;
    void* block = MemorySlot(context)->AllocArray(context, uint32_t(count), uint32_t(size));
    CountGlobal(context, block, +1);
    return block;
}

void* ContextDupMemory(EngineContext* context, const void* source, size_t size)
{
    if (size == 0 || size > MaxAllocationBytes) return nullptr;
    void* block = MemorySlot(context)->DupMemory(context, source, uint32_t(size));
    CountGlobal(context, block, +1);
    return block;
}

// ---------------------------------------------------------------------------
// Block pool

PoolBlock* NewPoolBlock(EngineContext* context, uint32_t size)
{
    if (size == 0) size = DefaultPoolBlockSize;
    auto* block = static_cast<PoolBlock*>(ContextAllocZeroed(context, sizeof(PoolBlock)));
    if (!block) return nullptr;
    // The header is zeroed, so Used starts at 0 and Next at null. The data is not, so PoolAlloc
    // can hand out uninitialised bytes.
    block->Data = static_cast<uint8_t*>(ContextAlloc(context, size));
    if (!block->Data) {
        ContextFree(context, block);
        return nullptr;
    }
    block->Size = size;
    return block;
}

// The pool remembers its context, so later blocks and the final free use the same routines as the
// first block. If the first block cannot be made, the pool record is freed again.
BlockPool* NewBlockPool(EngineContext* context, uint32_t firstBlockSize)
{
    auto* pool = static_cast<BlockPool*>(ContextAllocZeroed(context, sizeof(BlockPool)));
    if (!pool) return nullptr;
    pool->Context = context;
    pool->Head = NewPoolBlock(context, firstBlockSize);
    if (!pool->Head) {
        ContextFree(context, pool);
        return nullptr;
    }
    return pool;
}

// Cuts pieces from the head block only. They are not freed singly but last until DestroyBlockPool.
void* PoolAlloc(BlockPool* pool, uint32_t size)
{
    if (!pool) return nullptr;
    // Rounding to a multiple of 8 must not wrap.
    if (size > 0xFFFFFFFFu - 7) return nullptr;
    // 13 becomes (13 + 7) & ~7 = 16. Used is therefore a multiple of 8 as well, which keeps each
    // piece at an 8-byte offset. A size of 0 takes no room and can share its address with the next
    // piece.
    const uint32_t n = (size + 7u) & ~7u;
    PoolBlock* head = pool->Head;
    if (!head || head->Size - head->Used < n) {
        // A 176-byte head with 168 bytes used has 8 left. A request of 13 needs 16, so a block of
        // 352 bytes is added; a request of 1000 would get one of exactly 1000. The space left in
        // the old head is not used again.
        const uint64_t doubled = head ? uint64_t(head->Size) * 2 : DefaultPoolBlockSize;
        const uint64_t wanted = doubled > n ? doubled : n;
        if (wanted > MaxAllocationBytes) return nullptr;
        PoolBlock* fresh = NewPoolBlock(pool->Context, uint32_t(wanted));
        if (!fresh) return nullptr;
        fresh->Next = head;
        pool->Head = head = fresh;
    }
    void* result = head->Data + head->Used;
    head->Used += n;
    return result;
}

void* PoolDupMemory(BlockPool* pool, const void* source, uint32_t size)
{
    if (!source) return nullptr;
    void* block = PoolAlloc(pool, size);
    if (block && size) std::memcpy(block, source, size);
    return block;
}

// Blocks go from newest to oldest and the pool record goes last. Next and Context are read out
// first, because they lie in memory that is about to be freed.
void DestroyBlockPool(BlockPool* pool)
{
    if (!pool) return;
    EngineContext* context = pool->Context;
    PoolBlock* block = pool->Head;
    while (block) {
        PoolBlock* older = block->Next;
        ContextFree(context, block->Data);
        ContextFree(context, block);
        block = older;
    }
    ContextFree(context, pool);
}

// ---------------------------------------------------------------------------
// Mutex

static MutexFunctions* MutexSlot(EngineContext* context)
{
    return SlotRecord<MutexFunctions>(context, ContextSlot::Mutex);
}

// A null header clears all four routines; CreateContextMutex then returns null and
// LockContextMutex returns true without locking. A plug-in must supply all four, as a mutex made
// by one set of routines cannot be handled by another.
bool InstallMutexPlugin(EngineContext* context, const PluginHeader* header)
{
    MutexFunctions* record = MutexSlot(context);
    if (!header) {
        *record = MutexFunctions{};
        return true;
    }
    const auto* plugin = reinterpret_cast<const MutexPlugin*>(header);
    if (!plugin->Create || !plugin->Destroy || !plugin->Lock || !plugin->Unlock) return false;
    *record = MutexFunctions{plugin->Create, plugin->Destroy, plugin->Lock, plugin->Unlock};
    return true;
}

void InitMutexSlot(EngineContext* context, const EngineContext* source)
{
    const void* from = source ? source->Slots[size_t(ContextSlot::Mutex)] : &DefaultMutexFunctions;
    void* record = PluginPoolDup(context, from, sizeof(MutexFunctions));
    if (record) context->Slots[size_t(ContextSlot::Mutex)] = record;
}

void* CreateContextMutex(EngineContext* context)
{
    MutexFunctions* m = MutexSlot(context);
    return m->Create ? m->Create(context) : nullptr;
}

void DestroyContextMutex(EngineContext* context, void* mutex)
{
    MutexFunctions* m = MutexSlot(context);
    if (m->Destroy) m->Destroy(context, mutex);
}

// Use the same context to create, lock, unlock and destroy a mutex, since its slot decides which
// routines receive the pointer.
bool LockContextMutex(EngineContext* context, void* mutex)
{
    MutexFunctions* m = MutexSlot(context);
    return m->Lock ? m->Lock(context, mutex) : true;
}

void UnlockContextMutex(EngineContext* context, void* mutex)
{
    MutexFunctions* m = MutexSlot(context);
    if (m->Unlock) m->Unlock(context, mutex);
}

}  // namespace cms
