// What the engine's components share and callers never see.
#pragma once

#include "engine.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace cms {

// ---------------------------------------------------------------------------
// Block pool: a bump allocator whose memory goes all at once.

struct PoolBlock {
    uint8_t* Data;
    uint32_t Size;
    uint32_t Used;
    PoolBlock* Next;  // the next older block
};

struct BlockPool {
    EngineContext* Context;
    PoolBlock* Head;  // newest block
};

constexpr uint32_t DefaultPoolBlockSize = 20480;

BlockPool* NewBlockPool(EngineContext* context, uint32_t firstBlockSize);
PoolBlock* NewPoolBlock(EngineContext* context, uint32_t size);
void* PoolAlloc(BlockPool* pool, uint32_t size);
void* PoolDupMemory(BlockPool* pool, const void* source, uint32_t size);
void DestroyBlockPool(BlockPool* pool);

// ---------------------------------------------------------------------------
// The context record and its slots.

struct EngineContext {
    EngineContext* Next;  // live-context list, newest first
    BlockPool* Pool;
    void* Slots[ContextSlotCount];
    MemoryFunctions OwnMemoryFunctions;
};

// Slot records that are more than a bare value.
struct LoggerSlotRecord {
    ErrorLogger Logger;  // null: reports are formatted and dropped
};
struct InterpolationSlotRecord {
    InterpolationFactory Factory;
};
struct ParametricCurveSet {
    uint32_t Count;
    int32_t Types[MaxParametricTypesPerSet];
    uint32_t ParamCounts[MaxParametricTypesPerSet];
    ParametricEvaluator Evaluator;
    ParametricCurveSet* Next;
};
struct FormatterProviderNode {
    FormatterProvider Provider;
    FormatterProviderNode* Next;
};
struct OptimizationNode {
    OptimizationRoutine Routine;
    OptimizationNode* Next;
};
struct TransformFactoryNode {
    TransformWorkerFactory Factory;
    bool Legacy;  // the plug-in predates the strided worker interface
    TransformFactoryNode* Next;
};
// Every list slot is one record holding the head of its list.
template <typename Node>
struct ListSlotRecord {
    Node* Head;
};
using ParametricCurvesSlotRecord = ListSlotRecord<ParametricCurveSet>;
using FormattersSlotRecord = ListSlotRecord<FormatterProviderNode>;
using TagTypesSlotRecord = ListSlotRecord<TagTypeOps>;
using StageTypesSlotRecord = ListSlotRecord<StageTypeOps>;
using TagsSlotRecord = ListSlotRecord<TagRule>;
using IntentsSlotRecord = ListSlotRecord<IntentEntry>;
using OptimizationsSlotRecord = ListSlotRecord<OptimizationNode>;
using TransformFactoriesSlotRecord = ListSlotRecord<TransformFactoryNode>;

constexpr uint32_t AlarmCodeCount = 16;
struct AlarmCodesSlotRecord {
    uint16_t Codes[AlarmCodeCount];
};
struct AdaptationStateSlotRecord {
    double State;
};

// Looks a slot up with its record type.
template <typename Record>
inline Record* SlotRecord(EngineContext* context, ContextSlot slot)
{
    return static_cast<Record*>(LookupContextSlot(context, slot));
}

// The live context a pointer names, or the global context for null and for a
// pointer that is not a live context.
EngineContext* ResolveContext(EngineContext* context);
bool IsGlobalContext(const EngineContext* context);

bool InitContextListLock();
uint32_t LiveContextCount();  // for diagnostics and tests
void* PluginPoolAlloc(EngineContext* context, uint32_t size);
void* PluginPoolDup(EngineContext* context, const void* source, uint32_t size);

// Slot initialisers: fill the new context's slot from the source context's
// record, or from the built-in default when there is no source.
using SlotInitialiser = void (*)(EngineContext* context, const EngineContext* source);
void InitLoggerSlot(EngineContext* context, const EngineContext* source);
void InitAlarmCodesSlot(EngineContext* context, const EngineContext* source);
void InitAdaptationStateSlot(EngineContext* context, const EngineContext* source);
void InitMemorySlot(EngineContext* context, const EngineContext* source);
void InitInterpolationSlot(EngineContext* context, const EngineContext* source);
void InitParametricCurvesSlot(EngineContext* context, const EngineContext* source);
void InitFormattersSlot(EngineContext* context, const EngineContext* source);
void InitTagTypesSlot(EngineContext* context, const EngineContext* source);
void InitStageTypesSlot(EngineContext* context, const EngineContext* source);
void InitTagsSlot(EngineContext* context, const EngineContext* source);
void InitIntentsSlot(EngineContext* context, const EngineContext* source);
void InitOptimizationsSlot(EngineContext* context, const EngineContext* source);
void InitTransformFactoriesSlot(EngineContext* context, const EngineContext* source);
void InitMutexSlot(EngineContext* context, const EngineContext* source);
void InitParallelSlot(EngineContext* context, const EngineContext* source);

// Plug-in handlers: install a record, or reset the slot when given null.
bool InstallMemoryPlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallInterpolationPlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallParametricCurvePlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallFormatterPlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallTagTypePlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallTagPlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallIntentPlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallStageTypePlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallOptimizationPlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallTransformPlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallMutexPlugin(EngineContext* context, const PluginHeader* plugin);
bool InstallParallelPlugin(EngineContext* context, const PluginHeader* plugin);

// The default records a new context copies, kept apart from the global
// context's own records so that changes to the global context stay there.
extern MemoryFunctions DefaultMemoryFunctions;  // also the global context's record
extern const MutexFunctions DefaultMutexFunctions;
void* DefaultMutexCreate(EngineContext* context);
void DefaultMutexDestroy(EngineContext* context, void* mutex);
bool DefaultMutexLock(EngineContext* context, void* mutex);
void DefaultMutexUnlock(EngineContext* context, void* mutex);
extern const uint16_t DefaultAlarmCodes[AlarmCodeCount];
constexpr double DefaultAdaptationState = 1.0;

// Builds the six routines from a memory plug-in, or copies the default record.
void BuildMemoryFunctions(const MemoryPlugin* plugin, MemoryFunctions* out);

// ---------------------------------------------------------------------------
// Locale-free text: numbers in messages and files never follow the user's
// locale.

int FormatText(char* buffer, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
int FormatTextV(char* buffer, size_t size, const char* format, va_list args);
double ParseDouble(const char* text, char** end);

}  // namespace cms
