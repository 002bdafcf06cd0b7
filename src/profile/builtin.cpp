// Profiles built in memory: gray and RGB display profiles, sRGB, the Lab and
// XYZ identity abstract profiles and the CMYK ink-limiting device link.
//
// Tags are stored with StoreTag, so the ordinary save writes them with the
// types the profile's version calls for. A builder that fails closes what it
// started; no half-built profile leaves this file.
#include "internal.h"

namespace cms {

namespace {


// SetProfileVersionNumber packs this as decimal digits: 4.4 becomes 440 hundredths and then the
// version word 0x04400000.
constexpr double BuiltinVersion = 4.4;
constexpr double LabV2Version = 2.1;
constexpr const char* CopyrightText = "No copyright, use freely";
constexpr const char* SequenceManufacturer = "Varnelo";

// The ink-limiting grid.
constexpr uint32_t InkGridPoints = 17;
// The grid has 17 points per channel, so four channels give 17^4 = 83521 nodes with four 16-bit
// outputs each. The point count enters at the fourth power: raising it even slightly costs much
// memory and sampling time.
constexpr uint32_t InkChannels = 4;
constexpr double MinInkLimit = 1.0;
// The limit is a sum over the four inks at up to 100 percent each, which is why it reaches 400 and
// not 100.
constexpr double MaxInkLimit = 400.0;

// Returns null so that a builder can clean up and leave in one statement. Closing also frees the
// tags stored so far, and as a handle from NewProfileHandle has WriteOnClose unset, nothing is
// written.
ProfileHandle* Fail(ProfileHandle* profile)
{
    CloseProfileHandle(profile);
    return nullptr;
}

// Version, class, colour space and PCS of a builder; intent 0.
void SetHeader(ProfileHandle* profile, double version, ProfileClass deviceClass,
               ColorSpaceCode space, ColorSpaceCode pcs)
{
    // These setters only overwrite header fields in memory, so a second call replaces the first.
    // BuildIdentityProfile depends on that when it turns an RGB display profile into an abstract
    // one.
    SetProfileVersionNumber(profile, version);
    SetProfileDeviceClass(profile, deviceClass);
    SetProfileColorSpace(profile, space);
    SetProfilePcs(profile, pcs);
    SetProfileIntent(profile, 0);
}

// A one-entry text without language and country.
MultiLocalizedUnicode* PlainText(EngineContext* context, const char* text)
{
    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(context, 1);
    // A failed allocation skips this branch and comes out as the null returned below, so the
    // caller has one failure value to test. On success the caller owns the list.
    if (list && !SetLocalizedAscii(list, "", "", text)) {
        DestroyMultiLocalizedUnicode(list);
        return nullptr;
    }
    return list;
}

// Stores a 3-channel pipeline of the one stage (consumed) as A2B0.
bool StoreIdentityTable(ProfileHandle* profile, PipelineStage* stage)
{
    // A null stage is accepted here so that callers can pass a constructor's result on without
    // testing it first.
    if (!stage) return false;
    ColorPipeline* pipeline = NewPipeline(GetProfileContext(profile), 3, 3);
    if (!pipeline) {
        // Until it is inserted the stage belongs to this function, which must release it itself
        // when there is no pipeline to take it.
        DestroyStage(stage);
        return false;
    }
    const bool ok = InsertStage(pipeline, StagePosition::Tail, stage) &&
                    StoreTag(profile, TagSig::AToB0, pipeline);
    // The pipeline is destroyed after a successful store as well, so the stored tag must not rely
    // on this object staying alive.
    DestroyPipeline(pipeline);
    return ok;
}

// Scales C, M and Y down so that the node's total ink stays within the limit
// (percent); K passes unchanged.
int TotalInkSampler(const uint16_t in[], uint16_t out[], void* cargo)
{
    const double limit = *static_cast<const double*>(cargo);
    // One percent of a 16-bit channel is 65535 / 100 = 655.35. A limit of 300 becomes 196605, the
    // sum of three full channels.
    const double limit16 = limit * 655.35;
    // The sums are made in double because four full channels add up to 262140, far beyond 16 bits.
    const double cmy = double(in[0]) + double(in[1]) + double(in[2]);
    const double total = cmy + double(in[3]);
    double ratio = 1.0;
    if (total > limit16) {
        // Without C, M and Y there is nothing to take ink from.
        ratio = cmy > 0.0 ? 1.0 - (total - limit16) / cmy : 0.0;
        // The ratio turns negative when the excess is larger than C, M and Y together, that is
        // when K alone is above the limit. With a limit of 50 (32767.5), K full and cmy 1000, it
        // would be about -32.8; zero removes the three inks entirely.
        if (ratio < 0.0) ratio = 0.0;
    }
    for (int i = 0; i < 3; ++i) out[i] = SaturateToWord(double(in[i]) * ratio + 0.5);
    out[3] = in[3];
    return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts

bool WriteBuiltinTexts(ProfileHandle* profile, const char* description)
{
    if (!profile || !description) return false;
    EngineContext* context = GetProfileContext(profile);
    MultiLocalizedUnicode* text = NewMultiLocalizedUnicode(context, 1);
    MultiLocalizedUnicode* copyright = NewMultiLocalizedUnicode(context, 1);
    // The chain stops at the first failure, and testing both lists first keeps a null one away
    // from SetLocalizedAscii.
    const bool ok = text && copyright && SetLocalizedAscii(text, "en", "US", description) &&
                    SetLocalizedAscii(copyright, "en", "US", CopyrightText) &&
                    StoreTag(profile, TagSig::Description, text) &&
                    StoreTag(profile, TagSig::Copyright, copyright);
    // Both lists are released on every path, and either may be null here if its allocation failed.
    DestroyMultiLocalizedUnicode(text);
    DestroyMultiLocalizedUnicode(copyright);
    return ok;
}

bool WriteBuiltinSequence(ProfileHandle* profile, const char* model)
{
    if (!profile || !model) return false;
    EngineContext* context = GetProfileContext(profile);
    ProfileSequenceDescription* sequence = NewProfileSequenceDescription(context, 1);
    if (!sequence) return false;
    ProfileSequenceEntry& entry = sequence->Entries[0];
    // Both texts are attached to the entry before either is tested, so destroying the sequence is
    // the single cleanup for success and failure alike.
    entry.Manufacturer = PlainText(sequence->Context, SequenceManufacturer);
    entry.Model = PlainText(sequence->Context, model);
    const bool ok = entry.Manufacturer && entry.Model && WriteSequenceTags(profile, sequence);
    DestroyProfileSequenceDescription(sequence);
    return ok;
}

// ---------------------------------------------------------------------------
// Display profiles

ProfileHandle* BuildGrayProfile(const XyYColor* white, const ToneCurve* curve)
{
    ProfileHandle* profile = NewProfileHandle(nullptr);
    if (!profile) return nullptr;
    // The header is set before any optional part, so a call with neither white nor curve still
    // returns a gray display profile, with just its header and texts.
    SetHeader(profile, BuiltinVersion, ProfileClass::Display, SpaceSig::Gray, SpaceSig::Xyz);
    if (!WriteBuiltinTexts(profile, "gray built-in")) return Fail(profile);
    if (white) {
        XyzColor whiteXyz;
        // The given white is stored as it is, only converted from xyY to XYZ. The RGB builder
        // differs: it stores D50 and an adaptation matrix.
        XyYToXyz(&whiteXyz, white);
        if (!StoreTag(profile, TagSig::MediaWhitePoint, &whiteXyz)) return Fail(profile);
    }
    if (curve && !StoreTag(profile, TagSig::GrayTrc, curve)) return Fail(profile);
    return profile;
}

ProfileHandle* BuildRgbProfileInContext(EngineContext* context, const XyYColor* white,
                                        const Primaries* primaries,
                                        const ToneCurve* const curves[3])
{
    // Each of the three inputs may be null and then leaves out its tags. Colorants need both white
    // and primaries: primaries alone give only the chromaticity tag. The identity builders use
    // this by passing a white and nothing else.
    ProfileHandle* profile = NewProfileHandle(context);
    if (!profile) return nullptr;
    SetHeader(profile, BuiltinVersion, ProfileClass::Display, SpaceSig::Rgb, SpaceSig::Xyz);
    if (!WriteBuiltinTexts(profile, "RGB built-in")) return Fail(profile);

    if (white) {
        // The profile is relative to D50; 'chad' tells how the white got there.
        XyzColor whiteXyz;
        XyYToXyz(&whiteXyz, white);
        Matrix3x3 adaptation;
        if (!StoreTag(profile, TagSig::MediaWhitePoint, D50WhitePointXyz()) ||
            !ChromaticAdaptationMatrix(&adaptation, nullptr, &whiteXyz, D50WhitePointXyz()))
            return Fail(profile);
        // The matrix is flattened row by row, so row 1, column 2 lands at index 1 * 3 + 2 = 5.
        double chad[9];
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                chad[row * 3 + column] = adaptation.v[row].n[column];
        if (!StoreTag(profile, TagSig::ChromaticAdaptation, chad)) return Fail(profile);

        if (primaries) {
            XyYColor unitWhite = *white;
            // Only the chromaticity of the white counts for the colorants: a white given with Y =
            // 100 yields the same matrix as one with Y = 1.
            unitWhite.Y = 1.0;
            Matrix3x3 colorants;
            if (!PrimariesToXyzMatrix(&colorants, &unitWhite, primaries)) return Fail(profile);
            // Rows of the matrix are X, Y and Z and its columns are the primaries, so each
            // colorant is read down a column: column 0 is red, 1 green, 2 blue.
            XyzColor column[3];
            for (int c = 0; c < 3; ++c)
                column[c] = {colorants.v[0].n[c], colorants.v[1].n[c], colorants.v[2].n[c]};
            if (!StoreTag(profile, TagSig::RedColorant, &column[0]) ||
                !StoreTag(profile, TagSig::BlueColorant, &column[2]) ||
                !StoreTag(profile, TagSig::GreenColorant, &column[1]))
                return Fail(profile);
        }
    }

    if (curves) {
        // The curves come as a full set or not at all; one missing curve fails the whole build.
        if (!curves[0] || !curves[1] || !curves[2]) return Fail(profile);
        const uint32_t red = TagSig::RedTrc;
        // Red is stored first because green and blue may become links to it.
        if (!StoreTag(profile, red, curves[0])) return Fail(profile);
        const uint32_t others[2] = {TagSig::GreenTrc, TagSig::BlueTrc};
        for (int i = 0; i < 2; ++i) {
            const ToneCurve* curve = curves[i + 1];
            // Sharing is decided by pointer, not by content: the same object passed again becomes
            // a link to the red tag, while an equal curve in another object is stored separately.
            const bool stored = curve == curves[0] ? MakeTagLink(profile, others[i], red)
                                                   : StoreTag(profile, others[i], curve);
            if (!stored) return Fail(profile);
        }
    }

    if (primaries && !StoreTag(profile, TagSig::Chromaticity, primaries)) return Fail(profile);
    return profile;
}

ProfileHandle* BuildRgbProfile(const XyYColor* white, const Primaries* primaries,
                               const ToneCurve* const curves[3])
{
    return BuildRgbProfileInContext(nullptr, white, primaries, curves);
}

ProfileHandle* BuildSrgbProfile()
{
    const XyYColor d65 = {0.3127, 0.3290, 1.0};
    const Primaries primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    // The sRGB decoding curve, as exponent g, then a, b, c and the threshold d: from d upwards the
    // result is (a*x + b)^g, below it c*x. For x = 0.5 that is (0.555 / 1.055)^2.4, about 0.214;
    // at the threshold 0.04045 both branches give about 0.0031.
    const double params[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    ToneCurve* curve = BuildParametricCurve(nullptr, 4, params);
    if (!curve) return nullptr;
    // One object in all three places makes the builder store the curve once and link green and
    // blue to it.
    const ToneCurve* curves[3] = {curve, curve, curve};
    ProfileHandle* profile = BuildRgbProfile(&d65, &primaries, curves);
    // The curve is released before the result is tested, so success and failure share this one
    // call.
    DestroyToneCurve(curve);
    if (!profile) return nullptr;
    if (!WriteBuiltinTexts(profile, "sRGB built-in")) return Fail(profile);
    return profile;
}

// ---------------------------------------------------------------------------
// Identity abstract profiles

namespace {

// An abstract profile over the RGB builder's 'wtpt' and 'chad'.
ProfileHandle* BuildIdentityProfile(EngineContext* context, const XyYColor* white,
                                    double version, ColorSpaceCode space,
                                    const char* description, bool gridTable)
{
    // A null white becomes D50 here, because the RGB builder would otherwise skip the white point
    // and adaptation tags. Null primaries and curves keep colorants and tone curves out.
    ProfileHandle* profile =
        BuildRgbProfileInContext(context, white ? white : D50WhitePointXyY(), nullptr, nullptr);
    if (!profile) return nullptr;
    // This replaces the RGB display header: both sides now name the same space, as the table maps
    // that space onto itself.
    SetHeader(profile, version, ProfileClass::Abstract, space, space);
    if (!WriteBuiltinTexts(profile, description)) return Fail(profile);
    // The stage is created in the profile's own context, the one StoreIdentityTable also uses for
    // its pipeline.
    EngineContext* own = GetProfileContext(profile);
    PipelineStage* identity =
        gridTable ? NewIdentityClutStage(own, 3) : NewIdentityCurveSetStage(own, 3);
    if (!StoreIdentityTable(profile, identity)) return Fail(profile);
    return profile;
}

}  // namespace

ProfileHandle* BuildLabV2ProfileInContext(EngineContext* context, const XyYColor* white)
{
    // Only the version 2 Lab profile asks for a grid as its identity; the version 4 Lab and the
    // XYZ profile use a curve set.
    return BuildIdentityProfile(context, white, LabV2Version, SpaceSig::Lab, "Lab identity built-in",
                                true);
}

ProfileHandle* BuildLabV4ProfileInContext(EngineContext* context, const XyYColor* white)
{
    return BuildIdentityProfile(context, white, BuiltinVersion, SpaceSig::Lab,
                                "Lab identity built-in", false);
}

ProfileHandle* BuildLabV4Profile(const XyYColor* white)
{
    return BuildLabV4ProfileInContext(nullptr, white);
}

ProfileHandle* BuildXyzProfileInContext(EngineContext* context)
{
    return BuildIdentityProfile(context, D50WhitePointXyY(), BuiltinVersion, SpaceSig::Xyz,
                                "XYZ identity built-in", false);
}

ProfileHandle* BuildXyzProfile()
{
    return BuildXyzProfileInContext(nullptr);
}

// ---------------------------------------------------------------------------
// Ink limiting

ProfileHandle* InkLimiting(EngineContext* context, ColorSpaceCode space, double limit)
{
    if (space != SpaceSig::Cmyk) {
        ReportError(context, ErrorCode::ColorSpaceMismatch,
                    "InkLimiting: Only CMYK currently supported");
        return nullptr;
    }
    // NaN is no limit either: it is treated as the largest one.
    if (!(limit >= MinInkLimit && limit <= MaxInkLimit)) {
        ReportError(context, ErrorCode::OutOfRange, "InkLimiting: Limit should be between 1..400");
        // A limit out of range is reported but does not stop the build: 0 becomes 1 and 500
        // becomes 400. At 400 the limit equals four full channels, so no ink is taken away.
        limit = limit < MinInkLimit ? MinInkLimit : MaxInkLimit;
    }

    ProfileHandle* profile = NewProfileHandle(context);
    if (!profile) return nullptr;
    SetHeader(profile, BuiltinVersion, ProfileClass::Link, SpaceSig::Cmyk, SpaceSig::Cmyk);

    EngineContext* own = GetProfileContext(profile);
    ColorPipeline* pipeline = NewPipeline(own, InkChannels, InkChannels);
    if (!pipeline) return Fail(profile);
    // The grid starts without table values; the sampler fills it once it is in the pipeline. Until
    // then this function owns it.
    PipelineStage* grid = NewClutStage16(own, InkGridPoints, InkChannels, InkChannels, nullptr);
    bool ok = InsertStage(pipeline, StagePosition::Tail,
                          NewIdentityCurveSetStage(own, InkChannels));
    if (ok && grid) {
        ok = InsertStage(pipeline, StagePosition::Tail, grid);
        grid = nullptr;  // the pipeline owns it now
        // The sampler works on the last stage, which is the grid just appended, so this must run
        // before the closing curves are added. It gets the address of the local limit, after
        // clamping.
        ok = ok && SampleClut16(GetLastStage(pipeline), TotalInkSampler, &limit, 0);
    } else {
        ok = false;
    }
    // Reached with a grid only if the leading curves could not be inserted; a grid that was handed
    // over has been set to null above.
    if (grid) DestroyStage(grid);
    // The table is stored only when it is complete: identity curves, sampled grid, identity
    // curves. Any failed step skips those after it.
    ok = ok &&
         InsertStage(pipeline, StagePosition::Tail, NewIdentityCurveSetStage(own, InkChannels)) &&
         WriteBuiltinTexts(profile, "ink-limiting built-in") &&
         StoreTag(profile, TagSig::AToB0, pipeline) &&
         WriteBuiltinSequence(profile, "ink-limiting built-in");
    // Released before the result is chosen, so both outcomes share it, as in StoreIdentityTable.
    DestroyPipeline(pipeline);
    return ok ? profile : Fail(profile);
}

ProfileHandle* BuildInkLimitingLink(ColorSpaceCode space, double limit)
{
    return InkLimiting(nullptr, space, limit);
}

}  // namespace cms
