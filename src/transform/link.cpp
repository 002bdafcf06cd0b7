// Profile linking: one pipeline from the first profile's device values to
// the last profile's, with the steps and connection-space bridges between
// neighbouring profiles.
#include "transform/link.h"

namespace cms {

namespace {

constexpr uint32_t Version4 = 0x04000000u;
constexpr ColorSpaceCode FourColor = FourCC("4CLR");

bool IsConnectionSpace(ColorSpaceCode space)
{
    return space == SpaceSig::Xyz || space == SpaceSig::Lab;
}

// Whether the pair is (a, b) in either order.
bool IsPair(ColorSpaceCode x, ColorSpaceCode y, ColorSpaceCode a, ColorSpaceCode b)
{
    return (x == a && y == b) || (x == b && y == a);
}

// Whether a profile entered through `entry` can follow one that left
// through `current`. CMYK and four-colour data are the same values; XYZ and
// Lab meet through a bridge.
bool CanFollow(ColorSpaceCode current, ColorSpaceCode entry)
{
    return current == entry || IsPair(current, entry, SpaceSig::Cmyk, FourColor) ||
           IsPair(current, entry, SpaceSig::Xyz, SpaceSig::Lab);
}

// Appends a stage; a stage that could not be made fails. An inserted stage
// belongs to the pipeline even when the channel check fails.
bool AppendStage(ColorPipeline* pipeline, PipelineStage* stage)
{
    return stage && InsertStage(pipeline, StagePosition::Tail, stage);
}

bool AppendStepMatrix(ColorPipeline* pipeline, const Matrix3x3* matrix, const Vector3* offset)
{
    double values[9];
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            values[row * 3 + column] = matrix->v[row].n[column];
    return AppendStage(pipeline, NewMatrixStage(GetPipelineContext(pipeline), 3, 3, values,
                                                offset->n));
}

ColorPipeline* Discard(ColorPipeline* pipeline)
{
    DestroyPipeline(pipeline);
    return nullptr;
}

}  // namespace

bool AppendPcsBridge(ColorPipeline* pipeline, ColorSpaceCode from, ColorSpaceCode to,
                     const Matrix3x3* matrix, const Vector3* offset)
{
    EngineContext* context = GetPipelineContext(pipeline);
    const bool identity = IsIdentityConversion(matrix, offset);
    if (from == SpaceSig::Lab) {
        if (to == SpaceSig::Lab) {
            if (identity) return true;
            return AppendStage(pipeline, NewLabToXyzStage(context)) &&
                   AppendStepMatrix(pipeline, matrix, offset) &&
                   AppendStage(pipeline, NewXyzToLabStage(context));
        }
        if (to == SpaceSig::Xyz)
            return AppendStage(pipeline, NewLabToXyzStage(context)) &&
                   (identity || AppendStepMatrix(pipeline, matrix, offset));
        return false;
    }
    if (from == SpaceSig::Xyz) {
        if (to == SpaceSig::Lab)
            return (identity || AppendStepMatrix(pipeline, matrix, offset)) &&
                   AppendStage(pipeline, NewXyzToLabStage(context));
        if (to == SpaceSig::Xyz) return identity || AppendStepMatrix(pipeline, matrix, offset);
        return false;
    }
    // Device spaces meet only when they are the same.
    return from == to;
}

ColorPipeline* LinkStandardIntents(EngineContext* context, uint32_t count,
                                   const uint32_t intents[], ProfileHandle* const profiles[],
                                   const uint32_t blackPointCompensation[],
                                   const double adaptationStates[], uint32_t flags)
{
    if (count == 0) return nullptr;
    ColorPipeline* result = NewPipeline(context, 0, 0);
    if (!result) return nullptr;

    ColorSpaceCode current = GetProfileColorSpace(profiles[0]);
    for (uint32_t i = 0; i < count; ++i) {
        ProfileHandle* profile = profiles[i];
        const ProfileClass deviceClass = GetProfileDeviceClass(profile);
        const bool isDeviceLink =
            deviceClass == ProfileClass::Link || deviceClass == ProfileClass::Abstract;
        const bool isInput = (i == 0 && !isDeviceLink) || !IsConnectionSpace(current);
        const ColorSpaceCode space = GetProfileColorSpace(profile);
        const ColorSpaceCode pcs = GetProfilePcs(profile);
        const bool entersThroughDevice = isInput || isDeviceLink;
        const ColorSpaceCode entry = entersThroughDevice ? space : pcs;
        const ColorSpaceCode exit = entersThroughDevice ? pcs : space;

        if (!CanFollow(current, entry)) {
            ReportError(context, ErrorCode::ColorSpaceMismatch, "ColorSpace mismatch");
            return Discard(result);
        }

        Matrix3x3 matrix;
        Vector3 offset;
        SetIdentityMatrix(&matrix);
        SetVector3(&offset, 0.0, 0.0, 0.0);
        ColorPipeline* piece = nullptr;
        bool ok = true;
        if (isDeviceLink || (deviceClass == ProfileClass::NamedColor && count == 1)) {
            piece = ReadDeviceLinkPipeline(profile, intents[i]);
            // An abstract profile works on the connection space, so it is
            // reached through a step like an output profile.
            if (piece && deviceClass == ProfileClass::Abstract && i >= 1)
                ok = ComputeStepConversion(i, profiles, intents[i], blackPointCompensation[i],
                                           adaptationStates[i], &matrix, &offset);
            ok = ok && piece && AppendPcsBridge(result, current, entry, &matrix, &offset);
        } else if (isInput) {
            piece = ReadInputPipeline(profile, intents[i]);
        } else {
            piece = ReadOutputPipeline(profile, intents[i]);
            ok = piece &&
                 ComputeStepConversion(i, profiles, intents[i], blackPointCompensation[i],
                                       adaptationStates[i], &matrix, &offset) &&
                 AppendPcsBridge(result, current, entry, &matrix, &offset);
        }
        ok = ok && piece && AppendPipeline(result, piece);
        DestroyPipeline(piece);
        if (!ok) return Discard(result);
        current = exit;
    }

    if ((flags & TransformFlag::ClipNegatives) &&
        (current == SpaceSig::Gray || current == SpaceSig::Rgb || current == SpaceSig::Cmyk)) {
        if (!AppendStage(result, NewClipNegativesStage(context, ColorSpaceChannels(current))))
            return Discard(result);
    }
    return result;
}

ColorPipeline* DefaultIntentLinker(EngineContext* context, uint32_t count,
                                   const uint32_t intents[], ProfileHandle* const profiles[],
                                   const uint32_t blackPointCompensation[],
                                   const double adaptationStates[], uint32_t flags)
{
    return LinkStandardIntents(context, count, intents, profiles, blackPointCompensation,
                               adaptationStates, flags);
}

ColorPipeline* LinkProfileChain(EngineContext* context, uint32_t count, const uint32_t intents[],
                                ProfileHandle* const profiles[],
                                uint32_t blackPointCompensation[],
                                const double adaptationStates[], uint32_t flags)
{
    if (count == 0 || count > MaxLinkedProfiles) {
        ReportError(context, ErrorCode::OutOfRange, "Couldn't link '%d' profiles", int(count));
        return nullptr;
    }

    // Absolute colorimetric keeps the media's own black; version-4
    // perceptual and saturation tables are made for a common black, so
    // their black points always need compensating.
    for (uint32_t i = 0; i < count; ++i) {
        if (intents[i] == RenderingIntent::AbsoluteColorimetric)
            blackPointCompensation[i] = 0;
        else if ((intents[i] == RenderingIntent::Perceptual ||
                  intents[i] == RenderingIntent::Saturation) &&
                 GetProfileVersionWord(profiles[i]) >= Version4)
            blackPointCompensation[i] = 1;
    }

    // The first profile's intent decides the routine for the whole chain.
    const IntentEntry* entry = FindIntentEntry(context, intents[0]);
    // A plug-in row without a routine cannot link anything either.
    if (!entry || !entry->Link) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported intent '%d'", int(intents[0]));
        return nullptr;
    }
    return entry->Link(context, count, intents, profiles, blackPointCompensation,
                       adaptationStates, flags);
}

}  // namespace cms
