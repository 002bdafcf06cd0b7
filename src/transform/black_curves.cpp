// The K-to-K curves of the black-preserving intents: how dark black ink
// alone prints through a chain, and the black of the output printer that
// prints as dark as a given black of the input.
#include "transform/link.h"

namespace cms {

namespace {

// Ink values of float CMYK formats are percentages.
constexpr uint32_t CmykFloatFormat = PixelFormat::ColorSpace(PixelSpace::Cmyk) |
                                     PixelFormat::Channels(4) | PixelFormat::Bytes(4) |
                                     PixelFormat::Float;
constexpr uint32_t LabDoubleFormat = PixelFormat::ColorSpace(PixelSpace::Lab) |
                                     PixelFormat::Channels(3) | PixelFormat::Bytes(0) |
                                     PixelFormat::Float;

}  // namespace

ToneCurve* KToLightnessCurve(EngineContext* context, uint32_t sampleCount, uint32_t profileCount,
                             const uint32_t intents[], ProfileHandle* const profiles[],
                             const uint32_t blackPointCompensation[],
                             const double adaptationStates[], uint32_t flags)
{
    // The Lab profile that reads the result takes the last place of a chain.
    if (profileCount == 0 || profileCount > MaxLinkedProfiles - 1 || sampleCount < 2)
        return nullptr;

    ProfileHandle* chain[MaxLinkedProfiles];
    uint32_t chainIntents[MaxLinkedProfiles];
    uint32_t compensation[MaxLinkedProfiles];
    double states[MaxLinkedProfiles];
    for (uint32_t i = 0; i < profileCount; ++i) {
        chain[i] = profiles[i];
        chainIntents[i] = intents[i];
        compensation[i] = blackPointCompensation[i];
        states[i] = adaptationStates[i];
    }
    ProfileHandle* lab = BuildLabV4ProfileInContext(context, nullptr);
    if (!lab) return nullptr;
    chain[profileCount] = lab;
    chainIntents[profileCount] = RenderingIntent::RelativeColorimetric;
    compensation[profileCount] = 0;
    states[profileCount] = 1.0;
    Transform* toLab =
        NewTransformFromChain(context, profileCount + 1, chain, compensation, chainIntents, states,
                              nullptr, 0, CmykFloatFormat, LabDoubleFormat, flags);
    CloseProfileHandle(lab);
    if (!toLab) return nullptr;

    auto* samples = static_cast<float*>(ContextAllocArray(context, sampleCount, sizeof(float)));
    if (!samples) {
        FreeTransform(toLab);
        return nullptr;
    }
    for (uint32_t i = 0; i < sampleCount; ++i) {
        const float ink[4] = {0.0f, 0.0f, 0.0f, float(i * 100.0 / (sampleCount - 1))};
        LabColor printed{};
        ApplyTransform(toLab, ink, &printed, 1);
        samples[i] = float(1.0 - printed.L / 100.0);
    }
    FreeTransform(toLab);

    ToneCurve* curve = BuildCurveFromTableFloat(context, sampleCount, samples);
    ContextFree(context, samples);
    return curve;
}

ToneCurve* BlackPreservationCurve(EngineContext* context, uint32_t sampleCount,
                                  uint32_t profileCount, const uint32_t intents[],
                                  ProfileHandle* const profiles[],
                                  const uint32_t blackPointCompensation[],
                                  const double adaptationStates[], uint32_t flags)
{
    // The input side needs at least one profile before the printer.
    if (profileCount < 2 || profileCount > MaxLinkedProfiles) return nullptr;
    ProfileHandle* last = profiles[profileCount - 1];
    if (GetProfileColorSpace(profiles[0]) != SpaceSig::Cmyk ||
        GetProfileColorSpace(last) != SpaceSig::Cmyk ||
        GetProfileDeviceClass(last) != ProfileClass::Output)
        return nullptr;

    const uint32_t before = profileCount - 1;
    ToneCurve* in = KToLightnessCurve(context, sampleCount, before, intents, profiles,
                                      blackPointCompensation, adaptationStates, flags);
    if (!in) return nullptr;
    ToneCurve* out =
        KToLightnessCurve(context, sampleCount, 1, intents + before, profiles + before,
                          blackPointCompensation + before, adaptationStates + before, flags);
    if (!out) {
        DestroyToneCurve(in);
        return nullptr;
    }

    // The printer's K of the same darkness: its own curve inverted after the
    // input's.
    ToneCurve* joined = JoinCurves(context, in, out, sampleCount);
    DestroyToneCurve(in);
    DestroyToneCurve(out);
    if (joined && !IsCurveMonotonic(joined)) {
        DestroyToneCurve(joined);
        return nullptr;
    }
    return joined;
}

}  // namespace cms
