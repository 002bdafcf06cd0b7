// Profile readers: the device-to-PCS, PCS-to-device and device-link
// pipelines of a profile for one rendering intent.
//
// A pipeline is read from the intent's float table when there is one, else
// from its 16-bit table, else built from the gray or matrix-shaper model.
// Tag objects belong to the profile and may be read by other threads at the
// same time, so every table is copied before stages are added around it.
#include "internal.h"

#include <initializer_list>

namespace cms {

namespace {

constexpr uint32_t ColorantTags[3] = {TagSig::RedColorant, TagSig::GreenColorant, TagSig::BlueColorant};
constexpr uint32_t TrcTags[3] = {TagSig::RedTrc, TagSig::GreenTrc, TagSig::BlueTrc};
// Entries of the inverted shaper curves.
constexpr uint32_t InverseCurveEntries = 4096;
// Lab a and b of a gray: 0 in the 16-bit encoding.
constexpr uint16_t NeutralAb = 0x8080;

bool IsNamedColorProfile(ProfileHandle* profile)
{
    return GetProfileDeviceClass(profile) == ProfileClass::NamedColor;
}

// Links a new stage; a constructor that failed gives false.
bool Insert(ColorPipeline* pipeline, uint32_t position, PipelineStage* stage)
{
    return stage && InsertStage(pipeline, position, stage);
}

// Destroys a pipeline whose building failed and returns null.
ColorPipeline* Discard(ColorPipeline* pipeline)
{
    DestroyPipeline(pipeline);
    return nullptr;
}

// A copy of the table stored under `tag`, or null.
ColorPipeline* CopyTagPipeline(ProfileHandle* profile, uint32_t tag)
{
    const auto* loaded = static_cast<const ColorPipeline*>(LoadTag(profile, tag));
    if (!loaded) return nullptr;
    return CopyPipeline(loaded);
}

// Float tables work in Lab and XYZ numbers: the unit encodings are turned
// into numbers before the table (for the space `before` names) and back
// after it (for `after`).
ColorPipeline* ReadFloatTable(ProfileHandle* profile, uint32_t tag, ColorSpaceCode before,
                              ColorSpaceCode after)
{
    ColorPipeline* pipeline = CopyTagPipeline(profile, tag);
    if (!pipeline) return nullptr;
    EngineContext* context = GetProfileContext(profile);
    bool ok = true;
    if (before == SpaceSig::Lab)
        ok = Insert(pipeline, StagePosition::Head, NewUnitToFloatLabStage(context));
    else if (before == SpaceSig::Xyz)
        ok = Insert(pipeline, StagePosition::Head, NewUnitToFloatXyzStage(context));
    if (ok && after == SpaceSig::Lab)
        ok = Insert(pipeline, StagePosition::Tail, NewFloatLabToUnitStage(context));
    else if (ok && after == SpaceSig::Xyz)
        ok = Insert(pipeline, StagePosition::Tail, NewFloatXyzToUnitStage(context));
    return ok ? pipeline : Discard(pipeline);
}

// A copy of a 16-bit table; *isLut16 tells whether it came from an 'mft2',
// whose Lab is the version-2 encoding.
ColorPipeline* ReadLutTable(ProfileHandle* profile, uint32_t tag, bool* isLut16)
{
    ColorPipeline* pipeline = CopyTagPipeline(profile, tag);
    *isLut16 = pipeline && StoredTagType(profile, tag) == TypeSig::Lut16;
    return pipeline;
}

// Adds the Lab version-4-to-2 stage at the head and the 2-to-4 stage at the
// tail, as asked.
ColorPipeline* FixLabV2(ColorPipeline* pipeline, EngineContext* context, bool atHead,
                        bool atTail)
{
    bool ok = true;
    if (atHead) ok = Insert(pipeline, StagePosition::Head, NewLabV4ToV2Stage(context));
    if (ok && atTail) ok = Insert(pipeline, StagePosition::Tail, NewLabV2ToV4Stage(context));
    return ok ? pipeline : Discard(pipeline);
}

// The named-colour index to PCS (usePcs) or to device values.
ColorPipeline* ReadNamedColorPipeline(ProfileHandle* profile, bool usePcs, bool toV4)
{
    const auto* list = static_cast<const NamedColorList*>(LoadTag(profile, TagSig::NamedColor2));
    if (!list) return nullptr;
    EngineContext* context = GetProfileContext(profile);
    // The stage decides the channel counts.
    ColorPipeline* pipeline = NewPipeline(context, 0, 0);
    if (!pipeline) return nullptr;
    bool ok = Insert(pipeline, StagePosition::Tail, NewNamedColorStage(list, usePcs));
    if (ok && toV4) ok = Insert(pipeline, StagePosition::Tail, NewLabV2ToV4Stage(context));
    return ok ? pipeline : Discard(pipeline);
}

// The 3 x 3 colorant matrix (one colorant a column), each element scaled.
bool ReadColorantMatrix(ProfileHandle* profile, Matrix3x3* matrix)
{
    const XyzColor* colorants[3];
    for (int i = 0; i < 3; ++i) {
        colorants[i] = static_cast<const XyzColor*>(LoadTag(profile, ColorantTags[i]));
        if (!colorants[i]) return false;
    }
    for (int column = 0; column < 3; ++column) {
        matrix->v[0].n[column] = colorants[column]->X;
        matrix->v[1].n[column] = colorants[column]->Y;
        matrix->v[2].n[column] = colorants[column]->Z;
    }
    return true;
}

bool ReadShaperCurves(ProfileHandle* profile, const ToneCurve* curves[3])
{
    for (int i = 0; i < 3; ++i) {
        curves[i] = static_cast<const ToneCurve*>(LoadTag(profile, TrcTags[i]));
        if (!curves[i]) return false;
    }
    return true;
}

void FlattenMatrix(const Matrix3x3& m, double scale, double out[9])
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            out[row * 3 + column] = m.v[row].n[column] * scale;
}

// Gray to PCS: 1 input, 3 outputs.
ColorPipeline* BuildGrayInputPipeline(ProfileHandle* profile)
{
    const auto* trc = static_cast<const ToneCurve*>(LoadTag(profile, TagSig::GrayTrc));
    if (!trc) return nullptr;
    EngineContext* context = GetProfileContext(profile);
    ColorPipeline* pipeline = NewPipeline(context, 1, 3);
    if (!pipeline) return nullptr;

    bool ok;
    if (GetProfilePcs(profile) == SpaceSig::Lab) {
        // L follows the curve; a and b stay neutral.
        const uint16_t neutral[2] = {NeutralAb, NeutralAb};
        ToneCurve* flat = BuildCurveFromTable16(context, 2, neutral);
        const ToneCurve* curves[3] = {trc, flat, flat};
        ok = flat &&
             Insert(pipeline, StagePosition::Tail,
                    NewMatrixStage(context, 3, 1, GrayInputToLab, nullptr)) &&
             Insert(pipeline, StagePosition::Tail, NewCurveSetStage(context, 3, curves));
        DestroyToneCurve(flat);
    } else {
        ok = Insert(pipeline, StagePosition::Tail, NewCurveSetStage(context, 1, &trc)) &&
             Insert(pipeline, StagePosition::Tail,
                    NewMatrixStage(context, 3, 1, GrayInputToXyz, nullptr));
    }
    return ok ? pipeline : Discard(pipeline);
}

// PCS to gray: 3 inputs, 1 output.
ColorPipeline* BuildGrayOutputPipeline(ProfileHandle* profile)
{
    const auto* trc = static_cast<const ToneCurve*>(LoadTag(profile, TagSig::GrayTrc));
    if (!trc) return nullptr;
    EngineContext* context = GetProfileContext(profile);
    ToneCurve* inverse = InvertToneCurveSized(InverseCurveEntries, trc);
    if (!inverse) return nullptr;
    ColorPipeline* pipeline = NewPipeline(context, 3, 1);
    const double* row =
        GetProfilePcs(profile) == SpaceSig::Lab ? GrayOutputFromLab : GrayOutputFromXyz;
    const ToneCurve* curves[1] = {inverse};
    const bool ok = pipeline &&
                    Insert(pipeline, StagePosition::Tail,
                           NewMatrixStage(context, 1, 3, row, nullptr)) &&
                    Insert(pipeline, StagePosition::Tail, NewCurveSetStage(context, 1, curves));
    DestroyToneCurve(inverse);
    return ok ? pipeline : Discard(pipeline);
}

}  // namespace

// ---------------------------------------------------------------------------
// Matrix-shaper models

ColorPipeline* MatrixShaperToPcs(ProfileHandle* profile)
{
    if (!profile) return nullptr;
    Matrix3x3 colorants;
    const ToneCurve* curves[3];
    if (!ReadColorantMatrix(profile, &colorants) || !ReadShaperCurves(profile, curves))
        return nullptr;
    double matrix[9];
    FlattenMatrix(colorants, MatrixShaperInputScale, matrix);

    EngineContext* context = GetProfileContext(profile);
    ColorPipeline* pipeline = NewPipeline(context, 3, 3);
    if (!pipeline) return nullptr;
    bool ok = Insert(pipeline, StagePosition::Tail, NewCurveSetStage(context, 3, curves)) &&
              Insert(pipeline, StagePosition::Tail,
                     NewMatrixStage(context, 3, 3, matrix, nullptr));
    if (ok && GetProfilePcs(profile) == SpaceSig::Lab)
        ok = Insert(pipeline, StagePosition::Tail, NewXyzToLabStage(context));
    return ok ? pipeline : Discard(pipeline);
}

ColorPipeline* MatrixShaperFromPcs(ProfileHandle* profile)
{
    if (!profile) return nullptr;
    Matrix3x3 colorants, inverse;
    const ToneCurve* curves[3];
    if (!ReadColorantMatrix(profile, &colorants) || !ReadShaperCurves(profile, curves) ||
        !InvertMatrix(&colorants, &inverse))
        return nullptr;
    double matrix[9];
    FlattenMatrix(inverse, MatrixShaperOutputScale, matrix);

    ToneCurve* inverted[3] = {};
    bool ok = true;
    for (int i = 0; i < 3 && ok; ++i)
        ok = (inverted[i] = InvertToneCurveSized(InverseCurveEntries, curves[i])) != nullptr;

    EngineContext* context = GetProfileContext(profile);
    ColorPipeline* pipeline = ok ? NewPipeline(context, 3, 3) : nullptr;
    ok = pipeline != nullptr;
    if (ok && GetProfilePcs(profile) == SpaceSig::Lab)
        ok = Insert(pipeline, StagePosition::Tail, NewLabToXyzStage(context));
    ok = ok &&
         Insert(pipeline, StagePosition::Tail, NewMatrixStage(context, 3, 3, matrix, nullptr)) &&
         Insert(pipeline, StagePosition::Tail, NewCurveSetStage(context, 3, inverted));
    DestroyToneCurveTriple(inverted);
    return ok ? pipeline : Discard(pipeline);
}

void UseTrilinearForClut(ColorPipeline* pipeline)
{
    if (!pipeline) return;
    for (PipelineStage* stage = GetFirstStage(pipeline); stage; stage = GetNextStage(stage)) {
        ClutData* data = GetClutData(stage);
        if (!data || !data->Params) continue;
        InterpolationParams* params = data->Params;
        const uint32_t flags = params->Flags;
        params->Flags = flags | InterpolationFlags::Trilinear;
        // A kernel source that serves the shape but not its trilinear form
        // keeps the table as it was.
        if (!SelectInterpolationRoutine(stage->Context, params)) {
            params->Flags = flags;
            SelectInterpolationRoutine(stage->Context, params);
        }
    }
}

// ---------------------------------------------------------------------------
// Readers

ColorPipeline* ReadInputPipeline(ProfileHandle* profile, uint32_t intent)
{
    if (!profile) return nullptr;
    const ColorSpaceCode space = GetProfileColorSpace(profile);
    const ColorSpaceCode pcs = GetProfilePcs(profile);

    // Named colours are stored with version-2 Lab; an XYZ PCS needs no fix.
    if (IsNamedColorProfile(profile)) return ReadNamedColorPipeline(profile, true, pcs == SpaceSig::Lab);

    if (intent <= 3) {
        if (HasTag(profile, DeviceToPcsFloatTags[intent]))
            return ReadFloatTable(profile, DeviceToPcsFloatTags[intent], space, pcs);

        uint32_t tag = DeviceToPcs16Tags[intent];
        if (!HasTag(profile, tag)) tag = DeviceToPcs16Tags[0];
        if (HasTag(profile, tag)) {
            bool isLut16 = false;
            ColorPipeline* pipeline = ReadLutTable(profile, tag, &isLut16);
            if (!pipeline) return nullptr;
            if (!isLut16 || pcs != SpaceSig::Lab) return pipeline;
            return FixLabV2(pipeline, GetProfileContext(profile), space == SpaceSig::Lab, true);
        }
    }

    if (space == SpaceSig::Gray) return BuildGrayInputPipeline(profile);
    return MatrixShaperToPcs(profile);
}

ColorPipeline* ReadOutputPipeline(ProfileHandle* profile, uint32_t intent)
{
    if (!profile) return nullptr;
    const ColorSpaceCode space = GetProfileColorSpace(profile);
    const ColorSpaceCode pcs = GetProfilePcs(profile);

    if (intent <= 3) {
        if (HasTag(profile, PcsToDeviceFloatTags[intent]))
            return ReadFloatTable(profile, PcsToDeviceFloatTags[intent], pcs, space);

        uint32_t tag = PcsToDevice16Tags[intent];
        if (!HasTag(profile, tag)) tag = PcsToDevice16Tags[0];
        if (HasTag(profile, tag)) {
            bool isLut16 = false;
            ColorPipeline* pipeline = ReadLutTable(profile, tag, &isLut16);
            if (!pipeline) return nullptr;
            if (pcs == SpaceSig::Lab) UseTrilinearForClut(pipeline);
            if (!isLut16 || pcs != SpaceSig::Lab) return pipeline;
            return FixLabV2(pipeline, GetProfileContext(profile), true, space == SpaceSig::Lab);
        }
    }

    if (space == SpaceSig::Gray) return BuildGrayOutputPipeline(profile);
    return MatrixShaperFromPcs(profile);
}

ColorPipeline* ReadDeviceLinkPipeline(ProfileHandle* profile, uint32_t intent)
{
    if (!profile || intent > 3) return nullptr;
    const ColorSpaceCode space = GetProfileColorSpace(profile);
    const ColorSpaceCode pcs = GetProfilePcs(profile);

    if (IsNamedColorProfile(profile))
        return ReadNamedColorPipeline(profile, false, space == SpaceSig::Lab);

    for (uint32_t tag : {DeviceToPcsFloatTags[intent], DeviceToPcsFloatTags[0]})
        if (HasTag(profile, tag)) return ReadFloatTable(profile, tag, space, pcs);

    uint32_t tag = DeviceToPcs16Tags[intent];
    if (!HasTag(profile, tag)) tag = DeviceToPcs16Tags[0];
    if (!HasTag(profile, tag)) return nullptr;
    bool isLut16 = false;
    ColorPipeline* pipeline = ReadLutTable(profile, tag, &isLut16);
    if (!pipeline) return nullptr;
    if (pcs == SpaceSig::Lab) UseTrilinearForClut(pipeline);
    if (!isLut16) return pipeline;
    return FixLabV2(pipeline, GetProfileContext(profile), space == SpaceSig::Lab, pcs == SpaceSig::Lab);
}

}  // namespace cms
