// What a profile says about itself beyond its pipelines: media white and
// adaptation matrix, the information texts, its entry in a profile
// sequence, and whether it can serve an intent in a direction.
#include "internal.h"

namespace cms {

namespace {

constexpr uint32_t Version4 = 0x04000000u;
constexpr uint32_t MatrixShaperTags[6] = {TagSig::RedColorant, TagSig::GreenColorant, TagSig::BlueColorant,
                                          TagSig::RedTrc, TagSig::GreenTrc, TagSig::BlueTrc};

// Version-2 display profiles were made relative to D50 whatever their
// 'wtpt' says: their white is D50 and the 'wtpt' only tells the adaptation.
bool IsVersion2Display(ProfileHandle* profile)
{
    return GetProfileVersionWord(profile) < Version4 &&
           GetProfileDeviceClass(profile) == ProfileClass::Display;
}

// The text tag of an info number, or 0.
uint32_t InfoTag(uint32_t info)
{
    switch (info) {
    case InfoText::Description: return TagSig::Description;
    case InfoText::Manufacturer: return TagSig::Manufacturer;
    case InfoText::Model: return TagSig::Model;
    case InfoText::Copyright: return TagSig::Copyright;
    default: return 0;
    }
}

const MultiLocalizedUnicode* LoadInfoText(ProfileHandle* profile, uint32_t info)
{
    const uint32_t tag = InfoTag(info);
    if (tag == 0 || !HasTag(profile, tag)) return nullptr;
    return static_cast<const MultiLocalizedUnicode*>(LoadTag(profile, tag));
}

// A copy of a text tag in `context`; true with *copy null when the tag is
// absent or unreadable, false only when the copy cannot be made.
bool CopyTextTag(EngineContext* context, ProfileHandle* profile, uint32_t tag,
                 MultiLocalizedUnicode** copy)
{
    *copy = nullptr;
    if (!HasTag(profile, tag)) return true;
    const auto* text = static_cast<const MultiLocalizedUnicode*>(LoadTag(profile, tag));
    if (!text) return true;
    *copy = CopyLocalizedInto(context, text);
    return *copy != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// White point and adaptation

bool ReadMediaWhite(XyzColor* out, ProfileHandle* profile)
{
    if (!out || !profile) return false;
    *out = *D50WhitePointXyz();
    if (!HasTag(profile, TagSig::MediaWhitePoint) || IsVersion2Display(profile)) return true;
    // A 'wtpt' that cannot be read counts as absent.
    if (const auto* white = static_cast<const XyzColor*>(LoadTag(profile, TagSig::MediaWhitePoint)))
        *out = *white;
    return true;
}

bool ReadAdaptationMatrix(Matrix3x3* out, ProfileHandle* profile)
{
    if (!out || !profile) return false;
    SetIdentityMatrix(out);
    // A 'chad' or 'wtpt' that cannot be read counts as absent.
    if (HasTag(profile, TagSig::ChromaticAdaptation)) {
        if (const auto* values = static_cast<const double*>(LoadTag(profile, TagSig::ChromaticAdaptation))) {
            for (int row = 0; row < 3; ++row)
                SetVector3(&out->v[row], values[row * 3], values[row * 3 + 1],
                           values[row * 3 + 2]);
            return true;
        }
    }
    if (!IsVersion2Display(profile) || !HasTag(profile, TagSig::MediaWhitePoint)) return true;
    const auto* white = static_cast<const XyzColor*>(LoadTag(profile, TagSig::MediaWhitePoint));
    if (!white) return true;
    Matrix3x3 adaptation;
    if (!ChromaticAdaptationMatrix(&adaptation, nullptr, white, D50WhitePointXyz())) return false;
    *out = adaptation;
    return true;
}

// ---------------------------------------------------------------------------
// Profile sequences

ProfileSequenceDescription* DescribeProfileChain(EngineContext* context, uint32_t count,
                                                 ProfileHandle* const profiles[])
{
    if (!profiles) return nullptr;
    ProfileSequenceDescription* sequence = NewProfileSequenceDescription(context, count);
    if (!sequence) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        ProfileHandle* profile = profiles[i];
        ProfileSequenceEntry& entry = sequence->Entries[i];
        if (!profile) {
            DestroyProfileSequenceDescription(sequence);
            return nullptr;
        }
        GetProfileAttributes(profile, &entry.Attributes);
        GetProfileId(profile, entry.ProfileId);
        entry.DeviceManufacturer = GetProfileManufacturer(profile);
        entry.DeviceModel = GetProfileModel(profile);
        entry.Technology = 0;
        if (HasTag(profile, TagSig::Technology)) {
            const auto* technology = static_cast<const uint32_t*>(LoadTag(profile, TagSig::Technology));
            if (technology) entry.Technology = *technology;
        }
        if (!CopyTextTag(sequence->Context, profile, TagSig::Manufacturer, &entry.Manufacturer) ||
            !CopyTextTag(sequence->Context, profile, TagSig::Model, &entry.Model) ||
            !CopyTextTag(sequence->Context, profile, TagSig::Description, &entry.Description)) {
            DestroyProfileSequenceDescription(sequence);
            return nullptr;
        }
    }
    return sequence;
}

bool WriteSequenceTags(ProfileHandle* profile, const ProfileSequenceDescription* sequence)
{
    if (!profile || !sequence) return false;
    if (!StoreTag(profile, TagSig::ProfileSequence, sequence)) return false;
    if (GetProfileVersionWord(profile) >= Version4)
        return StoreTag(profile, TagSig::ProfileSequenceId, sequence);
    return true;
}

// ---------------------------------------------------------------------------
// Information texts

uint32_t ReadInfoTextWide(ProfileHandle* profile, uint32_t info, const char language[3],
                          const char country[3], char16_t* buffer, uint32_t bufferBytes)
{
    const MultiLocalizedUnicode* text = LoadInfoText(profile, info);
    if (!text) return 0;
    return GetLocalizedWide(text, language, country, buffer, bufferBytes);
}

uint32_t ReadInfoTextAscii(ProfileHandle* profile, uint32_t info, const char language[3],
                           const char country[3], char* buffer, uint32_t bufferSize)
{
    const MultiLocalizedUnicode* text = LoadInfoText(profile, info);
    if (!text) return 0;
    return GetLocalizedAscii(text, language, country, buffer, bufferSize);
}

// ---------------------------------------------------------------------------
// Intents

bool HasIntentLut(ProfileHandle* profile, uint32_t intent, uint32_t direction)
{
    if (!profile) return false;
    // A device link serves the one intent it was made for.
    if (GetProfileDeviceClass(profile) == ProfileClass::Link)
        return GetProfileIntent(profile) == intent;
    switch (direction) {
    case IntentDirection::Input:
        return intent <= 3 && HasTag(profile, DeviceToPcs16Tags[intent]);
    case IntentDirection::Output:
        return intent <= 3 && HasTag(profile, PcsToDevice16Tags[intent]);
    case IntentDirection::Proofing:
        return CanUseIntent(profile, intent, IntentDirection::Input) &&
               CanUseIntent(profile, 1, IntentDirection::Output);
    default:
        ReportError(GetProfileContext(profile), ErrorCode::OutOfRange, "Unexpected direction (%d)",
                    int(direction));
        return false;
    }
}

namespace {

// Whether the readers find a float table of the intent in the direction:
// they take only the intent's own (never intent 0's in its place). Proofing
// is answered through the two directions it uses, and a device link serves
// its header intent whatever tables it holds.
bool HasIntentFloatTable(ProfileHandle* profile, uint32_t intent, uint32_t direction)
{
    if (!profile || intent > 3 || GetProfileDeviceClass(profile) == ProfileClass::Link)
        return false;
    if (direction == IntentDirection::Input) return HasTag(profile, DeviceToPcsFloatTags[intent]);
    if (direction == IntentDirection::Output) return HasTag(profile, PcsToDeviceFloatTags[intent]);
    return false;
}

}  // namespace

bool CanUseIntent(ProfileHandle* profile, uint32_t intent, uint32_t direction)
{
    return HasIntentLut(profile, intent, direction) ||
           HasIntentFloatTable(profile, intent, direction) || HasMatrixShaper(profile);
}

bool HasMatrixShaper(ProfileHandle* profile)
{
    if (!profile) return false;
    switch (GetProfileColorSpace(profile)) {
    case SpaceSig::Gray: return HasTag(profile, TagSig::GrayTrc);
    case SpaceSig::Rgb:
        for (uint32_t tag : MatrixShaperTags)
            if (!HasTag(profile, tag)) return false;
        return true;
    default: return false;
    }
}

}  // namespace cms
