// The black-preserving intents. A press-to-press conversion rebuilt from
// colorimetry turns text in pure black into four-colour black and changes
// how much black ink every colour carries. These intents link a CMYK chain
// ending in a CMYK printer into one grid whose output K follows the input
// K through a K-to-K curve of equal darkness: "black ink" keeps pure black
// pure, "black plane" keeps the whole K plane and solves C, M and Y for the
// colour within the printer's ink limit. Chains of any other shape are
// linked by the standard linker as the plain intent.
#include "transform/link.h"

#include <algorithm>
#include <cmath>

namespace cms {

namespace {

// Ink values of float CMYK formats are percentages.
constexpr uint32_t CmykFloatFormat = PixelFormat::ColorSpace(PixelSpace::Cmyk) |
                                     PixelFormat::Channels(4) | PixelFormat::Bytes(4) |
                                     PixelFormat::Float;
constexpr uint32_t LabFloatFormat = PixelFormat::ColorSpace(PixelSpace::Lab) |
                                    PixelFormat::Channels(3) | PixelFormat::Bytes(4) |
                                    PixelFormat::Float;

// Samples of the K-to-K curves.
constexpr uint32_t KCurveSamples = 4096;

// An output K this close to the curve's (three 16-bit steps) is kept as the
// plain link gives it.
constexpr double KTolerance = 3.0 / 65535.0;

// How often the search for C, M and Y may halve a step that leaves the
// colour farther off before it gives up.
constexpr uint32_t StepHalvings = 4;

uint32_t PlainIntent(uint32_t intent)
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

// 0..1 to a 16-bit sample; NaN counts as 0 (SaturateToWord sees to it).
uint16_t UnitToWord(double value)
{
    return SaturateToWord(value * 65535.0 + 0.5);
}

bool IsCmykLink(ProfileHandle* profile)
{
    return GetProfileDeviceClass(profile) == ProfileClass::Link &&
           GetProfileColorSpace(profile) == SpaceSig::Cmyk;
}

// How many profiles the preserving grid covers; CMYK device links after the
// printer are applied to its result unchanged. 0 when the chain does not
// run from CMYK into a CMYK printer: a single profile ends in the connection
// space, and other ends have no K plane to keep.
uint32_t PreservedChainLength(uint32_t count, ProfileHandle* const profiles[])
{
    uint32_t kept = count;
    while (kept >= 3 && IsCmykLink(profiles[kept - 1])) --kept;
    if (kept < 2 || GetProfileColorSpace(profiles[0]) != SpaceSig::Cmyk) return 0;
    ProfileHandle* last = profiles[kept - 1];
    if (GetProfileColorSpace(last) != SpaceSig::Cmyk ||
        GetProfileDeviceClass(last) != ProfileClass::Output)
        return 0;
    return kept;
}

// The parts both routines share: the plain link of the kept chain and the
// K-to-K curve.
struct PreservedChain {
    uint32_t Count;
    uint32_t Kept;
    uint32_t Intents[MaxLinkedProfiles];  // the plain intents
    ColorPipeline* CmykToCmyk;
    ToneCurve* KToK;
};

void ReleaseChain(PreservedChain* chain)
{
    DestroyPipeline(chain->CmykToCmyk);
    DestroyToneCurve(chain->KToK);
    chain->CmykToCmyk = nullptr;
    chain->KToK = nullptr;
}

bool LinkKeptChain(EngineContext* context, PreservedChain* chain, ProfileHandle* const profiles[],
                   const uint32_t blackPointCompensation[], const double adaptationStates[],
                   uint32_t flags)
{
    chain->CmykToCmyk = LinkStandardIntents(context, chain->Kept, chain->Intents, profiles,
                                            blackPointCompensation, adaptationStates, flags);
    if (!chain->CmykToCmyk || GetPipelineInputChannels(chain->CmykToCmyk) != 4 ||
        GetPipelineOutputChannels(chain->CmykToCmyk) != 4)
        return false;
    chain->KToK = BlackPreservationCurve(context, KCurveSamples, chain->Kept, chain->Intents,
                                         profiles, blackPointCompensation, adaptationStates, flags);
    return chain->KToK != nullptr;
}

// The CMYK grid at the head of the result, filled by the sampler.
bool SampleGrid(EngineContext* context, ColorPipeline* result, uint32_t flags,
                GridSampler16 sampler, void* cargo)
{
    PipelineStage* grid =
        NewClutStage16(context, GridPointsForColorSpace(SpaceSig::Cmyk, flags), 4, 4, nullptr);
    // Once inserted the stage belongs to the result, even when the check fails.
    if (!grid || !InsertStage(result, StagePosition::Head, grid)) return false;
    return SampleClut16(grid, sampler, cargo, 0);
}

// The device links set aside after the printer, each for its plain intent.
bool AppendSetAsideLinks(ColorPipeline* result, const PreservedChain& chain,
                         ProfileHandle* const profiles[])
{
    for (uint32_t i = chain.Kept; i < chain.Count; ++i) {
        ColorPipeline* link = ReadDeviceLinkPipeline(profiles[i], chain.Intents[i]);
        const bool appended = link && AppendPipeline(result, link);
        DestroyPipeline(link);
        if (!appended) return false;
    }
    return true;
}

ColorPipeline* Fail(ColorPipeline* result, PreservedChain* chain)
{
    ReleaseChain(chain);
    DestroyPipeline(result);
    return nullptr;
}

// The pipeline's own encoding of a Lab colour: unit Lab, or unit XYZ for a
// profile whose connection space is XYZ.
void EncodeForPcs(ColorSpaceCode pcs, const float lab[3], float out[3])
{
    if (pcs == SpaceSig::Xyz) {
        const LabColor value{lab[0], lab[1], lab[2]};
        XyzColor xyz;
        LabToXyz(nullptr, &xyz, &value);
        constexpr double UnitXyz = 65535.0 / 32768.0;
        out[0] = float(xyz.X / UnitXyz);
        out[1] = float(xyz.Y / UnitXyz);
        out[2] = float(xyz.Z / UnitXyz);
        return;
    }
    out[0] = float(lab[0] / 100.0);
    out[1] = float((lab[1] + 128.0) / 255.0);
    out[2] = float((lab[2] + 128.0) / 255.0);
}

// The solved inks (K last) as they are written: too much ink takes C, M
// and Y down together; K alone over the limit leaves no room for them.
void LimitInks(const float solved[4], double maxTotalInk, double inks[4])
{
    const double sumCmy = double(solved[0]) + double(solved[1]) + double(solved[2]);
    const double total = sumCmy + double(solved[3]);
    double ratio = 1.0;
    if (total > maxTotalInk)
        ratio = sumCmy > 0.0 ? std::max(0.0, 1.0 - (total - maxTotalInk) / sumCmy) : 0.0;
    for (int i = 0; i < 3; ++i) inks[i] = double(solved[i]) * ratio;
    inks[3] = solved[3];
}

// How far the inks print from a Lab colour (CIE 1976).
double PrintedDistance(Transform* cmykToLab, const double inks[4], const float lab[3])
{
    const float percent[4] = {float(inks[0] * 100.0), float(inks[1] * 100.0),
                              float(inks[2] * 100.0), float(inks[3] * 100.0)};
    float printed[3] = {};
    ApplyTransform(cmykToLab, percent, printed, 1);
    const LabColor a = {printed[0], printed[1], printed[2]};
    const LabColor b = {lab[0], lab[1], lab[2]};
    return LabDeltaE(&a, &b);
}

}  // namespace

int BlackInkPreservingSampler(const uint16_t in[], uint16_t out[], void* cargo)
{
    const auto* c = static_cast<const BlackInkCargo*>(cargo);
    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = EvaluateCurve16(c->KToK, in[3]);
        return 1;
    }
    EvaluatePipeline16(in, out, c->CmykToCmyk);
    return 1;
}

int BlackPlanePreservingSampler(const uint16_t in[], uint16_t out[], void* cargo)
{
    const auto* c = static_cast<const BlackPlaneCargo*>(cargo);
    float ink[4];
    Words16ToFloats(in, ink, 4);
    const float targetK = EvaluateCurveFloat(c->KToK, ink[3]);

    if (in[0] == 0 && in[1] == 0 && in[2] == 0) {
        out[0] = out[1] = out[2] = 0;
        out[3] = UnitToWord(targetK);
        return 1;
    }

    float plain[4];
    EvaluatePipelineFloat(ink, plain, c->CmykToCmyk);
    for (int i = 0; i < 4; ++i) out[i] = UnitToWord(plain[i]);
    if (std::fabs(double(plain[3]) - double(targetK)) < KTolerance) return 1;

    // The plain result's colour, to be matched with the curve's K.
    const float percent[4] = {plain[0] * 100.0f, plain[1] * 100.0f, plain[2] * 100.0f,
                              plain[3] * 100.0f};
    float lab[3] = {};
    ApplyTransform(c->CmykToLab, percent, lab, 1);
    float target[4];
    EncodeForPcs(c->Pcs, lab, target);
    target[3] = targetK;
    // A solver that finds no better point than its start (a colour that is
    // not a number, say) may return without writing the result.
    //
    // A colour whose K changes much starts far from its answer: the first
    // full step of the search clamps at an end of the inks and overshoots,
    // and a search that stopped at the first step leaving the colour farther
    // off would end where it began. Halved steps go on from there; what they
    // find is kept when it prints no farther from the colour than where the
    // search without them stopped.
    float solved[4] = {plain[0], plain[1], plain[2], targetK};
    float unhalved[4] = {plain[0], plain[1], plain[2], targetK};
    if (!SolvePipelineInputHalving(target, solved, plain, c->DeviceToPcs, StepHalvings, unhalved))
        return 1;
    double inks[4];
    LimitInks(unhalved, c->MaxTotalInk, inks);
    if (!std::equal(solved, solved + 3, unhalved)) {
        double better[4];
        LimitInks(solved, c->MaxTotalInk, better);
        if (PrintedDistance(c->CmykToLab, better, lab) <=
            PrintedDistance(c->CmykToLab, inks, lab))
            std::copy(better, better + 4, inks);
    }
    for (int i = 0; i < 3; ++i) out[i] = UnitToWord(inks[i]);
    out[3] = UnitToWord(targetK);
    return 1;
}

ColorPipeline* LinkBlackInkPreserving(EngineContext* context, uint32_t count,
                                      const uint32_t intents[], ProfileHandle* const profiles[],
                                      const uint32_t blackPointCompensation[],
                                      const double adaptationStates[], uint32_t flags)
{
    if (count == 0 || count > MaxLinkedProfiles) return nullptr;
    PreservedChain chain{};
    chain.Count = count;
    for (uint32_t i = 0; i < count; ++i) chain.Intents[i] = PlainIntent(intents[i]);
    chain.Kept = PreservedChainLength(count, profiles);
    if (chain.Kept == 0)
        return LinkStandardIntents(context, count, chain.Intents, profiles, blackPointCompensation,
                                   adaptationStates, flags);

    ColorPipeline* result = NewPipeline(context, 4, 4);
    if (!result) return nullptr;
    if (!LinkKeptChain(context, &chain, profiles, blackPointCompensation, adaptationStates, flags))
        return Fail(result, &chain);

    BlackInkCargo cargo{chain.CmykToCmyk, chain.KToK};
    if (!SampleGrid(context, result, flags, BlackInkPreservingSampler, &cargo) ||
        !AppendSetAsideLinks(result, chain, profiles))
        return Fail(result, &chain);
    ReleaseChain(&chain);
    return result;
}

ColorPipeline* LinkBlackPlanePreserving(EngineContext* context, uint32_t count,
                                        const uint32_t intents[], ProfileHandle* const profiles[],
                                        const uint32_t blackPointCompensation[],
                                        const double adaptationStates[], uint32_t flags)
{
    if (count == 0 || count > MaxLinkedProfiles) return nullptr;
    PreservedChain chain{};
    chain.Count = count;
    for (uint32_t i = 0; i < count; ++i) chain.Intents[i] = PlainIntent(intents[i]);
    chain.Kept = PreservedChainLength(count, profiles);
    if (chain.Kept == 0)
        return LinkStandardIntents(context, count, chain.Intents, profiles, blackPointCompensation,
                                   adaptationStates, flags);

    ColorPipeline* result = NewPipeline(context, 4, 4);
    if (!result) return nullptr;
    ProfileHandle* printer = profiles[chain.Kept - 1];

    // The printer's colorimetric table is what C, M and Y are solved on, and
    // the colour they must match is read through the same table in Lab.
    // The cheap pieces come first, the K curve next; the ink estimate
    // separates a whole Lab grid, so it is made only once everything else
    // is in hand.
    ColorPipeline* deviceToPcs = ReadInputPipeline(printer, RenderingIntent::RelativeColorimetric);
    Transform* cmykToLab = nullptr;
    if (deviceToPcs) {
        if (ProfileHandle* lab = BuildLabV4ProfileInContext(context, nullptr)) {
            cmykToLab = NewTwoProfileTransformInContext(
                context, printer, CmykFloatFormat, lab, LabFloatFormat,
                RenderingIntent::RelativeColorimetric,
                TransformFlag::NoOptimization | TransformFlag::NoPixelCache);
            CloseProfileHandle(lab);
        }
    }
    bool ok = cmykToLab && LinkKeptChain(context, &chain, profiles, blackPointCompensation,
                                         adaptationStates, flags);
    const double maxTotalInk = ok ? EstimateTotalInkCoverage(printer) / 100.0 : 0.0;
    ok = ok && maxTotalInk > 0.0;
    if (ok) {
        BlackPlaneCargo cargo{};
        cargo.CmykToCmyk = chain.CmykToCmyk;
        cargo.KToK = chain.KToK;
        cargo.CmykToLab = cmykToLab;
        cargo.DeviceToPcs = deviceToPcs;
        cargo.Pcs = GetProfilePcs(printer);
        cargo.MaxTotalInk = maxTotalInk;
        ok = SampleGrid(context, result, flags, BlackPlanePreservingSampler, &cargo) &&
             AppendSetAsideLinks(result, chain, profiles);
    }
    if (cmykToLab) FreeTransform(cmykToLab);
    DestroyPipeline(deviceToPcs);
    if (!ok) return Fail(result, &chain);
    ReleaseChain(&chain);
    return result;
}

}  // namespace cms
