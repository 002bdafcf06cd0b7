// Colour pipelines: chains of stages, their evaluation, copying and joining,
// and the reverse evaluation of a 3-output pipeline.
#include "internal.h"

#include <cmath>
#include <cstring>

namespace cms {

// ---------------------------------------------------------------------------
// Float <-> 16-bit

void FloatsToWords16(const float values[], uint16_t out[], uint32_t count)
{
    // The product is formed in double because a float's 24-bit significand times a 16-bit factor
    // needs about 40 bits, which float would round before the conversion to a word.
    for (uint32_t i = 0; i < count; ++i) out[i] = SaturateToWord(double(values[i]) * 65535.0 + 0.5);
}

void Words16ToFloats(const uint16_t values[], float out[], uint32_t count)
{
    // 65535 maps to exactly 1.0 and 0 to 0.0, so both ends of the word range survive the trip into
    // float.
    for (uint32_t i = 0; i < count; ++i) out[i] = float(values[i]) / 65535.0f;
}

// ---------------------------------------------------------------------------
// Default evaluators

namespace {

// Runs the chain from buffers[0] and returns the buffer the last stage wrote.
// `written` is the number of values valid in buffers[0] on entry; a stage that
// reads more than its predecessor wrote (possible only in a chain whose check
// failed) sees zeros rather than stale stack contents.
float* RunStages(const ColorPipeline* pipeline, float buffers[2][MaxStageChannels],
                 uint32_t written)
{
    // Index of the buffer that holds the current values; it flips between 0 and 1 after each
    // stage.
    uint32_t phase = 0;
    for (const PipelineStage* s = pipeline->FirstStage; s; s = s->Next) {
        if (s->InputChannels > written)
            std::memset(&buffers[phase][written], 0,
                        (s->InputChannels - written) * sizeof(float));
        // A stage reads one buffer and writes the other, so evaluators never work in place and may
        // read an input after writing an output. In a chain of three stages the writes go to
        // buffers 1, 0 and 1.
        s->Evaluate(buffers[phase], buffers[phase ^ 1u], s);
        written = s->OutputChannels;
        phase ^= 1u;
    }
    // The same zero fill for the pipeline's declared outputs. It also covers an empty chain, which
    // hands its input back: with 3 inputs and 4 outputs the fourth value is 0.
    if (pipeline->OutputChannels > written)
        std::memset(&buffers[phase][written], 0,
                    (pipeline->OutputChannels - written) * sizeof(float));
    return buffers[phase];
}

}  // namespace

// Default 16-bit evaluator. `data` must be the pipeline itself, which holds because NewPipeline
// points OptimizedData at the pipeline and EvaluatePipeline16 passes that pointer on.
void EvaluateStages16(const uint16_t in[], uint16_t out[], const void* data)
{
    const auto* pipeline = static_cast<const ColorPipeline*>(data);
    float buffers[2][MaxStageChannels];
    Words16ToFloats(in, buffers[0], pipeline->InputChannels);
    const float* result = RunStages(pipeline, buffers, pipeline->InputChannels);
    FloatsToWords16(result, out, pipeline->OutputChannels);
}

// Default float evaluator: values are neither scaled nor clamped here, so what the stages produce
// outside 0..1 reaches the caller. The input is copied first and `out` is written last, so both
// may be the same array.
void EvaluateStagesFloat(const float in[], float out[], const ColorPipeline* pipeline)
{
    float buffers[2][MaxStageChannels];
    std::memcpy(buffers[0], in, pipeline->InputChannels * sizeof(float));
    const float* result = RunStages(pipeline, buffers, pipeline->InputChannels);
    std::memcpy(out, result, pipeline->OutputChannels * sizeof(float));
}

// ---------------------------------------------------------------------------
// Stages

PipelineStage* NewStage(EngineContext* context, StageSignature signature, uint32_t inputs,
                        uint32_t outputs, StageEvaluator evaluate, StageDataCopy copyData,
                        StageDataFree freeData, void* data)
{
    // The evaluators pass values through fixed buffers: a wider stage would
    // write past them.
    if (inputs == 0 || outputs == 0 || inputs > MaxStageChannels || outputs > MaxStageChannels)
        return nullptr;
    auto* stage = static_cast<PipelineStage*>(ContextAllocZeroed(context, sizeof(PipelineStage)));
    if (!stage) return nullptr;
    stage->Context = context;
    stage->Type = signature;
    // ActsAs starts equal to Type; constructors of special stages overwrite it afterwards, while
    // Type keeps telling which data layout the stage has.
    stage->ActsAs = signature;
    stage->InputChannels = inputs;
    stage->OutputChannels = outputs;
    stage->Evaluate = evaluate;
    stage->CopyData = copyData;
    stage->FreeData = freeData;
    // The pointer is stored as it is and released only through FreeData. When this function
    // returns null it has not touched `data`, which then still belongs to the caller.
    stage->Data = data;
    stage->Next = nullptr;
    return stage;
}

// Does not look at Next or at any pipeline, so a linked stage has to be unlinked first, or its
// neighbour keeps a pointer to freed memory.
void DestroyStage(PipelineStage* stage)
{
    if (!stage) return;
    // FreeData receives the stage, not the data, and therefore has to run before the record is
    // freed.
    if (stage->FreeData) stage->FreeData(stage);
    ContextFree(stage->Context, stage);
}

PipelineStage* CopyStage(const PipelineStage* stage)
{
    if (!stage) return nullptr;
    auto* copy =
        static_cast<PipelineStage*>(ContextAllocZeroed(stage->Context, sizeof(PipelineStage)));
    if (!copy) return nullptr;
    copy->Context = stage->Context;
    copy->Type = stage->Type;
    copy->ActsAs = stage->ActsAs;
    copy->InputChannels = stage->InputChannels;
    copy->OutputChannels = stage->OutputChannels;
    copy->Evaluate = stage->Evaluate;
    copy->CopyData = stage->CopyData;
    copy->FreeData = stage->FreeData;
    // Data stays null until CopyData succeeds. If that fails, DestroyStage calls FreeData on a
    // stage with null Data, so every FreeData callback has to accept that. A stage without
    // CopyData gets a copy with null Data.
    copy->Data = nullptr;
    copy->Next = nullptr;
    if (stage->CopyData) {
        copy->Data = stage->CopyData(stage);
        // A null result counts as failure, so a stage that has a CopyData callback but nothing to
        // copy cannot be duplicated.
        if (!copy->Data) {
            DestroyStage(copy);
            return nullptr;
        }
    }
    return copy;
}

PipelineStage* GetNextStage(const PipelineStage* stage)
{
    return stage->Next;
}

// Returns what the stage was built as, not ActsAs; the two differ for an identity curve set, for
// example.
StageSignature GetStageType(const PipelineStage* stage)
{
    return stage->Type;
}

void* GetStageData(const PipelineStage* stage)
{
    return stage->Data;
}

uint32_t GetStageInputChannels(const PipelineStage* stage)
{
    return stage->InputChannels;
}

uint32_t GetStageOutputChannels(const PipelineStage* stage)
{
    return stage->OutputChannels;
}

// ---------------------------------------------------------------------------
// Pipelines

ColorPipeline* NewPipeline(EngineContext* context, uint32_t inputs, uint32_t outputs)
{
    // Zero channels are accepted here, unlike in NewStage, because CheckPipelineChannels replaces
    // both counts once stages are linked.
    if (inputs >= PipelineChannelLimit || outputs >= PipelineChannelLimit) return nullptr;
    auto* p = static_cast<ColorPipeline*>(ContextAllocZeroed(context, sizeof(ColorPipeline)));
    if (!p) return nullptr;
    p->FirstStage = nullptr;
    p->InputChannels = inputs;
    p->OutputChannels = outputs;
    // Pointing at itself marks the unoptimised state: EvaluateStages16 gets its pipeline this way,
    // and CopyPipeline tests for this equality.
    p->OptimizedData = p;
    p->Evaluate16 = EvaluateStages16;
    p->EvaluateFloat = EvaluateStagesFloat;
    p->FreeOptimizedData = nullptr;
    p->CopyOptimizedData = nullptr;
    p->Context = context;
    p->SaveAs8Bit = 0;
    return p;
}

namespace {

void DestroyChain(PipelineStage* stage)
{
    while (stage) {
        // Read before the stage is destroyed, since the link lives in the freed record.
        PipelineStage* next = stage->Next;
        DestroyStage(stage);
        stage = next;
    }
}

PipelineStage* LastOf(PipelineStage* stage)
{
    if (!stage) return nullptr;
    while (stage->Next) stage = stage->Next;
    return stage;
}

// Appends exactly one stage: its Next is cleared, so anything that was linked behind it is dropped
// from view rather than carried along.
void LinkAtTail(ColorPipeline* pipeline, PipelineStage* stage)
{
    stage->Next = nullptr;
    if (PipelineStage* last = LastOf(pipeline->FirstStage))
        last->Next = stage;
    else
        pipeline->FirstStage = stage;
}

}  // namespace

void DestroyPipeline(ColorPipeline* pipeline)
{
    if (!pipeline) return;
    DestroyChain(pipeline->FirstStage);
    pipeline->FirstStage = nullptr;
    // In the default state OptimizedData is the pipeline itself and there is no callback, so the
    // record is freed just once, below.
    if (pipeline->FreeOptimizedData)
        pipeline->FreeOptimizedData(pipeline->Context, pipeline->OptimizedData);
    ContextFree(pipeline->Context, pipeline);
}

// Checks the joins between stages and, as a side effect, refreshes the pipeline's channel counts
// from its two ends. The counts are updated even when the result is false: stages 3 to 3 and 4 to
// 3 set 3 inputs and 3 outputs, then fail on 3 against 4. An empty pipeline passes and keeps its
// counts.
bool CheckPipelineChannels(ColorPipeline* pipeline)
{
    const PipelineStage* first = pipeline->FirstStage;
    if (!first) return true;
    const PipelineStage* last = LastOf(pipeline->FirstStage);
    pipeline->InputChannels = first->InputChannels;
    pipeline->OutputChannels = last->OutputChannels;
    for (const PipelineStage* s = first; s->Next; s = s->Next)
        if (s->OutputChannels != s->Next->InputChannels) return false;
    return true;
}

ColorPipeline* CopyPipeline(const ColorPipeline* source)
{
    if (!source || source->InputChannels >= PipelineChannelLimit ||
        source->OutputChannels >= PipelineChannelLimit)
        return nullptr;
    ColorPipeline* copy = NewPipeline(source->Context, source->InputChannels,
                                      source->OutputChannels);
    if (!copy) return nullptr;

    // Keeping the tail avoids walking the growing copy for every stage.
    PipelineStage* tail = nullptr;
    for (const PipelineStage* s = source->FirstStage; s; s = s->Next) {
        PipelineStage* stage = CopyStage(s);
        if (!stage) {
            // The stages linked so far belong to the copy and go with it.
            DestroyPipeline(copy);
            return nullptr;
        }
        if (tail)
            tail->Next = stage;
        else
            copy->FirstStage = stage;
        tail = stage;
    }

    copy->SaveAs8Bit = source->SaveAs8Bit;
    // The callbacks are installed only after the data has been copied. Until then the copy has no
    // FreeOptimizedData, so destroying it on failure cannot release anything of the source's. Null
    // data is accepted only if the source's was null too.
    if (source->CopyOptimizedData) {
        void* data = source->CopyOptimizedData(source->Context, source->OptimizedData);
        if (!data && source->OptimizedData) {
            DestroyPipeline(copy);
            return nullptr;
        }
        copy->OptimizedData = data;
        copy->Evaluate16 = source->Evaluate16;
        copy->EvaluateFloat = source->EvaluateFloat;
        copy->FreeOptimizedData = source->FreeOptimizedData;
        copy->CopyOptimizedData = source->CopyOptimizedData;
    } else if (source->OptimizedData == source) {
        // The evaluators read the pipeline they are handed: the copy's own.
        copy->Evaluate16 = source->Evaluate16;
        copy->EvaluateFloat = source->EvaluateFloat;
    }
    // Otherwise the optimised evaluator's data can be neither copied nor
    // shared (the source frees it): the copy keeps the default evaluators,
    // which compute the same function from the copied stages.

    if (!CheckPipelineChannels(copy)) {
        // A source whose neighbouring stages disagree on channels therefore cannot be copied.
        DestroyPipeline(copy);
        return nullptr;
    }
    return copy;
}

// Adds copies of l2's stages to the end of l1; l2 keeps its own. On a false return the copies
// linked so far remain in l1.
bool AppendPipeline(ColorPipeline* l1, const ColorPipeline* l2)
{
    if (!l1 || !l2) return false;
    // With no stage on either side there is nothing to derive counts from, so l2's are taken over.
    // Otherwise CheckPipelineChannels sets them.
    if (!l1->FirstStage && !l2->FirstStage) {
        l1->InputChannels = l2->InputChannels;
        l1->OutputChannels = l2->OutputChannels;
    }
    // Counted first, so that appending a pipeline to itself ends.
    const uint32_t count = CountStages(l2);
    const PipelineStage* s = l2->FirstStage;
    // Bounded by the count, not by a null Next. Appending A, B to itself copies A, giving A, B,
    // A', then B, and stops, although s now points at A'.
    for (uint32_t i = 0; i < count; ++i, s = s->Next) {
        PipelineStage* stage = CopyStage(s);
        if (!stage) return false;
        LinkAtTail(l1, stage);
        if (!CheckPipelineChannels(l1)) return false;
    }
    return CheckPipelineChannels(l1);
}

// Once linked, the stage belongs to the pipeline, even if the channel check then returns false.
// Only a null argument or an unknown position leaves it with the caller.
bool InsertStage(ColorPipeline* pipeline, uint32_t position, PipelineStage* stage)
{
    if (!pipeline || !stage) return false;
    switch (position) {
    case StagePosition::Head:
        stage->Next = pipeline->FirstStage;
        pipeline->FirstStage = stage;
        break;
    case StagePosition::Tail:
        LinkAtTail(pipeline, stage);
        break;
    default:
        return false;
    }
    return CheckPipelineChannels(pipeline);
}

// Takes one stage off either end. With a non-null `stage` the caller receives it and must destroy
// it, or receives null if nothing was removed; with a null `stage` it is destroyed here.
void UnlinkStage(ColorPipeline* pipeline, uint32_t position, PipelineStage** stage)
{
    PipelineStage* removed = nullptr;
    if (pipeline->FirstStage) {
        if (position == StagePosition::Head) {
            removed = pipeline->FirstStage;
            pipeline->FirstStage = removed->Next;
        } else if (position == StagePosition::Tail) {
            // The links run forwards only, so the stage before the last is remembered on the way;
            // it stays null when the chain has a single stage.
            PipelineStage* previous = nullptr;
            removed = pipeline->FirstStage;
            while (removed->Next) {
                previous = removed;
                removed = removed->Next;
            }
            if (previous)
                previous->Next = nullptr;
            else
                pipeline->FirstStage = nullptr;
        }
    }
    // Cut loose, so that a removed head does not still lead into the pipeline.
    if (removed) removed->Next = nullptr;
    if (stage)
        *stage = removed;
    else
        DestroyStage(removed);

    // Removing an end cannot upset the remaining joins, so only the counts are refreshed. An
    // emptied pipeline keeps its previous counts.
    if (pipeline->FirstStage) {
        pipeline->InputChannels = pipeline->FirstStage->InputChannels;
        pipeline->OutputChannels = LastOf(pipeline->FirstStage)->OutputChannels;
    }
}

// True only if the pipeline has exactly these stage types in this order. Type is compared, not
// ActsAs, so a match also tells which data each stage carries.
bool MatchStages(const ColorPipeline* pipeline, uint32_t count, const StageSignature types[],
                 PipelineStage** const places[])
{
    if (CountStages(pipeline) != count) return false;
    PipelineStage* s = pipeline->FirstStage;
    for (uint32_t i = 0; i < count; ++i, s = s->Next)
        if (s->Type != types[i]) return false;
    // Filled only after the whole chain has matched, so a false return leaves the caller's
    // pointers alone. Null entries are skipped.
    if (places) {
        s = pipeline->FirstStage;
        for (uint32_t i = 0; i < count; ++i, s = s->Next)
            if (places[i]) *places[i] = s;
    }
    return true;
}

uint32_t CountStages(const ColorPipeline* pipeline)
{
    uint32_t n = 0;
    for (const PipelineStage* s = pipeline->FirstStage; s; s = s->Next) ++n;
    return n;
}

PipelineStage* GetFirstStage(const ColorPipeline* pipeline)
{
    return pipeline->FirstStage;
}

PipelineStage* GetLastStage(const ColorPipeline* pipeline)
{
    return LastOf(pipeline->FirstStage);
}

uint32_t GetPipelineInputChannels(const ColorPipeline* pipeline)
{
    return pipeline->InputChannels;
}

uint32_t GetPipelineOutputChannels(const ColorPipeline* pipeline)
{
    return pipeline->OutputChannels;
}

EngineContext* GetPipelineContext(const ColorPipeline* pipeline)
{
    return pipeline->Context;
}

void EvaluatePipeline16(const uint16_t in[], uint16_t out[], const ColorPipeline* pipeline)
{
    // The 16-bit evaluator gets only OptimizedData, whereas the float one gets the pipeline, so
    // replacing OptimizedData leaves float evaluation untouched.
    pipeline->Evaluate16(in, out, pipeline->OptimizedData);
}

void EvaluatePipelineFloat(const float in[], float out[], const ColorPipeline* pipeline)
{
    pipeline->EvaluateFloat(in, out, pipeline);
}

// Replaces the 16-bit path only; the stages and EvaluateFloat stay. With a null `copyData`,
// CopyPipeline gives the copy the default evaluators.
void SetPipelineOptimization(ColorPipeline* pipeline, PipelineEvaluator16 evaluate16, void* data,
                             OptimizedDataFree freeData, OptimizedDataCopy copyData)
{
    pipeline->Evaluate16 = evaluate16;
    pipeline->OptimizedData = data;
    pipeline->FreeOptimizedData = freeData;
    pipeline->CopyOptimizedData = copyData;
}

// ---------------------------------------------------------------------------
// Reverse evaluation

namespace {

// Counts halved tries as well as full steps. An accepted point costs three more evaluations for
// the Jacobian, so a search makes at most 120.
constexpr uint32_t SolverMaxIterations = 30;
constexpr float JacobianStep = 0.001f;

float Distance3(const float a[3], const float b[3])
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = b[i] - a[i];
        sum += d * d;
    }
    return std::sqrt(sum);
}

// 0..1; NaN (a diverged step) counts as 0.
float ClampUnit(float v)
{
    // Written as a negated test because NaN fails every comparison: `v <= 0.0f` would let it
    // through.
    if (!(v > 0.0f)) return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

// Newton's method on the first three inputs, for pipelines with 3 or 4 inputs and 3 outputs. Each
// round solves a linear system for the step to the target; a step that does not reduce the error
// is retried at half length, up to `halvings` times. `result` must not overlap `target`, which is
// still read after `result` is written.
bool SolvePipelineInputHalving(const float target[], float result[], const float hint[],
                               const ColorPipeline* pipeline, uint32_t halvings,
                               float unhalved[])
{
    const uint32_t inputs = pipeline->InputChannels;
    if ((inputs != 3 && inputs != 4) || pipeline->OutputChannels != 3) return false;

    float x[4];
    // The hint is copied before `result` is written, so both may be the same array. Only its first
    // three values are used.
    for (int i = 0; i < 3; ++i) x[i] = hint ? hint[i] : 0.3f;
    // A fourth input is not solved for: it is fixed to target[3], so `target` needs four values
    // then.
    x[3] = inputs == 4 ? target[3] : 0.0f;
    double lastError = 1e20;
    // The best point so far, the step taken from it, the share of that step
    // tried and how many more halvings it may have.
    float best[3] = {};
    Vector3 delta{};
    float share = 1.0f;
    uint32_t halvingsLeft = 0;
    bool halved = false;
    bool written = false;
    // Where a search without halvings ends: the best point when a full step
    // first fails, or wherever this search ends.
    bool unhalvedNoted = false;
    // Only the first call counts, so later gains from halved steps never reach `unhalved`. Nothing
    // is copied before a point has been accepted.
    const auto noteUnhalved = [&] {
        if (unhalved && written && !unhalvedNoted)
            for (uint32_t j = 0; j < inputs; ++j) unhalved[j] = result[j];
        unhalvedNoted = true;
    };

    for (uint32_t iteration = 0; iteration < SolverMaxIterations; ++iteration) {
        float fx[4];
        EvaluatePipelineFloat(x, fx, pipeline);
        const float error = Distance3(fx, target);
        // Negated so that a NaN error counts as no improvement.
        if (!(double(error) < lastError)) {
            // No better than the best point: a search without halvings ends
            // here. Half the step from the best point, if halvings are left.
            if (share == 1.0f) noteUnhalved();
            // `result` already holds the best point, so there is nothing to restore.
            if (halvingsLeft == 0) return true;
            --halvingsLeft;
            // With two halvings a failed full step is followed by tries at 0.5 and 0.25, all
            // measured from `best` along the same `delta`.
            share *= 0.5f;
            for (int k = 0; k < 3; ++k) x[k] = ClampUnit(best[k] - share * float(delta.n[k]));
            continue;
        }
        // Stays true once any halved step has been accepted, since the return value for a failed
        // solve depends on it.
        halved = halved || share < 1.0f;
        lastError = error;
        for (uint32_t j = 0; j < inputs; ++j) result[j] = x[j];
        for (int k = 0; k < 3; ++k) best[k] = x[k];
        written = true;
        if (error <= 0.0f) {
            noteUnhalved();
            return true;
        }

        Matrix3x3 jacobian;
        for (int j = 0; j < 3; ++j) {
            float xd[4] = {x[0], x[1], x[2], x[3]};
            // Step away from the upper end so the probe stays inside 0..1.
            if (xd[j] < 0.999f)
                xd[j] += JacobianStep;
            else
                xd[j] -= JacobianStep;
            // Measured rather than assumed, because float rounding changes it and its sign varies:
            // at x = 1 the probe sits at 0.999 and the step is about -0.001, which keeps the
            // quotient's sign right.
            const float step = xd[j] - x[j];
            float fxd[4];
            EvaluatePipelineFloat(xd, fxd, pipeline);
            // Row k is the output, column j the input that was moved.
            for (int k = 0; k < 3; ++k) jacobian.v[k].n[j] = (fxd[k] - fx[k]) / step;
        }

        Vector3 residual;
        // Current minus target, so `delta` is subtracted below. For one channel f(x) = 2x, target
        // 0.5 and x = 0.3, the residual is 0.1, the slope 2 and delta 0.05, which gives x = 0.25.
        for (int k = 0; k < 3; ++k) residual.n[k] = fx[k] - target[k];
        if (!SolveLinear3(&delta, &jacobian, &residual)) {
            // A point only halved steps reached stays the answer.
            noteUnhalved();
            // `result` holds the last accepted point in either case; the return value is true only
            // if halving helped to reach it.
            return halved;
        }
        // Every accepted point starts with a full step and a fresh allowance of halvings.
        share = 1.0f;
        halvingsLeft = halvings;
        for (int k = 0; k < 3; ++k) x[k] = ClampUnit(x[k] - float(delta.n[k]));
    }
    // Running out of iterations still counts as success, with the best point found.
    noteUnhalved();
    return true;
}

bool SolvePipelineInput(const float target[], float result[], const float hint[],
                        const ColorPipeline* pipeline)
{
    // With no halvings the search ends at the first full step that brings no improvement.
    return SolvePipelineInputHalving(target, result, hint, pipeline, 0, nullptr);
}

}  // namespace cms
