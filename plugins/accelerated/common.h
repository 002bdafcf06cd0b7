// What the accelerated plug-in's files share: the fast paths, the frame every
// worker walks, the data blocks of the paths and the per-line kernels (the
// portable form of each beside its SIMD form, so the two can be compared).
#pragma once

#include "accelerated/accelerated.h"
#include "internal.h"

#include <cstddef>
#include <cstring>

namespace cms {

struct PrelinearisedGrid8;

// ---------------------------------------------------------------------------
// The fast paths, in the factory's order. Each is a TransformWorkerFactory:
// on success it has set the worker, the data and its free routine; a decline
// leaves pipeline, formats and flags as they were.

bool TryFifteenBitMatrixShaper(TransformWorker*, void**, PluginDataFree*, ColorPipeline**,
                               uint32_t*, uint32_t*, uint32_t*);
bool TryByteCurves(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                   uint32_t*, uint32_t*);
bool TryByteMatrixShaperSse2(TransformWorker*, void**, PluginDataFree*, ColorPipeline**,
                             uint32_t*, uint32_t*, uint32_t*);
bool TryByteMatrixShaper(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                         uint32_t*, uint32_t*);
bool TryFloatCurves(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                    uint32_t*, uint32_t*);
bool TryFloatMatrixShaper(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                          uint32_t*, uint32_t*);
bool TryWordMatrixShaper(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                         uint32_t*, uint32_t*);
bool TryBytePrelinearisedClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**,
                              uint32_t*, uint32_t*, uint32_t*);
bool TryWordRgbClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                    uint32_t*, uint32_t*);
bool TryByteCmykClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                     uint32_t*, uint32_t*);
bool TryFloatRgbClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                     uint32_t*, uint32_t*);
bool TryFloatCmykClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                      uint32_t*, uint32_t*);
bool TryFloatLabClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                     uint32_t*, uint32_t*);

// ---------------------------------------------------------------------------
// The processor

// Whether the processor runs SSE2 (CPUID leaf 1, EDX bit 26); asked anew on
// every call. Always false off x86.
bool ProcessorHasSse2();
// For tests: 0 makes ProcessorHasSse2 answer false whatever the processor
// has, any other value asks the processor again.
void OverrideSse2ForTesting(int state);

// ---------------------------------------------------------------------------
// The frame

// The most colour samples of a pixel (the format's four-bit Channels field).
constexpr uint32_t MaxRunChannels = 15;

// The samples of one line of pixels, as a kernel walks them: each colour
// sample (and the one extra sample copied, when InExtra is set) starts at its
// pointer and moves by the side's step from pixel to pixel (every sample of
// a format moves by the same step: a pixel in chunky buffers, a sample in
// planar ones). The grid paths may have more or fewer output samples than
// input ones.
struct PixelRun {
    const uint8_t* In[MaxRunChannels];
    uint8_t* Out[MaxRunChannels];
    const uint8_t* InExtra;  // null: no extra sample is copied
    uint8_t* OutExtra;
    size_t InStep;
    size_t OutStep;
    uint32_t Count;  // pixels
};

// What a worker works out once per call: the sample offsets and steps of
// both formats, and whether the first extra sample is copied.
struct WorkerFrame {
    uint32_t Channels;     // input colour samples walked
    uint32_t OutChannels;  // output colour samples walked
    size_t InOffset[MaxLayoutSamples];
    size_t InStep[MaxLayoutSamples];
    size_t OutOffset[MaxLayoutSamples];
    size_t OutStep[MaxLayoutSamples];
    bool CopyExtra;
    uint32_t InExtraIndex;   // = the input's Channels
    uint32_t OutExtraIndex;  // = the output's Channels
};

void PrepareFrame(const Transform* transform, const BufferStrides* strides, WorkerFrame* frame);
// The run of line `line`.
PixelRun LineRun(const WorkerFrame& frame, const void* input, void* output, uint32_t line,
                 uint32_t pixels, const BufferStrides* strides);

// Walks a whole call: `kernel(data, run)` once per line.
template <typename Data, typename Kernel>
inline void WalkLines(Transform* transform, const void* input, void* output,
                      uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides,
                      Kernel kernel)
{
    const auto* data = static_cast<const Data*>(QueryTransformPluginData(transform));
    WorkerFrame frame;
    PrepareFrame(transform, strides, &frame);
    for (uint32_t line = 0; line < lineCount; ++line)
        kernel(data, LineRun(frame, input, output, line, pixelsPerLine, strides));
}

// The portable pixel loop: reads the N colour samples (and the extra) of a
// pixel, lets `convert(in, out)` map them, writes them. Samples are moved
// byte-wise: buffers carry no alignment promise.
template <uint32_t N, typename Sample, bool CopyExtra, typename Convert>
inline void WalkPixelsAs(const PixelRun& run, Convert convert)
{
    // Everything the loop reads lives in locals (byte stores may alias the
    // run record, and would otherwise make the compiler read it anew for
    // every pixel), and one pointer per side moves: the samples lie at fixed
    // distances from it.
    const uint8_t* in = run.In[0];
    uint8_t* out = run.Out[0];
    ptrdiff_t inAt[N] = {};
    ptrdiff_t outAt[N] = {};
    for (uint32_t c = 1; c < N; ++c) {
        inAt[c] = run.In[c] - in;
        outAt[c] = run.Out[c] - out;
    }
    const ptrdiff_t inExtra = CopyExtra ? run.InExtra - in : 0;
    const ptrdiff_t outExtra = CopyExtra ? run.OutExtra - out : 0;
    const size_t inStep = run.InStep;
    const size_t outStep = run.OutStep;
    // The pointers move on only while pixels are left: the last pixel's
    // first sample may lie several bytes before the buffer's end. The loops
    // over the samples are unrolled so that the samples stay in registers.
    for (uint32_t left = run.Count; left > 0;) {
        Sample s[N];
        Sample d[N];
        Sample extra{};
        #pragma GCC unroll 3
        for (uint32_t c = 0; c < N; ++c) std::memcpy(&s[c], in + inAt[c], sizeof(Sample));
        if constexpr (CopyExtra) std::memcpy(&extra, in + inExtra, sizeof(Sample));
        convert(s, d);
        #pragma GCC unroll 3
        for (uint32_t c = 0; c < N; ++c) std::memcpy(out + outAt[c], &d[c], sizeof(Sample));
        if constexpr (CopyExtra) std::memcpy(out + outExtra, &extra, sizeof(Sample));
        if (--left == 0) break;
        in += inStep;
        out += outStep;
    }
}

template <uint32_t N, typename Sample, typename Convert>
inline void WalkPixels(const PixelRun& run, Convert convert)
{
    if (run.InExtra)
        WalkPixelsAs<N, Sample, true>(run, convert);
    else
        WalkPixelsAs<N, Sample, false>(run, convert);
}

// ---------------------------------------------------------------------------
// The pixel loop of the grid kernels: NIn input samples, NOut output samples
// (0: as many as `outputs` says), the first extra sample copied when asked.
// In and out samples have the same size on every grid path.

template <uint32_t NIn, uint32_t NOut, typename Sample, bool CopyExtra, typename Convert>
inline void WalkGridPixelsAs(const PixelRun& run, uint32_t outputs, Convert convert)
{
    constexpr uint32_t Slots = NOut ? NOut : MaxRunChannels;
    const uint32_t n = NOut ? NOut : (outputs < MaxRunChannels ? outputs : MaxRunChannels);
    // As in WalkPixelsAs: the loop keeps everything in locals and moves one
    // pointer per side.
    const uint8_t* in = run.In[0];
    uint8_t* out = run.Out[0];
    ptrdiff_t inAt[NIn] = {};
    ptrdiff_t outAt[Slots] = {};
    for (uint32_t c = 1; c < NIn; ++c) inAt[c] = run.In[c] - in;
    for (uint32_t c = 1; c < n; ++c) outAt[c] = run.Out[c] - out;
    const ptrdiff_t inExtra = CopyExtra ? run.InExtra - in : 0;
    const ptrdiff_t outExtra = CopyExtra ? run.OutExtra - out : 0;
    const size_t inStep = run.InStep;
    const size_t outStep = run.OutStep;
    for (uint32_t left = run.Count; left > 0;) {
        Sample s[NIn];
        Sample d[Slots];
        Sample extra{};
        #pragma GCC unroll 4
        for (uint32_t c = 0; c < NIn; ++c) std::memcpy(&s[c], in + inAt[c], sizeof(Sample));
        if constexpr (CopyExtra) std::memcpy(&extra, in + inExtra, sizeof(Sample));
        convert(s, d);
        #pragma GCC unroll 4
        for (uint32_t c = 0; c < n; ++c) std::memcpy(out + outAt[c], &d[c], sizeof(Sample));
        if constexpr (CopyExtra) std::memcpy(out + outExtra, &extra, sizeof(Sample));
        if (--left == 0) break;
        in += inStep;
        out += outStep;
    }
}

template <uint32_t NIn, uint32_t NOut, typename Sample, typename Convert>
inline void WalkGridPixels(const PixelRun& run, uint32_t outputs, Convert convert)
{
    if (run.InExtra)
        WalkGridPixelsAs<NIn, NOut, Sample, true>(run, outputs, convert);
    else
        WalkGridPixelsAs<NIn, NOut, Sample, false>(run, outputs, convert);
}

// ---------------------------------------------------------------------------
// Tetrahedra
//
// The corner path from the base node to the opposite one steps along the
// axes in order of decreasing fraction, the first of these orderings that
// holds: x y z, x z y, z x y, y x z, y z x, z y x. The difference of the
// table across each step is the coefficient of that step's axis. Which of
// the six holds first depends only on three comparisons (ties included):
// x is stepped before y exactly when rx >= ry, y before z when ry >= rz,
// x before z when rx >= rz. So each axis's step starts after the steps of
// the axes before it, and no branch is needed: with the fractions of an
// image's pixels, which tetrahedron comes next is anyone's guess.
// (Fractions are never NaN here: the inputs are clamped first.)

// For each axis, the offsets (from the base node) of the two corners whose
// difference is its coefficient.
struct AxisCorners {
    uint32_t XFrom, XTo, YFrom, YTo, ZFrom, ZTo;
};

// `step` when the condition holds, else 0.
inline uint32_t StepIf(bool condition, uint32_t step)
{
    return step & (0u - uint32_t(condition));
}

template <typename Rest>
inline AxisCorners CornersOf(Rest rx, Rest ry, Rest rz, uint32_t sx, uint32_t sy, uint32_t sz)
{
    const bool xy = rx >= ry;
    const bool yz = ry >= rz;
    const bool xz = rx >= rz;
    const uint32_t x = StepIf(!xy, sy) + StepIf(!xz, sz);
    const uint32_t y = StepIf(xy, sx) + StepIf(!yz, sz);
    const uint32_t z = StepIf(xz, sx) + StepIf(yz, sy);
    return {x, x + sx, y, y + sy, z, z + sz};
}

// f32 samples (Bytes 4) that the stock formatters take as they are, 0..1:
// not the ink percentages nor the Lab and XYZ numbers they rescale, which
// the float workers would take as they are.
bool IsUnitFloatFormat(uint32_t format);

// A zeroed block of `size` bytes aligned to 16 inside a larger allocation,
// whose start goes to *allocation (null on failure).
void* AllocAligned16(EngineContext* context, size_t size, void** allocation);

// ---------------------------------------------------------------------------
// Data blocks of the curve and matrix-shaper paths

constexpr uint32_t ByteCurveTableCount = 16;
struct ByteCurveTables {
    uint8_t Tables[ByteCurveTableCount][256];  // only the pipeline's channels are filled
};

// 0..1 in steps of 1/32768: the float tables and the 15-bit samples.
constexpr uint32_t FloatTableEntries = 32769;
constexpr uint32_t FifteenBitMax = 0x8000;

struct FloatCurveData {
    float Tables[3][FloatTableEntries];
    void* Allocation;
};

// Shaper entries are held within +-2^30 so that three products with 32-bit
// matrix elements and the offset always fit a 64-bit sum; no curve of a
// real profile comes near (2^30 is 32768.0 in 15-bit units).
constexpr int64_t ShaperEntryLimit = int64_t(1) << 30;

struct FifteenBitMatrixShaperData {
    int32_t Matrix[9];  // row-major, 15 fraction bits
    int32_t Offset[3];  // with the rounding half (0x4000) folded in
    int32_t InputShaper[3][FloatTableEntries];
    int32_t OutputShaper[3][FloatTableEntries];  // 0..0x8000
    int32_t IsIdentity;
    EngineContext* Context;
    void* Allocation;
};

constexpr uint32_t ByteShaperOutputEntries = 16385;  // 0..1 in steps of 1/16384

// The integer form: 14 fraction bits. Offset holds the rounding half.
struct ByteMatrixShaperData {
    int32_t Columns[3][4];  // column j: M[0][j], M[1][j], M[2][j], 0
    int32_t Offset[4];      // the fourth stays 0: both forms share one shape
    void* Allocation;
    EngineContext* Context;
    int32_t InputShaper[3][256];
    uint8_t OutputShaper[3][ByteShaperOutputEntries];
};

// The SSE2 form: the same block with f32 in place of i32, and each input
// shaper entry already multiplied by its matrix column (the products the
// kernel would otherwise form for every pixel, bit for bit the same).
struct ByteMatrixShaperFloatData {
    float Columns[3][4];
    float Offset[4];
    void* Allocation;
    EngineContext* Context;
    float InputShaper[3][256];
    uint8_t OutputShaper[3][ByteShaperOutputEntries];
    alignas(16) float Products[3][256][4];  // InputShaper[j][v] x Columns[j]
};
// Fills Products from InputShaper and Columns.
void FillByteMatrixShaperProducts(ByteMatrixShaperFloatData* data);

struct FloatMatrixShaperData {
    float Matrix[9];
    float Offset[3];
    float InputShaper[3][FloatTableEntries];
    float OutputShaper[3][FloatTableEntries];
    int32_t HasOffset;
    void* Allocation;
};

// The 16-bit matrix-shaper (and the float one's SSE2 form): curves through
// tables of 4096 steps read with linear interpolation. The input curves are
// tabled over their input; the output curves over the square root of
// theirs, which spends the steps where an output curve (a gamma below one)
// rises steepest, near black: a plain table would need hundreds of times the
// entries there to hold a 16-bit unit. Each table carries one entry more
// than its steps and one copy of the last, so that an input of exactly 1
// needs no test.
constexpr uint32_t ShaperSteps = 4096;
constexpr uint32_t ShaperTableEntries = ShaperSteps + 2;
struct ShaperTables {
    float Columns[3][4];  // column j: M[0][j], M[1][j], M[2][j], 0
    float Offset[4];      // zeros without offset
    float Input[3][ShaperTableEntries];   // entry i: first curve at i / 4096
    float Output[3][ShaperTableEntries];  // entry j: last curve at (j / 4096)^2, x Scale
    float Scale;  // 65535 for 16-bit output, 1 for float
    void* Allocation;
};
// The table at x in 0..1 (x x 4096 below 4097).
inline float LerpShaperTable(const float* table, float x)
{
    const float p = x * float(ShaperSteps);
    const auto i = uint32_t(p);
    return table[i] + (table[i + 1] - table[i]) * (p - float(i));
}

// ---------------------------------------------------------------------------
// Data blocks of the grid paths. Each begins with the context that
// allocated it (FreeContextBlock reads it there); the parameters belong to
// the grid stage of the pipeline the transform keeps. The 8-bit path keeps
// the optimiser's PrelinearisedGrid8.

struct GridReference {
    EngineContext* Context;
    const InterpolationParams* Params;
};

// The 8-bit grid of RGB or CMYK input with RGB or CMYK output: where each
// byte value of each input falls in the grid (its word, byte x 257 or the
// complement of that for inverted input, located as the engine's 16-bit
// kernels locate it), so that the worker does no more than the kernels'
// interpolation. One block, freed with FreeContextBlock.
//
// The SSE2 form adds a copy of the grid with four 15-bit values a node
// (the outputs, padded with zero), so that one vector holds a corner's
// outputs and the interpolation runs in 16-bit multiplies with 14-bit
// fractions: within one step of the portable bytes.
constexpr uint32_t NodeLanes = 4;
struct ByteGridData {
    EngineContext* Context;
    const InterpolationParams* Params;
    uint32_t Inputs;      // 3 or 4
    uint32_t OutputMask;  // 0xFFFF: the output is stored inverted
    uint32_t Base[4][256];
    uint32_t Step[4][256];  // 0 on the last node
    int32_t Rest[4][256];   // 16-bit fraction
    // The SSE2 form; Nodes is null in the portable one.
    const int16_t* Nodes;
    uint32_t NodeBase[4][256];  // in int16 units
    uint32_t NodeStep[4][256];
    int16_t Rest14[4][256];  // the fraction rounded to 14 bits (0..16384)
};
// The block's size for a grid of `gridPoints` on each of `inputs` inputs.
// It is allocated (zeroed) before the grid is made, and filled after:
// false for grids of other than 3 or 4 inputs, (with the node copy) more
// than four outputs, or more nodes than the block holds.
size_t ByteGridDataSize(uint32_t gridPoints, uint32_t inputs, bool withNodes);
bool FillByteGridData(ByteGridData* data, size_t size, EngineContext* context,
                      const InterpolationParams* grid, uint32_t inputFormat,
                      uint32_t outputFormat, bool withNodes);
// Whether the byte grid path serves the two formats (8-bit RGB or CMYK on
// both sides, CMYK on one of them): the one path that reads and writes
// inverted samples itself.
bool IsByteCmykClutPair(uint32_t inputFormat, uint32_t outputFormat);

constexpr uint32_t AxisTableEntries = 1024;

// The float Lab grid: a and b reach it through a sigmoid (AxisTable), which
// spends more nodes near the neutral axis; its nodes were sampled through
// the inverse sigmoid.
struct LabGridData {
    EngineContext* Context;
    const InterpolationParams* Params;
    float AxisTable[AxisTableEntries];
    float InverseAxisTable[AxisTableEntries];
};

// Straightens the first and last 2% of a 16-bit response table towards its
// natural ends (0 and 65535, swapped when it descends), so that flat or
// steep ends do not spoil its inverse.
void LimitTableEndSlopes(uint16_t table[], uint32_t entries);
// Entry i is the parametric curve (type, parameter) at i / 1023, held to
// 0..1 (NaN as 0). A curve that cannot be built leaves the table as it was.
void FillAxisTable1024(EngineContext* context, int32_t type, double parameter,
                       float table[AxisTableEntries]);
// The table at x (0..1), interpolated between its 1024 entries.
float LookupTable1024(float x, const float table[AxisTableEntries]);

// Grid samplers; the cargo is the pipeline (for the Lab sampler a
// LabSamplerCargo).
int EvaluatePipelineSampler16(const uint16_t in[], uint16_t out[], void* pipeline);
int EvaluatePipelineSamplerFloat(const float in[], float out[], void* pipeline);
struct LabSamplerCargo {
    const ColorPipeline* Pipeline;
    const float* InverseAxisTable;
};
int LabNodeSampler(const float in[], float out[], void* cargo);

// ---------------------------------------------------------------------------
// Workers, by path: TryFifteenBitMatrixShaper, TryByteCurves (also for the
// 8-bit matrix-shapers whose matrix part does nothing), TryByteMatrixShaperSse2,
// TryByteMatrixShaper, TryFloatCurves (also for such float matrix-shapers),
// TryFloatMatrixShaper.

void FifteenBitMatrixShaperWorker(Transform*, const void*, void*, uint32_t, uint32_t,
                                  const BufferStrides*);
void ByteCurve1Worker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void ByteCurve3Worker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void ByteCopy1Worker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void ByteCopy3Worker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void ByteMatrixShaperSse2Worker(Transform*, const void*, void*, uint32_t, uint32_t,
                                const BufferStrides*);
void ByteMatrixShaperWorker(Transform*, const void*, void*, uint32_t, uint32_t,
                            const BufferStrides*);
void FloatCurve1Worker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void FloatCurve3Worker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void FloatCopy1Worker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void FloatCopy3Worker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void FloatMatrixShaperWorker(Transform*, const void*, void*, uint32_t, uint32_t,
                             const BufferStrides*);
void WordMatrixShaperWorker(Transform*, const void*, void*, uint32_t, uint32_t,
                            const BufferStrides*);
void WordMatrixShaperSse2Worker(Transform*, const void*, void*, uint32_t, uint32_t,
                                const BufferStrides*);
void FloatMatrixShaperSse2Worker(Transform*, const void*, void*, uint32_t, uint32_t,
                                 const BufferStrides*);
// The grid paths, one worker each.
void BytePrelinearisedClutWorker(Transform*, const void*, void*, uint32_t, uint32_t,
                                 const BufferStrides*);
void WordRgbClutWorker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void ByteCmykClutWorker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void ByteCmykClutSse2Worker(Transform*, const void*, void*, uint32_t, uint32_t,
                            const BufferStrides*);
void FloatRgbClutWorker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);
void FloatCmykClutWorker(Transform*, const void*, void*, uint32_t, uint32_t,
                         const BufferStrides*);
void FloatLabClutWorker(Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*);

// ---------------------------------------------------------------------------
// Per-line kernels

void ByteCurve1Run(const ByteCurveTables* tables, const PixelRun& run);
void ByteCurve3Run(const ByteCurveTables* tables, const PixelRun& run);
void ByteCopy1Run(const PixelRun& run);
void ByteCopy3Run(const PixelRun& run);

// The float table lookup: NaN gives T[0], values below 1e-9 or of 1 and
// more pass unchanged, others interpolate between two entries.
float LookupFloatTable(const float* table, float v);
void FloatCurve1Run(const FloatCurveData* data, const PixelRun& run);
void FloatCurve3Run(const FloatCurveData* data, const PixelRun& run);
void FloatCopy1Run(const PixelRun& run);
void FloatCopy3Run(const PixelRun& run);

void FifteenBitMatrixShaperRun(const FifteenBitMatrixShaperData* data, const PixelRun& run);
void ByteMatrixShaperRun(const ByteMatrixShaperData* data, const PixelRun& run);
void FloatMatrixShaperRun(const FloatMatrixShaperData* data, const PixelRun& run);
void WordMatrixShaperRun(const ShaperTables* data, const PixelRun& run);
// The float matrix-shaper over ShaperTables (the float table lookup's rule
// for NaN and out-of-range values on both curves), in portable C++ and in
// SSE2; and the 16-bit one in SSE2 (matrix_shaper_sse2.cpp).
void FloatShaperTablesRun(const ShaperTables* data, const PixelRun& run);
void FloatMatrixShaperSse2Run(const ShaperTables* data, const PixelRun& run);
void WordMatrixShaperSse2Run(const ShaperTables* data, const PixelRun& run);

void BytePrelinearisedClutRun(const PrelinearisedGrid8* data, const PixelRun& run);
void WordRgbClutRun(const GridReference* grid, const PixelRun& run);
void ByteCmykClutRun(const ByteGridData* data, const PixelRun& run);
// The SSE2 kernel (grid_sse2.cpp), for data with Nodes.
void ByteCmykClutSse2Run(const ByteGridData* data, const PixelRun& run);
void FloatRgbClutRun(const GridReference* grid, const PixelRun& run);
void FloatCmykClutRun(const GridReference* grid, const PixelRun& run);
void FloatLabClutRun(const LabGridData* data, const PixelRun& run);

// The SSE2 path's arithmetic in portable C++, and the SSE2 kernel
// (matrix_shaper_sse2.cpp). Both give the same bytes.
void ByteMatrixShaperFloatRun(const ByteMatrixShaperFloatData* data, const PixelRun& run);
void ByteMatrixShaperSse2Run(const ByteMatrixShaperFloatData* data, const PixelRun& run);

// ---------------------------------------------------------------------------
// Formatters

// The dithered packers' carried remainders, one per channel index, for the
// calling thread: they start at 0 and run on across pixels, lines, calls and
// transforms of that thread.
extern thread_local uint32_t DitherRemainders[16];

}  // namespace cms
