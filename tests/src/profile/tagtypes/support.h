// Helpers for the tag-type tests: big-endian tag bodies built field by
// field, profiles holding one hand-made tag, pipeline tags read and written
// through their type's row outside any profile, a context with a private tag
// that takes exactly one type, and the StoreTag -> save -> reopen -> LoadTag
// round trip.
#pragma once

#include "test_support.h"
#include "profile/tagtypes/handlers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace cms::test {

// Type signatures that more than one tag-type test names.
constexpr uint32_t Curv = TypeSig::Curve;
constexpr uint32_t Para = TypeSig::ParametricCurve;
constexpr uint32_t Desc = FourCC("desc");
constexpr uint32_t Mluc = TypeSig::MultiLocalizedUnicode;
constexpr uint32_t Clrt = FourCC("clrt");
constexpr uint32_t Ncl2 = FourCC("ncl2");
constexpr uint32_t Pseq = FourCC("pseq");
constexpr uint32_t Psid = FourCC("psid");
constexpr uint32_t Dict = FourCC("dict");
constexpr uint32_t Vcgt = FourCC("vcgt");
constexpr uint32_t Mhc2 = FourCC("MHC2");
constexpr uint32_t Bfd = FourCC("bfd ");

// A tag body laid out by hand, big-endian. Built with a type signature it
// starts with the 8-byte type base.
class BodyBuilder {
public:
    BodyBuilder() = default;
    explicit BodyBuilder(uint32_t typeSignature) { Base(typeSignature); }

    // A type base: the signature and four reserved bytes.
    BodyBuilder& Base(uint32_t typeSignature) { return U32(typeSignature).U32(0); }

    BodyBuilder& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    BodyBuilder& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
    BodyBuilder& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
    // An s15Fixed16 number from its raw 32 bits.
    BodyBuilder& Fixed(int32_t raw) { return U32(uint32_t(raw)); }
    // A float32, bit for bit.
    BodyBuilder& Float(float v) { return U32(std::bit_cast<uint32_t>(v)); }
    BodyBuilder& Zeros(size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    // The characters, without a terminator.
    BodyBuilder& Chars(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    BodyBuilder& Units(const std::u16string& text)
    {
        for (char16_t c : text) U16(uint16_t(c));
        return *this;
    }
    BodyBuilder& Append(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    // Zeros up to the next multiple of 4.
    BodyBuilder& Pad4()
    {
        while (bytes.size() % 4) bytes.push_back(0);
        return *this;
    }
    // Drops the last n bytes (a truncated body).
    BodyBuilder& Cut(size_t n)
    {
        bytes.resize(bytes.size() > n ? bytes.size() - n : 0);
        return *this;
    }
    operator std::vector<uint8_t>() const { return bytes; }

    std::vector<uint8_t> bytes;
};

// The value of an s15Fixed16 number from its raw 32 bits.
inline double Fx(int32_t raw)
{
    return raw / 65536.0;
}

// A profile file with one tag whose body (type base included) is the last
// thing in the file, so a body cut short is also cut off by the file's end.
inline std::vector<uint8_t> OneTagProfile(uint32_t tag, const std::vector<uint8_t>& body,
                                          uint32_t version = Version2)
{
    IccImage image(1, version);
    image.Put32(16, SpaceSig::Rgb);
    image.Put32(20, FourCC("XYZ "));
    image.AddTag(0, tag, body);
    return image.bytes;
}

// The bytes of a tag (type base included) in a saved file, or empty.
inline std::vector<uint8_t> TagBytes(const std::vector<uint8_t>& file, uint32_t tag)
{
    if (file.size() < IccHeaderSize + 4) return {};
    const uint32_t count = Get32(file, IccHeaderSize);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = IccHeaderSize + 4 + 12 * size_t(i);
        if (at + 12 > file.size() || Get32(file, at) != tag) continue;
        const uint64_t offset = Get32(file, at + 4), size = Get32(file, at + 8);
        if (offset + size > file.size()) return {};
        return std::vector<uint8_t>(file.begin() + long(offset),
                                    file.begin() + long(offset + size));
    }
    return {};
}

// The row of `type` in the context as a working copy for a profile of
// `version`; its routines are null when no row knows the type.
inline TagTypeOps WorkingOps(EngineContext* context, uint32_t type, uint32_t version)
{
    const TagTypeOps* row = FindTagTypeOps(context, type);
    TagTypeOps work = row ? *row : TagTypeOps{};
    work.Context = context;
    work.IccVersion = version;
    work.Next = nullptr;
    return work;
}

// Decodes a whole pipeline tag (type base and body) with its type's row,
// outside any profile; null on failure.
inline ColorPipeline* ReadTag(EngineContext* context, const std::vector<uint8_t>& tag,
                              uint32_t version = Version4)
{
    if (tag.size() < 8) return nullptr;
    ProfileStream* stream =
        NewMemoryStream(context, const_cast<uint8_t*>(tag.data()), uint32_t(tag.size()), "r");
    if (!stream) return nullptr;
    const uint32_t type = ReadTypeSignature(stream);
    TagTypeOps work = WorkingOps(context, type, version);
    void* object = nullptr;
    uint32_t count = 0;
    if (work.Read) object = work.Read(&work, stream, &count, uint32_t(tag.size() - 8));
    CloseProfileStream(stream);
    if (object) {
        EXPECT_EQ(count, 1u);
    }
    return static_cast<ColorPipeline*>(object);
}

// Encodes a pipeline as a tag of `type`, laid `prefix` bytes into the stream
// (the tag's offsets must not depend on where it lies). Empty on failure.
inline std::vector<uint8_t> WriteTag(EngineContext* context, uint32_t type,
                                     const ColorPipeline* lut, uint32_t prefix = 0,
                                     uint32_t version = Version4)
{
    TagTypeOps work = WorkingOps(context, type, version);
    if (!work.Write) return {};
    auto writeInto = [&](ProfileStream* s) {
        return s->Seek(s, prefix) && WriteTypeSignature(s, type) &&
               work.Write(&work, s, const_cast<ColorPipeline*>(lut), 1);
    };
    ProfileStream* counter = NewNullStream(context);
    if (!counter) return {};
    const bool measured = writeInto(counter);
    const uint32_t size = counter->UsedSpace;
    CloseProfileStream(counter);
    if (!measured) return {};
    std::vector<uint8_t> bytes(size);
    ProfileStream* out = NewMemoryStream(context, bytes.data(), size, "w");
    if (!out) return {};
    const bool written = writeInto(out);
    // Both passes lay out the same bytes.
    if (written) {
        EXPECT_EQ(out->UsedSpace, size);
    }
    CloseProfileStream(out);
    if (!written) return {};
    return std::vector<uint8_t>(bytes.begin() + prefix, bytes.end());
}

// A hand-made pipeline tag that must not read, and the report it must leave
// (null: any).
struct RefusedTag {
    const char* what;
    std::vector<uint8_t> tag;
    const char* message;
};

// Each tag fails to read in the context, with its report where one is named.
inline void ExpectTagsRefused(EngineContext* context, const std::vector<RefusedTag>& cases)
{
    ReportCollector reports(context);
    for (const RefusedTag& c : cases) {
        reports.clear();
        PipelinePtr p(ReadTag(context, c.tag));
        EXPECT_EQ(p, nullptr) << c.what;
        if (c.message) {
            EXPECT_EQ(reports.last(), c.message) << c.what;
        }
    }
}

// The stage types of a pipeline, in order.
inline std::vector<std::string> StageTypes(const ColorPipeline* p)
{
    std::vector<std::string> types;
    for (const PipelineStage* s = p->FirstStage; s; s = s->Next)
        types.push_back(Text(uint32_t(s->Type)));
    return types;
}

// The private tag of SingleTypeTagContext.
constexpr uint32_t TestTag = FourCC("tst1");

// A context in which TestTag accepts exactly one type and is written with
// it, whatever the profile version: every type can then be round-tripped in
// every version. `more` is chained after the tag plug-in (a memory plug-in,
// say, goes first by passing its header as `first`).
class SingleTypeTagContext {
public:
    explicit SingleTypeTagContext(uint32_t type, uint32_t elementCount = 1,
                                  PluginHeader* first = nullptr)
    {
        plugin_.Base = Header(PluginType::Tag);
        plugin_.Rule.Signature = TestTag;
        plugin_.Rule.ElementCount = elementCount;
        plugin_.Rule.TypeCount = 1;
        plugin_.Rule.AllowedTypes[0] = type;
        PluginHeader* head = &plugin_.Base;
        if (first) {
            PluginHeader* last = first;
            while (last->Next) last = last->Next;
            last->Next = &plugin_.Base;
            head = first;
        }
        context_ = CreateEngineContext(head, nullptr);
    }
    ~SingleTypeTagContext() { DestroyEngineContext(context_); }
    SingleTypeTagContext(const SingleTypeTagContext&) = delete;
    SingleTypeTagContext& operator=(const SingleTypeTagContext&) = delete;
    operator EngineContext*() const { return context_; }

private:
    TagPlugin plugin_{};
    EngineContext* context_ = nullptr;
};

// What a round trip left: the reopened profile (which owns Object), the
// loaded object, the saved file and the tag's saved bytes.
struct RoundTrip {
    ProfilePtr Reopened;
    const void* Object = nullptr;
    std::vector<uint8_t> File;
    std::vector<uint8_t> Tag;  // type base included
    uint32_t WrittenType() const { return Tag.size() >= 4 ? Get32(Tag, 0) : 0; }
};

// Stores `object` under `tag` in a new profile of `version` (major.minor),
// saves it, reopens the file in the same context and loads the tag again.
// Any step that fails leaves Object null (and, before the save, File empty).
inline RoundTrip RoundTripTag(EngineContext* context, double version, uint32_t tag,
                              const void* object)
{
    RoundTrip result;
    ProfilePtr profile(NewProfileHandle(context));
    if (!profile) return result;
    SetProfileVersionNumber(profile.get(), version);
    if (!StoreTag(profile.get(), tag, object)) return result;
    result.File = SaveProfileBytes(profile.get());
    if (result.File.empty()) return result;
    result.Tag = TagBytes(result.File, tag);
    result.Reopened = OpenProfileBytes(context, result.File);
    if (result.Reopened) result.Object = LoadTag(result.Reopened.get(), tag);
    return result;
}

// Opens a one-tag profile made of `body` and loads the tag; the profile is
// kept in `holder` so the object stays alive.
inline const void* LoadHandMadeTag(EngineContext* context, uint32_t tag,
                                   const std::vector<uint8_t>& body, ProfilePtr& holder,
                                   uint32_t version = Version2)
{
    holder = OpenProfileBytes(context, OneTagProfile(tag, body, version));
    return holder ? LoadTag(holder.get(), tag) : nullptr;
}

}  // namespace cms::test
