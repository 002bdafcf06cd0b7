// The gamut check: a one-output grid over the chain's input values that is
// nonzero where the gamut profile cannot reproduce the colour. A colour is
// taken to the connection space through the first profiles of the chain
// and sent through the gamut profile and back twice; a colour inside the
// gamut comes back (nearly) unchanged on the first trip already.
#include "transform/estimates.h"

#include <cmath>

namespace cms {

namespace {

constexpr uint32_t LabDoubleFormat = PixelFormat::ColorSpace(PixelSpace::Lab) |
                                     PixelFormat::Channels(3) | PixelFormat::Bytes(0) |
                                     PixelFormat::Float;

// Round trips of a matrix shaper are exact but for rounding; LUT profiles
// drift a little even inside their gamut.
constexpr double MatrixShaperThreshold = 1.0;
constexpr double LutThreshold = 5.0;

// The colour space at the chain's input, by the role its first profile
// plays there (as transform creation decides it).
ColorSpaceCode ChainEntrySpace(ProfileHandle* first)
{
    const ColorSpaceCode space = GetProfileColorSpace(first);
    const ProfileClass kind = GetProfileDeviceClass(first);
    if (kind == ProfileClass::NamedColor) return FourCC("1CLR");
    if ((space != SpaceSig::Xyz && space != SpaceSig::Lab) || kind == ProfileClass::Link)
        return space;
    return GetProfilePcs(first);
}

// 16-bit device values of a colour space, without a colour-space code.
uint32_t DeviceFormat16(ColorSpaceCode space)
{
    return PixelFormat::Channels(ColorSpaceChannels(space)) | PixelFormat::Bytes(2);
}

uint16_t SaturatedRound(double value)
{
    const double rounded = std::floor(value + 0.5);
    if (!(rounded > 0.0)) return 0;
    return rounded >= 65535.0 ? uint16_t(0xFFFF) : uint16_t(rounded);
}

// The input chain: the profiles up to the connection space, then Lab.
Transform* InputChainToLab(EngineContext* context, uint32_t pcsPosition,
                           ProfileHandle* const profiles[],
                           const uint32_t blackPointCompensation[], const uint32_t intents[],
                           const double adaptationStates[], ProfileHandle* lab,
                           uint32_t inputFormat)
{
    ProfileHandle* chain[MaxLinkedProfiles + 1];
    uint32_t compensation[MaxLinkedProfiles + 1];
    uint32_t chainIntents[MaxLinkedProfiles + 1];
    double states[MaxLinkedProfiles + 1];
    for (uint32_t i = 0; i < pcsPosition; ++i) {
        chain[i] = profiles[i];
        compensation[i] = blackPointCompensation[i];
        chainIntents[i] = intents[i];
        states[i] = adaptationStates[i];
    }
    chain[pcsPosition] = lab;
    compensation[pcsPosition] = 0;
    chainIntents[pcsPosition] = RenderingIntent::RelativeColorimetric;
    states[pcsPosition] = 1.0;
    return NewTransformFromChain(context, pcsPosition + 1, chain, compensation, chainIntents,
                                 states, nullptr, 0, inputFormat, LabDoubleFormat,
                                 TransformFlag::NoPixelCache);
}

}  // namespace

int GamutCheckSampler(const uint16_t in[], uint16_t out[], void* cargo)
{
    const auto* c = static_cast<const GamutCheckCargo*>(cargo);
    uint16_t device[16] = {};
    LabColor lab1, lab2, lab3;
    ApplyTransform(c->InputToLab, in, &lab1, 1);
    ApplyTransform(c->LabToGamut, &lab1, device, 1);
    ApplyTransform(c->GamutToLab, device, &lab2, 1);
    ApplyTransform(c->LabToGamut, &lab2, device, 1);
    ApplyTransform(c->GamutToLab, device, &lab3, 1);

    const double t = c->Threshold;
    const double dE1 = LabDeltaE(&lab1, &lab2);
    const double dE2 = LabDeltaE(&lab2, &lab3);

    if (dE1 < t && dE2 != t) {
        out[0] = 0;
    } else if (dE1 > t && dE2 < t) {
        // Moved once, then stable: it was clipped onto the gamut's surface.
        out[0] = SaturatedRound(dE1 - t);
    } else {
        const double ratio = dE2 == 0.0 ? dE1 : dE1 / dE2;
        out[0] = ratio > t ? SaturatedRound(ratio - t) : uint16_t(0);
    }
    return 1;
}

ColorPipeline* BuildGamutCheckPipeline(EngineContext* context, uint32_t count,
                                       ProfileHandle* const profiles[],
                                       const uint32_t blackPointCompensation[],
                                       const uint32_t intents[], const double adaptationStates[],
                                       uint32_t pcsPosition, ProfileHandle* gamutProfile)
{
    if (pcsPosition == 0 || pcsPosition > MaxLinkedProfiles || pcsPosition > count) {
        ReportError(context, ErrorCode::OutOfRange,
                    "Wrong position of PCS. 1..255 expected, %d found.", int(pcsPosition));
        return nullptr;
    }

    ProfileHandle* lab = BuildLabV4ProfileInContext(context, nullptr);
    if (!lab) return nullptr;

    GamutCheckCargo cargo{};
    cargo.Threshold = HasMatrixShaper(gamutProfile) ? MatrixShaperThreshold : LutThreshold;

    const ColorSpaceCode inputSpace = ChainEntrySpace(profiles[0]);
    const uint32_t inputChannels = ColorSpaceChannels(inputSpace);
    const uint32_t gamutFormat = DeviceFormat16(GetProfileColorSpace(gamutProfile));

    cargo.InputToLab =
        InputChainToLab(context, pcsPosition, profiles, blackPointCompensation, intents,
                        adaptationStates, lab, DeviceFormat16(inputSpace));
    cargo.LabToGamut =
        NewTwoProfileTransformInContext(context, lab, LabDoubleFormat, gamutProfile, gamutFormat,
                                        RenderingIntent::RelativeColorimetric,
                                        TransformFlag::NoPixelCache);
    cargo.GamutToLab =
        NewTwoProfileTransformInContext(context, gamutProfile, gamutFormat, lab, LabDoubleFormat,
                                        RenderingIntent::RelativeColorimetric,
                                        TransformFlag::NoPixelCache);

    ColorPipeline* pipeline = nullptr;
    if (cargo.InputToLab && cargo.LabToGamut && cargo.GamutToLab) {
        pipeline = NewPipeline(context, inputChannels, 1);
        if (pipeline) {
            const uint32_t points = GridPointsForColorSpace(inputSpace, TransformFlag::DenseGrid);
            PipelineStage* grid = NewClutStage16(context, points, inputChannels, 1, nullptr);
            // A linked grid belongs to the pipeline even when the insertion
            // fails; a grid that could not be made was never linked.
            if (!InsertStage(pipeline, StagePosition::Head, grid)) {
                DestroyPipeline(pipeline);
                pipeline = nullptr;
            } else if (!SampleClut16(grid, GamutCheckSampler, &cargo, 0)) {
                DestroyPipeline(pipeline);
                pipeline = nullptr;
            }
        }
    }

    FreeTransform(cargo.InputToLab);
    FreeTransform(cargo.LabToGamut);
    FreeTransform(cargo.GamutToLab);
    CloseProfileHandle(lab);
    return pipeline;
}

}  // namespace cms
