/*
 * Links a chain of CMYK profiles for intents 20, 21 and 22 into a pipeline whose grid handles
 * single inks and two-ink mixes apart from fuller mixes. purityLink first builds its helpers: an
 * ordinary reference transform, four ink curves and the pair pipelines, collected in one
 * PuritySamplerData. The grid is then sampled through puritySampler, which sorts a node by the
 * inks it holds and asks the matching helper for the output. The helpers must live until sampling
 * ends and are released before the pipeline is returned. The ink curves rest on responses measured
 * through purityChainToLab, which puts a Lab profile at the end of a chain.
 */
#include "purity/purity.h"

#include <algorithm>

using namespace cms;

namespace {

constexpr uint32_t kRequiredEngineVersion = 2150;

// The grid works on 16-bit CMYK.
constexpr uint32_t kCmyk16 =
    PixelFormat::ColorSpace(PixelSpace::Cmyk) | PixelFormat::Channels(4) | PixelFormat::Bytes(2);
// Float samples of an ink space are percentages.
constexpr uint32_t kCmykPercent = PixelFormat::ColorSpace(PixelSpace::Cmyk) |
                                  PixelFormat::Channels(4) | PixelFormat::Bytes(4) |
                                  PixelFormat::Float;
// Transforms with this output write straight into LabColor structs, so the format and the struct
// layout must agree.
constexpr uint32_t kLabDouble =
    PixelFormat::ColorSpace(PixelSpace::Lab) | PixelFormat::Channels(3) | PixelFormat::Float;

// Samples of each ink response, and of a curve made non-decreasing.
constexpr uint32_t kInkCurveSamples = 4096;
constexpr uint32_t kMonotonicSamples = 256;

// Chained 22 -> 21 -> 20; registration copies them into the context.
IntentPlugin purityRecords[3] = {
    {{PluginMagicNumber, kRequiredEngineVersion, uint32_t(PluginType::RenderingIntent),
      &purityRecords[1].Base},
     22, purityLink, "Sorvaline purity saturation"},
    {{PluginMagicNumber, kRequiredEngineVersion, uint32_t(PluginType::RenderingIntent),
      &purityRecords[2].Base},
     21, purityLink, "Sorvaline purity relative colorimetric"},
    {{PluginMagicNumber, kRequiredEngineVersion, uint32_t(PluginType::RenderingIntent), nullptr},
     20, purityLink, "Sorvaline purity perceptual"},
};

// Intents outside 20..22 pass through unchanged, so a chain may mix purity intents with ordinary
// ones.
uint32_t plainIntent(uint32_t intent)
{
    switch (intent) {
    case 20:
        return RenderingIntent::Perceptual;
    case 21:
        return RenderingIntent::RelativeColorimetric;
    case 22:
        return RenderingIntent::Saturation;
    default:
        return intent;
    }
}

bool isCmykLink(ProfileHandle* profile)
{
    return GetProfileDeviceClass(profile) == ProfileClass::Link &&
           GetProfileColorSpace(profile) == SpaceSig::Cmyk;
}

// What a grid node becomes, by which inks it holds.
enum class PurityZone : int32_t {
    // The pair zones do not run in step with the pair numbers, because Cyan sits between PairMY
    // and PairCY; pairOfZone therefore maps them one by one. The pair numbers index Pairs and must
    // match the order of kPairChannels.
    Full = 0,     // three or four inks: the ordinary conversion
    NoInk = 1,
    Black = 2,
    Yellow = 3,
    Magenta = 4,
    PairMY = 5,   // pair 0
    Cyan = 6,
    PairCY = 7,   // pair 1
    PairCM = 8,   // pair 2
    PairYK = 9,   // pair 3
    PairCK = 10,  // pair 4
    PairMK = 11,  // pair 5
};

// Indexed by 8 (C > 0) + 4 (M > 0) + 2 (Y > 0) + (K > 0).
constexpr PurityZone kZones[16] = {
    PurityZone::NoInk,   PurityZone::Black,  PurityZone::Yellow, PurityZone::PairYK,
    PurityZone::Magenta, PurityZone::PairMK, PurityZone::PairMY, PurityZone::Full,
    PurityZone::Cyan,    PurityZone::PairCK, PurityZone::PairCY, PurityZone::Full,
    PurityZone::PairCM,  PurityZone::Full,   PurityZone::Full,   PurityZone::Full,
};

// The pair pipeline of a two-ink zone.
uint32_t pairOfZone(PurityZone zone)
{
    switch (zone) {
    case PurityZone::PairMY:
        return 0;
    case PurityZone::PairCY:
        return 1;
    case PurityZone::PairCM:
        return 2;
    case PurityZone::PairYK:
        return 3;
    case PurityZone::PairCK:
        return 4;
    // PairMK ends up here, but so would a zone that is no pair; puritySampler handles those before
    // it calls.
    default:
        return 5;
    }
}

PurityZone purityZone(const uint16_t cmyk[4])
{
    // A sample of 1 already counts as ink. For example C 0, M 0x8000, Y 1, K 0 gives 4 + 2 = 6,
    // which is PairMY.
    return kZones[(cmyk[0] > 0 ? 8 : 0) + (cmyk[1] > 0 ? 4 : 0) + (cmyk[2] > 0 ? 2 : 0) +
                  (cmyk[3] > 0 ? 1 : 0)];
}

// Also runs after a build that stopped halfway, when the members not yet reached are still null.
void releaseSamplerData(PuritySamplerData* data)
{
    FreeTransform(data->Reference);
    for (ToneCurve* curve : data->Inks)
        DestroyToneCurve(curve);
    for (ColorPipeline* pair : data->Pairs)
        DestroyPipeline(pair);
    *data = {};
}

}  // namespace

cms::PluginHeader* purityIntentsPlugin()
{
    return &purityRecords[0].Base;
}

// The caller owns the returned pipeline; a null return means that nothing built here is left
// behind. Each build step runs only while ok holds, so the first failure skips the rest and falls
// through to the common release at the end.
cms::ColorPipeline* purityLink(cms::EngineContext* context, uint32_t count,
                               const uint32_t intents[], cms::ProfileHandle* const profiles[],
                               const uint32_t blackPointCompensation[],
                               const double adaptationStates[], uint32_t flags)
{
    // Keeps the fixed-size mapped array in bounds and makes profiles[0] and profiles[kept - 1]
    // valid below.
    if (count == 0 || count > MaxLinkedProfiles)
        return nullptr;
    // Every inner link is an ordinary one, so none comes back here.
    uint32_t mapped[MaxLinkedProfiles];
    for (uint32_t i = 0; i < count; ++i)
        mapped[i] = plainIntent(intents[i]);

    // CMYK device links after the printer (a limiter, a correction) apply to
    // the grid's result as they are.
    uint32_t kept = count;
    // The first two profiles are never dropped, so the input and the printer remain. With four
    // profiles of which the last two are CMYK links, kept goes 4, 3, 2 and stops there.
    while (kept - 1 >= 2 && isCmykLink(profiles[kept - 1]))
        --kept;
    // The fallback passes the whole chain, trailing links included, but with the mapped intents.
    if (GetProfileColorSpace(profiles[0]) != SpaceSig::Cmyk ||
        GetProfileColorSpace(profiles[kept - 1]) != SpaceSig::Cmyk)
        return DefaultIntentLinker(context, count, mapped, profiles, blackPointCompensation,
                                   adaptationStates, flags);

    ColorPipeline* result = NewPipeline(context, 4, 4);
    PuritySamplerData data = {};
    bool ok = result != nullptr;
    if (ok) {
        data.Reference = NewTransformFromChain(context, kept, profiles, blackPointCompensation,
                                               mapped, adaptationStates, nullptr, 0, kCmyk16,
                                               kCmyk16, flags);
        ok = data.Reference != nullptr;
    }
    for (uint32_t ink = 0; ok && ink < 4; ++ink) {
        // purityInkCurve returns null for a single profile or when the last kept profile is not of
        // the output class, so such a chain makes the whole link fail here.
        data.Inks[ink] = purityInkCurve(context, ink, kInkCurveSamples, kept, mapped, profiles,
                                        blackPointCompensation, adaptationStates, flags);
        ok = data.Inks[ink] != nullptr;
    }
    for (uint32_t type = 0; ok && type < kPurityPairCount; ++type) {
        data.Pairs[type] = purityPairStage(context, type, kept, mapped, profiles,
                                           blackPointCompensation, adaptationStates, flags);
        ok = data.Pairs[type] != nullptr;
    }
    data.KeepFullBlack = (flags & TransformFlag::KeepFullBlack) != 0;

    if (ok) {
        PipelineStage* grid = NewClutStage16(
            context, GridPointsForColorSpace(SpaceSig::Cmyk, flags), 4, 4, nullptr);
        // Once inserted the grid is the result's, even when the check fails.
        ok = grid && InsertStage(result, StagePosition::Head, grid) &&
             SampleClut16(grid, puritySampler, &data, 0);
    }
    // The set-aside links follow the grid in chain order. The link pipeline read here is destroyed
    // after the append whether or not that worked.
    for (uint32_t i = kept; ok && i < count; ++i) {
        ColorPipeline* link = ReadDeviceLinkPipeline(profiles[i], mapped[i]);
        ok = link && AppendPipeline(result, link);
        DestroyPipeline(link);
    }

    releaseSamplerData(&data);
    if (!ok) {
        DestroyPipeline(result);
        return nullptr;
    }
    return result;
}

int puritySampler(const uint16_t in[], uint16_t out[], void* cargo)
{
    const auto* data = static_cast<const PuritySamplerData*>(cargo);
    const PurityZone zone = purityZone(in);
    if (zone == PurityZone::Full) {
        ApplyTransform(data->Reference, in, out, 1);
    } else {
        // Clearing first lets the single-ink cases write just their own channel, so no other ink
        // gets into a pure one.
        std::fill_n(out, 4, uint16_t(0));
        switch (zone) {
        case PurityZone::NoInk:
            break;
        case PurityZone::Cyan:
            out[0] = EvaluateCurve16(data->Inks[0], in[0]);
            break;
        case PurityZone::Magenta:
            out[1] = EvaluateCurve16(data->Inks[1], in[1]);
            break;
        case PurityZone::Yellow:
            out[2] = EvaluateCurve16(data->Inks[2], in[2]);
            break;
        case PurityZone::Black:
            out[3] = EvaluateCurve16(data->Inks[3], in[3]);
            break;
        default:
            // The pair pipeline takes and returns all four channels; when its search misses by too
            // much, the node keeps its input inks.
            EvaluatePipeline16(in, out, data->Pairs[pairOfZone(zone)]);
            break;
        }
    }
    // Comes last so that it overrides every zone, the reference conversion included. It sets black
    // alone; the other three channels keep what the zone gave them.
    if (data->KeepFullBlack && in[3] == 0xFFFF)
        out[3] = 0xFFFF;
    return 1;
}

// Maps an amount of one input ink to an amount of the same printer ink by joining two responses:
// the profiles before the last give the input side, the last one the output side. The caller owns
// the curve.
cms::ToneCurve* purityInkCurve(cms::EngineContext* context, uint32_t ink, uint32_t samples,
                               uint32_t count, const uint32_t intents[],
                               cms::ProfileHandle* const profiles[],
                               const uint32_t blackPointCompensation[],
                               const double adaptationStates[], uint32_t flags)
{
    // The input side needs a profile of its own before the printer.
    if (count < 2 || count > MaxLinkedProfiles)
        return nullptr;
    const uint32_t last = count - 1;
    if (GetProfileColorSpace(profiles[0]) != SpaceSig::Cmyk ||
        GetProfileColorSpace(profiles[last]) != SpaceSig::Cmyk ||
        GetProfileDeviceClass(profiles[last]) != ProfileClass::Output)
        return nullptr;

    ToneCurve* input = purityInkResponse(context, ink, samples, last, intents, profiles,
                                         blackPointCompensation, adaptationStates, flags);
    // All four arrays are advanced by the same offset, so that the printer's profile, intent,
    // compensation and adaptation stay together as a chain of one.
    ToneCurve* output = input ? purityInkResponse(context, ink, samples, 1, intents + last,
                                                  profiles + last, blackPointCompensation + last,
                                                  adaptationStates + last, flags)
                              : nullptr;
    ToneCurve* joined = output ? JoinCurves(context, input, output, samples) : nullptr;
    DestroyToneCurve(input);
    DestroyToneCurve(output);
    if (!joined || IsCurveMonotonic(joined))
        return joined;

    // Measurement noise at the ends of a response can make the join turn
    // back; an ink curve must not.
    float values[kMonotonicSamples];
    for (uint32_t i = 0; i < kMonotonicSamples; ++i)
        values[i] = EvaluateCurveFloat(joined, float(double(i) / (kMonotonicSamples - 1)));
    // Going down from the top, each value is capped by its right-hand neighbour, which has been
    // capped already, so a dip lowers what comes before it: 0.50, 0.52, 0.48, 0.60 becomes 0.48,
    // 0.48, 0.48, 0.60. The loop covers indices 254 to 1.
    for (uint32_t i = kMonotonicSamples - 2; i >= 1; --i)
        values[i] = std::min(values[i], values[i + 1]);
    DestroyToneCurve(joined);
    return BuildCurveFromTableFloat(context, kMonotonicSamples, values);
}

// Prints a ramp of one ink through the chain and turns the Lab readings into a strength curve,
// near 0 for bare paper and rising with the ink. The caller owns the curve.
cms::ToneCurve* purityInkResponse(cms::EngineContext* context, uint32_t ink, uint32_t samples,
                                  uint32_t count, const uint32_t intents[],
                                  cms::ProfileHandle* const profiles[],
                                  const uint32_t blackPointCompensation[],
                                  const double adaptationStates[], uint32_t flags)
{
    // One sample would make the ramp divide by zero, and an ink above 3 would write outside its
    // four-channel pixel.
    if (ink > 3 || samples < 2)
        return nullptr;
    Transform* toLab = purityChainToLab(context, count, kCmykPercent, kLabDouble, intents,
                                        profiles, blackPointCompensation, adaptationStates,
                                        flags);
    if (!toLab)
        return nullptr;
    // Zeroed because the ramp fills one channel per pixel; the other three inks must stay at 0.
    auto* inks =
        static_cast<float*>(ContextAllocZeroed(context, size_t(samples) * 4 * sizeof(float)));
    auto* lab = static_cast<LabColor*>(ContextAlloc(context, size_t(samples) * sizeof(LabColor)));
    auto* values = static_cast<float*>(ContextAlloc(context, size_t(samples) * sizeof(float)));
    ToneCurve* curve = nullptr;
    if (inks && lab && values) {
        // The ramp runs from 0 to 100 percent with both ends included: of 4096 samples, the last
        // is 4095 * 100 / 4095 = 100.
        for (uint32_t i = 0; i < samples; ++i)
            inks[size_t(i) * 4 + ink] = float(i * 100.0 / (samples - 1));
        ApplyTransform(toLab, inks, lab, samples);
        // Yellow barely darkens the paper: its strength is how yellow it is.
        for (uint32_t i = 0; i < samples; ++i)
            values[i] = ink == 2 ? float(lab[i].b < 0 ? 0.0 : lab[i].b / 128.0)
                                 : float(1.0 - lab[i].L / 100.0);
        curve = BuildCurveFromTableFloat(context, samples, values);
    }
    // Reached after a failed allocation too, so some of these pointers may be null.
    ContextFree(context, values);
    ContextFree(context, lab);
    ContextFree(context, inks);
    FreeTransform(toLab);
    return curve;
}

cms::Transform* purityChainToLab(cms::EngineContext* context, uint32_t count,
                                 uint32_t inputFormat, uint32_t outputFormat,
                                 const uint32_t intents[], cms::ProfileHandle* const profiles[],
                                 const uint32_t blackPointCompensation[],
                                 const double adaptationStates[], uint32_t flags)
{
    // The bound is stricter than in purityLink because the Lab profile takes one more slot;
    // callers with a full chain pass one profile fewer.
    if (count == 0 || count >= MaxLinkedProfiles)
        return nullptr;
    ProfileHandle* lab = BuildLabV4ProfileInContext(context, nullptr);
    if (!lab)
        return nullptr;
    // The caller's arrays are const and hold just count entries, so the chain is extended in local
    // copies.
    ProfileHandle* chain[MaxLinkedProfiles];
    uint32_t chainIntents[MaxLinkedProfiles];
    uint32_t compensation[MaxLinkedProfiles];
    double adaptation[MaxLinkedProfiles];
    std::copy_n(profiles, count, chain);
    std::copy_n(intents, count, chainIntents);
    std::copy_n(blackPointCompensation, count, compensation);
    std::copy_n(adaptationStates, count, adaptation);
    // Relative colorimetric into Lab: the Lab profile is version 4, and
    // perceptual or saturation would switch compensation on for it.
    chain[count] = lab;
    chainIntents[count] = RenderingIntent::RelativeColorimetric;
    compensation[count] = 0;
    adaptation[count] = 1.0;
    Transform* transform =
        NewTransformFromChain(context, count + 1, chain, compensation, chainIntents, adaptation,
                              nullptr, 0, inputFormat, outputFormat, flags);
    // The Lab handle belongs to this function and is closed whether or not the transform was made;
    // the caller's profiles stay open.
    CloseProfileHandle(lab);
    return transform;
}
