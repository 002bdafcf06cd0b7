#include "formats/jpeg/lab.h"

#include <cmath>

using namespace cms;

namespace {

// The T.42 box.
constexpr double kAMin = -85, kAMax = 85;
constexpr double kBMin = -75, kBMax = 125;

uint16_t codeOf(double value)
{
    const double code = std::floor(value);
    if (!(code >= 0))
        return 0;
    return code > 65535 ? 65535 : uint16_t(code);
}

}  // namespace

int encodeT42Lab(const uint16_t in[], uint16_t out[], void*)
{
    LabColor lab;
    EncodedV4ToLab(&lab, in);
    ClipLabToAbBox(&lab, kAMax, kAMin, kBMax, kBMin);
    out[0] = codeOf(lab.L * 65535.0 / 100.0);
    out[1] = codeOf(lab.a * 65535.0 / 170.0 + 32768.0);
    out[2] = codeOf(lab.b * 65535.0 / 200.0 + 24576.0);
    return 1;
}

int decodeT42Lab(const uint16_t in[], uint16_t out[], void*)
{
    LabColor lab;
    lab.L = in[0] / 655.35;
    lab.a = (in[1] - 32768.0) * 170.0 / 65535.0;
    lab.b = (in[2] - 24576.0) * 200.0 / 65535.0;
    LabToEncodedV4(out, &lab);
    return 1;
}

ProfileHandle* buildT42LabOutputProfile()
{
    ProfileHandle* profile = NewProfileHandle(nullptr);
    if (!profile)
        return nullptr;
    // Version 4: its PCS-to-device table is stored as 'mBA ', read back with
    // no Lab re-encoding around it. A version-2 'mft2' table would be read
    // between version-2 Lab encoders, which do not leave T.42 codes intact.
    SetProfileVersionNumber(profile, 4.4);
    SetProfileDeviceClass(profile, ProfileClass::ColorSpace);
    SetProfileColorSpace(profile, SpaceSig::Lab);
    SetProfilePcs(profile, SpaceSig::Lab);

    bool ok = false;
    if (ColorPipeline* pipeline = NewPipeline(nullptr, 3, 3)) {
        // Once inserted, the grid belongs to the pipeline.
        PipelineStage* grid = NewClutStage16(nullptr, 33, 3, 3, nullptr);
        ok = grid && InsertStage(pipeline, StagePosition::Tail, grid) &&
             SampleClut16(grid, encodeT42Lab, nullptr, 0) &&
             StoreTag(profile, TagSig::BToA0, pipeline);
        DestroyPipeline(pipeline);
    }
    if (!ok) {
        CloseProfileHandle(profile);
        return nullptr;
    }
    return profile;
}
