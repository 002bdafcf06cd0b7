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
#include <ctime>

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

// The signatures the engine and its callers name in more than one place:
// colour spaces, tags and tag types.
namespace SpaceSig {
constexpr uint32_t Xyz = FourCC("XYZ ");
constexpr uint32_t Lab = FourCC("Lab ");
constexpr uint32_t Luv = FourCC("Luv ");
constexpr uint32_t YCbCr = FourCC("YCbr");
constexpr uint32_t Yxy = FourCC("Yxy ");
constexpr uint32_t Rgb = FourCC("RGB ");
constexpr uint32_t Gray = FourCC("GRAY");
constexpr uint32_t Hsv = FourCC("HSV ");
constexpr uint32_t Hls = FourCC("HLS ");
constexpr uint32_t Cmyk = FourCC("CMYK");
constexpr uint32_t Cmy = FourCC("CMY ");
constexpr uint32_t LuvK = FourCC("LuvK");
}  // namespace SpaceSig

namespace TagSig {
constexpr uint32_t AToB0 = FourCC("A2B0");
constexpr uint32_t AToB1 = FourCC("A2B1");
constexpr uint32_t AToB2 = FourCC("A2B2");
constexpr uint32_t BToA0 = FourCC("B2A0");
constexpr uint32_t BToA1 = FourCC("B2A1");
constexpr uint32_t BToA2 = FourCC("B2A2");
constexpr uint32_t DToB0 = FourCC("D2B0");
constexpr uint32_t DToB1 = FourCC("D2B1");
constexpr uint32_t DToB2 = FourCC("D2B2");
constexpr uint32_t DToB3 = FourCC("D2B3");
constexpr uint32_t BToD0 = FourCC("B2D0");
constexpr uint32_t BToD1 = FourCC("B2D1");
constexpr uint32_t BToD2 = FourCC("B2D2");
constexpr uint32_t BToD3 = FourCC("B2D3");
constexpr uint32_t Gamut = FourCC("gamt");
constexpr uint32_t RedColorant = FourCC("rXYZ");
constexpr uint32_t GreenColorant = FourCC("gXYZ");
constexpr uint32_t BlueColorant = FourCC("bXYZ");
constexpr uint32_t RedTrc = FourCC("rTRC");
constexpr uint32_t GreenTrc = FourCC("gTRC");
constexpr uint32_t BlueTrc = FourCC("bTRC");
constexpr uint32_t GrayTrc = FourCC("kTRC");
constexpr uint32_t MediaWhitePoint = FourCC("wtpt");
constexpr uint32_t MediaBlackPoint = FourCC("bkpt");
constexpr uint32_t ChromaticAdaptation = FourCC("chad");
constexpr uint32_t Chromaticity = FourCC("chrm");
constexpr uint32_t ColorantOrder = FourCC("clro");
constexpr uint32_t ColorantTable = FourCC("clrt");
constexpr uint32_t ColorantTableOut = FourCC("clot");
constexpr uint32_t Copyright = FourCC("cprt");
constexpr uint32_t Description = FourCC("desc");
constexpr uint32_t Manufacturer = FourCC("dmnd");
constexpr uint32_t Model = FourCC("dmdd");
constexpr uint32_t NamedColor2 = FourCC("ncl2");
constexpr uint32_t ProfileSequence = FourCC("pseq");
constexpr uint32_t ProfileSequenceId = FourCC("psid");
constexpr uint32_t Technology = FourCC("tech");
constexpr uint32_t Measurement = FourCC("meas");
constexpr uint32_t ViewingConditions = FourCC("view");
constexpr uint32_t CharTarget = FourCC("targ");
constexpr uint32_t Metadata = FourCC("meta");
}  // namespace TagSig

namespace TypeSig {
constexpr uint32_t Xyz = FourCC("XYZ ");
constexpr uint32_t Curve = FourCC("curv");
constexpr uint32_t ParametricCurve = FourCC("para");
constexpr uint32_t Lut8 = FourCC("mft1");
constexpr uint32_t Lut16 = FourCC("mft2");
constexpr uint32_t LutAtoB = FourCC("mAB ");
constexpr uint32_t LutBtoA = FourCC("mBA ");
constexpr uint32_t MultiProcessElement = FourCC("mpet");
constexpr uint32_t Text = FourCC("text");
constexpr uint32_t TextDescription = FourCC("desc");
constexpr uint32_t MultiLocalizedUnicode = FourCC("mluc");
constexpr uint32_t S15Fixed16Array = FourCC("sf32");
constexpr uint32_t Signature = FourCC("sig ");
constexpr uint32_t NamedColor2 = FourCC("ncl2");
constexpr uint32_t ColorantTable = FourCC("clrt");
}  // namespace TypeSig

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

// The pixel format word: one u32 describing a buffer's layout.
//   bits 0-2   bytes per sample: 1, 2 or 4, 0 meaning 8 (with Float: 2 half,
//              4 float, 0 double)
//   bits 3-6   colour channels, 0-15 (a word of 0 channels has no formatter)
//   bits 7-9   extra (alpha) channels, 0-7
//   bits 16-20 PixelColorSpace code of the buffer (0: not checked)
namespace PixelFormat {
constexpr uint32_t Bytes(uint32_t n) { return n & 7u; }
constexpr uint32_t Channels(uint32_t n) { return (n & 15u) << 3; }
constexpr uint32_t Extra(uint32_t n) { return (n & 7u) << 7; }
constexpr uint32_t ColorSpace(uint32_t code) { return (code & 31u) << 16; }
constexpr uint32_t BytesField = 0x00000007u;
constexpr uint32_t ChannelsField = 0x00000078u;
constexpr uint32_t ExtraField = 0x00000380u;
constexpr uint32_t ColorSpaceField = 0x001F0000u;
constexpr uint32_t Reverse = 1u << 10;      // colour channels stored last to first
constexpr uint32_t SwapBytes = 1u << 11;    // 16-bit samples with their bytes exchanged
constexpr uint32_t Planar = 1u << 12;       // one plane per sample
constexpr uint32_t Inverted = 1u << 13;     // samples stored as the maximum minus the value
constexpr uint32_t ExtraFirst = 1u << 14;   // extra samples stored before the colour
constexpr uint32_t Optimized = 1u << 21;    // set by the optimiser; output lookups ignore it
constexpr uint32_t Float = 1u << 22;        // floating-point samples
// Colour samples premultiplied by the first extra (alpha) sample. On output
// the packer reads that alpha from the output buffer: it must already be
// there, copied by TransformFlag::CopyExtraChannels or left by an in-place
// call on one buffer.
constexpr uint32_t Premultiplied = 1u << 23;
constexpr uint32_t AcceleratedMarker = 1u << 25;  // handled by the accelerated plug-in
constexpr uint32_t FifteenBit = 1u << 26;         // 16-bit samples holding 0..0x8000
constexpr uint32_t Dithered = 1u << 27;           // 8-bit output carrying its remainders
constexpr uint32_t SignedLab = 1u << 30;          // Lab with signed a* and b*
}  // namespace PixelFormat

constexpr uint32_t FormatBytes(uint32_t format) { return format & PixelFormat::BytesField; }
constexpr uint32_t FormatChannels(uint32_t format) { return (format >> 3) & 15u; }
constexpr uint32_t FormatExtra(uint32_t format) { return (format >> 7) & 7u; }
constexpr uint32_t FormatColorSpace(uint32_t format) { return (format >> 16) & 31u; }
// Bytes per sample with 0 counting as 8 (doubles).
constexpr uint32_t FormatSampleSize(uint32_t format)
{
    return FormatBytes(format) == 0 ? 8u : FormatBytes(format);
}
constexpr bool IsFloatFormat(uint32_t format) { return (format & PixelFormat::Float) != 0; }
constexpr bool IsByteFormat(uint32_t format) { return FormatBytes(format) == 1; }

// PixelColorSpace codes (the ColorSpace field of a format word).
namespace PixelSpace {
constexpr uint32_t Any = 0;
constexpr uint32_t Gray = 3;  // 1 also reads as gray
constexpr uint32_t Rgb = 4;   // 2 also reads as RGB
constexpr uint32_t Cmy = 5;
constexpr uint32_t Cmyk = 6;
constexpr uint32_t YCbCr = 7;
constexpr uint32_t Luv = 8;
constexpr uint32_t Xyz = 9;
constexpr uint32_t Lab = 10;
constexpr uint32_t LuvK = 11;
constexpr uint32_t Hsv = 12;
constexpr uint32_t Hls = 13;
constexpr uint32_t Yxy = 14;
constexpr uint32_t Generic1 = 15;  // 15..29: generic spaces of 1..15 channels
constexpr uint32_t LabV2 = 30;     // Lab in the version-2 16-bit encoding
}  // namespace PixelSpace

// Transform flag bits (kept in Transform::Flags).
namespace TransformFlag {
constexpr uint32_t KeepOutputCurves = 0x00000001u;  // resampling keeps the last curves
constexpr uint32_t ForceResampling = 0x00000002u;   // always resample into one grid
constexpr uint32_t NoWhiteFix = 0x00000004u;        // no white-node correction
constexpr uint32_t KeepInputCurves = 0x00000010u;   // resampling keeps the first curves
constexpr uint32_t NoPixelCache = 0x00000040u;      // no one-pixel cache
constexpr uint32_t KeepSequence = 0x00000080u;      // keep the profile sequence
constexpr uint32_t NoOptimization = 0x00000100u;    // simplification only
constexpr uint32_t FormatsOnly = 0x00000200u;       // no pipeline: unpack and pack
constexpr uint32_t DenseGrid = 0x00000400u;         // more grid points when resampling
constexpr uint32_t SparseGrid = 0x00000800u;        // fewer grid points when resampling
constexpr uint32_t GamutCheck = 0x00001000u;        // out-of-gamut pixels get the alarm
constexpr uint32_t BlackPointCompensation = 0x00002000u;
constexpr uint32_t NoAcceleration = 0x00004000u;    // the accelerated plug-in declines
constexpr uint32_t ClipNegatives = 0x00008000u;     // clip negatives at the output
// Bits 16-23: when nonzero, the grid points per input used for resampling.
constexpr uint32_t GridPointsField = 0x00FF0000u;
constexpr uint32_t GridPoints(uint32_t n) { return (n & 0xFFu) << 16; }
constexpr uint32_t KeepFullBlack = 0x01000000u;     // read by the purity intents
constexpr uint32_t NonByteInput = 0x02000000u;
constexpr uint32_t CopyExtraChannels = 0x04000000u; // extras copied input to output
}  // namespace TransformFlag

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
// The worker of a transform plug-in older than version 2080: one call per
// line.
using LegacyTransformWorker = void (*)(Transform* transform, const void* input, void* output,
                                       uint32_t pixelCount, uint32_t planeBytesIn);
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
// Profile streams
// A ProfileStream is the byte stream under every profile read and save: a
// named file, an open C stream, a memory block, or a null stream that stores
// nothing and only counts. The caller owns a new stream until it hands it to
// a profile, which then closes it. All constructors return null on failure.

// Opens a named file. `access` holds 'r' (read an existing file) or 'w'
// (create or truncate), exactly once, and optionally 'e' (close on exec).
ProfileStream* NewFileStream(EngineContext* context, const char* fileName, const char* access);

// Wraps a C stream the caller opened; closing the ProfileStream closes it.
// The stream must be seekable (its length is measured).
ProfileStream* NewStdioStream(EngineContext* context, FILE* stream);

// "r": reads a private copy of the `size` bytes at `block`, so the caller may
// release its buffer at once. "w": writes straight into the caller's block of
// `size` bytes, which the stream never frees; a write that passes the end of
// the block is cut to what fits and still succeeds. Only the first character
// of `access` counts.
ProfileStream* NewMemoryStream(EngineContext* context, void* block, uint32_t size,
                               const char* access);

// Stores nothing: reads and writes only move the position and count the
// space a save would use.
ProfileStream* NewNullStream(EngineContext* context);

// Closes the stream and releases it. False for a null stream, or when the
// underlying C stream failed to close (the stream is released all the same).
bool CloseProfileStream(ProfileStream* stream);

// ---------------------------------------------------------------------------
// ICC numbers, dates and big-endian primitives
// Profiles store every number big-endian in a few fixed encodings. These are
// the only routines in the engine that deal with byte order; tag handlers,
// built-in or plug-in, read and write their bodies through them.

struct XyzColor;  // colour math

// A dateTimeNumber exactly as it lies in a profile: six u16, each stored
// big-endian (12 bytes). Convert with DateTimeNumberToTm/TmToDateTimeNumber.
struct DateTimeNumber {
    uint16_t Year;
    uint16_t Month;    // 1..12
    uint16_t Day;      // 1..31
    uint16_t Hours;
    uint16_t Minutes;
    uint16_t Seconds;
};
static_assert(sizeof(DateTimeNumber) == 12, "a dateTimeNumber is 12 bytes on file");

// s15Fixed16Number: signed 32-bit, value / 65536.
double S15Fixed16ToDouble(int32_t value);
// floor(x * 65536 + 0.5), saturated to the 32-bit range; NaN gives 0.
int32_t DoubleToS15Fixed16(double value);
// u8Fixed8Number: unsigned 16-bit, value / 256.
double U8Fixed8ToDouble(uint16_t value);
// Rounded at 16.16 as DoubleToS15Fixed16, then shifted right (arithmetic) by
// 8 and truncated to 16 bits: 1.999 gives 0x01FF.
uint16_t DoubleToU8Fixed8(double value);

// The bytes reversed, whatever the host's byte order.
uint32_t SwapEndian32(uint32_t value);
void SwapEndian64(uint64_t* out, uint64_t value);  // does nothing when out is null

// Month 1..12 becomes 0..11, the year counts from 1900, the weekday is -1,
// the daylight-saving flag 0 and the day of the year is left as it was.
// Nothing happens when either argument is null.
void DateTimeNumberToTm(const DateTimeNumber* in, tm* out);
void TmToDateTimeNumber(DateTimeNumber* out, const tm* in);
// The current time as a UTC broken-down time; false when the system time
// cannot be had or converted.
bool CurrentUtcTime(tm* out);

// Readers: each reads exactly its bytes with one stream Read and returns
// true on success. A short read returns false and leaves the output as it
// was; a null output reads and discards the value.
bool ReadBeU8(ProfileStream* stream, uint8_t* out);
bool ReadBeU16(ProfileStream* stream, uint16_t* out);
bool ReadBeU32(ProfileStream* stream, uint32_t* out);
bool ReadBeU64(ProfileStream* stream, uint64_t* out);
// Stores the value, then refuses a magnitude above 1e20 and any value that is
// neither zero nor normal (subnormals, infinities, NaN).
bool ReadBeFloat32(ProfileStream* stream, float* out);
bool ReadBeS15Fixed16(ProfileStream* stream, double* out);
bool ReadBeXyz(ProfileStream* stream, XyzColor* out);  // 12 bytes, one read
// One read per value; on failure the values read before it are kept.
bool ReadBeU16Array(ProfileStream* stream, uint32_t count, uint16_t* out);
// The type signature of an 8-byte tag-type base (the 4 reserved bytes are
// ignored), or 0 when the 8 bytes cannot be read.
uint32_t ReadTypeSignature(ProfileStream* stream);
// Reads and discards the 0..3 bytes up to the next multiple of 4.
bool SkipAlignmentPadding(ProfileStream* stream);

// Writers: each makes one stream Write of its bytes; true when it succeeds.
bool WriteBeU8(ProfileStream* stream, uint8_t value);
bool WriteBeU16(ProfileStream* stream, uint16_t value);
bool WriteBeU32(ProfileStream* stream, uint32_t value);
bool WriteBeU64(ProfileStream* stream, uint64_t value);
bool WriteBeFloat32(ProfileStream* stream, float value);  // no range test
bool WriteBeS15Fixed16(ProfileStream* stream, double value);
bool WriteBeXyz(ProfileStream* stream, const XyzColor* value);  // 12 bytes, one write
// One write per value; stops with false at the first failed write.
bool WriteBeU16Array(ProfileStream* stream, uint32_t count, const uint16_t* values);
// The signature and 4 zero bytes, in one write.
bool WriteTypeSignature(ProfileStream* stream, uint32_t signature);
// Writes the 0..3 zero bytes up to the next multiple of 4.
bool WriteAlignmentPadding(ProfileStream* stream);

// ---------------------------------------------------------------------------
// Colour math and 3x3 matrices

// CIE colour values. Y = 1.0 is a diffuse white.
struct XyzColor {
    double X, Y, Z;
};
struct XyYColor {
    double x, y, Y;
};
struct LabColor {
    double L, a, b;
};
// h in degrees, 0..360.
struct LchColor {
    double L, C, h;
};

struct Vector3 {
    double n[3];
};
// Three rows; a matrix acts on column vectors (out = m x v).
struct Matrix3x3 {
    Vector3 v[3];
};

// RGB primaries as chromaticities.
struct Primaries {
    XyYColor Red, Green, Blue;
};

// The profile connection space's reference white.
constexpr double D50X = 0.9642;
constexpr double D50Y = 1.0;
constexpr double D50Z = 0.8249;

// An ICC colour-space signature ('RGB ', 'Lab ', ...) as a big-endian number.
using ColorSpaceCode = uint32_t;
// The colour-space code of a pixel format word (0 when unknown).
using PixelColorSpace = uint32_t;

// White points and adaptation. Both white records are immutable and shared.
const XyzColor* D50WhitePointXyz();
const XyYColor* D50WhitePointXyY();
// The daylight white of a colour temperature in kelvin, 4000..25000.
bool WhitePointFromTemp(XyYColor* out, double temperature);
// The correlated colour temperature of a white (Robertson's method).
bool TemperatureFromWhitePoint(double* temperature, const XyYColor* white);
// Adapts from `source` to `destination` white through a cone-response
// matrix (null: Bradford). Fails for non-finite input, a white with Y <= 0,
// a singular cone matrix or a white the cones barely see.
bool ChromaticAdaptationMatrix(Matrix3x3* out, const Matrix3x3* cone, const XyzColor* source,
                               const XyzColor* destination);
// RGB to D50-adapted XYZ for the given white and primaries. Fails for
// non-finite input or result, a white with y <= 0 and degenerate primaries.
bool PrimariesToXyzMatrix(Matrix3x3* out, const XyYColor* white, const Primaries* primaries);

// Colour-space tables. The end-point arrays are the engine's own (shared,
// read-only); null outputs are skipped. Unknown spaces: false, nothing stored.
bool ColorSpaceEndPoints(ColorSpaceCode space, const uint16_t** white, const uint16_t** black,
                         uint32_t* channels);
ColorSpaceCode PixelTypeToColorSpace(PixelColorSpace type);
PixelColorSpace ColorSpaceToPixelType(ColorSpaceCode space);
uint32_t ColorSpaceChannels(ColorSpaceCode space);       // 3 when not listed
int32_t ColorSpaceChannelsStrict(ColorSpaceCode space);  // -1 when not listed
// Resampling grid points per input for a space and transform flags.
uint32_t GridPointsForColorSpace(ColorSpaceCode space, uint32_t flags);

// CIE conversions, output first. A null white means D50.
void XyzToXyY(XyYColor* out, const XyzColor* in);
void XyYToXyz(XyzColor* out, const XyYColor* in);
void XyzToLab(const XyzColor* white, LabColor* out, const XyzColor* in);
void LabToXyz(const XyzColor* white, XyzColor* out, const LabColor* in);
void LabToLch(LchColor* out, const LabColor* in);
double HueAngle(double b, double a);  // degrees, 0..360
double LabDeltaE(const LabColor* lab1, const LabColor* lab2);  // CIE 1976

// ICC 16-bit encodings: Lab version 4 (L x 655.35, (a + 128) x 257),
// Lab version 2 (L x 652.8, (a + 128) x 256) and XYZ as 1.15 fixed point.
void LabToEncodedV4(uint16_t out[3], const LabColor* in);
void LabToEncodedV2(uint16_t out[3], const LabColor* in);
void XyzToEncoded(uint16_t out[3], const XyzColor* in);
void EncodedV4ToLab(LabColor* out, const uint16_t in[3]);
void EncodedV2ToLab(LabColor* out, const uint16_t in[3]);
void EncodedToXyz(XyzColor* out, const uint16_t in[3]);

// 3x3 matrices. Outputs may alias inputs.
void SetVector3(Vector3* out, double x, double y, double z);
void SetIdentityMatrix(Matrix3x3* out);
void MatrixTimesVector(Vector3* out, const Matrix3x3* m, const Vector3* v);
void MultiplyMatrices(Matrix3x3* out, const Matrix3x3* a, const Matrix3x3* b);  // a x b
// False (out untouched) when |determinant| < 1e-4 or it is not finite.
bool InvertMatrix(const Matrix3x3* in, Matrix3x3* out);
bool IsIdentityMatrix(const Matrix3x3* m);  // every element within 1/65535
// Solves a x = b; false for the same determinants as InvertMatrix.
bool SolveLinear3(Vector3* x, const Matrix3x3* a, const Vector3* b);

// ---------------------------------------------------------------------------
// Interpolation

// The most inputs a table can have.
constexpr uint32_t MaxInputDimensions = 15;

// Bits of InterpolationParams::Flags.
namespace InterpolationFlags {
constexpr uint32_t FloatTable = 0x1;    // the table holds f32 values: float kernels
constexpr uint32_t Trilinear = 0x100;   // three inputs: trilinear instead of tetrahedral
}  // namespace InterpolationFlags

// Describes one table's grid and carries the kernel chosen for it. Node
// (x0, ..., xn-1) holds its Outputs values from sum(xk * stride(k)), where
// the stride of input k is Strides[Inputs - 1 - k]: the last input varies
// fastest.
struct InterpolationParams {
    EngineContext* Context;  // memory for the record itself
    uint32_t Flags;          // InterpolationFlags
    uint32_t Inputs;         // 1..15
    uint32_t Outputs;
    uint32_t GridPoints[MaxInputDimensions];
    uint32_t Domain[MaxInputDimensions];  // GridPoints - 1
    uint32_t Strides[MaxInputDimensions];
    const void* Table;  // u16 or f32 values, not owned; the owner may repoint it
    InterpolationRoutine Routine;
};

// The same number of grid points on every input.
InterpolationParams* NewInterpolationParams(EngineContext* context, uint32_t gridPoints,
                                            uint32_t inputs, uint32_t outputs, const void* table,
                                            uint32_t flags);
InterpolationParams* NewInterpolationParamsPerInput(EngineContext* context,
                                                    const uint32_t gridPoints[], uint32_t inputs,
                                                    uint32_t outputs, const void* table,
                                                    uint32_t flags);
// Frees the record (not the table). Null is ignored.
void DestroyInterpolationParams(InterpolationParams* params);

// ---------------------------------------------------------------------------
// Tone curves

// The ends of an unbounded segment are -CurveUnbounded and +CurveUnbounded;
// a segment result of +-infinity is reported as +-CurveUnbounded too.
constexpr float CurveUnbounded = 1e22f;

// The most entries of a curve's 16-bit table.
constexpr uint32_t MaxCurveTableEntries = 65530;

// One piece of a segmented curve, covering Start < x <= End.
struct CurveSegment {
    float Start;
    float End;
    int32_t Type;        // 0 sampled; > 0 a parametric type; < 0 the inverse of that type
    double Params[10];   // P0..P9 of a parametric type, the others 0
    uint32_t SampleCount;
    float* Samples;      // a sampled segment's values over its interval
};

// A one-dimensional function. Every curve has a 16-bit table (the fast form)
// unless it was made without one; a curve built from a formula or from float
// samples also keeps its segments (the exact form). A curve is immutable once
// built, so any number of threads may evaluate it at once. Memory and
// lookups use the context of TableInterpolation.
struct ToneCurve {
    InterpolationParams* TableInterpolation;     // 1 -> 1, 16-bit, over Table
    uint32_t SegmentCount;
    CurveSegment* Segments;                      // owned copies
    InterpolationParams** SegmentInterpolation;  // float 1 -> 1 over a sampled segment's samples
    ParametricEvaluator* SegmentEvaluators;      // for parametric segments
    uint32_t TableEntries;                       // 0 or 1..65530
    uint16_t* Table;
};

ToneCurve* NewToneCurve(EngineContext* context, uint32_t tableEntries, uint32_t segmentCount,
                        const CurveSegment segments[], const uint16_t values[]);
ToneCurve* BuildParametricCurve(EngineContext* context, int32_t type, const double params[]);
ToneCurve* BuildGammaCurve(EngineContext* context, double gamma);
ToneCurve* BuildSegmentedCurve(EngineContext* context, uint32_t segmentCount,
                               const CurveSegment segments[]);
ToneCurve* BuildCurveFromTable16(EngineContext* context, uint32_t entryCount,
                                 const uint16_t values[]);
ToneCurve* BuildCurveFromTableFloat(EngineContext* context, uint32_t sampleCount,
                                    const float values[]);
ToneCurve* CopyToneCurve(const ToneCurve* curve);
// The curve of inverse(Y)(X(t)), sampled at sampleCount points.
ToneCurve* JoinCurves(EngineContext* context, const ToneCurve* x, const ToneCurve* y,
                      uint32_t sampleCount);
ToneCurve* InvertToneCurve(const ToneCurve* curve);
ToneCurve* InvertToneCurveSized(uint32_t entries, const ToneCurve* curve);
void DestroyToneCurve(ToneCurve* curve);
// Destroys each present curve and sets all three entries to null.
void DestroyToneCurveTriple(ToneCurve* curves[3]);

uint16_t EvaluateCurve16(const ToneCurve* curve, uint16_t value);
// Total on every float: NaN is evaluated as 0, inputs beyond the outermost
// segments as the ends of the curve's span, and results beyond single
// precision come back as +-CurveUnbounded.
float EvaluateCurveFloat(const ToneCurve* curve, float value);
// The segment covering x (the last one where they overlap); -CurveUnbounded
// where none does.
double EvaluateCurveSegments(const ToneCurve* curve, double x);
// The mean exponent of the curve, or -1 when the curve is not a power law
// within `precision` (standard deviation of the local exponents).
double EstimateCurveGamma(const ToneCurve* curve, double precision);

const uint16_t* GetCurveTable(const ToneCurve* curve);
uint32_t GetCurveTableSize(const ToneCurve* curve);
// The Type of the only segment, or 0 when the curve has not exactly one.
int32_t GetCurveParametricType(const ToneCurve* curve);

bool IsCurveDescending(const ToneCurve* curve);
bool IsCurveLinear(const ToneCurve* curve);
bool IsCurveMonotonic(const ToneCurve* curve);

// ---------------------------------------------------------------------------
// CGATS/IT8 documents
// A CGATS.17 / IT8.7 measurement document: up to 255 tables, each with a
// sheet type, header properties, column names and a cell array of texts (one
// row, a "set", per patch). Every operation below except the loaders acts on
// the document's current table, which is the first one after a load. A
// document is used by one thread at a time.
struct CgatsHandle;

// An empty document (sheet type "CGATS.17", the standard property and column
// names known), or null.
CgatsHandle* NewCgatsHandle(EngineContext* context);
void FreeCgatsHandle(CgatsHandle* document);
// Parse a document from a regular file or from memory; null on failure (the
// reasons go to the context's logger). A document read from memory may not
// include other files.
CgatsHandle* LoadCgatsFile(EngineContext* context, const char* fileName);
CgatsHandle* LoadCgatsMemory(EngineContext* context, const void* text, uint32_t length);
// Looks at the first line: 0 not a CGATS text, 1 the line is a sheet type,
// 2 the line is already a header line.
int SniffCgatsText(const uint8_t* bytes, uint32_t length);

const char* GetCgatsSheetType(CgatsHandle* document);
const char* GetCgatsPropertyText(CgatsHandle* document, const char* name);
double GetCgatsPropertyNumber(CgatsHandle* document, const char* name);
// NUMBER_OF_FIELDS and NUMBER_OF_SETS can be set only once.
bool SetCgatsPropertyText(CgatsHandle* document, const char* name, const char* text);
bool SetCgatsPropertyNumber(CgatsHandle* document, const char* name, double value);
bool AddCgatsComment(CgatsHandle* document, const char* text);
bool SetCgatsColumnName(CgatsHandle* document, int32_t index, const char* name);
int32_t FindCgatsColumn(CgatsHandle* document, const char* name);
const char* GetCgatsCellText(CgatsHandle* document, const char* patch, const char* column);
double GetCgatsCellNumber(CgatsHandle* document, const char* patch, const char* column);
// Setting the SAMPLE_ID column names the next unnamed patch with the text.
bool SetCgatsCellText(CgatsHandle* document, const char* patch, const char* column,
                      const char* text);
bool SetCgatsCellNumber(CgatsHandle* document, const char* patch, const char* column,
                        double value);
// The set's SAMPLE_ID, or null when it has none. With a buffer (1024 bytes)
// the name is copied there and the buffer returned.
const char* GetCgatsPatchName(CgatsHandle* document, int32_t set, char* buffer);
int32_t FindPatchRow(CgatsHandle* document, const char* patch);
// The printf format of one floating-point conversion that prints every number
// the document takes as text; null restores "%.10g". Returns false and keeps
// the current format when the text is not such a format.
bool SetCgatsNumberFormat(CgatsHandle* document, const char* format);
// Writes every table; false when a table lacks its column names or cells, or
// when a write fails.
bool SaveCgatsFile(CgatsHandle* document, const char* fileName);
// The leading decimal number of a text (no hexadecimal or binary forms); 0
// for null.
double TextToNumber(const char* text);

// ---------------------------------------------------------------------------
// Colour pipelines and stages
// A ColorPipeline is an ordered chain of PipelineStages, each a function from
// a vector of f32 channel values to another (values nominally 0..1). The
// pipeline owns its stages, each stage owns its Data. Evaluation only reads
// the records (scratch space lives on the caller's stack), so one pipeline
// may be evaluated from many threads at once; building, optimising and
// destroying must not overlap with its use.

// What a stage is (its Type: decides the Data layout and the evaluator) and
// what it computes (its ActsAs, equal to Type unless a constructor says
// otherwise). Four letters, big-endian. Stages built by plug-ins or the
// application may carry any other value.
enum class StageSignature : uint32_t {
    CurveSet = 0x63767374u,        // 'cvst': one ToneCurve per channel (CurveSetData)
    Matrix = 0x6D617466u,          // 'matf': matrix with optional offset (MatrixStageData)
    Clut = 0x636C7574u,            // 'clut': grid table (ClutData)
    Identity = 0x69646E20u,        // 'idn ': identity stage; ActsAs of every identity
    LabToXyz = 0x78326C20u,        // 'x2l ': Lab (unit encoding) to XYZ (unit encoding)
    XyzToLab = 0x6C327820u,        // 'l2x ': XYZ (unit encoding) to Lab (unit encoding)
    LabV2ToV4 = 0x32203420u,       // '2 4 ': ActsAs of the Lab v2 -> v4 matrix
    LabV4ToV2 = 0x34203220u,       // '4 2 ': ActsAs of the Lab v4 -> v2 matrix
    ClipNegatives = 0x636C7020u,   // 'clp ': negatives become 0
    FloatLabToUnit = 0x64326C20u,  // 'd2l ': ActsAs of the float-Lab -> unit matrix
    UnitToFloatLab = 0x6C326420u,  // 'l2d ': ActsAs of the unit -> float-Lab matrix
    FloatXyzToUnit = 0x64327820u,  // 'd2x ': ActsAs of the float-XYZ -> unit matrix
    UnitToFloatXyz = 0x78326420u,  // 'x2d ': ActsAs of the unit -> float-XYZ matrix
    NamedColor = 0x6E636C20u,      // 'ncl ': named-colour index
};

// The most channels a stage may have on either side: the default evaluators
// pass values through buffers of this size, and the stage constructors
// refuse anything wider.
constexpr uint32_t MaxStageChannels = 128;
// A pipeline's input and output channel counts stay below this.
constexpr uint32_t PipelineChannelLimit = 16;

// Maps InputChannels values to OutputChannels values. Must not write the
// stage (it is shared between threads).
using StageEvaluator = void (*)(const float in[], float out[], const PipelineStage* stage);
// Returns a new copy of the stage's Data (allocated as the stage allocates
// it), or null on failure.
using StageDataCopy = void* (*)(const PipelineStage* stage);
// Frees the stage's Data (which may be null).
using StageDataFree = void (*)(PipelineStage* stage);

struct PipelineStage {
    EngineContext* Context;  // owns the record and, as a rule, its Data
    StageSignature Type;
    StageSignature ActsAs;
    uint32_t InputChannels;   // 1..MaxStageChannels
    uint32_t OutputChannels;  // 1..MaxStageChannels
    StageEvaluator Evaluate;
    StageDataCopy CopyData;  // null: copies of the stage get no Data
    StageDataFree FreeData;  // null: nothing to free
    void* Data;              // the kind's record, owned by the stage
    PipelineStage* Next;     // the following stage of the pipeline, or null
};

// The Data of a "cvst" stage.
struct CurveSetData {
    uint32_t Count;      // = the stage's channel count
    ToneCurve** Curves;  // Count owned curves
};

// The Data of a "matf" stage: rows = OutputChannels, columns = InputChannels.
struct MatrixStageData {
    double* Matrix;  // rows x columns, row-major; row i holds the weights of output i
    double* Offset;  // rows values added after the product, or null
};

// The 16-bit evaluator of a pipeline: maps InputChannels words to
// OutputChannels words using `data` (the pipeline's OptimizedData).
using PipelineEvaluator16 = void (*)(const uint16_t in[], uint16_t out[], const void* data);
using PipelineEvaluatorFloat = void (*)(const float in[], float out[],
                                        const ColorPipeline* pipeline);
using OptimizedDataFree = void (*)(EngineContext* context, void* data);
using OptimizedDataCopy = void* (*)(EngineContext* context, const void* data);

struct ColorPipeline {
    PipelineStage* FirstStage;  // null for an empty pipeline
    uint32_t InputChannels;     // below PipelineChannelLimit
    uint32_t OutputChannels;    // below PipelineChannelLimit
    // What Evaluate16 receives: the pipeline itself unless an optimisation
    // installed its own data (SetPipelineOptimization).
    void* OptimizedData;
    PipelineEvaluator16 Evaluate16;        // default: evaluates the stages
    PipelineEvaluatorFloat EvaluateFloat;  // default: evaluates the stages
    OptimizedDataFree FreeOptimizedData;   // null: OptimizedData is not owned
    OptimizedDataCopy CopyOptimizedData;   // null: OptimizedData cannot be copied
    EngineContext* Context;
    uint32_t SaveAs8Bit;  // nonzero: the profile writers store it as an 8-bit LUT
};

// Positions for InsertStage and UnlinkStage.
namespace StagePosition {
constexpr uint32_t Head = 0;
constexpr uint32_t Tail = 1;
}  // namespace StagePosition

// Null when either count is PipelineChannelLimit or more.
ColorPipeline* NewPipeline(EngineContext* context, uint32_t inputs, uint32_t outputs);
// Frees every stage, then the optimised data (when owned), then the record.
// Null is ignored.
void DestroyPipeline(ColorPipeline* pipeline);
// Copies every stage. An optimised evaluator comes along only when its data
// is the pipeline itself or has a copy routine; otherwise the copy uses the
// default evaluators.
ColorPipeline* CopyPipeline(const ColorPipeline* pipeline);
// Appends copies of l2's stages to l1 (l2 is left unchanged, and may be l1).
// False when a copy fails or the channel counts do not fit together; the
// stages appended so far stay in l1, which the caller then destroys.
bool AppendPipeline(ColorPipeline* l1, const ColorPipeline* l2);
// Links the stage at the head (StagePosition::Head) or the tail
// (StagePosition::Tail) and returns CheckPipelineChannels. The pipeline owns
// the stage from then on, even when the check fails (the caller destroys the
// whole pipeline, never the stage). Any other position, or a null pipeline or
// stage, links nothing and returns false.
bool InsertStage(ColorPipeline* pipeline, uint32_t position, PipelineStage* stage);
// Removes the head or the tail. With `stage` the removed stage (Next cleared)
// is handed to the caller, without it the stage is destroyed. Nothing removed
// (empty pipeline, other position): *stage = null.
void UnlinkStage(ColorPipeline* pipeline, uint32_t position, PipelineStage** stage);
// True when the pipeline has exactly `count` stages whose Types equal
// types[0..count-1] in order; then every non-null places[i] receives stage i.
// `places` may be null.
bool MatchStages(const ColorPipeline* pipeline, uint32_t count, const StageSignature types[],
                 PipelineStage** const places[]);
uint32_t CountStages(const ColorPipeline* pipeline);
PipelineStage* GetFirstStage(const ColorPipeline* pipeline);
PipelineStage* GetLastStage(const ColorPipeline* pipeline);
uint32_t GetPipelineInputChannels(const ColorPipeline* pipeline);
uint32_t GetPipelineOutputChannels(const ColorPipeline* pipeline);
EngineContext* GetPipelineContext(const ColorPipeline* pipeline);
// Empty chain: true, counts untouched. Otherwise the pipeline's counts are
// set from the first and last stage; false when adjacent stages disagree.
bool CheckPipelineChannels(ColorPipeline* pipeline);
void EvaluatePipeline16(const uint16_t in[], uint16_t out[], const ColorPipeline* pipeline);
void EvaluatePipelineFloat(const float in[], float out[], const ColorPipeline* pipeline);
// Installs an optimised 16-bit evaluator with its data and the routines that
// free and copy the data (either may be null). The previous data is not
// freed.
void SetPipelineOptimization(ColorPipeline* pipeline, PipelineEvaluator16 evaluate16, void* data,
                             OptimizedDataFree freeData, OptimizedDataCopy copyData);
// Finds the inputs of a 3- or 4-input, 3-output pipeline whose float output
// is closest to target[0..2] (Newton iteration, a fourth input held at
// target[3]), starting from hint (or 0.3 each). False for other shapes or a
// singular Jacobian.
bool SolvePipelineInput(const float target[], float result[], const float hint[],
                        const ColorPipeline* pipeline);

// Generic stage: Type = ActsAs = signature. Null when a channel count is 0 or
// above MaxStageChannels, or on allocation failure.
PipelineStage* NewStage(EngineContext* context, StageSignature signature, uint32_t inputs,
                        uint32_t outputs, StageEvaluator evaluate, StageDataCopy copyData,
                        StageDataFree freeData, void* data);
// The copy has Data = CopyData(source) when the source has a copy routine
// (failure: null), else no Data; it is not linked.
PipelineStage* CopyStage(const PipelineStage* stage);
// Frees the Data and the record. The stage must not be linked.
void DestroyStage(PipelineStage* stage);
PipelineStage* GetNextStage(const PipelineStage* stage);
StageSignature GetStageType(const PipelineStage* stage);
void* GetStageData(const PipelineStage* stage);
uint32_t GetStageInputChannels(const PipelineStage* stage);
uint32_t GetStageOutputChannels(const PipelineStage* stage);
// The curves of a "cvst" stage (null for any other stage).
ToneCurve** GetCurveSetCurves(const PipelineStage* stage);

// Stage constructors; all return null on failure after freeing their work.
PipelineStage* NewIdentityStage(EngineContext* context, uint32_t channels);
// Copies of the given curves, or `count` identity curves for null.
PipelineStage* NewCurveSetStage(EngineContext* context, uint32_t count,
                                const ToneCurve* const curves[]);
// A curve set of identity curves that acts as the identity.
PipelineStage* NewIdentityCurveSetStage(EngineContext* context, uint32_t channels);
// columns inputs -> rows outputs; the matrix (rows x columns, row-major) and
// the offset (rows values, or null) are copied.
PipelineStage* NewMatrixStage(EngineContext* context, uint32_t rows, uint32_t columns,
                              const double matrix[], const double offset[]);
PipelineStage* NewClipNegativesStage(EngineContext* context, uint32_t channels);
// "Unit" Lab is L/100, (a+128)/255, (b+128)/255; "unit" XYZ is XYZ divided by
// 1.999969482421875 (the largest 1.15 fixed-point value). Both against D50.
PipelineStage* NewLabToXyzStage(EngineContext* context);
PipelineStage* NewXyzToLabStage(EngineContext* context);
PipelineStage* NewLabV2ToV4Stage(EngineContext* context);       // x 257/256
PipelineStage* NewLabV4ToV2Stage(EngineContext* context);       // x 256/257
PipelineStage* NewFloatLabToUnitStage(EngineContext* context);  // Lab numbers -> unit Lab
PipelineStage* NewUnitToFloatLabStage(EngineContext* context);  // unit Lab -> Lab numbers
PipelineStage* NewFloatXyzToUnitStage(EngineContext* context);  // XYZ numbers -> unit XYZ
PipelineStage* NewUnitToFloatXyzStage(EngineContext* context);  // unit XYZ -> XYZ numbers

// The engine's float <-> 16-bit conversions: v x 65535 + 0.5 saturated, and
// v / 65535.
void FloatsToWords16(const float values[], uint16_t out[], uint32_t count);
void Words16ToFloats(const uint16_t values[], float out[], uint32_t count);

// ---------------------------------------------------------------------------
// Grid-table stages
// A "clut" stage holds output values at the nodes of a regular grid over the
// 0..1 cube of its inputs and interpolates between them. Node (x0, ..., xk-1)
// has index ((x0 x GridPoints[1] + x1) x GridPoints[2] + x2) ... (the last
// input varies fastest); its OutputChannels values start at
// Table[index x OutputChannels].

union ClutTable {
    uint16_t* Words;  // HasFloatValues == 0
    float* Floats;    // HasFloatValues == 1
    void* Any;
};

// The Data of a "clut" stage.
struct ClutData {
    ClutTable Table;              // EntryCount values, owned
    InterpolationParams* Params;  // over Table, with the grid points of each input; owned
    uint32_t EntryCount;          // node count x OutputChannels
    uint32_t HasFloatValues;      // 1: f32 table, 0: u16 table
};

// Called once per node with the node's coordinates (0..65535, or 0..1 for
// floats) and its current values; whatever it leaves in `out` becomes the
// node's values (unless SamplerFlag::InspectOnly). A 0 result stops the walk.
using GridSampler16 = int (*)(const uint16_t in[], uint16_t out[], void* cargo);
using GridSamplerFloat = int (*)(const float in[], float out[], void* cargo);

namespace SamplerFlag {
constexpr uint32_t InspectOnly = 0x01000000u;  // read the nodes, leave the table unchanged
}  // namespace SamplerFlag

// Grid stages: the same number of points on every input, or one count per
// input. Without a table the grid is zero-filled. Null (after reporting when
// there are 16 or more inputs) when the grid is not allowed (CountGridNodes
// gives 0), the table would exceed the allocation limit, or no interpolation
// kernel serves the shape.
PipelineStage* NewClutStage16(EngineContext* context, uint32_t gridPoints, uint32_t inputs,
                              uint32_t outputs, const uint16_t table[]);
PipelineStage* NewClutStage16PerInput(EngineContext* context, const uint32_t gridPoints[],
                                      uint32_t inputs, uint32_t outputs, const uint16_t table[]);
PipelineStage* NewClutStageFloat(EngineContext* context, uint32_t gridPoints, uint32_t inputs,
                                 uint32_t outputs, const float table[]);
PipelineStage* NewClutStageFloatPerInput(EngineContext* context, const uint32_t gridPoints[],
                                         uint32_t inputs, uint32_t outputs, const float table[]);
// A 2-point grid of `channels` inputs and outputs that maps every input to
// itself; it acts as the identity ("idn ").
PipelineStage* NewIdentityClutStage(EngineContext* context, uint32_t channels);

// The number of nodes of a grid: 1 for no inputs; 0 when any count is below
// 2, the product would overflow, or it exceeds 0x11111111.
uint32_t CountGridNodes(const uint32_t gridPoints[], uint32_t inputs);

// Call the sampler at every node of a 16-bit (or float) grid stage, in index
// order. 1 after the last node; 0 for a stage that is not a grid of that
// kind, a grid of no or 16+ inputs or 128+ outputs, or when the sampler
// stops the walk (the nodes before it keep their new values).
bool SampleClut16(PipelineStage* stage, GridSampler16 sampler, void* cargo, uint32_t flags);
bool SampleClutFloat(PipelineStage* stage, GridSamplerFloat sampler, void* cargo,
                     uint32_t flags);
// Walks the nodes of a grid that has no stage: the sampler gets each node's
// coordinates and a null output. 0 for 16 or more inputs, a refused grid or a
// stopped walk.
bool VisitGridNodes16(uint32_t inputs, const uint32_t gridPoints[], GridSampler16 sampler,
                      void* cargo);

// ---------------------------------------------------------------------------
// ICC profile handle
// A ProfileHandle is an open ICC profile: its header fields, a directory of
// at most 100 tags, the tags decoded so far and the stream the others are
// read from on demand. The record is private to the engine.
//
// Tags are read lazily and cached: the object LoadTag returns belongs to the
// profile and lives until that tag is replaced or deleted or the profile is
// closed. Callers only read it. LoadTag, StoreTag, MakeTagLink and the saves
// are serialised by the profile's own lock, so one profile may be shared by
// threads that load tags; the header accessors take no lock.

// Device classes of the profile header.
enum class ProfileClass : uint32_t {
    Input = 0x73636E72u,       // 'scnr'
    Display = 0x6D6E7472u,     // 'mntr'
    Output = 0x70727472u,      // 'prtr'
    Link = 0x6C696E6Bu,        // 'link'
    Abstract = 0x61627374u,    // 'abst'
    ColorSpace = 0x73706163u,  // 'spac'
    NamedColor = 0x6E6D636Cu,  // 'nmcl'
};

// The most tags a profile holds (deleted ones count until it is closed).
constexpr uint32_t MaxProfileTags = 100;

// An empty version 2.1 display profile created now (UTC), without a stream.
ProfileHandle* NewProfileHandle(EngineContext* context);
// Opens a copy of `size` bytes (the caller may free its block at once).
ProfileHandle* OpenProfileFromMemory(const void* block, uint32_t size);
// Reads a C stream ("r"), which the profile then owns and closes (on a
// failed open too). With an access text that begins with 'w' the profile
// starts empty and is written into the stream when it is closed.
ProfileHandle* OpenProfileFromStdio(FILE* stream, const char* access);
// The same for a named file; "w" creates (or truncates) the file now and
// writes the profile into it when it is closed.
ProfileHandle* OpenProfileFromFile(const char* fileName, const char* access);
// Writes a profile opened for writing, frees every tag and closes the
// stream. False for null, or when that write or closing the stream failed.
bool CloseProfileHandle(ProfileHandle* profile);

// Whether the directory lists the tag (links count as present).
bool HasTag(ProfileHandle* profile, uint32_t tagSignature);
// The decoded tag (the type's in-memory object), or null.
void* LoadTag(ProfileHandle* profile, uint32_t tagSignature);
// Stores a private copy of `object` under the tag, written with the type the
// tag rules choose for the profile's version; null deletes the tag.
bool StoreTag(ProfileHandle* profile, uint32_t tagSignature, const void* object);
// Makes the tag share the data of another tag of the same kind.
bool MakeTagLink(ProfileHandle* profile, uint32_t tagSignature, uint32_t targetSignature);
// The type a tag (following links) was loaded or stored with; 0 when none.
uint32_t StoredTagType(ProfileHandle* profile, uint32_t tagSignature);

// Header fields.
ColorSpaceCode GetProfileColorSpace(ProfileHandle* profile);
ProfileClass GetProfileDeviceClass(ProfileHandle* profile);
ColorSpaceCode GetProfilePcs(ProfileHandle* profile);
uint32_t GetProfileManufacturer(ProfileHandle* profile);
uint32_t GetProfileModel(ProfileHandle* profile);
uint32_t GetProfileIntent(ProfileHandle* profile);
// The encoded version: 0x04400000 for 4.4.
uint32_t GetProfileVersionWord(ProfileHandle* profile);
void GetProfileAttributes(ProfileHandle* profile, uint64_t* attributes);
void GetProfileId(ProfileHandle* profile, uint8_t id[16]);
EngineContext* GetProfileContext(ProfileHandle* profile);
// The version as major.minor (4.4, 2.1).
double GetProfileVersionNumber(ProfileHandle* profile);
void SetProfileColorSpace(ProfileHandle* profile, ColorSpaceCode space);
void SetProfileDeviceClass(ProfileHandle* profile, ProfileClass deviceClass);
void SetProfilePcs(ProfileHandle* profile, ColorSpaceCode pcs);
void SetProfileFlags(ProfileHandle* profile, uint32_t flags);
void SetProfileIntent(ProfileHandle* profile, uint32_t intent);
// Sets the version from major.minor (4.3 gives 0x04300000) and returns the
// encoded version.
uint32_t SetProfileVersionNumber(ProfileHandle* profile, double version);

// Writes the whole profile into `target` (null: only measures it). Returns
// the byte count, 0 on failure. The profile itself is left unchanged.
uint32_t SerializeProfile(ProfileHandle* profile, ProfileStream* target);
// Null buffer: stores the size a save needs. Otherwise writes the profile
// into the buffer of *size bytes; a buffer too small fails (nothing useful
// is written) and *size receives the size needed.
bool SerializeProfileToMemory(ProfileHandle* profile, void* buffer, uint32_t* size);

// ---------------------------------------------------------------------------
// Named colours, localized texts, dictionaries, profile sequences
// Four containers the tag types decode into and the engine and the program
// use directly: localized texts, named-colour lists, name/value dictionaries
// and profile-sequence descriptions. Each takes all its memory from its own
// context. Constructors and copies return null, adders false, when memory
// runs out; a failed adder leaves its container as it was. Readers never
// write, so a container may be read by many threads at once.

// ---- Localized texts
// A language or country code is two ASCII characters packed as
// first << 8 | second; a null or empty code is 0.

// The language and country code of the Unicode part of a version-2 text
// description: the two bytes 0xFF 0xFF, packed as 0xFFFF.
inline constexpr char V2UnicodeCode[3] = {'\xFF', '\xFF', '\0'};

struct LocalizedEntry {
    uint16_t Language;  // packed code
    uint16_t Country;   // packed code
    uint32_t Offset;    // byte offset of the text in the pool
    uint32_t Length;    // bytes (two per 16-bit unit), no terminator
};

// Texts in several languages. Every text lies in the one pool of 16-bit
// units, one after the other and without terminators; at most one entry per
// language and country pair.
struct MultiLocalizedUnicode {
    EngineContext* Context;
    uint32_t Capacity;         // allocated entries (at least 1)
    uint32_t Count;            // entries in use, in insertion order
    LocalizedEntry* Entries;
    uint32_t PoolSize;         // bytes allocated for the pool
    uint32_t PoolUsed;         // bytes in use; every entry lies within them
    uint16_t* Pool;            // null until the first text
};

// An empty list with room for `expectedEntries` entries (0 means 2).
MultiLocalizedUnicode* NewMultiLocalizedUnicode(EngineContext* context, uint32_t expectedEntries);
// A deep copy (entries and the used part of the pool); null gives null.
MultiLocalizedUnicode* CopyMultiLocalizedUnicode(const MultiLocalizedUnicode* list);
// Null is ignored.
void DestroyMultiLocalizedUnicode(MultiLocalizedUnicode* list);

// Store a text under a language and country. Refused for a null list or
// text and when the pair already has a text. The ASCII setter stores each
// byte as one unit of the same value (0..255); the wide setter stores the
// units before the terminator. An empty text is stored as one zero unit.
bool SetLocalizedAscii(MultiLocalizedUnicode* list, const char language[3],
                       const char country[3], const char* text);
bool SetLocalizedWide(MultiLocalizedUnicode* list, const char language[3],
                      const char country[3], const char16_t* text);

// Both getters use the text of the first entry with this language and
// country, else of the first entry with this language, else of entry 0; 0
// when the list is null or has no text there.
// ASCII: units 0xFF and above become '?'. Without a buffer the result is
// the text's unit count + 1; otherwise the text is cut to bufferSize - 1
// characters and terminated, and the result is the characters copied + 1
// (0 for a buffer size of 0).
uint32_t GetLocalizedAscii(const MultiLocalizedUnicode* list, const char language[3],
                           const char country[3], char* buffer, uint32_t bufferSize);
// Wide: sizes in bytes. Without a buffer the result is the text's byte
// length + 2; otherwise the text is cut to bufferBytes - 2 bytes and a zero
// unit follows it, and the result is the bytes copied + 2 (0 for a buffer
// below 2 bytes).
uint32_t GetLocalizedWide(const MultiLocalizedUnicode* list, const char language[3],
                          const char country[3], char16_t* buffer, uint32_t bufferBytes);

// ---- Named colours
constexpr uint32_t MaxNamedColorChannels = 16;  // device values per colour
constexpr uint32_t NamedColorNameSize = 256;    // 255 characters and the terminator
constexpr uint32_t NamedColorAffixSize = 33;    // prefix or suffix: 32 and the terminator
constexpr uint32_t MaxNamedColors = 65536;      // the most colours a list holds

struct NamedColor {
    char Name[NamedColorNameSize];  // always terminated
    uint16_t Pcs[3];
    uint16_t DeviceValues[MaxNamedColorChannels];  // the first ColorantCount are used
};

// Named colours (and colorant tables, whose colours have no device values).
struct NamedColorList {
    uint32_t Count;
    uint32_t Capacity;
    uint32_t ColorantCount;  // 0..MaxNamedColorChannels
    char Prefix[NamedColorAffixSize];
    char Suffix[NamedColorAffixSize];
    NamedColor* Entries;
    EngineContext* Context;
};

// An empty list with room for at least `expectedCount` colours; prefix and
// suffix (null: empty) keep at most 32 characters. Null when the colorant
// count exceeds MaxNamedColorChannels or the expected count MaxNamedColors.
NamedColorList* NewNamedColorList(EngineContext* context, uint32_t expectedCount,
                                  uint32_t colorantCount, const char* prefix,
                                  const char* suffix);
// Appends a colour: the name cut to 255 characters (null: empty), missing
// PCS or device values as zeros (deviceValues holds ColorantCount values).
// False for a null list and when the list is full (MaxNamedColors) or
// cannot grow.
bool AddNamedColor(NamedColorList* list, const char* name, const uint16_t pcs[3],
                   const uint16_t deviceValues[]);
// Copies colour `index` into every non-null output: name (NamedColorNameSize
// bytes), prefix and suffix (NamedColorAffixSize bytes each), 3 PCS values,
// ColorantCount device values. False for a null list or an index not below
// Count.
bool GetNamedColor(const NamedColorList* list, uint32_t index, char* name, char* prefix,
                   char* suffix, uint16_t pcs[3], uint16_t deviceValues[]);
uint32_t CountNamedColors(const NamedColorList* list);  // 0 for null
// A deep copy with the same capacity; null gives null.
NamedColorList* CopyNamedColorList(const NamedColorList* list);
void DestroyNamedColorList(NamedColorList* list);  // null is ignored

// An "ncl " stage over a private copy of the list: 1 input, the colour index
// (input x 65535 + 0.5, saturated); 3 outputs, the colour's PCS values
// (usePcs), or ColorantCount outputs, its device values, each / 65535. An
// index not below Count reports "Color %d out of range" (OutOfRange) and
// gives zeros. Null for a null list, and for device values of a list
// without colorants.
PipelineStage* NewNamedColorStage(const NamedColorList* list, bool usePcs);

// ---- Dictionaries
// Texts are 16-bit and zero-terminated; every text and localized text of an
// entry is the entry's own copy.
struct DictionaryEntry {
    DictionaryEntry* Next;
    MultiLocalizedUnicode* DisplayName;   // or null
    MultiLocalizedUnicode* DisplayValue;  // or null
    char16_t* Name;
    char16_t* Value;  // or null
};

// Name/value pairs listed newest first.
struct Dictionary {
    DictionaryEntry* Head;
    EngineContext* Context;
};

Dictionary* NewDictionary(EngineContext* context);
// Inserts copies at the head. False for a null dictionary or name.
bool AddDictionaryEntry(Dictionary* dictionary, const char16_t* name, const char16_t* value,
                        const MultiLocalizedUnicode* displayName,
                        const MultiLocalizedUnicode* displayValue);
// Iteration from the newest entry; null at the end (and for null).
const DictionaryEntry* FirstDictionaryEntry(const Dictionary* dictionary);
const DictionaryEntry* NextDictionaryEntry(const DictionaryEntry* entry);
// Adds the entries to a new dictionary in listing order, so the copy lists
// them in reverse. Null gives null.
Dictionary* CopyDictionary(const Dictionary* dictionary);
void DestroyDictionary(Dictionary* dictionary);  // null is ignored

// ---- Profile sequences
constexpr uint32_t MaxProfileSequenceCount = 255;

// One profile of a chain. The texts are owned (or null).
struct ProfileSequenceEntry {
    uint32_t DeviceManufacturer;
    uint32_t DeviceModel;
    uint64_t Attributes;
    uint32_t Technology;  // a technology signature
    uint8_t ProfileId[16];
    MultiLocalizedUnicode* Manufacturer;
    MultiLocalizedUnicode* Model;
    MultiLocalizedUnicode* Description;
};

struct ProfileSequenceDescription {
    uint32_t Count;  // 1..MaxProfileSequenceCount
    EngineContext* Context;
    ProfileSequenceEntry* Entries;
};

// `count` entries with zero fields and no texts; null for a count of 0 or
// above MaxProfileSequenceCount.
ProfileSequenceDescription* NewProfileSequenceDescription(EngineContext* context,
                                                          uint32_t count);
// A deep copy, texts included; null gives null.
ProfileSequenceDescription* CopyProfileSequenceDescription(
    const ProfileSequenceDescription* sequence);
void DestroyProfileSequenceDescription(ProfileSequenceDescription* sequence);  // null ignored

// ---------------------------------------------------------------------------
// Tag types: plain types
// The objects LoadTag returns, and StoreTag takes, for the plain tag types
// that have no record of their own elsewhere:
//   'XYZ '                  XyzColor
//   'chrm'                  Primaries (each Y is 1.0 once read)
//   'clro'                  ColorantOrder
//   'sf32', 'uf32'          an array of doubles (as many as the tag needs)
//   'sig '                  uint32_t
//   'dtim'                  tm (broken-down date and time)
//   'meas'                  MeasurementRecord
//   'view'                  ViewingConditions
//   'data'                  DataBlock
//   'cicp'                  VideoSignalCode
//   'scrn'                  ScreeningRecord
//   'text', 'desc', 'mluc', 'crdi'   MultiLocalizedUnicode
//   'curv', 'para'          ToneCurve
// A 'text' tag holds the text without language and country; a 'desc' tag
// that text and, when present, its Unicode form under V2UnicodeCode for both
// codes; a 'crdi' tag the product name and the four CRD names under language
// "PS" and the countries "nm", "#0", "#1", "#2" and "#3".

// The order in which colorants are laid down; unused entries are 0xFF.
constexpr uint32_t MaxColorantOrderEntries = 16;
struct ColorantOrder {
    uint8_t Order[MaxColorantOrderEntries];
};

struct MeasurementRecord {
    uint32_t Observer;
    XyzColor Backing;
    uint32_t Geometry;
    double Flare;
    uint32_t IlluminantType;
};

struct ViewingConditions {
    XyzColor IlluminantXyz;
    XyzColor SurroundXyz;
    uint32_t IlluminantType;
};

// Length bytes of private data; the bytes continue past the record, which
// takes DataBlockBytes(Length) bytes in all.
struct DataBlock {
    uint32_t Length;
    uint32_t Flags;  // 0 ASCII, 1 binary
    uint8_t Bytes[1];
};
constexpr size_t DataBlockBytes(uint32_t length)
{
    return offsetof(DataBlock, Bytes) + (length > 0 ? size_t(length) : size_t(1));
}

// Halftone screening: ChannelCount of the channels are used.
constexpr uint32_t MaxScreeningChannels = 16;
struct ScreeningChannel {
    double Frequency;
    double ScreenAngle;
    uint32_t SpotShape;
};
struct ScreeningRecord {
    uint32_t Flag;
    uint32_t ChannelCount;
    ScreeningChannel Channels[MaxScreeningChannels];
};

// Coding-independent code points of a video signal.
struct VideoSignalCode {
    uint8_t ColourPrimaries;
    uint8_t TransferCharacteristics;
    uint8_t MatrixCoefficients;
    uint8_t VideoFullRangeFlag;
};

// The objects of the 'bfd ' and 'MHC2' tag types ('vcgt' is an array of
// three ToneCurve pointers: red, green, blue).
// Under-colour removal and black generation, with a description.
struct UcrBgRecord {
    ToneCurve* Ucr;
    ToneCurve* Bg;
    MultiLocalizedUnicode* Description;
};

// A display's hardware calibration: three curves of CurveEntries values, the
// luminance range and a 3x4 matrix.
struct Mhc2Record {
    uint32_t CurveEntries;
    double* RedCurve;
    double* GreenCurve;
    double* BlueCurve;
    double MinLuminance;
    double PeakLuminance;
    double Matrix[3][4];
};

// ---------------------------------------------------------------------------
// Profile readers
// What an open profile offers the linker and the transforms. Intents are the
// four ICC rendering intents: 0 perceptual, 1 relative colorimetric,
// 2 saturation, 3 absolute colorimetric (which uses the relative
// colorimetric tables). Every pipeline returned is the caller's own copy,
// framed so that device values and the PCS are in the engine's 0..1
// encodings ("unit" Lab and XYZ); the profile's tag objects are never
// modified. Readers return null (or false) when a tag they need is missing
// or cannot be loaded, or a stage cannot be made.

// Directions of HasIntentLut and CanUseIntent.
namespace IntentDirection {
constexpr uint32_t Input = 0;     // device to PCS
constexpr uint32_t Output = 1;    // PCS to device
constexpr uint32_t Proofing = 2;  // input with the intent, output relative colorimetric
}  // namespace IntentDirection

// Information texts of ReadInfoTextWide and ReadInfoTextAscii.
namespace InfoText {
constexpr uint32_t Description = 0;   // 'desc'
constexpr uint32_t Manufacturer = 1;  // 'dmnd'
constexpr uint32_t Model = 2;         // 'dmdd'
constexpr uint32_t Copyright = 3;     // 'cprt'
}  // namespace InfoText

// Device to PCS: a named-colour profile gives the colour-index-to-PCS
// pipeline; otherwise the intent's float table (D2Bx), else its 16-bit table
// (A2Bx, else A2B0), else the gray or matrix-shaper model.
ColorPipeline* ReadInputPipeline(ProfileHandle* profile, uint32_t intent);
// PCS to device: the intent's float table (B2Dx), else its 16-bit table
// (B2Ax, else B2A0), else the inverse gray or matrix-shaper model.
ColorPipeline* ReadOutputPipeline(ProfileHandle* profile, uint32_t intent);
// Device links and abstract profiles: the intent's D2Bx, else D2B0, else its
// A2Bx, else A2B0. Null for an intent above 3.
ColorPipeline* ReadDeviceLinkPipeline(ProfileHandle* profile, uint32_t intent);
// The RGB matrix-shaper model from rXYZ/gXYZ/bXYZ and rTRC/gTRC/bTRC, and
// its inverse (null when a tag is missing or the matrix is singular).
ColorPipeline* MatrixShaperToPcs(ProfileHandle* profile);
ColorPipeline* MatrixShaperFromPcs(ProfileHandle* profile);
// Makes every three-input grid table of the pipeline interpolate trilinearly.
void UseTrilinearForClut(ColorPipeline* pipeline);

// The media white: D50 without a 'wtpt' (or one that cannot be loaded) and
// for version-2 display profiles, else the 'wtpt' value. False only for null
// arguments.
bool ReadMediaWhite(XyzColor* out, ProfileHandle* profile);
// The 'chad' matrix; without one the identity, or for a version-2 display
// profile with a 'wtpt' the Bradford adaptation from that white to D50.
// False (out is the identity) when that adaptation cannot be computed.
bool ReadAdaptationMatrix(Matrix3x3* out, ProfileHandle* profile);

// A sequence description of `count` profiles (1..255): their identities and
// copies of their 'dmnd', 'dmdd' and 'desc' texts, in `context`.
ProfileSequenceDescription* DescribeProfileChain(EngineContext* context, uint32_t count,
                                                 ProfileHandle* const profiles[]);
// Stores the description as 'pseq' and, from version 4.0 on, also as 'psid'.
bool WriteSequenceTags(ProfileHandle* profile, const ProfileSequenceDescription* sequence);

// One of the InfoText texts, as GetLocalizedWide / GetLocalizedAscii give it;
// 0 when the tag is absent or the info number unknown.
uint32_t ReadInfoTextWide(ProfileHandle* profile, uint32_t info, const char language[3],
                          const char country[3], char16_t* buffer, uint32_t bufferBytes);
uint32_t ReadInfoTextAscii(ProfileHandle* profile, uint32_t info, const char language[3],
                           const char country[3], char* buffer, uint32_t bufferSize);

// Whether the profile has the 16-bit table of the intent in the direction (a
// device link: whether the intent is its header intent). An unknown
// direction is reported and answers false.
bool HasIntentLut(ProfileHandle* profile, uint32_t intent, uint32_t direction);
// Whether the readers can serve the intent in the direction: the intent's
// own float table (D2Bx input, B2Dx output), else HasIntentLut, else
// HasMatrixShaper.
bool CanUseIntent(ProfileHandle* profile, uint32_t intent, uint32_t direction);
// A gray profile with 'kTRC', or an RGB profile with its three colorants and
// three curves.
bool HasMatrixShaper(ProfileHandle* profile);

// ---------------------------------------------------------------------------
// Built-in profiles
// Profiles made in memory for colour spaces named rather than loaded. Each
// returns a new profile the caller closes (null on failure, never a
// half-built profile); its tags are written by the ordinary save. Every
// builder's first two tags are 'desc' and 'cprt', and its header rendering
// intent is 0. Builders without a context work in the global context.

// Version 4.4 display profile, GRAY / XYZ: 'wtpt' from the white (when
// given) and 'kTRC' the curve (when given).
ProfileHandle* BuildGrayProfile(const XyYColor* white, const ToneCurve* curve);
// Version 4.4 display profile, RGB / XYZ. With a white: 'wtpt' D50 and 'chad'
// adapting the white to D50; with primaries too, the D50-adapted colorants.
// With curves (an array of three): 'rTRC', and 'gTRC' / 'bTRC' as links to
// it when they are the same curve object as the first. With primaries:
// 'chrm'.
ProfileHandle* BuildRgbProfileInContext(EngineContext* context, const XyYColor* white,
                                        const Primaries* primaries,
                                        const ToneCurve* const curves[3]);
ProfileHandle* BuildRgbProfile(const XyYColor* white, const Primaries* primaries,
                               const ToneCurve* const curves[3]);
// sRGB: D65 white, the sRGB primaries and its piecewise curve.
ProfileHandle* BuildSrgbProfile();
// Lab identity abstract profiles: version 2.1 (A2B0 an identity 2-point
// grid) and version 4.4 (A2B0 identity curves). A null white means D50.
ProfileHandle* BuildLabV2ProfileInContext(EngineContext* context, const XyYColor* white);
ProfileHandle* BuildLabV4Profile(const XyYColor* white);
ProfileHandle* BuildLabV4ProfileInContext(EngineContext* context, const XyYColor* white);
// XYZ identity abstract profile, version 4.4.
ProfileHandle* BuildXyzProfile();
ProfileHandle* BuildXyzProfileInContext(EngineContext* context);
// A CMYK-to-CMYK device link that scales C, M and Y down wherever the total
// ink (percent, 1..400; other limits are reported and clamped) is exceeded.
// Any other colour space is refused.
ProfileHandle* InkLimiting(EngineContext* context, ColorSpaceCode space, double limit);
ProfileHandle* BuildInkLimitingLink(ColorSpaceCode space, double limit);

// ---------------------------------------------------------------------------
// Small helpers

// The four letters of a signature, high byte first, and a terminating zero.
void SignatureToText(char text[5], uint32_t signature);
// Length of a C stream in bytes, or -1. The position is kept.
int64_t StreamLength(FILE* stream);
// Like strcmp, ignoring the case of ASCII letters.
int CompareNoCase(const char* a, const char* b);

// ---------------------------------------------------------------------------
// Pixel formats and formatters

// Directions and precisions of formatter lookups.
constexpr uint32_t FormatterInput = 0;
constexpr uint32_t FormatterOutput = 1;
constexpr uint32_t Formatter16 = 0;
constexpr uint32_t FormatterFloat = 1;

// IEEE 754 half floats, by table: the conversion to half truncates.
uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);

// Converts one extra (alpha) sample from the input's sample kind to the
// output's.
using ExtraChannelCopier = void (*)(void* destination, const void* source);
// The converter between two formats' extra samples, or null (reported as
// "Unrecognized alpha channel width") when either sample type has no kind.
ExtraChannelCopier PickExtraChannelCopier(EngineContext* context, uint32_t inputFormat,
                                          uint32_t outputFormat);
// Copies every pixel's extra samples from input to output when the
// transform has TransformFlag::CopyExtraChannels. It runs for the whole call
// before any colour is converted, so an in-place call (one buffer) must use
// identical input and output layouts; with equal formats on one buffer it
// copies nothing.
void CopyExtraChannels(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides);

// The formatter of a format, a direction (FormatterInput, FormatterOutput)
// and a precision (Formatter16: WordFormatter, FormatterFloat:
// FloatFormatter): the context's formatter plug-ins are asked first, newest
// first, then the stock tables, whose first matching row wins; output
// lookups ignore PixelFormat::Optimized. Null when nothing serves the
// format, and always for a format of 0 channels.
FormatterRoutine FindFormatter(EngineContext* context, uint32_t format, uint32_t direction,
                               uint32_t precision);
// The format of the profile's colour space: its channel count and pixel
// colour-space code, `bytes` per sample (8 is stored as 0) and
// PixelFormat::Float when isFloat is nonzero; no extras, no layout bits.
// 0 when the space's channel count is not known.
uint32_t PixelFormatForProfile(ProfileHandle* profile, uint32_t bytes, uint32_t isFloat);

// ---------------------------------------------------------------------------
// Pipeline optimiser
// Before a transform runs, its pipeline is simplified (identity stages and
// cancelling conversion pairs removed, neighbouring 3x3 matrices multiplied)
// and offered to the context's optimisation plug-ins, newest first, then to
// the stock optimisations (joined curves, an 8-bit matrix-shaper, a grid
// behind prelinearisation curves, a plain grid) until one takes it. An
// optimisation replaces the pipeline by one that computes the same colours
// and installs a fast 16-bit evaluator whose data points into the new
// pipeline's stages: the pipeline must outlive its evaluator's use. A
// routine that declines leaves the pipeline as it found it.

// True when the pipeline ends optimised. Otherwise whether simplifying
// changed it; false under TransformFlag::NoOptimization (unless nothing is
// left after simplifying: values then pass through, and that is true) and
// for a pipeline with a named-colour stage (left untouched). Under
// TransformFlag::ForceResampling the pipeline is resampled into one grid
// whatever it holds. The routines may add flags (NoPixelCache, NoWhiteFix)
// and format bits (PixelFormat::Optimized on an 8-bit output).
bool RunPipelineOptimizations(EngineContext* context, ColorPipeline** pipeline, uint32_t intent,
                              uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags);
// Patches the grid node of the input white so that it gives exactly the
// output white, for pipelines of a 16-bit grid with optional curve sets on
// either side. True when the white already fits, when it is so far off
// (more than 0xF000 in the first channel that differs) that the pipeline is
// no white-to-white conversion, or when the node was handed to PatchLUT;
// false for unknown spaces, channel counts that do not fit, and other
// pipeline shapes.
bool CorrectWhiteNode(ColorPipeline* pipeline, ColorSpaceCode inputSpace,
                      ColorSpaceCode outputSpace);
// Writes `outputs` values at the node of a 16-bit grid stage with 1, 3 or 4
// inputs that lies exactly at `at`. False, changing nothing, when `at`
// falls between nodes; reported (ErrorCode::Internal) for a stage that is
// no grid and for other input counts.
bool PatchLUT(PipelineStage* stage, const uint16_t at[], const uint16_t value[],
              uint32_t outputs, uint32_t inputs);

// ---------------------------------------------------------------------------
// Rendering intents and profile linking
// Linking turns a chain of 1 to 255 profiles, each with its own intent,
// black-point-compensation flag and adaptation state, into one pipeline from
// the first profile's device values to the last one's. Neighbouring profiles
// meet in a profile connection space (Lab or XYZ, in the pipelines' unit
// encodings); the step between them scales whites (absolute colorimetric)
// or black points (compensation), and bridge stages convert between the two
// connection spaces.

// Rendering intent codes. 0-3 are the ICC intents; 10-15 keep the black ink
// (pure K stays pure K) or the whole black plane of CMYK chains. Any other
// code is linked only when an intent plug-in registered it.
namespace RenderingIntent {
constexpr uint32_t Perceptual = 0;
constexpr uint32_t RelativeColorimetric = 1;
constexpr uint32_t Saturation = 2;
constexpr uint32_t AbsoluteColorimetric = 3;
constexpr uint32_t PerceptualPreservingBlackInk = 10;
constexpr uint32_t RelativeColorimetricPreservingBlackInk = 11;
constexpr uint32_t SaturationPreservingBlackInk = 12;
constexpr uint32_t PerceptualPreservingBlackPlane = 13;
constexpr uint32_t RelativeColorimetricPreservingBlackPlane = 14;
constexpr uint32_t SaturationPreservingBlackPlane = 15;
}  // namespace RenderingIntent

// The most profiles one chain links.
constexpr uint32_t MaxLinkedProfiles = 255;

// Links a chain: normalises the compensation flags in place (cleared for
// absolute colorimetric, set for perceptual and saturation on version-4
// profiles), then calls the link routine of the FIRST profile's intent, from
// the context's intent plug-ins (newest first) or the stock intents. Reports
// a bad count and an unknown intent; null on any failure.
ColorPipeline* LinkProfileChain(EngineContext* context, uint32_t count, const uint32_t intents[],
                                ProfileHandle* const profiles[],
                                uint32_t blackPointCompensation[],
                                const double adaptationStates[], uint32_t flags);
// The link routine of intents 0-3: each profile plays the input role (first
// profile, or after a device space), the output role (after a connection
// space) or is a device link ('link' and 'abst' classes, and a lone named-
// colour profile). Neighbouring spaces that do not fit report "ColorSpace
// mismatch". TransformFlag::ClipNegatives ends a gray, RGB or CMYK chain
// with a clip-negatives stage.
ColorPipeline* LinkStandardIntents(EngineContext* context, uint32_t count,
                                   const uint32_t intents[], ProfileHandle* const profiles[],
                                   const uint32_t blackPointCompensation[],
                                   const double adaptationStates[], uint32_t flags);
// The same routine, for intent plug-ins that decline a chain.
ColorPipeline* DefaultIntentLinker(EngineContext* context, uint32_t count,
                                   const uint32_t intents[], ProfileHandle* const profiles[],
                                   const uint32_t blackPointCompensation[],
                                   const double adaptationStates[], uint32_t flags);

// Appends the stages that take `from` to `to` through the step (matrix and
// offset acting on unit XYZ): between Lab and XYZ the conversion stages,
// and the matrix unless the step is the identity. False from a connection
// space to any other space, between two different other spaces, and when a
// stage cannot be made.
bool AppendPcsBridge(ColorPipeline* pipeline, ColorSpaceCode from, ColorSpaceCode to,
                     const Matrix3x3* matrix, const Vector3* offset);
// The step from profiles[index - 1] to profiles[index] (index >= 1): the
// absolute colorimetric white scaling for intent 3, else black-point
// compensation when asked for, else the identity. The offset is in unit XYZ.
// False when a white, an adaptation matrix or the scaling cannot be had.
bool ComputeStepConversion(uint32_t index, ProfileHandle* const profiles[], uint32_t intent,
                           uint32_t blackPointCompensation, double adaptationState,
                           Matrix3x3* matrix, Vector3* offset);
// The absolute colorimetric scaling between two media whites under partial
// adaptation: state 1 is the plain white ratio, state 0 also undoes both
// adaptation matrices, and states between adapt to the daylight white of
// the mixed colour temperature. False for a singular adaptation matrix, a
// temperature that cannot be found, and a mixed temperature outside
// 4000..25000 K.
bool AbsoluteIntentMatrix(double adaptationState, const XyzColor* previousWhite,
                          const Matrix3x3* previousAdaptation, const XyzColor* currentWhite,
                          const Matrix3x3* currentAdaptation, Matrix3x3* out);
// The colour temperature of the white an adaptation matrix takes to D50, or
// -1 for a singular matrix or a white off the temperature table.
double TemperatureOfAdaptedWhite(const Matrix3x3* adaptation);
// Whether the step is the identity within 0.002 (summed absolute deviations
// of the nine elements and the three offsets).
bool IsIdentityConversion(const Matrix3x3* matrix, const Vector3* offset);

// ---------------------------------------------------------------------------
// Transforms
// A transform binds a linked, optimised pipeline to an input and an output
// pixel format. It is immutable once made (but for its plug-in data), owns
// its pipelines, and does not keep its profiles, which the caller may close
// at once. One transform may be applied from several threads at once.

// A chain of 1..255 profiles, each with its compensation flag, intent and
// adaptation state; with a gamut profile and TransformFlag::GamutCheck the
// pixels that profile cannot reproduce get the alarm codes (16-bit) or -1
// (float). Null after a report on any failure; nothing is left allocated.
Transform* NewTransformFromChain(EngineContext* context, uint32_t count,
                                 ProfileHandle* const profiles[],
                                 const uint32_t blackPointCompensation[],
                                 const uint32_t intents[], const double adaptationStates[],
                                 ProfileHandle* gamutProfile, uint32_t pcsPosition,
                                 uint32_t inputFormat, uint32_t outputFormat, uint32_t flags);
// Every profile with the one intent, compensation from
// TransformFlag::BlackPointCompensation and the context's adaptation state.
Transform* NewTransformFromProfiles(EngineContext* context, ProfileHandle* const profiles[],
                                    uint32_t count, uint32_t inputFormat, uint32_t outputFormat,
                                    uint32_t intent, uint32_t flags);
// One profile when `output` is null, else two. Without a context the input
// profile's context is used.
Transform* NewTwoProfileTransformInContext(EngineContext* context, ProfileHandle* input,
                                           uint32_t inputFormat, ProfileHandle* output,
                                           uint32_t outputFormat, uint32_t intent,
                                           uint32_t flags);
Transform* NewTwoProfileTransform(ProfileHandle* input, uint32_t inputFormat,
                                  ProfileHandle* output, uint32_t outputFormat, uint32_t intent,
                                  uint32_t flags);
// Makes the transform around a linked pipeline (null for FormatsOnly), which
// it takes over (destroyed on failure): transform plug-ins first, else the
// optimiser, then the formatters and the worker. The formats and flags are
// updated with what the plug-in or the optimiser changed.
Transform* AssembleTransform(EngineContext* context, ColorPipeline* pipeline, uint32_t intent,
                             uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags);
void FreeTransform(Transform* transform);  // null is ignored

// Converts `pixelCount` pixels of one line; planar buffers have planes of
// exactly pixelCount samples. A planar buffer whose planes would be 4 GiB or
// longer cannot be described by the 32-bit plane distance: it is reported
// and left alone.
void ApplyTransform(Transform* transform, const void* input, void* output, uint32_t pixelCount);
// Lines of `pixelsPerLine` pixels: line bytes from the start of one line to
// the next, plane bytes between the planes of planar buffers.
void ApplyTransformStrided(Transform* transform, const void* input, void* output,
                           uint32_t pixelsPerLine, uint32_t lineCount, uint32_t lineBytesIn,
                           uint32_t lineBytesOut, uint32_t planeBytesIn, uint32_t planeBytesOut);

// Accessors for plug-ins and callers (0 or null for a null transform).
uint32_t QueryTransformFlags(const Transform* transform);
int32_t QueryTransformMaxWorkers(const Transform* transform);
void* QueryTransformPluginData(const Transform* transform);
TransformWorker QueryTransformInnerWorker(const Transform* transform);
void SetTransformPluginData(Transform* transform, void* data, PluginDataFree freeData);
EngineContext* QueryTransformContext(const Transform* transform);
uint32_t QueryTransformInputFormat(const Transform* transform);
uint32_t QueryTransformOutputFormat(const Transform* transform);
// The list of a transform whose pipeline starts with a named-colour stage,
// else null.
const NamedColorList* GetTransformNamedColorList(const Transform* transform);

// ---------------------------------------------------------------------------
// Black points, gamut check and estimates
// What transform creation and the intents measure on profiles: the black
// points that black-point compensation maps onto each other, the gamut of a
// proofing profile, the apparent gamma of an RGB profile and the largest
// total ink of a printer; and the a*/b* box clipping of Lab encoders.

// The XYZ (D50) black point of a profile used as input, and used as
// output, for intents 0-2. False, with (0, 0, 0), for device links,
// abstract and named-colour profiles, absolute colorimetric and other
// intents, and whenever the estimate cannot be made.
bool EstimateInputBlackPoint(XyzColor* out, ProfileHandle* profile, uint32_t intent);
bool EstimateOutputBlackPoint(XyzColor* out, ProfileHandle* profile, uint32_t intent);

// The one-output pipeline that flags the input values of a chain of `count`
// profiles that the gamut profile cannot reproduce (nonzero: out of gamut,
// larger the farther out). The first pcsPosition profiles (1..count) lead
// to the connection space; any other position is reported and gives null.
ColorPipeline* BuildGamutCheckPipeline(EngineContext* context, uint32_t count,
                                       ProfileHandle* const profiles[],
                                       const uint32_t blackPointCompensation[],
                                       const uint32_t intents[], const double adaptationStates[],
                                       uint32_t pcsPosition, ProfileHandle* gamutProfile);

// The apparent gamma of an RGB device profile's grey ramp, or -1 when it is
// not one or its ramp is no power law within `precision`.
double EstimateRgbProfileGamma(ProfileHandle* profile, double precision);

// The largest total of an output profile's device values over a Lab grid,
// separated perceptually: percent for ink spaces (400 at most for CMYK).
// 0 for other classes and when the profile cannot separate.
double EstimateTotalInkCoverage(ProfileHandle* profile);

// Brings a Lab value inside the box aMin..aMax, bMin..bMax along its hue,
// L* into 0..100. A negative L* gives (0, 0, 0) and false.
bool ClipLabToAbBox(LabColor* lab, double aMax, double aMin, double bMax, double bMin);

}  // namespace cms
