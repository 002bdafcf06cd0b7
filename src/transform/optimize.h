// The pipeline optimiser's pieces that other parts of the engine reuse: the
// optimised data records with their evaluators, the stock routines and the
// helpers that build prelinearised grids. Optimised data points into the
// stages of the pipeline it was made for, so that pipeline must outlive it.
#pragma once

#include "internal.h"

namespace cms {

// ---------------------------------------------------------------------------
// Simplification

// Removes identity stages and cancelling conversion pairs and multiplies
// neighbouring 3x3 matrices, over and over until nothing changes. True when
// anything changed.
bool SimplifyPipeline(PipelineStage** firstStage);
// Replaces each pair of neighbouring 3x3 "matf" stages without offsets by
// their product (nothing when the product is the identity). A pair with an
// offset or another shape ends the walk with false (joins made before it
// stay); true when anything was joined.
bool JoinAdjacentMatrices(PipelineStage** firstStage);

// The matrix and offset (null when none) of a 3x3 stage of Type "matf";
// false, with nothing stored, for any other stage.
bool ReadMatrixStage3(const PipelineStage* stage, Matrix3x3* matrix, const double** offset);
// A 3x3 "matf" stage holding the matrix and the offset (or none).
PipelineStage* NewMatrixStage3(EngineContext* context, const Matrix3x3* matrix,
                               const double offset[]);

// ---------------------------------------------------------------------------
// The stock optimisations, in the order they are tried.

bool MergeCurveStages(ColorPipeline** pipeline, uint32_t intent, uint32_t* inputFormat,
                      uint32_t* outputFormat, uint32_t* flags);
bool CompileMatrixShaper(ColorPipeline** pipeline, uint32_t intent, uint32_t* inputFormat,
                         uint32_t* outputFormat, uint32_t* flags);
bool ResampleWithPrelinearisation(ColorPipeline** pipeline, uint32_t intent, uint32_t* inputFormat,
                                  uint32_t* outputFormat, uint32_t* flags);
bool ResampleToGrid(ColorPipeline** pipeline, uint32_t intent, uint32_t* inputFormat,
                    uint32_t* outputFormat, uint32_t* flags);

// ---------------------------------------------------------------------------
// Evaluators and their data

// Copies the pipeline's InputChannels words; the data is the pipeline.
void PassThroughEvaluator(const uint16_t in[], uint16_t out[], const void* pipeline);
// Runs a grid's own 16-bit kernel; the data is the grid's InterpolationParams.
void EvalGrid16(const uint16_t in[], uint16_t out[], const void* params);
// Frees a block whose first field is the context that allocated it.
void FreeContextBlock(EngineContext* context, void* block);

// One joined lookup table per channel.
struct CurveTables {
    uint32_t CurveCount;
    uint32_t EntryCount;  // 256 (indexed by the high byte) or 65536
    uint16_t** Tables;    // CurveCount owned arrays of EntryCount values
};
// Zero-filled tables; null on allocation failure.
CurveTables* NewCurveTables(EngineContext* context, uint32_t curveCount, uint32_t entryCount);
void* CopyCurveTables(EngineContext* context, const void* tables);
void FreeCurveTables(EngineContext* context, void* tables);
void EvalCurveTables16(const uint16_t in[], uint16_t out[], const void* tables);
void EvalCurveTables8(const uint16_t in[], uint16_t out[], const void* tables);

// Shaper, matrix and shaper for 8-bit RGB input, in fixed point with 14
// fraction bits (1.0 = 16384). One block.
constexpr uint32_t MatrixShaperFractionBits = 14;
constexpr uint32_t MatrixShaperOutputEntries = 16385;  // 0..1 in steps of 1/16384
struct MatrixShaper8 {
    EngineContext* Context;
    int32_t InputShaper[3][256];
    int32_t Matrix[3][3];
    int32_t Offset[3];
    uint16_t OutputShaper[3][MatrixShaperOutputEntries];
};
// Builds the block from the curves, the matrix and the offset (null: none)
// and installs EvalMatrixShaper8 on the pipeline. An 8-bit output format
// gains PixelFormat::Optimized (its shaper holds byte values times 257).
// False on allocation failure, with nothing changed.
bool NewMatrixShaper8(ColorPipeline* pipeline, const ToneCurve* const firstCurves[3],
                      const Matrix3x3* matrix, const Vector3* offset,
                      const ToneCurve* const lastCurves[3], uint32_t* outputFormat);
void* CopyMatrixShaper8(EngineContext* context, const void* block);
void FreeMatrixShaper8(EngineContext* context, void* block);
void EvalMatrixShaper8(const uint16_t in[], uint16_t out[], const void* block);

// A 16-bit grid between optional per-channel curves. The routines and
// parameters belong to the curves and the grid stage of the pipeline; the
// record has no copy routine, so a copied pipeline evaluates its stages.
struct PrelinearisedGrid16 {
    uint32_t InputCount;
    uint32_t OutputCount;
    InterpolationRoutine16 InputCurveRoutines[MaxInputDimensions];
    const InterpolationParams* InputCurveParams[MaxInputDimensions];  // null: no curve
    InterpolationRoutine16 GridRoutine;
    const InterpolationParams* GridParams;
    InterpolationRoutine16* OutputCurveRoutines;    // OutputCount entries, owned
    const InterpolationParams** OutputCurveParams;  // OutputCount entries, owned
};
// Null (nothing built) on allocation failure, for counts that differ from
// the grid's, and for a curve without a 16-bit table.
PrelinearisedGrid16* NewPrelinearisedGrid16(EngineContext* context, const InterpolationParams* grid,
                                            uint32_t inputs, const ToneCurve* const inputCurves[],
                                            uint32_t outputs,
                                            const ToneCurve* const outputCurves[]);
void FreePrelinearisedGrid16(EngineContext* context, void* grid);
void EvalPrelinearisedGrid16(const uint16_t in[], uint16_t out[], const void* grid);
// The "no curve" routine: copies one sample.
void CopyOneSample(const uint16_t in[], uint16_t out[], const InterpolationParams* params);

// A 3-input 16-bit grid for 8-bit input: each byte's grid position (after
// its prelinearisation curve) worked out once. One block, freed with
// FreeContextBlock; GridParams belongs to the pipeline's grid stage.
struct PrelinearisedGrid8 {
    EngineContext* Context;
    const InterpolationParams* GridParams;
    uint16_t FracX[256], FracY[256], FracZ[256];  // the position's fraction (16 bits)
    int32_t BaseX[256], BaseY[256], BaseZ[256];   // table offset of the lower node
};
// Curves may be null (the bytes are placed as they are). Null on allocation
// failure and for a grid that has not exactly 3 inputs.
PrelinearisedGrid8* NewPrelinearisedGrid8(EngineContext* context, const InterpolationParams* grid,
                                          const ToneCurve* const curves[3]);
void EvalPrelinearisedGrid8(const uint16_t in[], uint16_t out[], const void* grid);

// ---------------------------------------------------------------------------
// Helpers

// Straightens the first and last 2% of a table curve towards its natural
// ends (0 and 65535, swapped for a descending curve), so that the flat or
// steep ends of a response do not spoil its inverse.
void LimitCurveEndSlopes(ToneCurve* curve);
// How many entries at each end of a table of `entries` the straightening
// replaces: 2% of them, rounded (82 of 4096).
uint32_t StraightenedEndEntries(uint32_t entries);
// Whether a table curve sticks to 0 or 65535 over more than a twentieth of
// its entries.
bool IsCurveDegenerate(const ToneCurve* curve);
// Whether the last stage is a curve set with a degenerate curve: the
// pipeline's neutral response would be stuck at an end as well, and the
// optimiser does not prelinearise through it.
bool HasDegenerateOutputCurves(const ColorPipeline* pipeline);
// Whether a response table, its ends straightened, clips: beside either
// straightened end it stays flat (within 2) over more than a 256th of its
// entries (one step of 8-bit input), or that many of the entries it keeps
// lie within 4 of 0 or of 65535. A grey axis that clips to paper white or
// to the deepest black does so while colours off the axis still change;
// its inverse would squeeze those inputs into a sliver of the grid.
bool IsResponseClipped(const uint16_t table[], uint32_t entries);
// Whether a neutral response, its ends straightened, can be inverted in
// front of a grid: monotonic, not degenerate and not clipped.
bool IsInvertibleResponse(const ToneCurve* response);
// Grid sampler over a pipeline (the cargo): float evaluation of the node.
int PipelineNodeSampler16(const uint16_t in[], uint16_t out[], void* pipeline);
// The pipeline's response along the neutral axis: `count` (at most its
// outputs) new table curves of ResponseCurveEntries entries; entry j of
// curve i is output i with every input at j / (entries - 1). False (no
// curve left) on allocation failure.
constexpr uint32_t ResponseCurveEntries = 4096;
bool SampleNeutralResponse(const ColorPipeline* pipeline, ToneCurve* curves[], uint32_t count);
// Whether every curve of a curve-set stage is linear (false without curves).
bool IsCurveSetLinear(const PipelineStage* stage);

}  // namespace cms
