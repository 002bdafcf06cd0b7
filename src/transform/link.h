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

// The black-point compensation between two black points, in XYZ: a
// diagonal scale and an offset that keep D50 in place and take `input` to
// `output`. The offset is in XYZ, not yet in the pipelines' unit encoding.
void BlackPointScaling(const XyzColor* input, const XyzColor* output, Matrix3x3* matrix,
                       Vector3* offset);

}  // namespace cms
