// What the linker shares with the intent table, the black-point estimators
// and the black-preserving intents; callers of the engine never see it.
#pragma once

#include "internal.h"

namespace cms {

// The intents every context knows, searched after its plug-ins.
constexpr uint32_t StockIntentCount = 10;
extern const IntentEntry StockIntents[StockIntentCount];

// The entry that links chains starting with `code`: the context's plug-in
// list from its head, then the stock rows; null when none has the code.
const IntentEntry* FindIntentEntry(EngineContext* context, uint32_t code);

// The link routines of intents 10-12 (black ink) and 13-15 (black plane).
ColorPipeline* LinkBlackInkPreserving(EngineContext* context, uint32_t count,
                                      const uint32_t intents[], ProfileHandle* const profiles[],
                                      const uint32_t blackPointCompensation[],
                                      const double adaptationStates[], uint32_t flags);
ColorPipeline* LinkBlackPlanePreserving(EngineContext* context, uint32_t count,
                                        const uint32_t intents[], ProfileHandle* const profiles[],
                                        const uint32_t blackPointCompensation[],
                                        const double adaptationStates[], uint32_t flags);

// What BlackInkPreservingSampler reads at every node.
struct BlackInkCargo {
    const ColorPipeline* CmykToCmyk;  // the chain linked as its plain intents
    const ToneCurve* KToK;            // input K -> output K of the same lightness
};

// Pure black (C = M = Y = 0) becomes pure black of the curve's K; every
// other node takes the plain link's value. Always continues.
int BlackInkPreservingSampler(const uint16_t in[], uint16_t out[], void* cargo);

// What BlackPlanePreservingSampler reads at every node.
struct BlackPlaneCargo {
    const ColorPipeline* CmykToCmyk;   // the chain linked as its plain intents
    const ToneCurve* KToK;             // input K -> output K of the same lightness
    Transform* CmykToLab;              // output CMYK (float, percent) -> float Lab
    const ColorPipeline* DeviceToPcs;  // the printer's relative colorimetric table
    ColorSpaceCode Pcs;                // the encoding DeviceToPcs ends in (Lab or XYZ)
    double MaxTotalInk;                // C + M + Y + K allowed, 0..4
};

// Keeps the output K on the curve and finds the C, M and Y that give the
// plain link's colour with that K, scaled down to the ink limit. A node the
// solver cannot serve keeps the plain link's value. Always continues.
int BlackPlanePreservingSampler(const uint16_t in[], uint16_t out[], void* cargo);

// How dark K alone prints through a chain of 1..254 profiles starting with
// CMYK: sample i is 1 - L* / 100 of (0, 0, 0, i / (n - 1)) read as Lab
// through the chain, n (at least 2) samples over 0..1. Null when the chain
// cannot be read so.
ToneCurve* KToLightnessCurve(EngineContext* context, uint32_t sampleCount, uint32_t profileCount,
                             const uint32_t intents[], ProfileHandle* const profiles[],
                             const uint32_t blackPointCompensation[],
                             const double adaptationStates[], uint32_t flags);

// The K-to-K curve of a CMYK chain ending in a CMYK printer: the K of the
// last profile that prints as dark as the given K through the profiles
// before it. Null for any other chain and when the curve is not monotonic.
ToneCurve* BlackPreservationCurve(EngineContext* context, uint32_t sampleCount,
                                  uint32_t profileCount, const uint32_t intents[],
                                  ProfileHandle* const profiles[],
                                  const uint32_t blackPointCompensation[],
                                  const double adaptationStates[], uint32_t flags);

// The black-point compensation between two black points, in XYZ: a
// diagonal scale and an offset that keep D50 in place and take `input` to
// `output`. The offset is in XYZ, not yet in the pipelines' unit encoding.
void BlackPointScaling(const XyzColor* input, const XyzColor* output, Matrix3x3* matrix,
                       Vector3* offset);

}  // namespace cms
