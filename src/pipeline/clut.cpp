// Grid-table ("clut") stages: tables of output values at the nodes of a
// regular grid, interpolated by the engine's kernels, and the samplers that
// fill or inspect such grids node by node.
#include "internal.h"

#include <cstring>

namespace cms {

// Multiplies the points per input from the last to the first. A result of 0 means the grid is
// refused: no array, an axis with fewer than two points, or more than MaxGridNodes nodes. Callers
// here treat 0 as failure, so it must never stand for a real grid.
uint32_t CountGridNodes(const uint32_t gridPoints[], uint32_t inputs)
{
    // An empty product is one node. Tested before the pointer, so a null array is accepted when
    // there are no inputs.
    if (inputs == 0) return 1;
    if (!gridPoints) return 0;
    // 64 bits: the running product is at most 2^32 - 1 before each step, so
    // one more factor cannot wrap.
    uint64_t nodes = 1;
    for (uint32_t t = inputs; t-- > 0;) {
        const uint32_t points = gridPoints[t];
        // Also keeps the division two lines below from dividing by zero.
        if (points < 2) return 0;
        nodes *= points;
        // Stricter than a plain 32-bit overflow test, since the product already includes this
        // axis. With four axes of 255 points, 255^4 = 4228250625 would fit, but it exceeds
        // UINT32_MAX / 255 = 16843009 and is refused.
        if (nodes > UINT32_MAX / points) return 0;
    }
    if (nodes > MaxGridNodes) return 0;
    return uint32_t(nodes);
}

// ---------------------------------------------------------------------------
// Stage routines

ClutData* GetClutData(const PipelineStage* stage)
{
    // Data is untyped, so the stage's type is what makes the cast valid. The result can still be
    // null if the stage holds no record.
    if (!stage || stage->Type != StageSignature::Clut) return nullptr;
    return static_cast<ClutData*>(stage->Data);
}

// Goes through 16-bit words on both sides of the kernel, so results carry 16-bit precision
// whatever the float input. The channel counts must not exceed MaxStageChannels, the size of the
// two local buffers, and the record must have its Params.
void EvaluateClut16(const float in[], float out[], const PipelineStage* stage)
{
    const auto* data = static_cast<const ClutData*>(stage->Data);
    uint16_t in16[MaxStageChannels];
    uint16_t out16[MaxStageChannels];
    FloatsToWords16(in, in16, stage->InputChannels);
    data->Params->Routine.Lerp16(in16, out16, data->Params);
    Words16ToFloats(out16, out, stage->OutputChannels);
}

// The kernel works directly on the caller's floats, with no rounding to words on the way in or
// out.
void EvaluateClutFloat(const float in[], float out[], const PipelineStage* stage)
{
    const auto* data = static_cast<const ClutData*>(stage->Data);
    data->Params->Routine.LerpFloat(in, out, data->Params);
}

namespace {

size_t EntryBytes(const ClutData* data)
{
    return data->HasFloatValues ? sizeof(float) : sizeof(uint16_t);
}

// Also used on half-built records, whose unset pointers are still null from the zeroed allocation.
// The record goes last because the other two pointers are read from it.
void FreeClutRecord(EngineContext* context, ClutData* data)
{
    if (!data) return;
    ContextFree(context, data->Table.Any);
    DestroyInterpolationParams(data->Params);
    ContextFree(context, data);
}

}  // namespace

// Deep copy: the table is duplicated first, then new interpolation parameters are built over the
// duplicate. Returns null if any step fails, after releasing what was already built.
void* CopyClutData(const PipelineStage* stage)
{
    const auto* source = static_cast<const ClutData*>(stage->Data);
    if (!source || !source->Params) return nullptr;
    EngineContext* context = stage->Context;
    auto* copy = static_cast<ClutData*>(ContextAllocZeroed(context, sizeof(ClutData)));
    if (!copy) return nullptr;
    copy->EntryCount = source->EntryCount;
    copy->HasFloatValues = source->HasFloatValues;
    // A record without a table is copied as such: EntryCount is kept and the new parameters are
    // built over a null table.
    if (source->Table.Any) {
        copy->Table.Any = ContextDupMemory(context, source->Table.Any,
                                           size_t(source->EntryCount) * EntryBytes(source));
        if (!copy->Table.Any) {
            FreeClutRecord(context, copy);
            return nullptr;
        }
    }
    // The kernel must read the copy's table, never the source's.
    const InterpolationParams* p = source->Params;
    copy->Params = NewInterpolationParamsPerInput(context, p->GridPoints, p->Inputs, p->Outputs,
                                                  copy->Table.Any, p->Flags);
    if (!copy->Params) {
        FreeClutRecord(context, copy);
        return nullptr;
    }
    return copy;
}

// Clearing Data makes a second call harmless, because FreeClutRecord returns at once on null.
void FreeClutData(PipelineStage* stage)
{
    FreeClutRecord(stage->Context, static_cast<ClutData*>(stage->Data));
    stage->Data = nullptr;
}

// ---------------------------------------------------------------------------
// Constructors

namespace {

// Shared by the four public constructors. The caller's table is copied and must hold nodes x
// outputs elements of the type isFloat selects; a null table gives a zero-filled grid. Returns
// null on any failure.
PipelineStage* NewClutStage(EngineContext* context, const uint32_t gridPoints[], uint32_t inputs,
                            uint32_t outputs, const void* table, bool isFloat)
{
    if (inputs > MaxInputDimensions) {
        ReportError(context, ErrorCode::OutOfRange, "Too many input channels (%d channels, max=%d)",
                    int(inputs), int(MaxInputDimensions));
        return nullptr;
    }
    if (!gridPoints) return nullptr;
    PipelineStage* stage =
        NewStage(context, StageSignature::Clut, inputs, outputs,
                 isFloat ? EvaluateClutFloat : EvaluateClut16, CopyClutData, FreeClutData, nullptr);
    if (!stage) return nullptr;

    auto* data = static_cast<ClutData*>(ContextAllocZeroed(context, sizeof(ClutData)));
    // Attached at once, so that each later failure path only has to destroy the stage, whose free
    // routine is FreeClutData.
    stage->Data = data;
    if (!data) {
        DestroyStage(stage);
        return nullptr;
    }
    // Must be set before EntryBytes is called below, which reads it to choose between two and four
    // bytes.
    data->HasFloatValues = isFloat ? 1 : 0;

    // Nodes x outputs can pass 32 bits even for an allowed grid: counted in
    // 64 bits, so the table is never smaller than what the kernel indexes.
    const uint64_t entries = uint64_t(CountGridNodes(gridPoints, inputs)) * outputs;
    const size_t entryBytes = EntryBytes(data);
    // Zero entries covers both a grid refused by CountGridNodes and a stage with no outputs.
    if (entries == 0 || entries * entryBytes > MaxAllocationBytes) {
        DestroyStage(stage);
        return nullptr;
    }
    data->EntryCount = uint32_t(entries);
    data->Table.Any = ContextAllocArray(context, size_t(entries), entryBytes);
    if (!data->Table.Any) {
        DestroyStage(stage);
        return nullptr;
    }
    if (table)
        std::memcpy(data->Table.Any, table, size_t(entries) * entryBytes);
    else
        std::memset(data->Table.Any, 0, size_t(entries) * entryBytes);

    // Built over the stage's own table, so that table must already exist and must stay at the same
    // address. The flag has to agree with HasFloatValues.
    data->Params = NewInterpolationParamsPerInput(context, gridPoints, inputs, outputs,
                                                  data->Table.Any,
                                                  isFloat ? InterpolationFlags::FloatTable : 0);
    if (!data->Params) {
        DestroyStage(stage);
        return nullptr;
    }
    return stage;
}

// The same count on every input; only the first `inputs` entries are read,
// and more than MaxInputDimensions inputs are refused before any is.
struct UniformGrid {
    uint32_t Points[MaxInputDimensions + 1];
    explicit UniformGrid(uint32_t n)
    {
        for (uint32_t& p : Points) p = n;
    }
};

}  // namespace

PipelineStage* NewClutStage16PerInput(EngineContext* context, const uint32_t gridPoints[],
                                      uint32_t inputs, uint32_t outputs, const uint16_t table[])
{
    return NewClutStage(context, gridPoints, inputs, outputs, table, false);
}

PipelineStage* NewClutStage16(EngineContext* context, uint32_t gridPoints, uint32_t inputs,
                              uint32_t outputs, const uint16_t table[])
{
    const UniformGrid grid(gridPoints);
    return NewClutStage(context, grid.Points, inputs, outputs, table, false);
}

PipelineStage* NewClutStageFloatPerInput(EngineContext* context, const uint32_t gridPoints[],
                                         uint32_t inputs, uint32_t outputs, const float table[])
{
    return NewClutStage(context, gridPoints, inputs, outputs, table, true);
}

PipelineStage* NewClutStageFloat(EngineContext* context, uint32_t gridPoints, uint32_t inputs,
                                 uint32_t outputs, const float table[])
{
    const UniformGrid grid(gridPoints);
    return NewClutStage(context, grid.Points, inputs, outputs, table, true);
}

// ---------------------------------------------------------------------------
// Sampling

namespace {

// Sampler buffers: at most this many inputs, fewer outputs than
// MaxStageChannels.
constexpr uint32_t SamplerInputs = MaxInputDimensions + 1;

// The coordinates of node `index`, worked out from the last input to the
// first (the last input varies fastest).
template <typename Quantize>
void NodeCoordinates(uint32_t index, const uint32_t gridPoints[], uint32_t inputs,
                     Quantize&& store)
{
    // Peels off one mixed-radix digit per input. On a 3 x 4 grid, index 6 gives 6 % 4 = 2 for the
    // last input, leaving 6 / 4 = 1, so the first input is at 1 % 3 = 1.
    uint32_t rem = index;
    for (uint32_t t = inputs; t-- > 0;) {
        const uint32_t n = gridPoints[t];
        // The callback receives the node's quantized 16-bit position, not its number along the
        // axis.
        store(t, QuantizeGridNode(rem % n, n));
        rem /= n;
    }
}

// The grid of a stage that the samplers may walk, with its node count.
ClutData* SampleableGrid(PipelineStage* stage, uint32_t hasFloatValues, uint32_t* nodes)
{
    // Gate for both samplers. The flag must match the sampler's element type, or words would be
    // read as floats, and the channel limits match the sizes of the samplers' local buffers. A
    // null table is allowed.
    ClutData* data = GetClutData(stage);
    if (!data || !data->Params || data->HasFloatValues != hasFloatValues) return nullptr;
    const InterpolationParams* p = data->Params;
    if (p->Inputs < 1 || p->Inputs > MaxInputDimensions) return nullptr;
    if (p->Outputs < 1 || p->Outputs >= MaxStageChannels) return nullptr;
    *nodes = CountGridNodes(p->GridPoints, p->Inputs);
    if (*nodes == 0) return nullptr;
    // Never index past the table, whatever put the record together.
    if (data->Table.Any && uint64_t(*nodes) * p->Outputs > data->EntryCount) return nullptr;
    return data;
}

// Copies each node's position to its outputs. The cargo must point to an int holding the channel
// count; the nonzero result lets the walk go on.
int IdentityClutSampler(const uint16_t in[], uint16_t out[], void* cargo)
{
    const int n = *static_cast<const int*>(cargo);
    for (int i = 0; i < n; ++i) out[i] = in[i];
    return 1;
}

}  // namespace

// Calls the sampler once per node, in table order. A zero return from it stops the walk with
// false, and nodes already written keep their new values.
bool SampleClut16(PipelineStage* stage, GridSampler16 sampler, void* cargo, uint32_t flags)
{
    uint32_t nodes = 0;
    ClutData* data = SampleableGrid(stage, 0, &nodes);
    if (!data || !sampler) return false;
    const InterpolationParams* p = data->Params;
    const uint32_t outputs = p->Outputs;
    const bool writeBack = (flags & SamplerFlag::InspectOnly) == 0;

    uint16_t in[SamplerInputs] = {};
    uint16_t out[MaxStageChannels] = {};
    for (uint32_t i = 0; i < nodes; ++i) {
        NodeCoordinates(i, p->GridPoints, p->Inputs,
                        [&](uint32_t t, uint16_t v) { in[t] = v; });
        // Each node owns `outputs` consecutive words: with three outputs, node 5 starts at word
        // 15.
        uint16_t* node = data->Table.Words ? data->Table.Words + size_t(i) * outputs : nullptr;
        // The sampler sees the current values, so outputs it leaves alone are written back
        // unchanged.
        if (node) std::memcpy(out, node, outputs * sizeof(uint16_t));
        if (!sampler(in, out, cargo)) return false;
        // With InspectOnly set, whatever the sampler puts in its buffer is dropped and the table
        // stays as it was.
        if (node && writeBack) std::memcpy(node, out, outputs * sizeof(uint16_t));
    }
    return true;
}

// Float counterpart of SampleClut16, with the same stop and write-back rules; positions reach the
// sampler as 0.0 to 1.0, word 65535 becoming 1.0.
bool SampleClutFloat(PipelineStage* stage, GridSamplerFloat sampler, void* cargo, uint32_t flags)
{
    uint32_t nodes = 0;
    ClutData* data = SampleableGrid(stage, 1, &nodes);
    if (!data || !sampler) return false;
    const InterpolationParams* p = data->Params;
    const uint32_t outputs = p->Outputs;
    const bool writeBack = (flags & SamplerFlag::InspectOnly) == 0;

    float in[SamplerInputs] = {};
    float out[MaxStageChannels] = {};
    for (uint32_t i = 0; i < nodes; ++i) {
        // The 16-bit grid positions, so float and 16-bit grids sample alike.
        NodeCoordinates(i, p->GridPoints, p->Inputs,
                        [&](uint32_t t, uint16_t v) { in[t] = float(double(v) / 65535.0); });
        float* node = data->Table.Floats ? data->Table.Floats + size_t(i) * outputs : nullptr;
        if (node) std::memcpy(out, node, outputs * sizeof(float));
        if (!sampler(in, out, cargo)) return false;
        if (node && writeBack) std::memcpy(node, out, outputs * sizeof(float));
    }
    return true;
}

// Walks a bare grid with no stage or table behind it. The sampler gets a null output pointer and
// must not write through it. With zero inputs it is called once.
bool VisitGridNodes16(uint32_t inputs, const uint32_t gridPoints[], GridSampler16 sampler,
                      void* cargo)
{
    if (inputs > MaxInputDimensions || !sampler) return false;
    const uint32_t nodes = CountGridNodes(gridPoints, inputs);
    if (nodes == 0) return false;
    uint16_t in[SamplerInputs] = {};
    for (uint32_t i = 0; i < nodes; ++i) {
        NodeCoordinates(i, gridPoints, inputs, [&](uint32_t t, uint16_t v) { in[t] = v; });
        if (!sampler(in, nullptr, cargo)) return false;
    }
    return true;
}

PipelineStage* NewIdentityClutStage(EngineContext* context, uint32_t channels)
{
    // Two nodes per input are enough for an identity, which is linear between the ends of each
    // axis. Three channels make 2^3 = 8 nodes and 24 words.
    const UniformGrid grid(2);
    PipelineStage* stage =
        NewClutStage16PerInput(context, grid.Points, channels, channels, nullptr);
    if (!stage) return nullptr;
    // The sampler reads its cargo as an int, so the unsigned count is converted rather than passed
    // by address.
    int cargo = int(channels);
    if (!SampleClut16(stage, IdentityClutSampler, &cargo, 0)) {
        DestroyStage(stage);
        return nullptr;
    }
    // Marked only after the walk has succeeded, when every node holds its own position.
    stage->ActsAs = StageSignature::Identity;
    return stage;
}

}  // namespace cms
