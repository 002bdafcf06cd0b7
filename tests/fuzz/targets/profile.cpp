// Fuzz target "profile": the input is an ICC profile. It is opened from
// memory; the header is read through the accessors; every tag of the
// directory is loaded (links, types and the decoded object checked); the
// input, output and device-link pipelines of every intent are built and
// evaluated at a few points in 16 bits and in float, with the other readers
// (media white, adaptation, texts, sequence description) beside them. The
// profile is then saved three ways and each save is opened again:
//   - untouched, every body copied as it was: must always succeed and read
//     back the same header and directory;
//   - with every tag decoded, so each is encoded anew: a tag type may be
//     unable to hold what another type read (the save then fails with a
//     report), but what was written must open and load again, and saving the
//     reopened profile must succeed and, from the second round on, give the
//     same bytes;
//   - after changes through StoreTag (copies of every tag, 8-bit LUTs asked
//     to stay 8-bit, a deletion, a link and the sequence tags), which must
//     save and open as well.
// Last, the whole run is repeated with allocations failing from a point the
// input chooses: every failure path must release what it took.
#include "fuzz_support.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace cms::fuzz {
namespace {

// Larger profiles only slow the search down.
constexpr size_t MaxInput = 4u << 20;
// The readers are asked for these intents: the four of the header and one
// that no profile has.
constexpr uint32_t Intents[] = {0, 1, 2, 3, 4};
// Points each pipeline is evaluated at.
constexpr int FixedPoints = 5;
constexpr int DrawnPoints = 2;
// Dictionaries and lists are walked this far.
constexpr uint32_t MaxWalk = 512;

struct ProfileCloser {
    void operator()(ProfileHandle* p) const { CloseProfileHandle(p); }
};
using Profile = std::unique_ptr<ProfileHandle, ProfileCloser>;

struct PipelineDeleter {
    void operator()(ColorPipeline* p) const { DestroyPipeline(p); }
};
using Pipeline = std::unique_ptr<ColorPipeline, PipelineDeleter>;

Profile OpenBytes(EngineContext* context, const void* data, size_t size)
{
    ProfileStream* stream =
        NewMemoryStream(context, const_cast<void*>(data), uint32_t(size), "r");
    return Profile(OpenProfileFromStream(context, stream, false));
}

// One run over an input. `Strict` is off while allocations fail: then only
// leaks and memory errors count.
struct Run {
    CountingContext& Context;
    bool Strict;
    uint32_t Seed;

    void Check(bool condition, const char* what, uint32_t tag = 0) const
    {
        if (!Strict || condition) return;
        Fail("%s%s%s", what, tag ? " at tag " : "", tag ? SignatureText(tag).Text : "");
    }
};

uint32_t Hash(const uint8_t* data, size_t size)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < size; i += 1 + size / 4096) h = (h ^ data[i]) * 16777619u;
    return h ^ uint32_t(size);
}

// ---------------------------------------------------------------------------
// Evaluation

bool SameBits(const float* a, const float* b, uint32_t n)
{
    return std::memcmp(a, b, n * sizeof(float)) == 0;
}

// Evaluates a pipeline at the fixed points (corners, the middle, values
// outside 0..1 and non-finite ones) and at points drawn from the seed, and
// returns the bytes of every output. With `withCopy` a copy of the pipeline
// is evaluated too and must compute the same bits.
std::vector<uint8_t> EvaluatePipeline(const Run& run, const ColorPipeline* pipeline,
                                      bool withCopy = true)
{
    std::vector<uint8_t> computed;
    if (!pipeline) return computed;
    const uint32_t inputs = GetPipelineInputChannels(pipeline);
    const uint32_t outputs = GetPipelineOutputChannels(pipeline);
    if (inputs >= PipelineChannelLimit || outputs >= PipelineChannelLimit) {
        Fail("a pipeline of %u inputs and %u outputs", unsigned(inputs), unsigned(outputs));
        return computed;
    }
    Pipeline copy(withCopy ? CopyPipeline(pipeline) : nullptr);
    run.Check(copy != nullptr || !withCopy, "a pipeline cannot be copied");

    uint32_t state = run.Seed;
    for (int point = 0; point < FixedPoints + DrawnPoints; ++point) {
        uint16_t in16[MaxStageChannels] = {};
        uint16_t out16[MaxStageChannels] = {};
        float inF[MaxStageChannels] = {};
        float outF[MaxStageChannels] = {};
        for (uint32_t i = 0; i < inputs; ++i) {
            state = state * 1103515245u + 12345u;
            switch (point) {
            case 0: in16[i] = 0; inF[i] = 0.0f; break;
            case 1: in16[i] = 0xFFFF; inF[i] = 1.0f; break;
            case 2: in16[i] = 0x8000; inF[i] = (i & 1) ? -0.25f : 1.25f; break;
            case 3:
                in16[i] = uint16_t(i * 0x1111u);
                inF[i] = (i % 3 == 0) ? NAN : (i % 3 == 1) ? INFINITY : -1e30f;
                break;
            case 4: in16[i] = 0x7FFF; inF[i] = 0.5f; break;
            default:
                in16[i] = uint16_t(state >> 16);
                inF[i] = float(state >> 8) / float(1u << 24);
                break;
            }
        }
        EvaluatePipeline16(in16, out16, pipeline);
        EvaluatePipelineFloat(inF, outF, pipeline);
        const auto* bytes16 = reinterpret_cast<const uint8_t*>(out16);
        const auto* bytesF = reinterpret_cast<const uint8_t*>(outF);
        computed.insert(computed.end(), bytes16, bytes16 + outputs * sizeof(uint16_t));
        computed.insert(computed.end(), bytesF, bytesF + outputs * sizeof(float));
        if (!copy) continue;
        uint16_t copy16[MaxStageChannels] = {};
        float copyF[MaxStageChannels] = {};
        EvaluatePipeline16(in16, copy16, copy.get());
        EvaluatePipelineFloat(inF, copyF, copy.get());
        run.Check(std::memcmp(out16, copy16, outputs * sizeof(uint16_t)) == 0,
                  "a copied pipeline computes other 16-bit values");
        run.Check(SameBits(outF, copyF, outputs), "a copied pipeline computes other floats");
    }
    return computed;
}

void EvaluateCurve(const ToneCurve* curve)
{
    if (!curve) return;
    for (float x : {0.0f, 0.25f, 0.5f, 1.0f, -0.5f, 2.0f, NAN, INFINITY})
        EvaluateCurveFloat(curve, x);
    for (uint16_t x : {uint16_t(0), uint16_t(0x4000), uint16_t(0x8000), uint16_t(0xFFFF)})
        EvaluateCurve16(curve, x);
    IsCurveLinear(curve);
    IsCurveMonotonic(curve);
    IsCurveDescending(curve);
    GetCurveParametricType(curve);
    FUZZ_CHECK(curve->TableEntries <= MaxCurveTableEntries, "a curve of %u entries",
               unsigned(curve->TableEntries));
}

// ---------------------------------------------------------------------------
// Decoded tag objects, by their type

void WalkText(const Run& run, const MultiLocalizedUnicode* text)
{
    if (!text) return;
    FUZZ_CHECK(text->Count <= text->Capacity && text->PoolUsed <= text->PoolSize,
               "a text of %u/%u entries and %u/%u pool bytes", unsigned(text->Count),
               unsigned(text->Capacity), unsigned(text->PoolUsed), unsigned(text->PoolSize));
    for (uint32_t i = 0; i < text->Count && i < MaxWalk; ++i) {
        const LocalizedEntry& e = text->Entries[i];
        FUZZ_CHECK(uint64_t(e.Offset) + e.Length <= text->PoolUsed,
                   "text entry %u lies outside the pool", unsigned(i));
        const char language[3] = {char(e.Language >> 8), char(e.Language & 0xFF), 0};
        const char country[3] = {char(e.Country >> 8), char(e.Country & 0xFF), 0};
        char ascii[8];
        char16_t wide[4];
        const uint32_t units = GetLocalizedAscii(text, language, country, nullptr, 0);
        const uint32_t got = GetLocalizedAscii(text, language, country, ascii, sizeof ascii);
        run.Check(got <= sizeof ascii && (got == 0 || ascii[got - 1] == 0) && got <= units,
                  "an ASCII text copied wrongly");
        const uint32_t bytes = GetLocalizedWide(text, language, country, nullptr, 0);
        const uint32_t gotWide = GetLocalizedWide(text, language, country, wide, sizeof wide);
        run.Check(gotWide <= sizeof wide && gotWide <= bytes &&
                      (gotWide < 2 || wide[gotWide / 2 - 1] == 0),
                  "a wide text copied wrongly");
    }
}

void WalkNamedColors(const NamedColorList* list)
{
    if (!list) return;
    FUZZ_CHECK(list->Count <= list->Capacity && list->Count <= MaxNamedColors &&
                   list->ColorantCount <= MaxNamedColorChannels,
               "a named-colour list of %u/%u colours and %u colorants", unsigned(list->Count),
               unsigned(list->Capacity), unsigned(list->ColorantCount));
    FUZZ_CHECK(std::memchr(list->Prefix, 0, sizeof list->Prefix) &&
                   std::memchr(list->Suffix, 0, sizeof list->Suffix),
               "a prefix or suffix without its end");
    const uint32_t count = CountNamedColors(list);
    for (uint32_t i : {0u, count / 2, count - 1, count}) {
        char name[NamedColorNameSize], prefix[NamedColorAffixSize], suffix[NamedColorAffixSize];
        uint16_t pcs[3], device[MaxNamedColorChannels];
        const bool got = GetNamedColor(list, i, name, prefix, suffix, pcs, device);
        FUZZ_CHECK(got == (i < count), "colour %u of %u", unsigned(i), unsigned(count));
        if (got)
            FUZZ_CHECK(std::memchr(name, 0, sizeof name), "colour %u has an unended name",
                       unsigned(i));
    }
}

void WalkSequence(const Run& run, const ProfileSequenceDescription* sequence)
{
    if (!sequence) return;
    FUZZ_CHECK(sequence->Count >= 1 && sequence->Count <= MaxProfileSequenceCount &&
                   sequence->Entries,
               "a sequence of %u profiles", unsigned(sequence->Count));
    for (uint32_t i = 0; i < sequence->Count && sequence->Entries; ++i) {
        WalkText(run, sequence->Entries[i].Manufacturer);
        WalkText(run, sequence->Entries[i].Model);
        WalkText(run, sequence->Entries[i].Description);
    }
}

void WalkDictionary(const Run& run, const Dictionary* dictionary)
{
    uint32_t n = 0;
    for (const DictionaryEntry* e = FirstDictionaryEntry(dictionary); e && n < MaxWalk;
         e = NextDictionaryEntry(e), ++n) {
        FUZZ_CHECK(e->Name != nullptr, "a dictionary entry without a name");
        WalkText(run, e->DisplayName);
        WalkText(run, e->DisplayValue);
    }
}

// Reads the object LoadTag gave through what its type promises. Returns
// what a table computes (nothing for other types).
std::vector<uint8_t> WalkObject(const Run& run, uint32_t tag, uint32_t type, const void* object)
{
    switch (type) {
    case TypeSig::Curve:
    case TypeSig::ParametricCurve:
    case LegacyCurveType:
        EvaluateCurve(static_cast<const ToneCurve*>(object));
        break;
    case TypeSig::Lut8:
    case TypeSig::Lut16:
    case TypeSig::LutAtoB:
    case TypeSig::LutBtoA:
    case TypeSig::MultiProcessElement:
        return EvaluatePipeline(run, static_cast<const ColorPipeline*>(object));
    case FourCC("text"):
    case FourCC("desc"):
    case TypeSig::MultiLocalizedUnicode:
    case FourCC("crdi"):
        WalkText(run, static_cast<const MultiLocalizedUnicode*>(object));
        break;
    case FourCC("ncl2"):
    case FourCC("clrt"):
        WalkNamedColors(static_cast<const NamedColorList*>(object));
        break;
    case FourCC("pseq"):
    case FourCC("psid"):
        WalkSequence(run, static_cast<const ProfileSequenceDescription*>(object));
        break;
    case FourCC("dict"):
        WalkDictionary(run, static_cast<const Dictionary*>(object));
        break;
    case FourCC("vcgt"): {
        const auto* curves = static_cast<const ToneCurve* const*>(object);
        for (int i = 0; i < 3; ++i) EvaluateCurve(curves[i]);
        break;
    }
    case FourCC("bfd "): {
        const auto* record = static_cast<const UcrBgRecord*>(object);
        EvaluateCurve(record->Ucr);
        EvaluateCurve(record->Bg);
        WalkText(run, record->Description);
        break;
    }
    case FourCC("MHC2"): {
        const auto* record = static_cast<const Mhc2Record*>(object);
        volatile double sum = 0;
        for (uint32_t i = 0; i < record->CurveEntries; ++i)
            sum = sum + record->RedCurve[i] + record->GreenCurve[i] + record->BlueCurve[i];
        break;
    }
    case FourCC("data"): {
        const auto* block = static_cast<const DataBlock*>(object);
        volatile uint8_t last = block->Length ? block->Bytes[block->Length - 1] : 0;
        (void)last;
        break;
    }
    case FourCC("sf32"):
    case FourCC("uf32"): {
        const TagRule* rule = FindTagRule(run.Context, tag);
        const auto* values = static_cast<const double*>(object);
        volatile double sum = 0;
        for (uint32_t i = 0; rule && i < rule->ElementCount; ++i) sum = sum + values[i];
        break;
    }
    case FourCC("scrn"):
        FUZZ_CHECK(static_cast<const ScreeningRecord*>(object)->ChannelCount <=
                       MaxScreeningChannels,
                   "a screening of %u channels",
                   unsigned(static_cast<const ScreeningRecord*>(object)->ChannelCount));
        break;
    default:
        break;
    }
    return {};
}

// ---------------------------------------------------------------------------
// The profile

struct TagSummary {
    uint32_t Signature;
    uint32_t LinkedTo;
    uint32_t Size;
    uint32_t Type;  // the type it loaded with, 0 when it did not load
    bool Loaded;
    std::vector<uint8_t> Computed;  // a table's outputs at the evaluation points
};

void ReadHeader(ProfileHandle* profile)
{
    uint64_t attributes;
    uint8_t id[16];
    GetProfileColorSpace(profile);
    GetProfileDeviceClass(profile);
    GetProfilePcs(profile);
    GetProfileManufacturer(profile);
    GetProfileModel(profile);
    GetProfileIntent(profile);
    GetProfileAttributes(profile, &attributes);
    GetProfileId(profile, id);
    const uint32_t version = GetProfileVersionWord(profile);
    const double number = GetProfileVersionNumber(profile);
    FUZZ_CHECK(version <= 0x05000000u && number >= 0.0 && number <= 5.0,
               "version 0x%08x read as %g", unsigned(version), number);
    FUZZ_CHECK(profile->TagCount <= MaxProfileTags, "%u tags", unsigned(profile->TagCount));
}

// Loads every tag of the directory, twice (the second load must give the
// cached object), and checks what HasTag, StoredTagType and links say.
std::vector<TagSummary> LoadEveryTag(const Run& run, ProfileHandle* profile)
{
    std::vector<TagSummary> tags;
    for (uint32_t i = 0; i < profile->TagCount; ++i) {
        const TagDirectoryEntry& slot = profile->Tags[i];
        const uint32_t tag = slot.Signature;
        if (tag == 0) continue;
        FUZZ_CHECK(HasTag(profile, tag), "a listed tag is missing");
        void* object = LoadTag(profile, tag);
        FUZZ_CHECK(LoadTag(profile, tag) == object, "a tag loads as two objects");
        const uint32_t type = StoredTagType(profile, tag);
        std::vector<uint8_t> computed;
        if (object) {
            FUZZ_CHECK(type != 0 && RuleAcceptsType(FindTagRule(run.Context, tag), type),
                       "tag %s loaded with type %s", SignatureText(tag).Text,
                       SignatureText(type).Text);
            computed = WalkObject(run, tag, type, object);
        }
        if (slot.LinkedTo != 0)
            FUZZ_CHECK(object == LoadTag(profile, slot.LinkedTo),
                       "a link and its target load differently");
        tags.push_back(
            {tag, slot.LinkedTo, slot.Size, object ? type : 0, object != nullptr, computed});
    }
    for (uint32_t absent : {0u, FourCC("zzzz"), TagSig::AToB0, FourCC("ncl2")})
        if (!HasTag(profile, absent))
            FUZZ_CHECK(!LoadTag(profile, absent) && StoredTagType(profile, absent) == 0,
                       "an absent tag loads");
    return tags;
}

// Whether a reader asked for `intent` takes another path than for intent 0:
// the intent has a table of its own, or (above 3) intent 0 was served by a
// table and this one falls to the gray or matrix-shaper model. Others
// would only build the same pipeline again.
bool HasOwnPath(ProfileHandle* profile, uint32_t intent, const uint32_t floatTags[4],
                const uint32_t lutTags[4])
{
    if (intent == 0) return true;
    if (intent <= 3) return HasTag(profile, floatTags[intent]) || HasTag(profile, lutTags[intent]);
    return HasTag(profile, floatTags[0]) || HasTag(profile, lutTags[0]);
}

void ReadPipelines(const Run& run, ProfileHandle* profile)
{
    for (uint32_t intent : Intents) {
        for (uint32_t direction = 0; direction <= 3; ++direction) {
            HasIntentLut(profile, intent, direction);
            CanUseIntent(profile, intent, direction);
        }
        if (HasOwnPath(profile, intent, DeviceToPcsFloatTags, DeviceToPcs16Tags)) {
            Pipeline input(ReadInputPipeline(profile, intent));
            EvaluatePipeline(run, input.get());
        }
        if (HasOwnPath(profile, intent, PcsToDeviceFloatTags, PcsToDevice16Tags)) {
            Pipeline output(ReadOutputPipeline(profile, intent));
            EvaluatePipeline(run, output.get());
        }
        if (intent > 3 || HasOwnPath(profile, intent, DeviceToPcsFloatTags, DeviceToPcs16Tags)) {
            Pipeline link(ReadDeviceLinkPipeline(profile, intent));
            FUZZ_CHECK(intent <= 3 || !link, "a device link for intent %u", unsigned(intent));
            EvaluatePipeline(run, link.get());
        }
    }
    HasMatrixShaper(profile);
}

void ReadInformation(const Run& run, ProfileHandle* profile)
{
    XyzColor white;
    Matrix3x3 adaptation;
    run.Check(ReadMediaWhite(&white, profile), "no media white");
    ReadAdaptationMatrix(&adaptation, profile);

    for (uint32_t info = 0; info <= 4; ++info) {
        for (const char* language : {"en", "", "\xFF\xFF"}) {
            char16_t wide[40];
            char ascii[40];
            const uint32_t wideNeeded = ReadInfoTextWide(profile, info, language, "US", nullptr, 0);
            const uint32_t wideGot =
                ReadInfoTextWide(profile, info, language, "US", wide, sizeof wide);
            run.Check(wideGot <= sizeof wide && wideGot <= wideNeeded,
                      "a wide info text larger than its buffer");
            const uint32_t asciiNeeded =
                ReadInfoTextAscii(profile, info, language, "US", nullptr, 0);
            const uint32_t asciiGot =
                ReadInfoTextAscii(profile, info, language, "US", ascii, sizeof ascii);
            run.Check(asciiGot <= sizeof ascii && asciiGot <= asciiNeeded &&
                          (asciiGot == 0 || ascii[asciiGot - 1] == 0),
                      "an ASCII info text larger than its buffer");
            ReadInfoTextAscii(profile, info, language, "US", ascii, 1);
            ReadInfoTextWide(profile, info, language, "US", wide, 3);
        }
    }

    ProfileHandle* const chain[2] = {profile, profile};
    ProfileSequenceDescription* sequence = DescribeProfileChain(run.Context, 2, chain);
    run.Check(sequence != nullptr, "no sequence description");
    WalkSequence(run, sequence);
    DestroyProfileSequenceDescription(sequence);
}

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// What every save lays out: the size of the file in its header, the magic
// number, and each body inside the file at a multiple of 4 after the
// directory (a body that could not be written is an entry of no bytes).
void CheckLayout(const std::vector<uint8_t>& bytes)
{
    const size_t size = bytes.size();
    FUZZ_CHECK(BigEndian32(bytes, 0) == size && BigEndian32(bytes, 36) == IccMagicNumber,
               "a saved header of size %u for %zu bytes", unsigned(BigEndian32(bytes, 0)), size);
    const uint32_t count = BigEndian32(bytes, IccHeaderSize);
    const uint64_t directoryEnd = IccHeaderSize + 4 + 12 * uint64_t(count);
    FUZZ_CHECK(count <= MaxProfileTags && directoryEnd <= size, "a saved directory of %u tags",
               unsigned(count));
    for (uint32_t i = 0; i < count && directoryEnd <= size; ++i) {
        const size_t entry = IccHeaderSize + 4 + 12 * size_t(i);
        const uint32_t offset = BigEndian32(bytes, entry + 4);
        const uint32_t length = BigEndian32(bytes, entry + 8);
        if (length == 0) continue;
        FUZZ_CHECK(offset % 4 == 0 && offset >= directoryEnd && uint64_t(offset) + length <= size,
                   "saved tag %u lies at %u, %u bytes, in a file of %zu", unsigned(i),
                   unsigned(offset), unsigned(length), size);
    }
}

// The profile as a save writes it; empty when the save fails (which must
// then say why).
std::vector<uint8_t> Save(const Run& run, ProfileHandle* profile)
{
    const uint64_t reportsBefore = run.Context.Reports();
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
    if (!SerializeProfileToMemory(profile, nullptr, &size) || size == 0) {
        run.Check(run.Context.Reports() > reportsBefore, "a save failed without a report");
        return bytes;
    }
    run.Check(size >= IccHeaderSize + 4 && SerializeProfile(profile, nullptr) == size,
              "a save measures two sizes");
    // One byte short must be refused and tell the size again.
    bytes.resize(size);
    uint32_t shortSize = size - 1;
    run.Check(!SerializeProfileToMemory(profile, bytes.data(), &shortSize) && shortSize == size,
              "a save into a short buffer");
    uint32_t fullSize = size;
    if (!SerializeProfileToMemory(profile, bytes.data(), &fullSize)) {
        run.Check(false, "a measured save failed");
        bytes.clear();
    }
    if (!bytes.empty()) CheckLayout(bytes);
    return bytes;
}

// What a reopened profile must keep of the original: the header and the
// directory (signatures, links and, when bodies were copied, their sizes).
void CheckSameDirectory(const Run& run, ProfileHandle* original, ProfileHandle* back,
                        const std::vector<TagSummary>& before,
                        const std::vector<TagSummary>& after, bool sameSizes)
{
    uint8_t idA[16], idB[16];
    GetProfileId(original, idA);
    GetProfileId(back, idB);
    run.Check(GetProfileColorSpace(original) == GetProfileColorSpace(back) &&
                  GetProfileDeviceClass(original) == GetProfileDeviceClass(back) &&
                  GetProfilePcs(original) == GetProfilePcs(back) &&
                  GetProfileVersionWord(original) == GetProfileVersionWord(back) &&
                  GetProfileIntent(original) == GetProfileIntent(back) &&
                  GetProfileManufacturer(original) == GetProfileManufacturer(back) &&
                  GetProfileModel(original) == GetProfileModel(back) &&
                  original->Flags == back->Flags && original->Attributes == back->Attributes &&
                  std::memcmp(idA, idB, sizeof idA) == 0,
              "the header changed in a save");
    if (before.size() != after.size()) {
        if (run.Strict)
            Fail("%zu tags read back as %zu", before.size(), after.size());
        return;
    }
    for (size_t i = 0; i < before.size(); ++i) {
        run.Check(before[i].Signature == after[i].Signature, "a tag changed its signature",
                  before[i].Signature);
        run.Check(before[i].LinkedTo == after[i].LinkedTo, "a link changed in a save",
                  before[i].Signature);
        run.Check(!sameSizes || before[i].Size == after[i].Size,
                  "a copied body changed its size", before[i].Signature);
    }
}

// Every read operation on an open profile.
std::vector<TagSummary> Exercise(const Run& run, ProfileHandle* profile)
{
    ReadHeader(profile);
    std::vector<TagSummary> tags = LoadEveryTag(run, profile);
    ReadPipelines(run, profile);
    ReadInformation(run, profile);
    // The readers work on copies: the tables of the profile compute what
    // they computed before.
    for (const TagSummary& t : tags) {
        if (t.Computed.empty()) continue;
        const auto* table = static_cast<const ColorPipeline*>(LoadTag(profile, t.Signature));
        run.Check(EvaluatePipeline(run, table, false) == t.Computed,
                  "a reader changed a table of the profile", t.Signature);
    }
    return tags;
}

// Every tag stored again from its own object (so through the duplicate
// routines), one deleted, one linked, and the sequence tags written. A
// table that was an 8-bit LUT in the original is stored asking to be one
// again. `original` describes the tags as the first profile read them.
void Change(const Run& run, ProfileHandle* profile, const std::vector<TagSummary>& tags,
            const std::vector<TagSummary>& original)
{
    for (size_t i = 0; i < tags.size(); ++i) {
        const TagSummary& t = tags[i];
        if (!t.Loaded || t.LinkedTo != 0) continue;
        const void* object = LoadTag(profile, t.Signature);
        run.Check(object != nullptr, "a loaded tag vanished", t.Signature);
        if (!object) continue;
        if (i < original.size() && original[i].Type == TypeSig::Lut8) {
            Pipeline eightBit(CopyPipeline(static_cast<const ColorPipeline*>(object)));
            run.Check(eightBit != nullptr, "an 8-bit LUT cannot be copied", t.Signature);
            if (!eightBit) continue;
            eightBit->SaveAs8Bit = 1;
            run.Check(StoreTag(profile, t.Signature, eightBit.get()),
                      "an 8-bit LUT cannot be stored again", t.Signature);
        } else {
            run.Check(StoreTag(profile, t.Signature, object), "a tag cannot be stored again",
                      t.Signature);
        }
        const void* stored = LoadTag(profile, t.Signature);
        run.Check(stored != nullptr, "a stored tag does not load", t.Signature);
    }
    if (!tags.empty()) {
        // Deleting a tag leaves the objects of the tags that link to it alive.
        const TagSummary& victim = tags[run.Seed % tags.size()];
        std::vector<std::pair<uint32_t, const void*>> dependents;
        for (const TagSummary& t : tags)
            if (t.LinkedTo == victim.Signature)
                dependents.push_back({t.Signature, LoadTag(profile, t.Signature)});
        run.Check(StoreTag(profile, victim.Signature, nullptr), "a tag cannot be deleted",
                  victim.Signature);
        run.Check(!HasTag(profile, victim.Signature), "a deleted tag is still there",
                  victim.Signature);
        for (const auto& [tag, object] : dependents)
            run.Check(LoadTag(profile, tag) == object, "a link lost its object", tag);

        // A link between two tags of one kind.
        const TagSummary& from = tags[(run.Seed >> 8) % tags.size()];
        for (const TagSummary& to : tags) {
            if (to.Signature == from.Signature || to.Signature == victim.Signature ||
                from.Signature == victim.Signature)
                continue;
            if (!TagRulesMatch(FindTagRule(run.Context, from.Signature),
                               FindTagRule(run.Context, to.Signature)))
                continue;
            if (MakeTagLink(profile, from.Signature, to.Signature))
                run.Check(LoadTag(profile, from.Signature) == LoadTag(profile, to.Signature),
                          "a new link loads another object", from.Signature);
            break;
        }
    }
    // Deleted slots count until the profile is closed: a full directory
    // takes no more tags.
    ProfileHandle* const chain[1] = {profile};
    ProfileSequenceDescription* sequence = DescribeProfileChain(run.Context, 1, chain);
    if (sequence) {
        const bool room = profile->TagCount + 2 <= MaxProfileTags;
        run.Check(WriteSequenceTags(profile, sequence) || !room,
                  "the sequence tags cannot be written");
        DestroyProfileSequenceDescription(sequence);
    }
}

// The whole run over one input. Returns whether the input opened.
bool RunOnce(const Run& run, const uint8_t* data, size_t size)
{
    Profile profile = OpenBytes(run.Context, data, size);
    if (!profile) return false;

    // Saved before anything is decoded: every body is copied as it was.
    const std::vector<uint8_t> copied = Save(run, profile.get());
    run.Check(!copied.empty(), "a profile cannot be saved as it was read");

    const std::vector<TagSummary> tags = Exercise(run, profile.get());
    if (!copied.empty()) {
        Profile back = OpenBytes(run.Context, copied.data(), copied.size());
        run.Check(back != nullptr, "a profile saved as it was read does not open");
        if (back) {
            // Whether each tag loads again is not compared: readers of
            // fixed layouts read what their counts declare, so a tag whose
            // size is too small for its content read the bytes after it,
            // and those are others now.
            const std::vector<TagSummary> backTags = LoadEveryTag(run, back.get());
            CheckSameDirectory(run, profile.get(), back.get(), tags, backTags, true);
        }
    }

    // Saved with every readable tag decoded, so written anew.
    const std::vector<uint8_t> encoded = Save(run, profile.get());
    if (encoded.empty()) return true;
    Profile back = OpenBytes(run.Context, encoded.data(), encoded.size());
    run.Check(back != nullptr, "a saved profile does not open");
    if (!back) return true;
    const std::vector<TagSummary> backTags = Exercise(run, back.get());
    CheckSameDirectory(run, profile.get(), back.get(), tags, backTags, false);
    for (size_t i = 0; i < tags.size() && i < backTags.size(); ++i)
        run.Check(!tags[i].Loaded || backTags[i].Loaded, "a written tag does not load again",
                  tags[i].Signature);

    // Encoding anew may change a tag once (a text written with a type that
    // holds less of it), never again: the next round gives the same bytes.
    const std::vector<uint8_t> again = Save(run, back.get());
    run.Check(!again.empty(), "a reopened profile cannot be saved");
    if (!again.empty() && again != encoded) {
        Profile settled = OpenBytes(run.Context, again.data(), again.size());
        run.Check(settled != nullptr, "a second save does not open");
        if (settled) {
            LoadEveryTag(run, settled.get());
            run.Check(Save(run, settled.get()) == again, "every save gives other bytes");
        }
    }

    Change(run, back.get(), backTags, tags);
    const std::vector<uint8_t> changed = Save(run, back.get());
    run.Check(!changed.empty(), "a changed profile cannot be saved");
    if (changed.empty()) return true;
    Profile third = OpenBytes(run.Context, changed.data(), changed.size());
    run.Check(third != nullptr, "a changed profile does not open");
    if (third) LoadEveryTag(run, third.get());
    return true;
}

Outcome RunProfile(const uint8_t* data, size_t size)
{
    if (size > MaxInput) return Outcome::Rejected;
    CountingContext context;
    const uint32_t seed = Hash(data, size);
    const uint64_t start = context.Allocations();
    const bool opened = RunOnce(Run{context, true, seed}, data, size);

    // The same run with allocations failing from a point the input chooses.
    const uint64_t allocations = context.Allocations() - start;
    if (allocations > 0) {
        context.FailAfter(seed % allocations);
        RunOnce(Run{context, false, seed}, data, size);
        context.StopFailing();
    }
    return opened ? Outcome::Accepted : Outcome::Rejected;
}

}  // namespace

PALAVEX_FUZZ_TARGET("profile", RunProfile);

}  // namespace cms::fuzz
