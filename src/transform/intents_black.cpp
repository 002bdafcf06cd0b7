// The black-preserving intents, for now a stand-in: every chain is linked as
// the chains these intents do not reshape are, by the standard linker with
// 10 and 13 read as perceptual, 11 and 14 as relative colorimetric, 12 and
// 15 as saturation. The preserving link routines replace this file whole.
#include "transform/link.h"

namespace cms {

namespace {

uint32_t MapBlackPreservingIntent(uint32_t intent)
{
    switch (intent) {
    case RenderingIntent::PerceptualPreservingBlackInk:
    case RenderingIntent::PerceptualPreservingBlackPlane: return RenderingIntent::Perceptual;
    case RenderingIntent::RelativeColorimetricPreservingBlackInk:
    case RenderingIntent::RelativeColorimetricPreservingBlackPlane:
        return RenderingIntent::RelativeColorimetric;
    case RenderingIntent::SaturationPreservingBlackInk:
    case RenderingIntent::SaturationPreservingBlackPlane: return RenderingIntent::Saturation;
    default: return intent;
    }
}

ColorPipeline* LinkWithMappedIntents(EngineContext* context, uint32_t count,
                                     const uint32_t intents[], ProfileHandle* const profiles[],
                                     const uint32_t blackPointCompensation[],
                                     const double adaptationStates[], uint32_t flags)
{
    if (count == 0 || count > MaxLinkedProfiles) return nullptr;
    uint32_t mapped[MaxLinkedProfiles];
    for (uint32_t i = 0; i < count; ++i) mapped[i] = MapBlackPreservingIntent(intents[i]);
    return LinkStandardIntents(context, count, mapped, profiles, blackPointCompensation,
                               adaptationStates, flags);
}

}  // namespace

ColorPipeline* LinkBlackInkPreserving(EngineContext* context, uint32_t count,
                                      const uint32_t intents[], ProfileHandle* const profiles[],
                                      const uint32_t blackPointCompensation[],
                                      const double adaptationStates[], uint32_t flags)
{
    return LinkWithMappedIntents(context, count, intents, profiles, blackPointCompensation,
                                 adaptationStates, flags);
}

ColorPipeline* LinkBlackPlanePreserving(EngineContext* context, uint32_t count,
                                        const uint32_t intents[], ProfileHandle* const profiles[],
                                        const uint32_t blackPointCompensation[],
                                        const double adaptationStates[], uint32_t flags)
{
    return LinkWithMappedIntents(context, count, intents, profiles, blackPointCompensation,
                                 adaptationStates, flags);
}

}  // namespace cms
