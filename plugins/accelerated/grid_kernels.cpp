// The grid paths' workers: each pixel is located in the grid straight from
// the buffer and interpolated over the tetrahedron its fractions choose,
// 8-bit and 16-bit in 16.16 fixed point, float in single precision.
#include "accelerated/common.h"
#include "transform/format.h"
#include "transform/optimize.h"

#include <cmath>
#include <cstring>

namespace cms {

namespace {

// Calls body.template operator()<N>() with N the output count when it is
// one of the common ones (so that the output loop unrolls), else with 0.
template <typename Body>
inline void WithOutputCount(uint32_t outputs, Body body)
{
    switch (outputs) {
    case 1: body.template operator()<1>(); break;
    case 3: body.template operator()<3>(); break;
    case 4: body.template operator()<4>(); break;
    default: body.template operator()<0>(); break;
    }
}

// ---------------------------------------------------------------------------
// Tetrahedra (the corner choice is in common.h)

// The 16-bit value: Rest = cx rx + cy ry + cz rz + 0x8001 in 64 bits (each
// product nears 2^32), v = c0 + ((Rest + (Rest >> 16)) >> 16).
inline uint16_t TetrahedralWord(const uint16_t* c, const AxisCorners& k, int64_t rx, int64_t ry,
                                int64_t rz)
{
    const int64_t cx = int64_t(c[k.XTo]) - c[k.XFrom];
    const int64_t cy = int64_t(c[k.YTo]) - c[k.YFrom];
    const int64_t cz = int64_t(c[k.ZTo]) - c[k.ZFrom];
    const int64_t rest = cx * rx + cy * ry + cz * rz + 0x8001;
    return uint16_t(c[0] + ((rest + (rest >> 16)) >> 16));
}

// out = c0 + cx rx + cy ry + cz rz, summed in that order.
inline float TetrahedralFloat(const float* c, const AxisCorners& k, float rx, float ry, float rz)
{
    const float cx = c[k.XTo] - c[k.XFrom];
    const float cy = c[k.YTo] - c[k.YFrom];
    const float cz = c[k.ZTo] - c[k.ZFrom];
    return c[0] + cx * rx + cy * ry + cz * rz;
}

// ---------------------------------------------------------------------------
// Positions

// Where one input falls on its axis: the offset of the lower node, the step
// to the upper one (0 on the last node) and the fraction between them.
struct AxisPosition {
    uint32_t Base;
    uint32_t Step;
    float Rest;
};

// 0..1, NaN and values below 1e-9 as 0.
inline float ClampUnit(float v)
{
    if (!(v >= 1e-9f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// The plain floor of p = v x domain (v already in 0..1). A value just below
// 1 can round p up to the domain itself in single precision; that is the
// last node, with no upper one to read.
inline AxisPosition PlainPosition(float v, uint32_t domain, uint32_t stride)
{
    const float p = v * float(domain);
    const auto cell = uint32_t(p);  // p >= 0: truncation is the floor
    if (v >= 1.0f || cell >= domain) return {domain * stride, 0, 0.0f};
    return {cell * stride, stride, p - float(cell)};
}

// The integer part of p (0 <= p < 2^15) after rounding p to the nearest
// 1/65536: adding 1.5 x 2^36 leaves p x 65536, rounded to nearest (ties to
// even), in the low bits of the sum.
inline uint32_t RoundedIntegerPart(float p)
{
    const double sum = double(p) + 103079215104.0;
    uint64_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    return uint32_t(bits & 0xFFFFFFFFu) >> 16;
}

// The position after rounding to 1/65536: a position a hair below a node
// takes that node with a fraction just below 0. When the rounded integer
// part reaches the domain (an input just below 1 does on a 33-point axis)
// the position is the last node with no upper step and fraction 0.
inline AxisPosition RoundedPosition(float v, uint32_t domain, uint32_t stride)
{
    const float p = v * float(domain);
    const uint32_t cell = RoundedIntegerPart(p);
    if (cell >= domain) return {domain * stride, 0, 0.0f};
    return {cell * stride, stride, p - float(cell)};
}

// The 16-bit position: v x domain in 16.16 fixed point, 0xFFFF landing
// exactly on the last node.
struct WordPosition {
    uint32_t Base;
    uint32_t Step;
    int64_t Rest;
};

inline WordPosition WordPositionOf(uint32_t v, uint32_t domain, uint32_t stride)
{
    uint32_t f = v * domain;  // below 2^24
    f += (f + 0x7FFF) / 0xFFFF;
    return {(f >> 16) * stride, v == 0xFFFF ? 0 : stride, int64_t(f & 0xFFFF)};
}

// ---------------------------------------------------------------------------
// Per-pixel bodies

// The float tetrahedral value of every output at the three positions.
template <uint32_t NOut>
inline void TetrahedralOutputs(const float* table, uint32_t outputs, const AxisPosition& x,
                               const AxisPosition& y, const AxisPosition& z, float* d)
{
    const uint32_t n = NOut ? NOut : outputs;
    const AxisCorners k = CornersOf(x.Rest, y.Rest, z.Rest, x.Step, y.Step, z.Step);
    const float* base = table + x.Base + y.Base + z.Base;
    #pragma GCC unroll 4
    for (uint32_t o = 0; o < n; ++o) d[o] = TetrahedralFloat(base + o, k, x.Rest, y.Rest, z.Rest);
}

// Percentages (inks, L*) 0..100, NaN and values below 1e-9 as 0, as 0..1.
inline float PercentUnit(float v)
{
    if (!(v >= 1e-9f)) return 0.0f;
    return (v > 100.0f ? 100.0f : v) / 100.0f;
}

// a or b (-128..128, NaN as -128) as 0..1.
inline float ChromaUnit(float v)
{
    if (!(v >= -128.0f)) v = -128.0f;
    if (v > 128.0f) v = 128.0f;
    return (v + 128.0f) / 255.0f;
}

}  // namespace

float LookupTable1024(float x, const float table[AxisTableEntries])
{
    if (x >= 1.0f) return table[AxisTableEntries - 1];
    if (!(x > 0.0f)) return table[0];
    const float p = x * float(AxisTableEntries - 1);
    const uint32_t i = RoundedIntegerPart(p);
    // x below 1 keeps p at least 2^-14 below 1023 in single precision, so
    // the rounding cannot reach the last entry; held there all the same.
    if (i >= AxisTableEntries - 1) return table[AxisTableEntries - 1];
    return table[i] + (table[i + 1] - table[i]) * (p - float(i));
}

namespace {

// Where the node copy starts in the block.
constexpr size_t ByteGridHead = (sizeof(ByteGridData) + 15) & ~size_t(15);

}  // namespace

size_t ByteGridDataSize(uint32_t gridPoints, uint32_t inputs, bool withNodes)
{
    size_t nodes = 1;
    for (uint32_t a = 0; a < inputs; ++a) nodes *= gridPoints;
    return ByteGridHead + (withNodes ? nodes * NodeLanes * sizeof(int16_t) : 0);
}

bool FillByteGridData(ByteGridData* data, size_t size, EngineContext* context,
                      const InterpolationParams* grid, uint32_t inputFormat,
                      uint32_t outputFormat, bool withNodes)
{
    if (!grid || (grid->Inputs != 3 && grid->Inputs != 4) || grid->Outputs == 0) return false;
    if (withNodes && grid->Outputs > NodeLanes) return false;
    size_t nodes = 1;
    for (uint32_t a = 0; a < grid->Inputs; ++a) nodes *= grid->GridPoints[a];
    if (size < ByteGridHead + (withNodes ? nodes * NodeLanes * sizeof(int16_t) : 0))
        return false;
    auto* block = reinterpret_cast<uint8_t*>(data);
    data->Context = context;
    data->Params = grid;
    data->Inputs = grid->Inputs;
    data->OutputMask = (outputFormat & PixelFormat::Inverted) ? 0xFFFFu : 0u;
    const bool inverted = (inputFormat & PixelFormat::Inverted) != 0;
    const uint32_t outputs = grid->Outputs;
    for (uint32_t a = 0; a < grid->Inputs; ++a) {
        // The first input walks the largest stride.
        const uint32_t stride = grid->Strides[grid->Inputs - 1 - a];
        for (uint32_t b = 0; b < 256; ++b) {
            const uint32_t v = inverted ? 0xFFFFu - ByteToWord(b) : ByteToWord(b);
            const WordPosition at = WordPositionOf(v, grid->Domain[a], stride);
            data->Base[a][b] = at.Base;
            data->Step[a][b] = at.Step;
            data->Rest[a][b] = int32_t(at.Rest);
            data->NodeBase[a][b] = at.Base / outputs * NodeLanes;
            data->NodeStep[a][b] = at.Step / outputs * NodeLanes;
            data->Rest14[a][b] = int16_t((at.Rest + 2) >> 2);
        }
    }
    if (withNodes) {
        auto* copy = reinterpret_cast<int16_t*>(block + ByteGridHead);
        const auto* table = static_cast<const uint16_t*>(grid->Table);
        for (size_t n = 0; n < nodes; ++n)
            for (uint32_t o = 0; o < outputs; ++o)
                copy[n * NodeLanes + o] = int16_t(table[n * outputs + o] >> 1);
        data->Nodes = copy;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Kernels

void BytePrelinearisedClutRun(const PrelinearisedGrid8* data, const PixelRun& run)
{
    const InterpolationParams* p = data->GridParams;
    const auto* table = static_cast<const uint16_t*>(p->Table);
    const uint32_t sx = p->Strides[2], sy = p->Strides[1], sz = p->Strides[0];
    WalkGridPixels<3, 3, uint8_t>(run, 3, [&](const uint8_t* s, uint8_t* d) {
        const int64_t rx = data->FracX[s[0]];
        const int64_t ry = data->FracY[s[1]];
        const int64_t rz = data->FracZ[s[2]];
        // A node hit exactly has no upper neighbour to read.
        const AxisCorners k =
            CornersOf(rx, ry, rz, StepIf(rx != 0, sx), StepIf(ry != 0, sy), StepIf(rz != 0, sz));
        const uint16_t* c = table + data->BaseX[s[0]] + data->BaseY[s[1]] + data->BaseZ[s[2]];
        #pragma GCC unroll 3
        for (uint32_t o = 0; o < 3; ++o) d[o] = WordToByte(TetrahedralWord(c + o, k, rx, ry, rz));
    });
}

void WordRgbClutRun(const GridReference* grid, const PixelRun& run)
{
    const InterpolationParams* p = grid->Params;
    const auto* table = static_cast<const uint16_t*>(p->Table);
    const uint32_t outputs = p->Outputs;
    WithOutputCount(outputs, [&]<uint32_t NOut>() {
        WalkGridPixels<3, NOut, uint16_t>(run, outputs, [&](const uint16_t* s, uint16_t* d) {
            const WordPosition x = WordPositionOf(s[0], p->Domain[0], p->Strides[2]);
            const WordPosition y = WordPositionOf(s[1], p->Domain[1], p->Strides[1]);
            const WordPosition z = WordPositionOf(s[2], p->Domain[2], p->Strides[0]);
            const AxisCorners k = CornersOf(x.Rest, y.Rest, z.Rest, x.Step, y.Step, z.Step);
            const uint16_t* c = table + x.Base + y.Base + z.Base;
            const uint32_t n = NOut ? NOut : outputs;
            #pragma GCC unroll 4
            for (uint32_t o = 0; o < n; ++o)
                d[o] = TetrahedralWord(c + o, k, x.Rest, y.Rest, z.Rest);
        });
    });
}

namespace {

// The four-input kernel's tetrahedral step in one plane, with its own
// rounding: v = c0 + ((Rest + (Rest + 0x7FFF) / 0xFFFF + 0x8000) >> 16).
inline int64_t PlaneWord(const uint16_t* c, const AxisCorners& k, int64_t rx, int64_t ry,
                         int64_t rz)
{
    const int64_t cx = int64_t(c[k.XTo]) - c[k.XFrom];
    const int64_t cy = int64_t(c[k.YTo]) - c[k.YFrom];
    const int64_t cz = int64_t(c[k.ZTo]) - c[k.ZFrom];
    const int64_t rest = cx * rx + cy * ry + cz * rz;
    return uint16_t(c[0] + ((rest + (rest + 0x7FFF) / 0xFFFF + 0x8000) >> 16));
}

template <uint32_t NOut>
void ByteGrid3Run(const ByteGridData* data, const PixelRun& run)
{
    const InterpolationParams* p = data->Params;
    const auto* table = static_cast<const uint16_t*>(p->Table);
    const uint32_t outputs = p->Outputs;
    const uint32_t mask = data->OutputMask;
    // Inlined by force: the compiler would otherwise call the body for
    // every pixel.
    WalkGridPixels<3, NOut, uint8_t>(run, outputs, [&](const uint8_t* s, uint8_t* d)
                                                       __attribute__((always_inline)) {
        const int64_t rx = data->Rest[0][s[0]];
        const int64_t ry = data->Rest[1][s[1]];
        const int64_t rz = data->Rest[2][s[2]];
        const AxisCorners k =
            CornersOf(rx, ry, rz, data->Step[0][s[0]], data->Step[1][s[1]], data->Step[2][s[2]]);
        const uint16_t* c = table + data->Base[0][s[0]] + data->Base[1][s[1]] + data->Base[2][s[2]];
        const uint32_t n = NOut ? NOut : outputs;
        #pragma GCC unroll 4
        for (uint32_t o = 0; o < n; ++o)
            d[o] = WordToByte(TetrahedralWord(c + o, k, rx, ry, rz) ^ mask);
    });
}

// The first input (cyan) chooses two planes of the grid, the other three
// are interpolated in each, and the two results blended.
template <uint32_t NOut>
void ByteGrid4Run(const ByteGridData* data, const PixelRun& run)
{
    const InterpolationParams* p = data->Params;
    const auto* table = static_cast<const uint16_t*>(p->Table);
    const uint32_t outputs = p->Outputs;
    const uint32_t mask = data->OutputMask;
    WalkGridPixels<4, NOut, uint8_t>(run, outputs, [&](const uint8_t* s, uint8_t* d)
                                                       __attribute__((always_inline)) {
        const int64_t rk = data->Rest[0][s[0]];
        const int64_t rx = data->Rest[1][s[1]];
        const int64_t ry = data->Rest[2][s[2]];
        const int64_t rz = data->Rest[3][s[3]];
        const AxisCorners k =
            CornersOf(rx, ry, rz, data->Step[1][s[1]], data->Step[2][s[2]], data->Step[3][s[3]]);
        const uint16_t* lower = table + data->Base[0][s[0]] + data->Base[1][s[1]] +
                                data->Base[2][s[2]] + data->Base[3][s[3]];
        const uint16_t* upper = lower + data->Step[0][s[0]];
        const uint32_t n = NOut ? NOut : outputs;
        #pragma GCC unroll 4
        for (uint32_t o = 0; o < n; ++o) {
            const int64_t lo = PlaneWord(lower + o, k, rx, ry, rz);
            const int64_t hi = PlaneWord(upper + o, k, rx, ry, rz);
            const auto v = uint16_t(lo + (((hi - lo) * rk + 0x8000) >> 16));
            d[o] = WordToByte(v ^ mask);
        }
    });
}

}  // namespace

void ByteCmykClutRun(const ByteGridData* data, const PixelRun& run)
{
    WithOutputCount(data->Params->Outputs, [&]<uint32_t NOut>() {
        if (data->Inputs == 4)
            ByteGrid4Run<NOut>(data, run);
        else
            ByteGrid3Run<NOut>(data, run);
    });
}

void FloatRgbClutRun(const GridReference* grid, const PixelRun& run)
{
    const InterpolationParams* p = grid->Params;
    const auto* table = static_cast<const float*>(p->Table);
    const uint32_t outputs = p->Outputs;
    WithOutputCount(outputs, [&]<uint32_t NOut>() {
        WalkGridPixels<3, NOut, float>(run, outputs, [&](const float* s, float* d) {
            const AxisPosition x = PlainPosition(ClampUnit(s[0]), p->Domain[0], p->Strides[2]);
            const AxisPosition y = PlainPosition(ClampUnit(s[1]), p->Domain[1], p->Strides[1]);
            const AxisPosition z = PlainPosition(ClampUnit(s[2]), p->Domain[2], p->Strides[0]);
            TetrahedralOutputs<NOut>(table, outputs, x, y, z, d);
        });
    });
}

void FloatCmykClutRun(const GridReference* grid, const PixelRun& run)
{
    const InterpolationParams* p = grid->Params;
    const auto* table = static_cast<const float*>(p->Table);
    const uint32_t outputs = p->Outputs;
    WithOutputCount(outputs, [&]<uint32_t NOut>() {
        WalkGridPixels<4, NOut, float>(run, outputs, [&](const float* s, float* d) {
            // Cyan chooses two slices; the other three inks are interpolated
            // in each and the two results blended.
            const uint32_t* domain = p->Domain;
            const uint32_t* stride = p->Strides;
            const AxisPosition k = RoundedPosition(PercentUnit(s[0]), domain[0], stride[3]);
            const AxisPosition x = RoundedPosition(PercentUnit(s[1]), domain[1], stride[2]);
            const AxisPosition y = RoundedPosition(PercentUnit(s[2]), domain[2], stride[1]);
            const AxisPosition z = RoundedPosition(PercentUnit(s[3]), domain[3], stride[0]);
            const uint32_t n = NOut ? NOut : outputs;
            float lower[NOut ? NOut : MaxRunChannels];
            float upper[NOut ? NOut : MaxRunChannels];
            TetrahedralOutputs<NOut>(table + k.Base, outputs, x, y, z, lower);
            TetrahedralOutputs<NOut>(table + k.Base + k.Step, outputs, x, y, z, upper);
            #pragma GCC unroll 4
            for (uint32_t o = 0; o < n; ++o) d[o] = lower[o] + (upper[o] - lower[o]) * k.Rest;
        });
    });
}

void FloatLabClutRun(const LabGridData* data, const PixelRun& run)
{
    const InterpolationParams* p = data->Params;
    const auto* table = static_cast<const float*>(p->Table);
    const uint32_t outputs = p->Outputs;
    const float* axis = data->AxisTable;
    WithOutputCount(outputs, [&]<uint32_t NOut>() {
        WalkGridPixels<3, NOut, float>(run, outputs, [&](const float* s, float* d) {
            const float l = PercentUnit(s[0]);
            const float a = LookupTable1024(ChromaUnit(s[1]), axis);
            const float b = LookupTable1024(ChromaUnit(s[2]), axis);
            const AxisPosition x = RoundedPosition(l, p->Domain[0], p->Strides[2]);
            const AxisPosition y = RoundedPosition(a, p->Domain[1], p->Strides[1]);
            const AxisPosition z = RoundedPosition(b, p->Domain[2], p->Strides[0]);
            TetrahedralOutputs<NOut>(table, outputs, x, y, z, d);
        });
    });
}

// ---------------------------------------------------------------------------
// Workers

void BytePrelinearisedClutWorker(Transform* transform, const void* input, void* output,
                                 uint32_t pixelsPerLine, uint32_t lineCount,
                                 const BufferStrides* strides)
{
    WalkLines<PrelinearisedGrid8>(transform, input, output, pixelsPerLine, lineCount, strides,
                                  BytePrelinearisedClutRun);
}

void WordRgbClutWorker(Transform* transform, const void* input, void* output,
                       uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WalkLines<GridReference>(transform, input, output, pixelsPerLine, lineCount, strides,
                             WordRgbClutRun);
}

void ByteCmykClutWorker(Transform* transform, const void* input, void* output,
                        uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WalkLines<ByteGridData>(transform, input, output, pixelsPerLine, lineCount, strides,
                            ByteCmykClutRun);
}

void ByteCmykClutSse2Worker(Transform* transform, const void* input, void* output,
                            uint32_t pixelsPerLine, uint32_t lineCount,
                            const BufferStrides* strides)
{
    WalkLines<ByteGridData>(transform, input, output, pixelsPerLine, lineCount, strides,
                            ByteCmykClutSse2Run);
}

void FloatRgbClutWorker(Transform* transform, const void* input, void* output,
                        uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WalkLines<GridReference>(transform, input, output, pixelsPerLine, lineCount, strides,
                             FloatRgbClutRun);
}

void FloatCmykClutWorker(Transform* transform, const void* input, void* output,
                         uint32_t pixelsPerLine, uint32_t lineCount,
                         const BufferStrides* strides)
{
    WalkLines<GridReference>(transform, input, output, pixelsPerLine, lineCount, strides,
                             FloatCmykClutRun);
}

void FloatLabClutWorker(Transform* transform, const void* input, void* output,
                        uint32_t pixelsPerLine, uint32_t lineCount, const BufferStrides* strides)
{
    WalkLines<LabGridData>(transform, input, output, pixelsPerLine, lineCount, strides,
                           FloatLabClutRun);
}

}  // namespace cms
