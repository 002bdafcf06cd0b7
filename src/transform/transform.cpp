// Transforms: creation from a chain of profiles, assembly (transform
// plug-ins, optimiser, formatters, worker), the accessors and freeing.
#include "internal.h"
#include "transform/workers.h"

#include <cmath>
#include <cstring>

namespace cms {

namespace {

// The formats' colour-space field against a chain end: equal codes, or the
// two Lab encodings taken for one another. A zero field is not checked.
bool FormatMatchesColorSpace(uint32_t format, ColorSpaceCode space)
{
    const uint32_t field = FormatColorSpace(format);
    if (field == 0) return true;
    const uint32_t code = ColorSpaceToPixelType(space);
    if (field == code) return true;
    return (field == PixelSpace::LabV2 && code == PixelSpace::Lab) ||
           (field == PixelSpace::Lab && code == PixelSpace::LabV2);
}

// The chain's colour spaces at its two ends, by the roles the profiles
// play: a profile met while the running space is not a PCS is read as
// input (device to PCS), the others as output.
void ChainEndSpaces(uint32_t count, ProfileHandle* const profiles[], ColorSpaceCode* entry,
                    ColorSpaceCode* exit)
{
    ColorSpaceCode current = GetProfileColorSpace(profiles[0]);
    for (uint32_t i = 0; i < count; ++i) {
        ProfileHandle* profile = profiles[i];
        const ProfileClass kind = GetProfileDeviceClass(profile);
        const bool inputRole = current != SpaceSig::Xyz && current != SpaceSig::Lab;
        ColorSpaceCode in;
        ColorSpaceCode out;
        if (kind == ProfileClass::NamedColor) {
            in = FourCC("1CLR");
            out = count > 1 ? GetProfilePcs(profile) : GetProfileColorSpace(profile);
        } else if (inputRole || kind == ProfileClass::Link) {
            in = GetProfileColorSpace(profile);
            out = GetProfilePcs(profile);
        } else {
            in = GetProfilePcs(profile);
            out = GetProfileColorSpace(profile);
        }
        if (i == 0) *entry = in;
        current = out;
    }
    *exit = current;
}

// The media white of a profile as the transform keeps it: D50 without a
// 'wtpt' tag; a white given in percent is brought back to 0..1.
XyzColor NormaliseWhitePoint(ProfileHandle* profile)
{
    const auto* tag = static_cast<const XyzColor*>(LoadTag(profile, TagSig::MediaWhitePoint));
    if (!tag) return XyzColor{D50X, D50Y, D50Z};
    XyzColor white = *tag;
    // Infinity divided by 10 stays above 2 for ever.
    while (white.X > 2.0 && white.Y > 2.0 && white.Z > 2.0 && std::isfinite(white.X) &&
           std::isfinite(white.Y) && std::isfinite(white.Z)) {
        white.X /= 10.0;
        white.Y /= 10.0;
        white.Z /= 10.0;
    }
    return white;
}

// Copy of a colorant table tag when the profile has one.
NamedColorList* CopyColorantTag(ProfileHandle* profile, uint32_t tag)
{
    if (!HasTag(profile, tag)) return nullptr;
    const auto* list = static_cast<const NamedColorList*>(LoadTag(profile, tag));
    return list ? CopyNamedColorList(list) : nullptr;
}

uint8_t* PassBufferFormatter(Transform*, uint16_t*, uint8_t* buffer, uint32_t)
{
    return buffer;
}

void InstallParallelWorker(Transform* transform)
{
    const auto* settings =
        SlotRecord<ParallelSettings>(transform->Context, ContextSlot::Parallel);
    if (!settings || !settings->Scheduler) return;
    transform->InnerWorker = transform->Worker;
    transform->Worker = settings->Scheduler;
    transform->MaxWorkers = settings->MaxWorkers;
    transform->WorkerFlags = settings->WorkerFlags;
}

// The transform factories of the context, from the head of the list; the
// first that takes the transform gives it its worker. True when one did.
bool OfferToFactories(Transform* transform, uint32_t* inputFormat, uint32_t* outputFormat,
                      uint32_t* flags)
{
    const auto* record = SlotRecord<TransformFactoriesSlotRecord>(transform->Context,
                                                                  ContextSlot::TransformFactories);
    for (const TransformFactoryNode* node = record ? record->Head : nullptr; node;
         node = node->Next) {
        TransformWorker worker = nullptr;
        void* data = nullptr;
        PluginDataFree freeData = nullptr;
        if (!node->Factory(&worker, &data, &freeData, &transform->Pipeline, inputFormat,
                           outputFormat, flags))
            continue;
        transform->PluginData = data;
        transform->FreePluginData = freeData;
        transform->InputFormat = *inputFormat;
        transform->OutputFormat = *outputFormat;
        transform->Flags = *flags;
        EngineContext* context = transform->Context;
        transform->Unpack16 = FindFormatter(context, *inputFormat, FormatterInput, Formatter16).Word;
        transform->Pack16 = FindFormatter(context, *outputFormat, FormatterOutput, Formatter16).Word;
        transform->UnpackFloat =
            FindFormatter(context, *inputFormat, FormatterInput, FormatterFloat).Float;
        transform->PackFloat =
            FindFormatter(context, *outputFormat, FormatterOutput, FormatterFloat).Float;
        if (node->Legacy) {
            // The old worker interface has the shape of a strided worker's
            // first five arguments, one line at a time.
            transform->LegacyWorker = reinterpret_cast<LegacyTransformWorker>(
                reinterpret_cast<void (*)()>(worker));
            transform->Worker = LegacyWorkerAdapter;
        } else {
            transform->Worker = worker;
        }
        return true;
    }
    return false;
}

// Sets the float-path formatters and worker; false when a format has none.
bool ChooseFloatPath(Transform* transform, uint32_t inputFormat, uint32_t outputFormat,
                     uint32_t* flags)
{
    EngineContext* context = transform->Context;
    transform->UnpackFloat = FindFormatter(context, inputFormat, FormatterInput, FormatterFloat).Float;
    transform->PackFloat = FindFormatter(context, outputFormat, FormatterOutput, FormatterFloat).Float;
    *flags |= TransformFlag::NonByteInput;
    if (!transform->UnpackFloat || !transform->PackFloat) return false;
    transform->Worker = (*flags & TransformFlag::FormatsOnly) ? FloatFormatsOnlyWorker : FloatWorker;
    return true;
}

// Sets the 16-bit formatters and worker; false when a format has none.
bool ChooseWordPath(Transform* transform, uint32_t inputFormat, uint32_t outputFormat,
                    uint32_t* flags)
{
    EngineContext* context = transform->Context;
    if (inputFormat == 0 && outputFormat == 0) {
        transform->Unpack16 = PassBufferFormatter;
        transform->Pack16 = PassBufferFormatter;
        *flags |= TransformFlag::NonByteInput;
    } else {
        transform->Unpack16 = FindFormatter(context, inputFormat, FormatterInput, Formatter16).Word;
        transform->Pack16 = FindFormatter(context, outputFormat, FormatterOutput, Formatter16).Word;
        if (!transform->Unpack16 || !transform->Pack16) return false;
        if (FormatBytes(inputFormat) != 1) *flags |= TransformFlag::NonByteInput;
    }
    const bool gamut = (*flags & TransformFlag::GamutCheck) != 0;
    if (*flags & TransformFlag::FormatsOnly)
        transform->Worker = FormatsOnlyWorker;
    else if (*flags & TransformFlag::NoPixelCache)
        transform->Worker = gamut ? UncachedGamutWorker : UncachedWorker;
    else
        transform->Worker = gamut ? CachedGamutWorker : CachedWorker;
    return true;
}

// Extra channels copied from input to output need the same count on both
// sides, and a pixel the copier can lay out (at most 15 samples).
bool ExtraChannelsCopyable(EngineContext* context, uint32_t inputFormat, uint32_t outputFormat)
{
    if (FormatExtra(inputFormat) != FormatExtra(outputFormat)) {
        ReportError(context, ErrorCode::Incompatible, "Mismatched alpha channels");
        return false;
    }
    const uint32_t extra = FormatExtra(inputFormat);
    if (extra > 0 && (FormatChannels(inputFormat) + extra > 15 ||
                      FormatChannels(outputFormat) + extra > 15)) {
        ReportError(context, ErrorCode::Incompatible,
                    "Too many channels to copy extra channels: at most 15 samples a pixel");
        return false;
    }
    return true;
}

}  // namespace

void EvalWithGamutAlarm(const Transform* transform, const uint16_t in[], uint16_t out[])
{
    // A gamut check whose pipeline could not be built checks nothing.
    uint16_t outOfGamut = 0;
    if (transform->GamutPipeline) EvaluatePipeline16(in, &outOfGamut, transform->GamutPipeline);
    if (outOfGamut == 0) {
        EvaluatePipeline16(in, out, transform->Pipeline);
        return;
    }
    const auto* alarms =
        SlotRecord<AlarmCodesSlotRecord>(transform->Context, ContextSlot::AlarmCodes);
    const uint32_t outputs = transform->Pipeline->OutputChannels;
    for (uint32_t i = 0; i < outputs && i < AlarmCodeCount; ++i)
        out[i] = alarms ? alarms->Codes[i] : DefaultAlarmCodes[i];
}

Transform* AssembleTransform(EngineContext* context, ColorPipeline* pipeline, uint32_t intent,
                             uint32_t* inputFormat, uint32_t* outputFormat, uint32_t* flags)
{
    context = ResolveContext(context);
    auto* transform = static_cast<Transform*>(ContextAllocZeroed(context, sizeof(Transform)));
    if (!transform) {
        DestroyPipeline(pipeline);
        return nullptr;
    }
    transform->Pipeline = pipeline;
    transform->Context = context;

    if (transform->Pipeline) {
        // A factory is offered the transform first; under absolute
        // colorimetric it must not patch the white node of its grid (the
        // media white is meant to move).
        if (!(*flags & TransformFlag::NoOptimization)) {
            uint32_t offered = *flags;
            if (intent == 3) offered |= TransformFlag::NoWhiteFix;
            uint32_t in = *inputFormat;
            uint32_t out = *outputFormat;
            if (OfferToFactories(transform, &in, &out, &offered)) {
                *inputFormat = in;
                *outputFormat = out;
                *flags = offered;
                InstallParallelWorker(transform);
                return transform;
            }
        }
        RunPipelineOptimizations(context, &transform->Pipeline, intent, inputFormat, outputFormat,
                                 flags);
    }

    const bool floatPath = IsFloatFormat(*inputFormat) || IsFloatFormat(*outputFormat);
    const bool chosen = floatPath ? ChooseFloatPath(transform, *inputFormat, *outputFormat, flags)
                                  : ChooseWordPath(transform, *inputFormat, *outputFormat, flags);
    if (!chosen) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported raster format");
        FreeTransform(transform);
        return nullptr;
    }
    if ((*flags & TransformFlag::CopyExtraChannels) &&
        !ExtraChannelsCopyable(context, *inputFormat, *outputFormat)) {
        FreeTransform(transform);
        return nullptr;
    }
    transform->InputFormat = *inputFormat;
    transform->OutputFormat = *outputFormat;
    transform->Flags = *flags;
    transform->PluginData = nullptr;
    // The cached workers start from the remembered pair; left unprimed
    // (zeros for zeros) it would turn every black pixel into zeros. Creation
    // from profiles primes it again once it knows the gamut check.
    if (transform->Pipeline && !(*flags & TransformFlag::NoPixelCache))
        EvaluatePipeline16(transform->CacheIn, transform->CacheOut, transform->Pipeline);
    InstallParallelWorker(transform);
    return transform;
}

Transform* NewTransformFromChain(EngineContext* context, uint32_t count,
                                 ProfileHandle* const profiles[],
                                 const uint32_t blackPointCompensation[],
                                 const uint32_t intents[], const double adaptationStates[],
                                 ProfileHandle* gamutProfile, uint32_t pcsPosition,
                                 uint32_t inputFormat, uint32_t outputFormat, uint32_t flags)
{
    context = ResolveContext(context);
    if (flags & TransformFlag::FormatsOnly)
        return AssembleTransform(context, nullptr, 0, &inputFormat, &outputFormat, &flags);

    if (!gamutProfile) flags &= ~TransformFlag::GamutCheck;
    if (IsFloatFormat(inputFormat) || IsFloatFormat(outputFormat))
        flags |= TransformFlag::NoPixelCache;

    bool missing = count == 0 || !profiles;
    for (uint32_t i = 0; !missing && i < count; ++i) missing = profiles[i] == nullptr;
    if (missing) {
        ReportError(context, ErrorCode::NullArgument, "NULL input profiles on transform");
        return nullptr;
    }
    if (count > MaxLinkedProfiles) {
        ReportError(context, ErrorCode::OutOfRange, "Couldn't link '%u' profiles", count);
        return nullptr;
    }

    ColorSpaceCode entry = 0;
    ColorSpaceCode exit = 0;
    ChainEndSpaces(count, profiles, &entry, &exit);
    if (!FormatMatchesColorSpace(inputFormat, entry)) {
        ReportError(context, ErrorCode::ColorSpaceMismatch, "Wrong input color space on transform");
        return nullptr;
    }
    if (!FormatMatchesColorSpace(outputFormat, exit)) {
        ReportError(context, ErrorCode::ColorSpaceMismatch, "Wrong output color space on transform");
        return nullptr;
    }

    // Steep dark ends (low gamma) lose too much in 16-bit grids: such inputs
    // keep their exact pipeline.
    if (entry == SpaceSig::Rgb && FormatBytes(inputFormat) == 2 &&
        !(flags & TransformFlag::NoOptimization)) {
        const double gamma = EstimateRgbProfileGamma(profiles[0], 0.1);
        if (gamma > 0.0 && gamma < 1.6) flags |= TransformFlag::NoOptimization;
    }

    // The linker may change the compensation flags; the caller's stay as
    // they are.
    uint32_t compensation[MaxLinkedProfiles];
    for (uint32_t i = 0; i < count; ++i) compensation[i] = blackPointCompensation[i];
    ColorPipeline* pipeline = LinkProfileChain(context, count, intents, profiles, compensation,
                                               adaptationStates, flags);
    if (!pipeline) {
        ReportError(context, ErrorCode::Incompatible, "Couldn't link the profiles");
        return nullptr;
    }
    if (pipeline->InputChannels != ColorSpaceChannels(entry) ||
        pipeline->OutputChannels != ColorSpaceChannels(exit)) {
        DestroyPipeline(pipeline);
        ReportError(context, ErrorCode::Incompatible,
                    "Channel count doesn't match. Profile is corrupted");
        return nullptr;
    }
    // A format may carry fewer colour channels than the pipeline's ends (a
    // gray buffer unpacked into three values, a palette index a plug-in
    // expands) but never more: those samples would be read or written with
    // values the pipeline never computed.
    if (FormatChannels(inputFormat) > pipeline->InputChannels ||
        FormatChannels(outputFormat) > pipeline->OutputChannels) {
        DestroyPipeline(pipeline);
        ReportError(context, ErrorCode::Incompatible,
                    "Channel count doesn't match the pixel format");
        return nullptr;
    }

    const uint32_t lastIntent = intents[count - 1];
    Transform* transform =
        AssembleTransform(context, pipeline, lastIntent, &inputFormat, &outputFormat, &flags);
    if (!transform) return nullptr;

    transform->EntryColorSpace = entry;
    transform->ExitColorSpace = exit;
    transform->RenderingIntent = lastIntent;
    transform->EntryWhitePoint = NormaliseWhitePoint(profiles[0]);
    transform->ExitWhitePoint = NormaliseWhitePoint(profiles[count - 1]);

    if (gamutProfile && (transform->Flags & TransformFlag::GamutCheck)) {
        transform->GamutPipeline =
            BuildGamutCheckPipeline(context, count, profiles, compensation, intents,
                                    adaptationStates, pcsPosition, gamutProfile);
    }

    transform->InputColorants = CopyColorantTag(profiles[0], TagSig::ColorantTable);
    ProfileHandle* last = profiles[count - 1];
    transform->OutputColorants =
        CopyColorantTag(last, GetProfileDeviceClass(last) == ProfileClass::Link
                                  ? TagSig::ColorantTableOut
                                  : TagSig::ColorantTable);

    if (transform->Flags & TransformFlag::KeepSequence)
        transform->Sequence = DescribeProfileChain(context, count, profiles);

    // A factory may have left the transform without a pipeline of its own.
    if (!(transform->Flags & TransformFlag::NoPixelCache) && transform->Pipeline) {
        std::memset(transform->CacheIn, 0, sizeof transform->CacheIn);
        if (transform->GamutPipeline)
            EvalWithGamutAlarm(transform, transform->CacheIn, transform->CacheOut);
        else
            EvaluatePipeline16(transform->CacheIn, transform->CacheOut, transform->Pipeline);
    }
    return transform;
}

Transform* NewTransformFromProfiles(EngineContext* context, ProfileHandle* const profiles[],
                                    uint32_t count, uint32_t inputFormat, uint32_t outputFormat,
                                    uint32_t intent, uint32_t flags)
{
    context = ResolveContext(context);
    if (count < 1 || count > MaxLinkedProfiles) {
        ReportError(context, ErrorCode::OutOfRange,
                    "Wrong number of profiles. 1..255 expected, %d found.", int(count));
        return nullptr;
    }
    uint32_t compensation[MaxLinkedProfiles];
    uint32_t intents[MaxLinkedProfiles];
    double adaptation[MaxLinkedProfiles];
    const auto* state =
        SlotRecord<AdaptationStateSlotRecord>(context, ContextSlot::AdaptationState);
    for (uint32_t i = 0; i < count; ++i) {
        compensation[i] = (flags >> 13) & 1u;
        intents[i] = intent;
        adaptation[i] = state ? state->State : DefaultAdaptationState;
    }
    return NewTransformFromChain(context, count, profiles, compensation, intents, adaptation,
                                 nullptr, 0, inputFormat, outputFormat, flags);
}

Transform* NewTwoProfileTransformInContext(EngineContext* context, ProfileHandle* input,
                                           uint32_t inputFormat, ProfileHandle* output,
                                           uint32_t outputFormat, uint32_t intent,
                                           uint32_t flags)
{
    ProfileHandle* pair[2] = {input, output};
    return NewTransformFromProfiles(context, pair, output ? 2 : 1, inputFormat, outputFormat,
                                    intent, flags);
}

Transform* NewTwoProfileTransform(ProfileHandle* input, uint32_t inputFormat,
                                  ProfileHandle* output, uint32_t outputFormat, uint32_t intent,
                                  uint32_t flags)
{
    EngineContext* context = input ? GetProfileContext(input) : nullptr;
    return NewTwoProfileTransformInContext(context, input, inputFormat, output, outputFormat,
                                           intent, flags);
}

void FreeTransform(Transform* transform)
{
    if (!transform) return;
    EngineContext* context = transform->Context;
    DestroyPipeline(transform->GamutPipeline);
    DestroyPipeline(transform->Pipeline);
    DestroyNamedColorList(transform->InputColorants);
    DestroyNamedColorList(transform->OutputColorants);
    DestroyProfileSequenceDescription(transform->Sequence);
    // A factory may set data without a routine to free it.
    if (transform->PluginData && transform->FreePluginData)
        transform->FreePluginData(context, transform->PluginData);
    ContextFree(context, transform);
}

uint32_t QueryTransformFlags(const Transform* transform)
{
    return transform ? transform->Flags : 0;
}

int32_t QueryTransformMaxWorkers(const Transform* transform)
{
    return transform ? transform->MaxWorkers : 0;
}

void* QueryTransformPluginData(const Transform* transform)
{
    return transform ? transform->PluginData : nullptr;
}

TransformWorker QueryTransformInnerWorker(const Transform* transform)
{
    return transform ? transform->InnerWorker : nullptr;
}

void SetTransformPluginData(Transform* transform, void* data, PluginDataFree freeData)
{
    if (!transform) return;
    transform->PluginData = data;
    transform->FreePluginData = freeData;
}

EngineContext* QueryTransformContext(const Transform* transform)
{
    return transform ? transform->Context : nullptr;
}

uint32_t QueryTransformInputFormat(const Transform* transform)
{
    return transform ? transform->InputFormat : 0;
}

uint32_t QueryTransformOutputFormat(const Transform* transform)
{
    return transform ? transform->OutputFormat : 0;
}

const NamedColorList* GetTransformNamedColorList(const Transform* transform)
{
    if (!transform || !transform->Pipeline) return nullptr;
    const PipelineStage* first = transform->Pipeline->FirstStage;
    if (!first || first->Type != StageSignature::NamedColor) return nullptr;
    return static_cast<const NamedColorList*>(first->Data);
}

}  // namespace cms
