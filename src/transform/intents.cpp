// The intents every context knows, and the lookup that puts a context's
// intent plug-ins before them.
#include "transform/link.h"

namespace cms {

// Rows are searched in order; their Next is not used.
const IntentEntry StockIntents[StockIntentCount] = {
    {RenderingIntent::Perceptual, "Perceptual", LinkStandardIntents, nullptr},
    {RenderingIntent::RelativeColorimetric, "Relative colorimetric", LinkStandardIntents, nullptr},
    {RenderingIntent::Saturation, "Saturation", LinkStandardIntents, nullptr},
    {RenderingIntent::AbsoluteColorimetric, "Absolute colorimetric", LinkStandardIntents, nullptr},
    {RenderingIntent::PerceptualPreservingBlackInk, "Perceptual preserving black ink",
     LinkBlackInkPreserving, nullptr},
    {RenderingIntent::RelativeColorimetricPreservingBlackInk,
     "Relative colorimetric preserving black ink", LinkBlackInkPreserving, nullptr},
    {RenderingIntent::SaturationPreservingBlackInk, "Saturation preserving black ink",
     LinkBlackInkPreserving, nullptr},
    {RenderingIntent::PerceptualPreservingBlackPlane, "Perceptual preserving black plane",
     LinkBlackPlanePreserving, nullptr},
    {RenderingIntent::RelativeColorimetricPreservingBlackPlane,
     "Relative colorimetric preserving black plane", LinkBlackPlanePreserving, nullptr},
    {RenderingIntent::SaturationPreservingBlackPlane, "Saturation preserving black plane",
     LinkBlackPlanePreserving, nullptr},
};

const IntentEntry* FindIntentEntry(EngineContext* context, uint32_t code)
{
    // Plug-ins come first, so one can take over a stock code.
    if (const auto* record = SlotRecord<IntentsSlotRecord>(context, ContextSlot::Intents))
        for (const IntentEntry* entry = record->Head; entry; entry = entry->Next)
            if (entry->Code == code) return entry;
    for (const IntentEntry& entry : StockIntents)
        if (entry.Code == code) return &entry;
    return nullptr;
}

}  // namespace cms
