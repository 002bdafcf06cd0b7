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
// Profile streams
// The five operations of a stream. Read returns the number of elements read
// (all of them, or 0 after reporting the failure); Seek takes an absolute
// offset; Close releases the stream and its record.
using StreamReadRoutine = uint32_t (*)(ProfileStream* stream, void* buffer, uint32_t size,
                                       uint32_t count);
using StreamSeekRoutine = bool (*)(ProfileStream* stream, uint32_t offset);
using StreamCloseRoutine = bool (*)(ProfileStream* stream);
using StreamTellRoutine = uint32_t (*)(ProfileStream* stream);
using StreamWriteRoutine = bool (*)(ProfileStream* stream, uint32_t size, const void* data);

constexpr size_t MaxPhysicalFileName = 256;  // with the terminating zero

struct ProfileStream {
    // The FILE* (file and C-stream kinds), the MemoryStreamBlock (memory
    // kind) or a heap uint32_t position (null kind).
    void* Stream;
    EngineContext* Context;
    // Bytes written so far (file kind) or the furthest position reached by
    // writing (memory and null kinds): a save reads tag offsets from it.
    uint32_t UsedSpace;
    // The readable length: file or C-stream length, block size of a memory
    // stream opened for reading; 0 for writing streams and the null stream.
    uint32_t ReportedSize;
    char PhysicalFile[MaxPhysicalFileName];  // named files only, else empty
    StreamReadRoutine Read;
    StreamSeekRoutine Seek;
    StreamCloseRoutine Close;
    StreamTellRoutine Tell;
    StreamWriteRoutine Write;
};

struct MemoryStreamBlock {
    uint8_t* Data;  // null for an empty read copy or a write stream without a block
    uint32_t Size;
    uint32_t Position;  // next byte to read or write, never above Size
    bool FreeOnClose;   // Data is a copy the stream owns
};

// ---------------------------------------------------------------------------
// Interpolation

// The one rule by which a double becomes a 16-bit sample; callers add the
// 0.5 themselves. At or below 0 (and NaN) gives 0, at or above 65535 gives
// 65535; otherwise the value is rounded to the nearest 1/65536 and its
// integer part taken, so a value a hair below an integer counts as it.
inline uint16_t SaturateToWord(double d)
{
    if (!(d > 0.0)) return 0;
    if (d >= 65535.0) return 0xFFFF;
    // d * 65536 is below 2^32, so its fraction is exact; ties go to even.
    const double scaled = d * 65536.0;
    uint32_t fixed = uint32_t(scaled);
    const double fraction = scaled - double(fixed);
    if (fraction > 0.5 || (fraction == 0.5 && (fixed & 1u))) ++fixed;
    return uint16_t(fixed >> 16);
}

// The 16-bit coordinate of grid node i of n: node 0 is 0, node n-1 is 65535.
// A grid of fewer than 2 nodes has only node 0.
inline uint16_t QuantizeGridNode(uint32_t i, uint32_t n)
{
    if (n < 2) return 0;
    return SaturateToWord(double(i) * 65535.0 / double(n - 1) + 0.5);
}

// Kernels of four or more inputs keep their partial results in temporaries
// of this many values, so such tables have fewer outputs than this.
constexpr uint32_t MaxInterpolationTemporaries = 128;

// Stores in params->Routine the context's plug-in kernel for the record's
// shape, else the built-in one; false when neither exists.
bool SelectInterpolationRoutine(EngineContext* context, InterpolationParams* params);

void InterpolateLinear16(const uint16_t input[], uint16_t output[], const InterpolationParams* p);
void InterpolateLinearFloat(const float input[], float output[], const InterpolationParams* p);
void InterpolateLinearN16(const uint16_t input[], uint16_t output[], const InterpolationParams* p);
void InterpolateLinearNFloat(const float input[], float output[], const InterpolationParams* p);
void InterpolateBilinear16(const uint16_t input[], uint16_t output[],
                           const InterpolationParams* p);
void InterpolateBilinearFloat(const float input[], float output[], const InterpolationParams* p);
void InterpolateTrilinear16(const uint16_t input[], uint16_t output[],
                            const InterpolationParams* p);
void InterpolateTrilinearFloat(const float input[], float output[],
                               const InterpolationParams* p);
void InterpolateTetrahedral16(const uint16_t input[], uint16_t output[],
                              const InterpolationParams* p);
void InterpolateTetrahedralFloat(const float input[], float output[],
                                 const InterpolationParams* p);

// The recursive family, indexed by the number of inputs (4..15; the other
// entries are null).
extern const InterpolationRoutine16 InterpolateNInputs16[MaxInputDimensions + 1];
extern const InterpolationRoutineFloat InterpolateNInputsFloat[MaxInputDimensions + 1];

// ---------------------------------------------------------------------------
// Tone curves

// The set that knows |type|: the context's plug-in sets, newest first, then
// the built-in set. `index` (when given) receives the type's position in the
// set. Null when no set knows the type.
const ParametricCurveSet* FindParametricCurveType(EngineContext* context, int32_t type,
                                                  uint32_t* index);

// The evaluator of the built-in types 1..8, 108, 109 and their inverses.
double EvaluateBuiltinParametric(int32_t type, const double params[10], double x);

// ---------------------------------------------------------------------------
// Colour pipelines and stages
// The default pipeline evaluators: run the stages through two stack buffers
// of MaxStageChannels values. EvaluateStages16 takes the pipeline as its
// data, and so is the default Evaluate16 whose OptimizedData is the pipeline
// itself.
void EvaluateStages16(const uint16_t in[], uint16_t out[], const void* pipeline);
void EvaluateStagesFloat(const float in[], float out[], const ColorPipeline* pipeline);

// The evaluators and data routines of the built-in stage kinds, so that the
// optimiser and the tag types can recognise and rebuild stages.
void EvaluateIdentity(const float in[], float out[], const PipelineStage* stage);
void EvaluateCurveSet(const float in[], float out[], const PipelineStage* stage);
void EvaluateMatrix(const float in[], float out[], const PipelineStage* stage);
void EvaluateClipNegatives(const float in[], float out[], const PipelineStage* stage);
void EvaluateLabToXyz(const float in[], float out[], const PipelineStage* stage);
void EvaluateXyzToLab(const float in[], float out[], const PipelineStage* stage);
void* CopyCurveSetData(const PipelineStage* stage);
void FreeCurveSetData(PipelineStage* stage);
void* CopyMatrixData(const PipelineStage* stage);
void FreeMatrixData(PipelineStage* stage);

// SolvePipelineInput, except that a Newton step that leaves the error no
// smaller is not the end: half of it is tried from the best point, up to
// `halvings` times, before the search stops (every point tried counts as an
// iteration). `unhalved` (when given) receives the inputs at which a search
// without halvings stops: SolvePipelineInput's result. With 0 halvings it
// is SolvePipelineInput; with more, result ends no farther from the target.
bool SolvePipelineInputHalving(const float target[], float result[], const float hint[],
                               const ColorPipeline* pipeline, uint32_t halvings,
                               float unhalved[]);

// The largest value of the ICC 1.15 fixed-point XYZ encoding (65535/32768):
// "unit" XYZ is XYZ divided by it.
constexpr double MaxEncodableXyz = 1.999969482421875;

// ---------------------------------------------------------------------------
// Grid-table stages
// The routines of every "clut" stage. EvaluateClut16 passes the values
// through the 16-bit kernel (float -> word -> kernel -> float);
// EvaluateClutFloat runs the float kernel on them directly.
void EvaluateClut16(const float in[], float out[], const PipelineStage* stage);
void EvaluateClutFloat(const float in[], float out[], const PipelineStage* stage);
// Duplicates the table and builds a new interpolation over the copy.
void* CopyClutData(const PipelineStage* stage);
void FreeClutData(PipelineStage* stage);

// The grid data of a stage whose Type is "clut", or null.
ClutData* GetClutData(const PipelineStage* stage);

// The grid with the most nodes CountGridNodes allows.
constexpr uint32_t MaxGridNodes = 0x11111111u;

// ---------------------------------------------------------------------------
// Tag registry and tag types
// The two numeric type signatures older profiles use for 'XYZ ' and 'curv'
// bodies.
constexpr uint32_t LegacyXyzType = 0x17A505B8u;
constexpr uint32_t LegacyCurveType = 0x9478EE00u;

// The built-in tables (constant, shared by every context). A row whose
// family file does not exist yet has null routines.
constexpr uint32_t BuiltinTagTypeCount = 33;
constexpr uint32_t BuiltinStageTypeCount = 5;
constexpr uint32_t BuiltinTagRuleCount = 66;
const TagTypeOps* BuiltinTagTypes();    // BuiltinTagTypeCount rows
const StageTypeOps* BuiltinStageTypes();  // BuiltinStageTypeCount rows
const TagRule* BuiltinTagRules();       // BuiltinTagRuleCount rows

// Lookups: the context's plug-in list first (newest registration first),
// then the built-in table; null when neither knows the signature. No report.
const TagRule* FindTagRule(EngineContext* context, uint32_t tagSignature);
const TagTypeOps* FindTagTypeOps(EngineContext* context, uint32_t typeSignature);
const StageTypeOps* FindStageTypeOps(EngineContext* context, uint32_t typeSignature);

// Whether the type is among the first min(TypeCount, 20) allowed types.
bool RuleAcceptsType(const TagRule* rule, uint32_t typeSignature);
// Whether two rules may share one tag body: equal element counts, equal
// numbers of allowed types and the same allowed types in the same order.
// The tag signatures and the decide routines are not compared.
bool TagRulesMatch(const TagRule* a, const TagRule* b);
// The type a tag is written as: the rule's decide routine, else its first
// allowed type.
uint32_t DecideRuleType(const TagRule* rule, double iccVersion, const void* object);

// The decide routines of the built-in rules. The LUT rules read a
// ColorPipeline, the curve rule a ToneCurve.
uint32_t DecideDeviceToPcsLutType(double iccVersion, const void* pipeline);
uint32_t DecidePcsToDeviceLutType(double iccVersion, const void* pipeline);
uint32_t DecideXyzType(double iccVersion, const void* object);
uint32_t DecideCurveType(double iccVersion, const void* curve);
uint32_t DecideCopyrightType(double iccVersion, const void* object);
uint32_t DecideDescriptionType(double iccVersion, const void* object);

// n x a^b for the size of a grid table: 0 when n or a is 0, 0xFFFFFFFF when
// the product does not fit 32 bits.
uint32_t GridSizeChecked(uint32_t n, uint32_t a, uint32_t b);

// A signature's four letters for messages: SignatureText(sig).Text.
struct SignatureText {
    char Text[5];
    explicit SignatureText(uint32_t signature) { SignatureToText(Text, signature); }
};

// ---------------------------------------------------------------------------
// ICC profile handle
// One directory slot. Slots 0 .. TagCount - 1 are in use; Signature 0 marks
// a deleted slot, which keeps its place until the profile is closed.
struct TagDirectoryEntry {
    uint32_t Signature;
    uint32_t LinkedTo;  // the tag whose data this one shares, or 0
    uint32_t Size;      // of the body in the source stream (0: none there)
    uint32_t Offset;    // from the start of the profile
    void* Object;       // the decoded or stored object, owned by the profile
    TagTypeOps Handler;  // the row that decoded or duplicated Object
    bool HasHandler;
};

// A profile's tag directory: its slots in file order.
using TagDirectory = TagDirectoryEntry[MaxProfileTags];

struct ProfileHandle {
    ProfileStream* Stream;  // null for a profile built in memory
    EngineContext* Context;
    tm Created;
    uint32_t Cmm;
    uint32_t Version;  // encoded: 0x04400000 is 4.4
    uint32_t DeviceClass;
    uint32_t ColorSpace;
    uint32_t Pcs;
    uint32_t RenderingIntent;
    uint32_t Platform;
    uint32_t Flags;
    uint32_t Manufacturer;
    uint32_t Model;
    uint64_t Attributes;
    uint32_t Creator;
    uint8_t ProfileId[16];
    uint32_t TagCount;
    TagDirectory Tags;
    // Opened for writing: Stream is the destination, never a tag source.
    bool WriteOnClose;
    // The whole name of a file opened for writing, removed when its save
    // fails (the stream keeps only a cut copy for messages).
    char* SavedFileName;
    // The lock: made by the context's mutex routines (kept here, so the
    // profile can release it whatever happens to the context's slot later),
    // or a private one when the context has none.
    void* Mutex;
    MutexFunctions MutexRoutines;
    bool PrivateMutex;
};

constexpr uint32_t IccMagicNumber = 0x61637370u;  // 'acsp'
constexpr uint32_t IccHeaderSize = 128;
constexpr uint32_t DefaultProfileVersion = 0x02100000u;

// Takes the profile's lock; false when it cannot be had.
bool LockProfile(ProfileHandle* profile);
void UnlockProfile(ProfileHandle* profile);

// Opens a profile in `context` over a stream it then owns (closed on every
// failure too): reads the header and the directory, or, with forWriting,
// marks the empty profile write-on-close.
ProfileHandle* OpenProfileFromStream(EngineContext* context, ProfileStream* stream,
                                     bool forWriting);

// The index of the slot carrying the signature (links not followed), or -1.
int32_t FindTagSlot(const ProfileHandle* profile, uint32_t tagSignature);
// Frees a slot's object through its row (plainly without one) and forgets
// both.
void FreeTagObject(ProfileHandle* profile, TagDirectoryEntry* slot);
// A copy of a row with the context and profile version of the call filled
// in and its link cleared: every handler call goes through one.
TagTypeOps WorkingTypeOps(const TagTypeOps* row, EngineContext* context, uint32_t iccVersion);

// The digits of `value` in base `from` (least significant first, at most 100)
// read as a number in base `to`.
uint32_t RebaseDigits(uint32_t value, uint32_t from, uint32_t to);

// ---------------------------------------------------------------------------
// Named colours, localized texts, dictionaries, profile sequences
// Appends `byteLength` bytes of 16-bit units (copied byte for byte, so
// `units` need not be aligned) as the text of a packed language and country
// code. False for a null list, for units missing when bytes are asked for,
// when the pair already has a text, and when the entries (doubling) or the
// pool (256 bytes, then doubling, below 2^31 bytes) cannot grow.
bool AddLocalizedEntry(MultiLocalizedUnicode* list, uint32_t byteLength, const void* units,
                       uint16_t language, uint16_t country);
// A deep copy whose memory comes from `context`: a container copies the
// texts it takes into its own context.
MultiLocalizedUnicode* CopyLocalizedInto(EngineContext* context,
                                         const MultiLocalizedUnicode* list);
// A deep copy of a profile sequence (texts included) whose memory comes from
// `context`; null for a null sequence or one without entries, and when any
// allocation fails (nothing is left behind).
ProfileSequenceDescription* CopySequenceInto(EngineContext* context,
                                             const ProfileSequenceDescription* sequence);

// ---------------------------------------------------------------------------
// Tag bodies
// The type signature and the four reserved bytes that open every tag body
// and every element inside one.
constexpr uint32_t TypeBaseSize = 8;

// ---------------------------------------------------------------------------
// Profile readers
// The tables of each intent (0..3). Absolute colorimetric uses the relative
// colorimetric 16-bit tables but has float tables of its own.
inline constexpr uint32_t DeviceToPcs16Tags[4] = {TagSig::AToB0, TagSig::AToB1,
                                                  TagSig::AToB2, TagSig::AToB1};
inline constexpr uint32_t DeviceToPcsFloatTags[4] = {TagSig::DToB0, TagSig::DToB1,
                                                     TagSig::DToB2, TagSig::DToB3};
inline constexpr uint32_t PcsToDevice16Tags[4] = {TagSig::BToA0, TagSig::BToA1,
                                                  TagSig::BToA2, TagSig::BToA1};
inline constexpr uint32_t PcsToDeviceFloatTags[4] = {TagSig::BToD0, TagSig::BToD1,
                                                     TagSig::BToD2, TagSig::BToD3};

// Matrix-shaper colorants are XYZ; the pipelines carry unit XYZ (XYZ divided
// by MaxEncodableXyz), so the matrix is scaled by 32768 / 65535 and its
// inverse by 65535 / 32768.
inline constexpr double MatrixShaperInputScale = 0.5000076295109483;
inline constexpr double MatrixShaperOutputScale = 1.999969482421875;
// Gray to PCS (3 x 1 columns) and PCS to gray (1 x 3 rows).
inline constexpr double GrayInputToXyz[3] = {0.4821073563744564, 0.5000076295109483,
                                             0.41245629358358127};
inline constexpr double GrayInputToLab[3] = {1.0, 1.0, 1.0};
inline constexpr double GrayOutputFromXyz[3] = {0.0, 1.999969482421875, 0.0};
inline constexpr double GrayOutputFromLab[3] = {1.0, 0.0, 0.0};

// ---------------------------------------------------------------------------
// Built-in profiles
// Stores 'desc' (the description) and 'cprt' ("No copyright, use freely"),
// each a one-entry list in English (US); replaces both when present.
bool WriteBuiltinTexts(ProfileHandle* profile, const char* description);
// Stores a one-profile sequence ('pseq', and 'psid' from version 4.0 on)
// whose manufacturer text is "Varnelo" and whose model text is `model`.
bool WriteBuiltinSequence(ProfileHandle* profile, const char* model);

// ---------------------------------------------------------------------------
// Transforms
// The record every pixel goes through. Workers and formatters only read it
// while pixels are converted, so one transform may be applied from several
// threads at once; PluginData is the only field changed after creation.
struct Transform {
    uint32_t InputFormat;
    uint32_t OutputFormat;
    TransformWorker Worker;
    WordFormatter Unpack16;
    WordFormatter Pack16;
    FloatFormatter UnpackFloat;
    FloatFormatter PackFloat;
    uint16_t CacheIn[16];   // input of the primed one-pixel cache
    uint16_t CacheOut[16];  // the pipeline's result for CacheIn
    ColorPipeline* Pipeline;       // owned; null for FormatsOnly
    ColorPipeline* GamutPipeline;  // owned, or null
    NamedColorList* InputColorants;   // owned, or null
    NamedColorList* OutputColorants;  // owned, or null
    ColorSpaceCode EntryColorSpace;
    ColorSpaceCode ExitColorSpace;
    XyzColor EntryWhitePoint;
    XyzColor ExitWhitePoint;
    ProfileSequenceDescription* Sequence;  // owned; only with KeepSequence
    uint32_t Flags;
    uint32_t RenderingIntent;  // of the last profile of the chain
    EngineContext* Context;
    void* PluginData;
    PluginDataFree FreePluginData;
    LegacyTransformWorker LegacyWorker;
    TransformWorker InnerWorker;  // what a parallel scheduler runs per slice
    int32_t MaxWorkers;
    uint32_t WorkerFlags;
};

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
