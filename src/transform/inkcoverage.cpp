// The largest total ink an output profile lays down: every colour of a
// coarse Lab grid is separated perceptually and its inks summed. The
// black-plane preserving intents take it as the ink limit they respect.
#include "transform/estimates.h"

namespace cms {

namespace {

constexpr uint32_t Lab16Format =
    PixelFormat::ColorSpace(PixelSpace::Lab) | PixelFormat::Channels(3) | PixelFormat::Bytes(2);

// Few lightness steps suffice: the heaviest inks lie at the dark end, which
// the first node reaches.
constexpr uint32_t CoverageGrid[3] = {6, 74, 74};

}  // namespace

int InkCoverageSampler(const uint16_t in[], uint16_t*, void* cargo)
{
    auto* c = static_cast<InkCoverageCargo*>(cargo);
    float inks[16] = {};
    ApplyTransform(c->LabToProfile, in, inks, 1);
    float sum = 0.0f;
    for (uint32_t i = 0; i < c->Channels; ++i) sum += inks[i];
    if (sum > c->Largest) {
        c->Largest = sum;
        for (int i = 0; i < 3; ++i) c->LargestAt[i] = in[i];
    }
    return 1;
}

double EstimateTotalInkCoverage(ProfileHandle* profile)
{
    if (GetProfileDeviceClass(profile) != ProfileClass::Output) return 0.0;
    // Float ink samples are percentages.
    const uint32_t format = PixelFormatForProfile(profile, 4, 1);
    if (format == 0) return 0.0;

    EngineContext* context = GetProfileContext(profile);
    ProfileHandle* lab = BuildLabV4ProfileInContext(context, nullptr);
    if (!lab) return 0.0;
    InkCoverageCargo cargo{};
    cargo.Channels = FormatChannels(format);
    cargo.LabToProfile =
        NewTwoProfileTransformInContext(context, lab, Lab16Format, profile, format,
                                        RenderingIntent::Perceptual,
                                        TransformFlag::NoOptimization | TransformFlag::NoPixelCache);
    CloseProfileHandle(lab);
    if (!cargo.LabToProfile) return 0.0;

    const bool walked = VisitGridNodes16(3, CoverageGrid, InkCoverageSampler, &cargo);
    FreeTransform(cargo.LabToProfile);
    return walked ? double(cargo.Largest) : 0.0;
}

}  // namespace cms
