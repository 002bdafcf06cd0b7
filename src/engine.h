// The colour engine's public interface: the only header callers include.
//
// The engine is a library of plain records and free functions. Variation
// points are tables of function pointers; plug-in entries are searched before
// the built-in tables and the first match wins. Failures are reported through
// the context's logger (an ErrorCode and a message) and returned as zero or
// null. No exception crosses this interface.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace cms {

// ---------------------------------------------------------------------------
// Records that many components share, declared here so that function types
// can name them before their owners define them.

struct EngineContext;
struct BlockPool;
struct ProfileHandle;
struct ProfileStream;
struct ColorPipeline;
struct PipelineStage;
struct InterpolationParams;
struct Transform;

// The engine's version, compared with every plug-in's RequiredVersion.
constexpr uint32_t EngineVersion = 2160;

// The largest single allocation the engine makes (512 MiB).
constexpr uint32_t MaxAllocationBytes = 0x20000000u;

// ---------------------------------------------------------------------------
// Errors

enum class ErrorCode : uint32_t {
    Unspecified = 0,
    FileError = 1,
    OutOfRange = 2,
    Internal = 3,
    NullArgument = 4,
    ReadFailed = 5,
    SeekFailed = 6,
    WriteFailed = 7,
    Unsupported = 8,
    ColorSpaceMismatch = 9,
    NotAnIccProfile = 11,
    CorruptData = 12,
    Incompatible = 13,
};

// Receives every report of a context. The text is at most 1023 characters.
using ErrorLogger = void (*)(EngineContext* context, ErrorCode code, const char* text);

// Formats a message (cut at 1023 characters) and hands it to the context's
// logger. Numbers are formatted as in the C locale whatever the process
// locale is.
void ReportError(EngineContext* context, ErrorCode code, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// Routes a context's reports to `logger` (null restores the do-nothing
// logger). A null context sets the global context's logger.
void SetContextLogger(EngineContext* context, ErrorLogger logger);

// ---------------------------------------------------------------------------
// Memory and mutex services

using AllocRoutine = void* (*)(EngineContext* context, uint32_t size);
using FreeRoutine = void (*)(EngineContext* context, void* block);
using ReallocRoutine = void* (*)(EngineContext* context, void* block, uint32_t size);
using AllocArrayRoutine = void* (*)(EngineContext* context, uint32_t count, uint32_t size);
using DupMemoryRoutine = void* (*)(EngineContext* context, const void* source, uint32_t size);

struct MemoryFunctions {
    AllocRoutine Alloc;
    AllocRoutine AllocZeroed;
    FreeRoutine Free;
    ReallocRoutine Realloc;
    AllocArrayRoutine AllocArray;
    DupMemoryRoutine DupMemory;
};

using MutexCreateRoutine = void* (*)(EngineContext* context);
using MutexDestroyRoutine = void (*)(EngineContext* context, void* mutex);
using MutexLockRoutine = bool (*)(EngineContext* context, void* mutex);
using MutexUnlockRoutine = void (*)(EngineContext* context, void* mutex);

struct MutexFunctions {
    MutexCreateRoutine Create;
    MutexDestroyRoutine Destroy;
    MutexLockRoutine Lock;
    MutexUnlockRoutine Unlock;
};

// One slot lookup and one call each. Sizes above MaxAllocationBytes are
// refused before they reach the routines, so a 64-bit size never wraps.
void* ContextAlloc(EngineContext* context, size_t size);
void* ContextAllocZeroed(EngineContext* context, size_t size);
void ContextFree(EngineContext* context, void* block);
void* ContextRealloc(EngineContext* context, void* block, size_t size);
void* ContextAllocArray(EngineContext* context, size_t count, size_t size);
void* ContextDupMemory(EngineContext* context, const void* source, size_t size);

void* CreateContextMutex(EngineContext* context);
void DestroyContextMutex(EngineContext* context, void* mutex);
bool LockContextMutex(EngineContext* context, void* mutex);
void UnlockContextMutex(EngineContext* context, void* mutex);

// ---------------------------------------------------------------------------
// Engine context and plug-ins

enum class ContextSlot : uint32_t {
    UserData = 0,
    Logger = 1,
    AlarmCodes = 2,
    AdaptationState = 3,
    MemoryFunctions = 4,
    Interpolation = 5,
    ParametricCurves = 6,
    Formatters = 7,
    TagTypes = 8,
    Tags = 9,
    Intents = 10,
    StageTypes = 11,
    Optimizations = 12,
    TransformFactories = 13,
    Mutex = 14,
    Parallel = 15,
};
constexpr uint32_t ContextSlotCount = 16;

// Four ASCII letters read as a big-endian number.
constexpr uint32_t FourCC(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
           (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]));
}

constexpr uint32_t PluginMagicNumber = 0x61637070u;  // "acpp"

enum class PluginType : uint32_t {
    Memory = 0x6D656D48u,              // 'memH'
    Interpolation = 0x696E7048u,       // 'inpH'
    ParametricCurve = 0x70617248u,     // 'parH'
    Formatter = 0x66726D48u,           // 'frmH'
    TagType = 0x74797048u,             // 'typH'
    Tag = 0x74616748u,                 // 'tagH'
    RenderingIntent = 0x696E7448u,     // 'intH'
    StageType = 0x6D706548u,           // 'mpeH'
    Optimization = 0x6F707448u,        // 'optH'
    Transform = 0x7A666D48u,           // 'zfmH'
    Mutex = 0x6D747A48u,               // 'mtzH'
    Parallel = 0x70726C48u,            // 'prlH'
};

struct PluginHeader {
    uint32_t MagicNumber;
    uint32_t RequiredVersion;
    uint32_t Type;  // a PluginType value
    PluginHeader* Next;
};

// Interpolation kernels take 16-bit values (0..65535) or floats (0..1).
using InterpolationRoutine16 = void (*)(const uint16_t input[], uint16_t output[],
                                        const InterpolationParams* params);
using InterpolationRoutineFloat = void (*)(const float input[], float output[],
                                           const InterpolationParams* params);
union InterpolationRoutine {
    InterpolationRoutine16 Lerp16;
    InterpolationRoutineFloat LerpFloat;
    void* Any;
};
using InterpolationFactory = InterpolationRoutine (*)(uint32_t inputs, uint32_t outputs,
                                                      uint32_t flags);

using ParametricEvaluator = double (*)(int32_t type, const double params[10], double x);

// Pixel formatters: unpack (input) or pack (output) one pixel.
using WordFormatter = uint8_t* (*)(Transform* transform, uint16_t values[16], uint8_t* buffer,
                                   uint32_t planeBytes);
using FloatFormatter = uint8_t* (*)(Transform* transform, float values[16], uint8_t* buffer,
                                    uint32_t planeBytes);
union FormatterRoutine {
    WordFormatter Word;
    FloatFormatter Float;
    void* Any;
};
using FormatterProvider = FormatterRoutine (*)(uint32_t pixelFormat, uint32_t direction,
                                               uint32_t precision);

// Tag-type and stage-type handlers. Every call passes a working copy of the
// row whose Context and IccVersion the caller has filled in.
struct TagTypeOps;
using TagTypeRead = void* (*)(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                              uint32_t bodySize);
using TagTypeWrite = bool (*)(TagTypeOps* self, ProfileStream* stream, void* object,
                              uint32_t elementCount);
using TagTypeDuplicate = void* (*)(TagTypeOps* self, const void* object, uint32_t elementCount);
using TagTypeFree = void (*)(TagTypeOps* self, void* object);

struct TagTypeOps {
    uint32_t Signature;
    TagTypeRead Read;
    TagTypeWrite Write;
    TagTypeDuplicate Duplicate;
    TagTypeFree Free;
    EngineContext* Context;
    uint32_t IccVersion;  // encoded, 0x04400000 for 4.4
    TagTypeOps* Next;
};
// Multi-process-element stage types share the layout and call conventions.
using StageTypeOps = TagTypeOps;

// Chooses the type a tag is written as, from the profile version as the
// number major.minor and the object.
using DecideTagType = uint32_t (*)(double iccVersion, const void* object);

constexpr uint32_t MaxAllowedTagTypes = 20;

struct TagRule {
    uint32_t Signature;     // the tag
    uint32_t ElementCount;  // minimum elements a read must produce
    uint32_t TypeCount;     // allowed types used (at most 20 are examined)
    uint32_t AllowedTypes[MaxAllowedTagTypes];  // the first is the default write type
    DecideTagType DecideType;
    TagRule* Next;
};

// Links a chain of profiles into one pipeline owned by the caller.
using IntentLinkRoutine = ColorPipeline* (*)(EngineContext* context, uint32_t profileCount,
                                             const uint32_t intents[],
                                             ProfileHandle* const profiles[],
                                             const uint32_t blackPointCompensation[],
                                             const double adaptationStates[], uint32_t flags);

struct IntentEntry {
    uint32_t Code;
    char Description[256];
    IntentLinkRoutine Link;
    IntentEntry* Next;
};

using OptimizationRoutine = bool (*)(ColorPipeline** pipeline, uint32_t intent,
                                     uint32_t* inputFormat, uint32_t* outputFormat,
                                     uint32_t* flags);

struct BufferStrides {
    uint32_t LineBytesIn;
    uint32_t LineBytesOut;
    uint32_t PlaneBytesIn;
    uint32_t PlaneBytesOut;
};

using TransformWorker = void (*)(Transform* transform, const void* input, void* output,
                                 uint32_t pixelsPerLine, uint32_t lineCount,
                                 const BufferStrides* strides);
using PluginDataFree = void (*)(EngineContext* context, void* data);
using TransformWorkerFactory = bool (*)(TransformWorker* worker, void** pluginData,
                                        PluginDataFree* freePluginData,
                                        ColorPipeline** pipeline, uint32_t* inputFormat,
                                        uint32_t* outputFormat, uint32_t* flags);

// The plug-in records: a PluginHeader, then the fields of each kind.
struct MemoryPlugin {
    PluginHeader Base;
    AllocRoutine Alloc;  // required
    FreeRoutine Free;    // required
    ReallocRoutine Realloc;  // required
    AllocRoutine AllocZeroed;       // optional
    AllocArrayRoutine AllocArray;   // optional
    DupMemoryRoutine DupMemory;     // optional
};

struct InterpolationPlugin {
    PluginHeader Base;
    InterpolationFactory Factory;
};

constexpr uint32_t MaxParametricTypesPerSet = 20;

struct ParametricCurvePlugin {
    PluginHeader Base;
    uint32_t Count;
    int32_t Types[MaxParametricTypesPerSet];
    uint32_t ParamCounts[MaxParametricTypesPerSet];
    ParametricEvaluator Evaluator;
};

struct FormatterPlugin {
    PluginHeader Base;
    FormatterProvider Provider;  // required
};

// A tag-type row; its Next is ignored.
struct TagTypePlugin {
    PluginHeader Base;
    TagTypeOps Handler;
};

// A tag rule; its Next is ignored.
struct TagPlugin {
    PluginHeader Base;
    TagRule Rule;
};

struct IntentPlugin {
    PluginHeader Base;
    uint32_t Intent;
    IntentLinkRoutine Link;
    char Description[256];
};

// A stage-type row; its Next is ignored.
struct StageTypePlugin {
    PluginHeader Base;
    StageTypeOps Handler;
};

struct OptimizationPlugin {
    PluginHeader Base;
    OptimizationRoutine Routine;  // required
};

struct TransformPlugin {
    PluginHeader Base;
    TransformWorkerFactory Factory;  // required
};

struct MutexPlugin {
    PluginHeader Base;
    MutexCreateRoutine Create;
    MutexDestroyRoutine Destroy;
    MutexLockRoutine Lock;
    MutexUnlockRoutine Unlock;
};

struct ParallelSettings {
    int32_t MaxWorkers;  // -1 means one per processor
    uint32_t WorkerFlags;
    TransformWorker Scheduler;
};

struct ParallelPlugin {
    PluginHeader Base;
    int32_t MaxWorkers;
    uint32_t WorkerFlags;
    TransformWorker Scheduler;  // required
};

EngineContext* CreateEngineContext(PluginHeader* plugins, void* userData);
void DestroyEngineContext(EngineContext* context);
bool RegisterContextPlugins(EngineContext* context, PluginHeader* plugins);
bool RegisterGlobalPlugins(PluginHeader* plugins);
void UnregisterContextPlugins(EngineContext* context);
void UnregisterGlobalPlugins();
void* LookupContextSlot(EngineContext* context, ContextSlot slot);
void* GetContextUserData(EngineContext* context);

// Sets the default adaptation state of a context; a negative value only
// queries. Returns the previous state.
double SetContextAdaptationState(EngineContext* context, double state);

// ---------------------------------------------------------------------------
// Small helpers

// The four letters of a signature, high byte first, and a terminating zero.
void SignatureToText(char text[5], uint32_t signature);
// Length of a C stream in bytes, or -1. The position is kept.
int64_t StreamLength(FILE* stream);
// Like strcmp, ignoring the case of ASCII letters.
int CompareNoCase(const char* a, const char* b);

}  // namespace cms
