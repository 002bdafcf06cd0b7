// Engine contexts, the live-context list and plug-in registration.
#include "internal.h"

#include <cstring>
#include <mutex>

namespace cms {

namespace {

// The global context's own slot records: the same defaults a new context
// starts with, but separate from the records new contexts copy.
LoggerSlotRecord GlobalLogger = {nullptr};
AlarmCodesSlotRecord GlobalAlarmCodes = {{0x7F00, 0x7F00, 0x7F00}};
AdaptationStateSlotRecord GlobalAdaptationState = {DefaultAdaptationState};
InterpolationSlotRecord GlobalInterpolation = {nullptr};
ParametricCurvesSlotRecord GlobalParametricCurves = {nullptr};
FormattersSlotRecord GlobalFormatters = {nullptr};
TagTypesSlotRecord GlobalTagTypes = {nullptr};
TagsSlotRecord GlobalTags = {nullptr};
IntentsSlotRecord GlobalIntents = {nullptr};
StageTypesSlotRecord GlobalStageTypes = {nullptr};
OptimizationsSlotRecord GlobalOptimizations = {nullptr};
TransformFactoriesSlotRecord GlobalTransformFactories = {nullptr};
MutexFunctions GlobalMutex = {DefaultMutexCreate, DefaultMutexDestroy, DefaultMutexLock,
                              DefaultMutexUnlock};
ParallelSettings GlobalParallel = {0, 0, nullptr};

// The slot pointers are positional, so each must sit at the index of its ContextSlot value. The
// memory slot points at DefaultMemoryFunctions itself, not at OwnMemoryFunctions as in a created
// context, and CountGlobal relies on that address. This object is not linked into LiveContexts.
constinit EngineContext GlobalContext = {
    nullptr,
    nullptr,
    {
        nullptr,
        &GlobalLogger,
        &GlobalAlarmCodes,
        &GlobalAdaptationState,
        &DefaultMemoryFunctions,
        &GlobalInterpolation,
        &GlobalParametricCurves,
        &GlobalFormatters,
        &GlobalTagTypes,
        &GlobalTags,
        &GlobalIntents,
        &GlobalStageTypes,
        &GlobalOptimizations,
        &GlobalTransformFactories,
        &GlobalMutex,
        &GlobalParallel,
    },
    {},
};

// The live-context list and its lock. std::mutex is constant-initialised,
// so the lock exists before any code runs and needs no bootstrap.
constinit std::mutex LiveListLock;
// Newest first, linked through Next. Read or change it only with LiveListLock held.
EngineContext* LiveContexts = nullptr;

// The caller must hold LiveListLock. The argument is compared but not dereferenced, so a pointer
// to a context already freed can be asked about.
bool IsLive(const EngineContext* context)
{
    for (EngineContext* c = LiveContexts; c; c = c->Next)
        if (c == context) return true;
    return false;
}

// Pairs a descriptor type with its installer. A null plugin asks Install for a reset, which is how
// UnregisterContextPlugins uses the table.
struct PluginKind {
    PluginType Type;
    bool (*Install)(EngineContext* context, const PluginHeader* plugin);
};

// Also the order in which unregistration resets the slots.
constexpr PluginKind PluginKinds[] = {
    {PluginType::Memory, InstallMemoryPlugin},
    {PluginType::Interpolation, InstallInterpolationPlugin},
    {PluginType::TagType, InstallTagTypePlugin},
    {PluginType::Tag, InstallTagPlugin},
    {PluginType::Formatter, InstallFormatterPlugin},
    {PluginType::RenderingIntent, InstallIntentPlugin},
    {PluginType::ParametricCurve, InstallParametricCurvePlugin},
    {PluginType::StageType, InstallStageTypePlugin},
    {PluginType::Optimization, InstallOptimizationPlugin},
    {PluginType::Transform, InstallTransformPlugin},
    {PluginType::Mutex, InstallMutexPlugin},
    {PluginType::Parallel, InstallParallelPlugin},
};

// The order in which a new context's slots are filled.
constexpr SlotInitialiser SlotInitialisers[] = {
    InitLoggerSlot,        InitAlarmCodesSlot,   InitAdaptationStateSlot,
    InitMemorySlot,        InitInterpolationSlot, InitParametricCurvesSlot,
    InitFormattersSlot,    InitTagTypesSlot,     InitStageTypesSlot,
    InitTagsSlot,          InitIntentsSlot,      InitOptimizationsSlot,
    InitTransformFactoriesSlot, InitMutexSlot,   InitParallelSlot,
};

// CreateEngineContext uses this to pass over bad descriptors quietly while it looks for memory
// routines. RegisterContextPlugins makes the same two tests later and reports the failure.
bool IsUsableDescriptor(const PluginHeader* p)
{
    return p->MagicNumber == PluginMagicNumber && p->RequiredVersion <= EngineVersion;
}

}  // namespace

bool InitContextListLock()
{
    return true;
}

uint32_t LiveContextCount()
{
    std::lock_guard<std::mutex> lock(LiveListLock);
    uint32_t n = 0;
    for (EngineContext* c = LiveContexts; c; c = c->Next) ++n;
    return n;
}

bool IsGlobalContext(const EngineContext* context)
{
    return context == &GlobalContext;
}

// Null, the global context and a pointer not in the live list all give the global context, so the
// result is never null. Do not call this with LiveListLock held: std::mutex is not recursive.
EngineContext* ResolveContext(EngineContext* context)
{
    if (!context || context == &GlobalContext) return &GlobalContext;
    std::lock_guard<std::mutex> lock(LiveListLock);
    return IsLive(context) ? context : &GlobalContext;
}

void* LookupContextSlot(EngineContext* context, ContextSlot slot)
{
    const auto index = uint32_t(slot);
    if (index >= ContextSlotCount) {
        ReportError(context, ErrorCode::Internal, "Bad context client -- possible corruption");
        return GlobalContext.Slots[size_t(ContextSlot::UserData)];
    }
    EngineContext* chosen = ResolveContext(context);
    void* pointer = chosen->Slots[index];
    // A slot that is still null falls back to the global record. This also serves a context whose
    // construction has not filled its slots yet.
    return pointer ? pointer : GlobalContext.Slots[index];
}

void* GetContextUserData(EngineContext* context)
{
    return LookupContextSlot(context, ContextSlot::UserData);
}

void* PluginPoolAlloc(EngineContext* context, uint32_t size)
{
    EngineContext* resolved = ResolveContext(context);
    if (!resolved->Pool) {
        // The global pool is made on first use, and only for a null argument. A non-null argument
        // that leads to a missing pool is an error.
        if (context) {
            ReportError(context, ErrorCode::CorruptData, "NULL memory pool on context");
            return nullptr;
        }
        resolved->Pool = NewBlockPool(nullptr, 2048);
        if (!resolved->Pool) return nullptr;
    }
    return PoolAlloc(resolved->Pool, size);
}

void* PluginPoolDup(EngineContext* context, const void* source, uint32_t size)
{
    if (!source) return nullptr;
    void* block = PluginPoolAlloc(context, size);
    if (block) std::memcpy(block, source, size);
    return block;
}

// Installs the chain in order and stops at the first failure. Descriptors installed before it stay
// in place, so a false result can leave the context partly changed; CreateEngineContext then
// destroys the whole context.
bool RegisterContextPlugins(EngineContext* context, PluginHeader* plugins)
{
    for (PluginHeader* p = plugins; p; p = p->Next) {
        if (p->MagicNumber != PluginMagicNumber) {
            ReportError(context, ErrorCode::Unsupported, "Unrecognized plugin");
            return false;
        }
        if (p->RequiredVersion > EngineVersion) {
            ReportError(context, ErrorCode::Unsupported,
                        "plugin needs Varnelo %d, current version is %d", int(p->RequiredVersion),
                        int(EngineVersion));
            return false;
        }
        const PluginKind* kind = nullptr;
        for (const PluginKind& k : PluginKinds)
            if (uint32_t(k.Type) == p->Type) kind = &k;
        if (!kind) {
            ReportError(context, ErrorCode::Unsupported, "Unrecognized plugin type '%X'",
                        unsigned(p->Type));
            return false;
        }
        if (!kind->Install(context, p)) return false;
    }
    return true;
}

bool RegisterGlobalPlugins(PluginHeader* plugins)
{
    return RegisterContextPlugins(nullptr, plugins);
}

void UnregisterContextPlugins(EngineContext* context)
{
    for (const PluginKind& k : PluginKinds) k.Install(context, nullptr);
}

void UnregisterGlobalPlugins()
{
    UnregisterContextPlugins(nullptr);
}

EngineContext* CreateEngineContext(PluginHeader* plugins, void* userData)
{
    if (!InitContextListLock()) return nullptr;

    const MemoryPlugin* memoryPlugin = nullptr;
    // The memory plug-in has to be found before the context's pool is made, because the pool must
    // come from the same routines that later free it. The first usable one wins; a later one with
    // different routines is refused by InstallMemoryPlugin, since the pool exists by then.
    for (PluginHeader* p = plugins; p && !memoryPlugin; p = p->Next)
        if (IsUsableDescriptor(p) && p->Type == uint32_t(PluginType::Memory))
            memoryPlugin = reinterpret_cast<const MemoryPlugin*>(p);
    MemoryFunctions routines;
    BuildMemoryFunctions(memoryPlugin, &routines);

    // The context object comes from the global routines and must go back to them, hence the null
    // context here and in the last step of DestroyEngineContext.
    auto* context =
        static_cast<EngineContext*>(ContextAllocZeroed(nullptr, sizeof(EngineContext)));
    if (!context) return nullptr;
    context->OwnMemoryFunctions = routines;
    {
        std::lock_guard<std::mutex> lock(LiveListLock);
        // Listing comes before the first allocation on this context. Otherwise ResolveContext
        // would not know the pointer, and NewBlockPool would draw on the global routines.
        context->Next = LiveContexts;
        LiveContexts = context;
    }
    context->Slots[size_t(ContextSlot::UserData)] = userData;
    context->Slots[size_t(ContextSlot::MemoryFunctions)] = &context->OwnMemoryFunctions;

    context->Pool = NewBlockPool(context, 176);
    if (!context->Pool) {
        DestroyEngineContext(context);
        return nullptr;
    }
    // A null source selects the defaults. Records copied by PluginPoolDup live in the pool, so the
    // pool must exist first.
    for (SlotInitialiser init : SlotInitialisers) init(context, nullptr);

    // The full chain goes through, memory plug-in included. InstallMemoryPlugin accepts it because
    // its routines are already in place.
    if (!RegisterContextPlugins(context, plugins)) {
        DestroyEngineContext(context);
        return nullptr;
    }
    return context;
}

// Null resets the global context's plug-ins and frees its pool, which PluginPoolAlloc makes again
// on demand. The global context's own address is not in the live list, so passing it does nothing.
void DestroyEngineContext(EngineContext* context)
{
    if (!context) {
        UnregisterContextPlugins(nullptr);
        DestroyBlockPool(GlobalContext.Pool);
        GlobalContext.Pool = nullptr;
        return;
    }
    if (!InitContextListLock()) return;
    {
        std::lock_guard<std::mutex> lock(LiveListLock);
        if (!IsLive(context)) return;  // never created, or destroyed already
    }
    // Without a pool no slot was filled, and resetting the slots would reach
    // the global context's records through the fallback.
    if (context->Pool) UnregisterContextPlugins(context);
    // The context must still be listed here, or ContextFree would resolve it to the global context
    // and hand its blocks to the wrong routines.
    DestroyBlockPool(context->Pool);
    context->Pool = nullptr;
    {
        std::lock_guard<std::mutex> lock(LiveListLock);
        for (EngineContext** link = &LiveContexts; *link; link = &(*link)->Next) {
            if (*link == context) {
                *link = context->Next;
                break;
            }
        }
    }
    ContextFree(nullptr, context);
}

}  // namespace cms
