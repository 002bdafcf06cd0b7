// Interpolation records, the choice of kernel, and the kernels: linear for
// one input, bilinear for two, trilinear or tetrahedral for three, and a
// recursive family for four to fifteen, each in 16.16 fixed point and in
// single precision.
#include "internal.h"

#include <cmath>

namespace cms {

namespace {

// ---------------------------------------------------------------------------
// Positions and blends

// v * Domain (v of 0..65535) as a 16.16 fixed-point position; the added
// fraction makes 0xFFFF land exactly on the last node.
inline uint64_t ToFixedDomain(uint64_t f)
{
    // The divide turns a scale of 65535 into one of 65536. With v = 0xFFFF and Domain 32, f is
    // 2097120 and the term adds 32, which gives 2097152, exactly 32 << 16: cell 32, rest 0.
    return f + (f + 0x7FFF) / 0xFFFF;
}

// lo + (hi - lo) * rest / 65536, rounded; 64 bits because (hi - lo) * rest
// does not fit in 32 signed bits.
inline uint16_t Lerp16(int64_t rest, int64_t lo, int64_t hi)
{
    // The added half and the shift round to the nearest unit, halves upwards, also for a falling
    // pair: lo 100, hi 0, rest 0x8000 gives 50. Rest stops at 65535, so a large difference does
    // not quite reach hi: 0 to 65535 at full rest gives 65534. The exact upper value comes from
    // the next cell at rest 0.
    return uint16_t(lo + (((hi - lo) * rest + 0x8000) >> 16));
}

inline float LerpFloat(float rest, float lo, float hi)
{
    // Nothing is clamped here: a rest slightly below 0, as LocateFloatRounded can return, goes a
    // hair beyond lo on the side away from hi.
    return lo + (hi - lo) * rest;
}

// Float inputs span 0..1: NaN and anything below 1e-9 count as 0.
inline float ClampUnit(float v)
{
    // NaN needs its own test: both comparisons are false for it, so it would pass through and
    // later be turned into a table index. Infinities need none: they end at 0 or 1.
    if (std::isnan(v) || v < 1e-9f) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// Where one input falls: the offset of its cell's lower node, the offset
// from there to the upper node, and the fraction between them.
struct Position16 {
    // Base and Step count table elements, not bytes, and already include the number of outputs
    // through the stride.
    size_t Base;
    size_t Step;
    // The fraction in 1/65536 units, so a full step of 65536 cannot occur; it would be the next
    // cell at rest 0.
    int32_t Rest;  // 0..65535
};

struct PositionFloat {
    size_t Base;
    size_t Step;
    // From 0 to below 1 out of LocateFloat, but possibly a little negative out of
    // LocateFloatRounded.
    float Rest;
};

// Once the cell is the last node (v = 0xFFFF, or an axis of one node) there
// is no upper neighbour: both ends are the last node.
inline Position16 Locate16(uint16_t v, uint32_t domain, uint32_t stride)
{
    // With v = 0x8000 and a domain of 32, the product is 1048576 and the position 1048592: cell 16
    // with a rest of 16.
    const uint64_t fx = ToFixedDomain(uint64_t(v) * domain);
    const uint64_t cell = fx >> 16;
    // A Step of 0 lets the kernels read the upper neighbour without a test of their own: they read
    // the last node twice, and stay inside the table.
    if (cell >= domain) return {size_t(domain) * stride, 0, 0};
    return {size_t(cell) * stride, stride, int32_t(fx & 0xFFFF)};
}

inline PositionFloat LocateFloat(float v, uint32_t domain, uint32_t stride)
{
    // An input of 0.7 over a domain of 4 gives position 2.8: cell 2 and a rest of about 0.8.
    const float pos = ClampUnit(v) * float(domain);
    const float cell = std::floor(pos);
    // An input of 1 arrives here, since its position equals the domain, and so does every input of
    // a one-node axis, where both are 0.
    if (cell >= float(domain)) return {size_t(domain) * stride, 0, 0.0f};
    return {size_t(cell) * stride, stride, pos - cell};
}

// As LocateFloat, but the position is first rounded to the nearest 1/65536,
// so a position a hair below a node takes that node's cell with a rest just
// below 0. An input just below 1 can so round onto the last node, which
// then has no upper neighbour either.
inline PositionFloat LocateFloatRounded(float v, uint32_t domain, uint32_t stride)
{
    const float pos = ClampUnit(v) * float(domain);
    const double scaled = double(pos) * 65536.0;  // exact, and below 2^48
    uint64_t fixed = uint64_t(scaled);
    // Rounds to nearest with ties to the even value. A position of 3 - 2^-20 scales to
    // 196607.9375, which rounds up to 196608: cell 3, and a rest of -2^-20 instead of cell 2 with
    // a rest close to 1.
    const double fraction = scaled - double(fixed);
    if (fraction > 0.5 || (fraction == 0.5 && (fixed & 1u))) ++fixed;
    const uint64_t cell = fixed >> 16;
    // The rest is set to 0 rather than to the tiny negative remainder, because without an upper
    // neighbour there is nothing to blend with.
    if (cell >= domain) return {size_t(domain) * stride, 0, 0.0f};
    return {size_t(cell) * stride, stride, pos - float(cell)};
}

// ---------------------------------------------------------------------------
// Tetrahedral paths

// The path from the base corner of a cube to the opposite one steps along
// the three axes in order of decreasing rest; the value difference across
// each step is the coefficient of that step's axis. The offsets are relative
// to the base corner.
struct TetraPath {
    // The steps join end to end, so the three differences add up to the opposite corner minus the
    // base corner.
    size_t XFrom, XTo, YFrom, YTo, ZFrom, ZTo;
};

// The values index the step, from and to arrays of MakePath, whose result is read back as 0 = X, 1
// = Y, 2 = Z; they must keep these numbers.
enum Axis { AxisX = 0, AxisY = 1, AxisZ = 2 };

// The three axes must all differ, or some offsets stay unset. With steps 100, 10 and 1 and the
// order Y, X, Z, the path runs Y 0 to 10, X 10 to 110, Z 110 to 111.
inline TetraPath MakePath(size_t sx, size_t sy, size_t sz, Axis first, Axis second, Axis third)
{
    const size_t step[3] = {sx, sy, sz};
    size_t from[3], to[3];
    from[first] = 0;
    to[first] = step[first];
    from[second] = to[first];
    to[second] = from[second] + step[second];
    from[third] = to[second];
    to[third] = from[third] + step[third];
    return {from[0], to[0], from[1], to[1], from[2], to[2]};
}

// The order of the three-input 16-bit kernel.
inline TetraPath PathOrder16(int32_t rx, int32_t ry, int32_t rz, size_t sx, size_t sy, size_t sz)
{
    // Rests of 300, 100 and 200 pass the first test, fail the next two and take X, Z, Y. Which way
    // a tie goes does not change the 16-bit result: equal rests multiply the sum of their two
    // differences, and that sum is the same by either route.
    if (rx >= ry) {
        if (ry >= rz) return MakePath(sx, sy, sz, AxisX, AxisY, AxisZ);
        if (rz >= rx) return MakePath(sx, sy, sz, AxisZ, AxisX, AxisY);
        return MakePath(sx, sy, sz, AxisX, AxisZ, AxisY);
    }
    if (rx >= rz) return MakePath(sx, sy, sz, AxisY, AxisX, AxisZ);
    if (ry >= rz) return MakePath(sx, sy, sz, AxisY, AxisZ, AxisX);
    return MakePath(sx, sy, sz, AxisZ, AxisY, AxisX);
}

// The order of the float kernel and of the 16-bit four-input kernel: the
// first of the six orderings that holds. None holds only for a NaN rest,
// and then every coefficient is 0.
template <typename Rest>
inline TetraPath PathOrderFirstMatch(Rest rx, Rest ry, Rest rz, size_t sx, size_t sy, size_t sz)
{
    // Several tests can hold at once when rests are equal, and the first then wins. In single
    // precision the routes of a tie may round differently, so the sequence of these tests is part
    // of the result.
    if (rx >= ry && ry >= rz) return MakePath(sx, sy, sz, AxisX, AxisY, AxisZ);
    if (rx >= rz && rz >= ry) return MakePath(sx, sy, sz, AxisX, AxisZ, AxisY);
    if (rz >= rx && rx >= ry) return MakePath(sx, sy, sz, AxisZ, AxisX, AxisY);
    if (ry >= rx && rx >= rz) return MakePath(sx, sy, sz, AxisY, AxisX, AxisZ);
    if (ry >= rz && rz >= rx) return MakePath(sx, sy, sz, AxisY, AxisZ, AxisX);
    if (rz >= ry && ry >= rx) return MakePath(sx, sy, sz, AxisZ, AxisY, AxisX);
    return TetraPath{0, 0, 0, 0, 0, 0};
}

// Tetrahedral interpolation of three float inputs over a table given by its
// domains and strides; the inputs use domain[0..2] and strides[2], [1], [0].
void TetrahedralFloatAt(const float input[], float output[], const float* table,
                        const uint32_t domain[], const uint32_t strides[], uint32_t outputs)
{
    // Domains follow the order of the inputs but strides run from the last input backwards, hence
    // the opposite indices. The first input has the largest stride and varies slowest in the
    // table.
    const PositionFloat x = LocateFloat(input[0], domain[0], strides[2]);
    const PositionFloat y = LocateFloat(input[1], domain[1], strides[1]);
    const PositionFloat z = LocateFloat(input[2], domain[2], strides[0]);
    const TetraPath path = PathOrderFirstMatch(x.Rest, y.Rest, z.Rest, x.Step, y.Step, z.Step);
    // The outputs of a node lie next to each other, so one base and one path serve all of them,
    // each shifted by o.
    const float* base = table + x.Base + y.Base + z.Base;
    for (uint32_t o = 0; o < outputs; ++o) {
        const float* c = base + o;
        const float cx = c[path.XTo] - c[path.XFrom];
        const float cy = c[path.YTo] - c[path.YFrom];
        const float cz = c[path.ZTo] - c[path.ZFrom];
        // This is a weighted mean of four corners. With the path X, Y, Z and rests 0.5, 0.25 and
        // 0, the base corner weighs 0.5, the corner after X 0.25, the one after Y 0.25 and the
        // last one 0.
        output[o] = c[0] + cx * x.Rest + cy * y.Rest + cz * z.Rest;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

InterpolationParams* NewInterpolationParamsPerInput(EngineContext* context,
                                                    const uint32_t gridPoints[], uint32_t inputs,
                                                    uint32_t outputs, const void* table,
                                                    uint32_t flags)
{
    // The count bounds the loops over the per-input arrays below, so it is checked before anything
    // is allocated or gridPoints is read.
    if (inputs > MaxInputDimensions) {
        ReportError(context, ErrorCode::OutOfRange, "Too many input channels (%d channels, max=%d)",
                    int(inputs), int(MaxInputDimensions));
        return nullptr;
    }
    auto* p = static_cast<InterpolationParams*>(
        ContextAllocZeroed(context, sizeof(InterpolationParams)));
    if (!p) return nullptr;

    // Kept so that DestroyInterpolationParams can free the record through the context that
    // allocated it; the curves also find their own context here.
    p->Context = context;
    p->Flags = flags;
    // The table is borrowed: only the pointer is stored, and destroying the record does not free
    // it. It has to stay in place for as long as the record is evaluated.
    p->Table = table;
    p->Inputs = inputs;
    p->Outputs = outputs;
    for (uint32_t i = 0; i < inputs; ++i) {
        p->GridPoints[i] = gridPoints[i];
        // A grid of no points has no cells either; never let the domain wrap.
        p->Domain[i] = gridPoints[i] ? gridPoints[i] - 1 : 0;
    }
    if (inputs > 0) {
        // Strides run from the last input to the first. A 5 x 4 x 3 grid with 2 outputs gets
        // strides 2, 6 and 24; the size of the first axis enters none of them, only its domain.
        p->Strides[0] = outputs;
        for (uint32_t i = 1; i < inputs; ++i)
            p->Strides[i] = p->Strides[i - 1] * gridPoints[inputs - i];
    }

    // Has to follow the assignments above, because the choice reads Inputs, Outputs and Flags from
    // the record.
    if (!SelectInterpolationRoutine(context, p)) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported interpolation (%d->%d channels)",
                    int(inputs), int(outputs));
        ContextFree(context, p);
        return nullptr;
    }
    return p;
}

InterpolationParams* NewInterpolationParams(EngineContext* context, uint32_t gridPoints,
                                            uint32_t inputs, uint32_t outputs, const void* table,
                                            uint32_t flags)
{
    uint32_t points[MaxInputDimensions];
    // Every slot is filled whatever `inputs` is; a count that is too large is refused by the
    // callee before it reads the array.
    for (uint32_t& n : points) n = gridPoints;
    return NewInterpolationParamsPerInput(context, points, inputs, outputs, table, flags);
}

void DestroyInterpolationParams(InterpolationParams* params)
{
    if (params) ContextFree(params->Context, params);
}

namespace {

// Returns an empty routine for a combination without a kernel, which the caller reports as
// unsupported.
InterpolationRoutine BuiltinRoutine(uint32_t inputs, uint32_t outputs, uint32_t flags)
{
    const bool isFloat = (flags & InterpolationFlags::FloatTable) != 0;
    InterpolationRoutine r{};
    // Sets the one member that fits the table's type. Whoever evaluates the record must call that
    // same member: Lerp16 for a 16-bit table, LerpFloat for one made with FloatTable.
    auto pick = [&](InterpolationRoutine16 k16, InterpolationRoutineFloat kf) {
        if (isFloat)
            r.LerpFloat = kf;
        else
            r.Lerp16 = k16;
    };
    switch (inputs) {
    case 1:
        // Zero outputs match neither branch, so the routine stays empty and the record is refused.
        if (outputs == 1)
            pick(InterpolateLinear16, InterpolateLinearFloat);
        else if (outputs > 1)
            pick(InterpolateLinearN16, InterpolateLinearNFloat);
        break;
    case 2:
        pick(InterpolateBilinear16, InterpolateBilinearFloat);
        break;
    case 3:
        // The flag matters for three inputs only; with four or more the innermost three inputs are
        // tetrahedral regardless.
        if (flags & InterpolationFlags::Trilinear)
            pick(InterpolateTrilinear16, InterpolateTrilinearFloat);
        else
            pick(InterpolateTetrahedral16, InterpolateTetrahedralFloat);
        break;
    default:
        // The recursive kernels keep intermediate results in fixed arrays of
        // MaxInterpolationTemporaries values, so the limit on outputs protects those arrays. The
        // lower limit on inputs skips the null entries of the two tables.
        if (inputs >= 4 && inputs <= MaxInputDimensions && outputs < MaxInterpolationTemporaries)
            pick(InterpolateNInputs16[inputs], InterpolateNInputsFloat[inputs]);
        break;
    }
    return r;
}

}  // namespace

bool SelectInterpolationRoutine(EngineContext* context, InterpolationParams* params)
{
    params->Routine.Any = nullptr;
    auto* slot = SlotRecord<InterpolationSlotRecord>(context, ContextSlot::Interpolation);
    if (slot && slot->Factory) {
        // The plug-in factory is asked first, and an empty answer means it declines: the built-in
        // choice then applies. A plug-in can thus replace some combinations and leave the rest.
        params->Routine = slot->Factory(params->Inputs, params->Outputs, params->Flags);
        if (params->Routine.Any) return true;
    }
    params->Routine = BuiltinRoutine(params->Inputs, params->Outputs, params->Flags);
    return params->Routine.Any != nullptr;
}

// ---------------------------------------------------------------------------
// One input

void InterpolateLinear16(const uint16_t input[], uint16_t output[], const InterpolationParams* p)
{
    const auto* t = static_cast<const uint16_t*>(p->Table);
    const uint32_t domain = p->Domain[0];
    // Both cases have no entry after the cell, so t[cell + 1] below would read past the table. For
    // any smaller input the cell stays below the domain. The table must hold at least one entry;
    // EvaluateCurve16 tests for a missing one before it calls.
    if (input[0] == 0xFFFF || domain == 0) {
        output[0] = t[domain];
        return;
    }
    const uint64_t fx = ToFixedDomain(uint64_t(input[0]) * domain);
    const size_t cell = size_t(fx >> 16);
    // In a table of 0 and 65535, an input of 0x8000 becomes position 32769: cell 0, rest 32769,
    // and the blend gives 32768 again, so the straight line reproduces its input.
    output[0] = Lerp16(int32_t(fx & 0xFFFF), t[cell], t[cell + 1]);
}

void InterpolateLinearN16(const uint16_t input[], uint16_t output[], const InterpolationParams* p)
{
    const auto* t = static_cast<const uint16_t*>(p->Table);
    const uint32_t outputs = p->Outputs;
    const uint32_t domain = p->Domain[0];
    if (input[0] == 0xFFFF || domain == 0) {
        // Nodes are `outputs` values apart, so the last one starts at domain * outputs.
        const uint16_t* last = t + size_t(domain) * outputs;
        for (uint32_t o = 0; o < outputs; ++o) output[o] = last[o];
        return;
    }
    const uint64_t fx = ToFixedDomain(uint64_t(input[0]) * domain);
    const int32_t rest = int32_t(fx & 0xFFFF);
    const uint16_t* lo = t + size_t(fx >> 16) * outputs;
    // In range because the early return above has taken the inputs that fall on the last node.
    const uint16_t* hi = lo + outputs;
    for (uint32_t o = 0; o < outputs; ++o) output[o] = Lerp16(rest, lo[o], hi[o]);
}

void InterpolateLinearFloat(const float input[], float output[], const InterpolationParams* p)
{
    const auto* t = static_cast<const float*>(p->Table);
    const float c = ClampUnit(input[0]);
    const uint32_t domain = p->Domain[0];
    if (c == 1.0f || domain == 0) {
        output[0] = t[domain];
        return;
    }
    const float pos = c * float(domain);
    const float lo = std::floor(pos);
    // The ceiling rather than lo + 1: a position exactly on a node gives the same index twice, a
    // difference of 0 and no need for a further entry. With 5 samples, an input of 0.3 is position
    // 1.2, between entries 1 and 2 with a rest of about 0.2.
    const float hi = std::ceil(pos);
    const float y0 = t[size_t(lo)];
    const float y1 = t[size_t(hi)];
    output[0] = y0 + (y1 - y0) * (pos - lo);
}

void InterpolateLinearNFloat(const float input[], float output[], const InterpolationParams* p)
{
    const auto* t = static_cast<const float*>(p->Table);
    const uint32_t outputs = p->Outputs;
    const float c = ClampUnit(input[0]);
    const uint32_t domain = p->Domain[0];
    if (c == 1.0f || domain == 0) {
        const float* last = t + size_t(domain) * outputs;
        for (uint32_t o = 0; o < outputs; ++o) output[o] = last[o];
        return;
    }
    const float pos = c * float(domain);
    const float lo = std::floor(pos);
    const float hi = std::ceil(pos);
    const float rest = pos - lo;
    // The node indices are scaled by the outputs per node only after rounding; scaling the
    // position first would mix the channels.
    const float* y0 = t + size_t(lo) * outputs;
    const float* y1 = t + size_t(hi) * outputs;
    for (uint32_t o = 0; o < outputs; ++o) output[o] = y0[o] + (y1[o] - y0[o]) * rest;
}

// ---------------------------------------------------------------------------
// Two inputs

void InterpolateBilinear16(const uint16_t input[], uint16_t output[],
                           const InterpolationParams* p)
{
    const auto* t = static_cast<const uint16_t*>(p->Table);
    const Position16 x = Locate16(input[0], p->Domain[0], p->Strides[1]);
    const Position16 y = Locate16(input[1], p->Domain[1], p->Strides[0]);
    // The digits in the corner names are x then y, 1 being the upper node. On a last node the step
    // is 0 and two corners become the same one.
    const uint16_t* d00 = t + x.Base + y.Base;
    const uint16_t* d10 = d00 + x.Step;
    const uint16_t* d01 = d00 + y.Step;
    const uint16_t* d11 = d10 + y.Step;
    for (uint32_t o = 0; o < p->Outputs; ++o) {
        // Each blend rounds to 16 bits before the next uses it, so blending along y first could
        // change the last unit of the result.
        const uint16_t dx0 = Lerp16(x.Rest, d00[o], d10[o]);
        const uint16_t dx1 = Lerp16(x.Rest, d01[o], d11[o]);
        output[o] = Lerp16(y.Rest, dx0, dx1);
    }
}

void InterpolateBilinearFloat(const float input[], float output[], const InterpolationParams* p)
{
    const auto* t = static_cast<const float*>(p->Table);
    // Uses the rounded location, unlike the three-input float kernels, so a rest can be slightly
    // negative and the blends then extrapolate by that hair.
    const PositionFloat x = LocateFloatRounded(input[0], p->Domain[0], p->Strides[1]);
    const PositionFloat y = LocateFloatRounded(input[1], p->Domain[1], p->Strides[0]);
    const float* d00 = t + x.Base + y.Base;
    const float* d10 = d00 + x.Step;
    const float* d01 = d00 + y.Step;
    const float* d11 = d10 + y.Step;
    for (uint32_t o = 0; o < p->Outputs; ++o) {
        const float dx0 = LerpFloat(x.Rest, d00[o], d10[o]);
        const float dx1 = LerpFloat(x.Rest, d01[o], d11[o]);
        output[o] = LerpFloat(y.Rest, dx0, dx1);
    }
}

// ---------------------------------------------------------------------------
// Three inputs, trilinear

void InterpolateTrilinear16(const uint16_t input[], uint16_t output[],
                            const InterpolationParams* p)
{
    const auto* t = static_cast<const uint16_t*>(p->Table);
    const Position16 x = Locate16(input[0], p->Domain[0], p->Strides[2]);
    const Position16 y = Locate16(input[1], p->Domain[1], p->Strides[1]);
    const Position16 z = Locate16(input[2], p->Domain[2], p->Strides[0]);
    const uint16_t* d000 = t + x.Base + y.Base + z.Base;
    for (uint32_t o = 0; o < p->Outputs; ++o) {
        const uint16_t* c = d000 + o;
        // The digits after dx stand for the y and z nodes: dx01 is blended along x at lower y and
        // upper z. Seven blends in all reduce eight corners to one value, along x, then y, then z.
        const uint16_t dx00 = Lerp16(x.Rest, c[0], c[x.Step]);
        const uint16_t dx01 = Lerp16(x.Rest, c[z.Step], c[x.Step + z.Step]);
        const uint16_t dx10 = Lerp16(x.Rest, c[y.Step], c[x.Step + y.Step]);
        const uint16_t dx11 = Lerp16(x.Rest, c[y.Step + z.Step], c[x.Step + y.Step + z.Step]);
        const uint16_t dxy0 = Lerp16(y.Rest, dx00, dx10);
        const uint16_t dxy1 = Lerp16(y.Rest, dx01, dx11);
        output[o] = Lerp16(z.Rest, dxy0, dxy1);
    }
}

void InterpolateTrilinearFloat(const float input[], float output[], const InterpolationParams* p)
{
    const auto* t = static_cast<const float*>(p->Table);
    const PositionFloat x = LocateFloat(input[0], p->Domain[0], p->Strides[2]);
    const PositionFloat y = LocateFloat(input[1], p->Domain[1], p->Strides[1]);
    const PositionFloat z = LocateFloat(input[2], p->Domain[2], p->Strides[0]);
    // All eight corners are reached from this one by adding steps, and zero steps on a last node
    // keep every one of them inside the table.
    const float* d000 = t + x.Base + y.Base + z.Base;
    for (uint32_t o = 0; o < p->Outputs; ++o) {
        const float* c = d000 + o;
        const float dx00 = LerpFloat(x.Rest, c[0], c[x.Step]);
        const float dx01 = LerpFloat(x.Rest, c[z.Step], c[x.Step + z.Step]);
        const float dx10 = LerpFloat(x.Rest, c[y.Step], c[x.Step + y.Step]);
        const float dx11 = LerpFloat(x.Rest, c[y.Step + z.Step], c[x.Step + y.Step + z.Step]);
        const float dxy0 = LerpFloat(y.Rest, dx00, dx10);
        const float dxy1 = LerpFloat(y.Rest, dx01, dx11);
        output[o] = LerpFloat(z.Rest, dxy0, dxy1);
    }
}

// ---------------------------------------------------------------------------
// Three inputs, tetrahedral

void InterpolateTetrahedral16(const uint16_t input[], uint16_t output[],
                              const InterpolationParams* p)
{
    const auto* t = static_cast<const uint16_t*>(p->Table);
    const Position16 x = Locate16(input[0], p->Domain[0], p->Strides[2]);
    const Position16 y = Locate16(input[1], p->Domain[1], p->Strides[1]);
    const Position16 z = Locate16(input[2], p->Domain[2], p->Strides[0]);
    const TetraPath path = PathOrder16(x.Rest, y.Rest, z.Rest, x.Step, y.Step, z.Step);
    const uint16_t* base = t + x.Base + y.Base + z.Base;
    // Widened because a difference times a rest can reach 65535 * 65535, which does not fit in 32
    // signed bits.
    const int64_t rx = x.Rest, ry = y.Rest, rz = z.Rest;
    for (uint32_t o = 0; o < p->Outputs; ++o) {
        const uint16_t* c = base + o;
        const int64_t cx = int64_t(c[path.XTo]) - c[path.XFrom];
        const int64_t cy = int64_t(c[path.YTo]) - c[path.YFrom];
        const int64_t cz = int64_t(c[path.ZTo]) - c[path.ZFrom];
        // Together with the next line this divides by about 65535 instead of 65536, with rounding.
        // A difference of 65535 at full rest gives r = 4294868994; adding r >> 16, which is 65534,
        // and shifting yields the whole 65535, where Lerp16 would give 65534.
        const int64_t r = cx * rx + cy * ry + cz * rz + 0x8001;
        output[o] = uint16_t(c[0] + ((r + (r >> 16)) >> 16));
    }
}

void InterpolateTetrahedralFloat(const float input[], float output[], const InterpolationParams* p)
{
    // The same helper forms the innermost step of the float kernels for four and more inputs, so a
    // change to it reaches them as well.
    TetrahedralFloatAt(input, output, static_cast<const float*>(p->Table), p->Domain, p->Strides,
                       p->Outputs);
}

// ---------------------------------------------------------------------------
// Four to fifteen inputs
//
// The member for N inputs locates its first input, evaluates the member for
// N - 1 inputs on the remaining ones in the two planes on either side (the
// strides of the remaining inputs are the first N - 1 strides), and blends
// the two results. Four inputs end in tetrahedral interpolation.

namespace {

// The 16-bit tetrahedral step of the four-input kernel, done for both
// planes at once: the float kernel's step order and a rounding of its own.
void TetrahedralPlanes16(const uint16_t input[], uint16_t out0[], uint16_t out1[],
                         const uint16_t* plane0, const uint16_t* plane1,
                         const uint32_t domain[], const uint32_t strides[], uint32_t outputs)
{
    const Position16 x = Locate16(input[0], domain[0], strides[2]);
    const Position16 y = Locate16(input[1], domain[1], strides[1]);
    const Position16 z = Locate16(input[2], domain[2], strides[0]);
    // The location and the path depend on the inputs alone, so they are worked out once and used
    // for both planes.
    const TetraPath path = PathOrderFirstMatch(x.Rest, y.Rest, z.Rest, x.Step, y.Step, z.Step);
    const size_t offset = x.Base + y.Base + z.Base;
    const int64_t rx = x.Rest, ry = y.Rest, rz = z.Rest;
    const uint16_t* planes[2] = {plane0 + offset, plane1 + offset};
    uint16_t* outs[2] = {out0, out1};
    for (int k = 0; k < 2; ++k) {
        for (uint32_t o = 0; o < outputs; ++o) {
            const uint16_t* c = planes[k] + o;
            const int64_t cx = int64_t(c[path.XTo]) - c[path.XFrom];
            const int64_t cy = int64_t(c[path.YTo]) - c[path.YFrom];
            const int64_t cz = int64_t(c[path.ZTo]) - c[path.ZFrom];
            const int64_t r = cx * rx + cy * ry + cz * rz;
            // The division is the same rescaling as in ToFixedDomain. Its rounding is not that of
            // InterpolateTetrahedral16: a difference of 1 at a rest of 32767 gives 0 here and 1
            // there, so the two expressions cannot be swapped without changing results.
            outs[k][o] = uint16_t(c[0] + ((r + (r + 0x7FFF) / 0xFFFF + 0x8000) >> 16));
        }
    }
}

template <uint32_t N>
void NInputs16At(const uint16_t input[], uint16_t output[], const uint16_t* table,
                 const uint32_t domain[], const uint32_t strides[], uint32_t outputs)
{
    // The first input of this level has the largest of the N strides in use, which is the last of
    // them.
    const Position16 k = Locate16(input[0], domain[0], strides[N - 1]);
    const uint16_t* plane0 = table + k.Base;
    // On the last node the step is 0 and both planes are the same; the work is done twice, but
    // nothing outside the table is read.
    const uint16_t* plane1 = plane0 + k.Step;
    // Every level of the recursion has its own pair, so the inner levels cannot overwrite a plane
    // that is still to be blended. `outputs` must fit in them, which BuiltinRoutine checks.
    uint16_t t0[MaxInterpolationTemporaries];
    uint16_t t1[MaxInterpolationTemporaries];
    // Decided at compile time, which ends the recursion: with an ordinary `if` the template for N
    // = 3 and below would be instantiated too.
    if constexpr (N == 4) {
        TetrahedralPlanes16(input + 1, t0, t1, plane0, plane1, domain + 1, strides, outputs);
    } else {
        // Inputs and domains move on by one but strides do not, since they count from the last
        // input: five inputs use strides[4] here and strides[3] one level down. Each input above
        // four doubles the work, so fifteen run the four-input step 2048 times.
        NInputs16At<N - 1>(input + 1, t0, plane0, domain + 1, strides, outputs);
        NInputs16At<N - 1>(input + 1, t1, plane1, domain + 1, strides, outputs);
    }
    for (uint32_t o = 0; o < outputs; ++o) output[o] = Lerp16(k.Rest, t0[o], t1[o]);
}

template <uint32_t N>
void NInputsFloatAt(const float input[], float output[], const float* table,
                    const uint32_t domain[], const uint32_t strides[], uint32_t outputs)
{
    // Only the outer inputs are located with rounding; the last three go through LocateFloat
    // inside the tetrahedral step.
    const PositionFloat k = LocateFloatRounded(input[0], domain[0], strides[N - 1]);
    const float* plane0 = table + k.Base;
    const float* plane1 = plane0 + k.Step;
    float t0[MaxInterpolationTemporaries];
    float t1[MaxInterpolationTemporaries];
    if constexpr (N == 4) {
        // The two planes are separate calls that locate the same three inputs again, unlike the
        // 16-bit kernel, which handles both in one pass.
        TetrahedralFloatAt(input + 1, t0, plane0, domain + 1, strides, outputs);
        TetrahedralFloatAt(input + 1, t1, plane1, domain + 1, strides, outputs);
    } else {
        NInputsFloatAt<N - 1>(input + 1, t0, plane0, domain + 1, strides, outputs);
        NInputsFloatAt<N - 1>(input + 1, t1, plane1, domain + 1, strides, outputs);
    }
    for (uint32_t o = 0; o < outputs; ++o) output[o] = LerpFloat(k.Rest, t0[o], t1[o]);
}

template <uint32_t N>
void InterpolateInputs16(const uint16_t input[], uint16_t output[], const InterpolationParams* p)
{
    // Unpacks the record so that the recursion can pass on shifted pointers while the kernel keeps
    // the signature that the routine tables need.
    NInputs16At<N>(input, output, static_cast<const uint16_t*>(p->Table), p->Domain, p->Strides,
                   p->Outputs);
}

template <uint32_t N>
void InterpolateInputsFloat(const float input[], float output[], const InterpolationParams* p)
{
    NInputsFloatAt<N>(input, output, static_cast<const float*>(p->Table), p->Domain, p->Strides,
                      p->Outputs);
}

}  // namespace

// Indexed by the number of inputs. Entries 0 to 3 are null because BuiltinRoutine gives one to
// three inputs their own kernels and has none for zero. If MaxInputDimensions grew, the new
// entries would be null until kernels were listed for them.
const InterpolationRoutine16 InterpolateNInputs16[MaxInputDimensions + 1] = {
    nullptr,                   nullptr,                   nullptr,
    nullptr,                   InterpolateInputs16<4>,    InterpolateInputs16<5>,
    InterpolateInputs16<6>,    InterpolateInputs16<7>,    InterpolateInputs16<8>,
    InterpolateInputs16<9>,    InterpolateInputs16<10>,   InterpolateInputs16<11>,
    InterpolateInputs16<12>,   InterpolateInputs16<13>,   InterpolateInputs16<14>,
    InterpolateInputs16<15>,
};

// Must cover the same input counts as the 16-bit table, because BuiltinRoutine reads both at the
// same index before it picks one.
const InterpolationRoutineFloat InterpolateNInputsFloat[MaxInputDimensions + 1] = {
    nullptr,                      nullptr,                      nullptr,
    nullptr,                      InterpolateInputsFloat<4>,    InterpolateInputsFloat<5>,
    InterpolateInputsFloat<6>,    InterpolateInputsFloat<7>,    InterpolateInputsFloat<8>,
    InterpolateInputsFloat<9>,    InterpolateInputsFloat<10>,   InterpolateInputsFloat<11>,
    InterpolateInputsFloat<12>,   InterpolateInputsFloat<13>,   InterpolateInputsFloat<14>,
    InterpolateInputsFloat<15>,
};

}  // namespace cms
