// The optimiser's driver: simplification of the stage chain, then the
// plug-in and stock optimisations in turn until one takes the pipeline.
#include "transform/optimize.h"

#include <cmath>
#include <cstring>

namespace cms {

namespace {

// The single-precision value of 1e-5: products closer than this to the
// identity are dropped.
constexpr double IdentityJoinTolerance = 9.999999747378752e-6;

// Tried from top to bottom once the plug-in routines have declined; the first to return true ends
// the search, so the order of the rows decides which one gets a pipeline that several could take.
const OptimizationRoutine StockOptimizations[] = {
    MergeCurveStages,
    CompileMatrixShaper,
    ResampleWithPrelinearisation,
    ResampleToGrid,
};

// Unlinks and destroys every stage that computes the identity.
bool RemoveIdentities(PipelineStage** first)
{
    bool changed = false;
    // `link` is the address of the pointer that leads to the current stage, so removing the first
    // stage updates the caller's head with no special case. After a removal it stays put, because
    // it already leads to the next candidate.
    PipelineStage** link = first;
    while (*link) {
        PipelineStage* stage = *link;
        if (stage->ActsAs == StageSignature::Identity) {
            *link = stage->Next;
            stage->Next = nullptr;
            DestroyStage(stage);
            changed = true;
        } else {
            link = &stage->Next;
        }
    }
    return changed;
}

// One left-to-right walk removing each neighbouring pair that acts as
// `firstKind` then `secondKind`; after a removal the walk goes on with the
// stage that followed the pair.
bool RemovePairs(PipelineStage** first, StageSignature firstKind, StageSignature secondKind)
{
    bool changed = false;
    PipelineStage** link = first;
    // The walk never steps back, so a pair that closes up around a removed one waits for the next
    // round of SimplifyPipeline: in XyzToLab, XyzToLab, LabToXyz, LabToXyz the inner two go first
    // and the outer two a round later.
    while (*link && (*link)->Next) {
        PipelineStage* a = *link;
        PipelineStage* b = a->Next;
        if (a->ActsAs == firstKind && b->ActsAs == secondKind) {
            *link = b->Next;
            a->Next = nullptr;
            b->Next = nullptr;
            DestroyStage(a);
            DestroyStage(b);
            changed = true;
        } else {
            link = &a->Next;
        }
    }
    return changed;
}

// The tolerance is absolute and holds for each element by itself: a diagonal of 1.000005 passes,
// one of 1.00002 does not.
bool IsNearIdentity(const Matrix3x3& m)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double expected = i == j ? 1.0 : 0.0;
            // Written so that a NaN element keeps the product.
            if (!(std::fabs(m.v[i].n[j] - expected) < IdentityJoinTolerance)) return false;
        }
    return true;
}

}  // namespace

// Type is tested rather than ActsAs because it is what justifies the cast of Data. On false
// neither result is written. `*offset` points into the stage's own data, or is null when the stage
// has no offset, and must not be used once the stage is destroyed.
bool ReadMatrixStage3(const PipelineStage* stage, Matrix3x3* matrix, const double** offset)
{
    if (!stage || stage->Type != StageSignature::Matrix || !stage->Data ||
        stage->InputChannels != 3 || stage->OutputChannels != 3)
        return false;
    const auto* data = static_cast<const MatrixStageData*>(stage->Data);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) matrix->v[i].n[j] = data->Matrix[i * 3 + j];
    *offset = data->Offset;
    return true;
}

PipelineStage* NewMatrixStage3(EngineContext* context, const Matrix3x3* matrix,
                               const double offset[])
{
    double flat[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) flat[i * 3 + j] = matrix->v[i].n[j];
    return NewMatrixStage(context, 3, 3, flat, offset);
}

// Folds each run of plain 3x3 matrices from the left: the product takes the pair's place and
// `link` stays on it, so A, B, C becomes BA, C and then CBA.
bool JoinAdjacentMatrices(PipelineStage** firstStage)
{
    bool joined = false;
    PipelineStage** link = firstStage;
    while (*link && (*link)->Next) {
        PipelineStage* a = *link;
        PipelineStage* b = a->Next;
        if (a->ActsAs != StageSignature::Matrix || b->ActsAs != StageSignature::Matrix) {
            link = &a->Next;
            continue;
        }
        Matrix3x3 first, second;
        const double* firstOffset = nullptr;
        const double* secondOffset = nullptr;
        // The replacement is built from the product alone, with no offset, so a pair in which
        // either stage has one is left as it stands.
        if (!ReadMatrixStage3(a, &first, &firstOffset) ||
            !ReadMatrixStage3(b, &second, &secondOffset) || firstOffset || secondOffset)
            return false;

        Matrix3x3 product;
        // The later stage is the left factor, since second * (first * v) equals (second * first) *
        // v.
        MultiplyMatrices(&product, &second, &first);
        PipelineStage* replacement = nullptr;
        if (!IsNearIdentity(product)) {
            // Made before anything is unlinked, so a failed allocation leaves both stages in the
            // chain.
            replacement = NewMatrixStage3(a->Context, &product, nullptr);
            if (!replacement) return false;
        }
        PipelineStage* rest = b->Next;
        a->Next = nullptr;
        b->Next = nullptr;
        DestroyStage(a);
        DestroyStage(b);
        if (replacement) {
            replacement->Next = rest;
            *link = replacement;
        } else {
            *link = rest;
        }
        joined = true;
    }
    return joined;
}

// Repeats until a whole round changes nothing, since one removal can make new neighbours: dropping
// an identity between XyzToLab and LabToXyz lets that pair cancel. It ends because every change
// leaves the chain at least one stage shorter.
bool SimplifyPipeline(PipelineStage** firstStage)
{
    // The float-encoding pairs cancel only in the order listed here.
    static constexpr StageSignature Pairs[][2] = {
        {StageSignature::XyzToLab, StageSignature::LabToXyz},
        {StageSignature::LabToXyz, StageSignature::XyzToLab},
        {StageSignature::LabV4ToV2, StageSignature::LabV2ToV4},
        {StageSignature::LabV2ToV4, StageSignature::LabV4ToV2},
        {StageSignature::FloatLabToUnit, StageSignature::UnitToFloatLab},
        {StageSignature::FloatXyzToUnit, StageSignature::UnitToFloatXyz},
    };
    bool any = false;
    bool changed;
    do {
        changed = RemoveIdentities(firstStage);
        // The call stands left of the ||, so every pair is still tried after an earlier change in
        // the round.
        for (const auto& pair : Pairs)
            changed = RemovePairs(firstStage, pair[0], pair[1]) || changed;
        changed = JoinAdjacentMatrices(firstStage) || changed;
        any = any || changed;
    } while (changed);
    return any;
}

void PassThroughEvaluator(const uint16_t in[], uint16_t out[], const void* pipeline)
{
    const auto* p = static_cast<const ColorPipeline*>(pipeline);
    std::memcpy(out, in, p->InputChannels * sizeof(uint16_t));
}

void EvalGrid16(const uint16_t in[], uint16_t out[], const void* params)
{
    const auto* p = static_cast<const InterpolationParams*>(params);
    p->Routine.Lerp16(in, out, p);
}

// Takes the owner from the block and ignores the context argument, so it fits only blocks whose
// first field is the EngineContext pointer.
void FreeContextBlock(EngineContext*, void* block)
{
    if (!block) return;
    // The block names the context that allocated it in its first field.
    EngineContext* owner = nullptr;
    std::memcpy(&owner, block, sizeof owner);
    ContextFree(owner, block);
}

bool RunPipelineOptimizations(EngineContext* context, ColorPipeline** pipeline, uint32_t intent,
                              uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags)
{
    if (!pipeline || !*pipeline || !inputFormat || !outputFormat || !flags) return false;
    ColorPipeline* p = *pipeline;

    // Tested ahead of NoOptimization, so forcing wins when both flags are set.
    if (*flags & TransformFlag::ForceResampling) {
        SimplifyPipeline(&p->FirstStage);
        return ResampleToGrid(pipeline, intent, inputFormat, outputFormat, flags);
    }

    if (!p->FirstStage) {
        SetPipelineOptimization(p, PassThroughEvaluator, p, nullptr, nullptr);
        return true;
    }

    // Resampling would blend the colours of neighbouring indices: a pipeline
    // with a named-colour stage keeps its stages.
    for (const PipelineStage* s = p->FirstStage; s; s = s->Next)
        if (s->Type == StageSignature::NamedColor) return false;

    const bool simplified = SimplifyPipeline(&p->FirstStage);
    // Simplification can empty a chain that had stages, such as a lone XyzToLab and LabToXyz pair.
    if (!p->FirstStage) {
        SetPipelineOptimization(p, PassThroughEvaluator, p, nullptr, nullptr);
        return true;
    }

    // The flag holds back only the routines below; the simplification has already been done.
    if (*flags & TransformFlag::NoOptimization) return false;

    const auto* slot = SlotRecord<OptimizationsSlotRecord>(context, ContextSlot::Optimizations);
    // Routines receive the address of the caller's pipeline pointer and may replace the pipeline,
    // so `p` is not used from here on.
    for (const OptimizationNode* node = slot ? slot->Head : nullptr; node; node = node->Next)
        if (node->Routine(pipeline, intent, inputFormat, outputFormat, flags)) return true;
    for (OptimizationRoutine routine : StockOptimizations)
        if (routine(pipeline, intent, inputFormat, outputFormat, flags)) return true;

    return simplified;
}

}  // namespace cms
