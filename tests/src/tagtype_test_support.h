// Helpers for the tag-type tests: big-endian tag bodies built field by
// field, profiles holding one hand-made tag, a context with a private tag
// that takes exactly one type, and the StoreTag -> save -> reopen -> LoadTag
// round trip.
#pragma once

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace cms::test {

struct ProfileCloser {
    void operator()(ProfileHandle* p) const { CloseProfileHandle(p); }
};
using ProfilePtr = std::unique_ptr<ProfileHandle, ProfileCloser>;

constexpr uint32_t Version2 = 0x02100000u;
constexpr uint32_t Version4 = 0x04400000u;

// A tag body laid out by hand, big-endian. Built with a type signature it
// starts with the 8-byte type base.
class BodyBuilder {
public:
    BodyBuilder() = default;
    explicit BodyBuilder(uint32_t typeSignature) { U32(typeSignature).U32(0); }

    BodyBuilder& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    BodyBuilder& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
    BodyBuilder& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
    // An s15Fixed16 number from its raw 32 bits.
    BodyBuilder& Fixed(int32_t raw) { return U32(uint32_t(raw)); }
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
    // Drops the last n bytes (a truncated body).
    BodyBuilder& Cut(size_t n)
    {
        bytes.resize(bytes.size() > n ? bytes.size() - n : 0);
        return *this;
    }
    operator std::vector<uint8_t>() const { return bytes; }

    std::vector<uint8_t> bytes;
};

inline uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}

// A profile file with one tag whose body (type base included) is the last
// thing in the file, so a body cut short is also cut off by the file's end.
inline std::vector<uint8_t> OneTagProfile(uint32_t tag, const std::vector<uint8_t>& body,
                                          uint32_t version = Version2)
{
    const auto offset = uint32_t(IccHeaderSize + 4 + 12);
    std::vector<uint8_t> file(offset + body.size(), 0);
    auto put = [&file](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (24 - 8 * i));
    };
    for (size_t i = 0; i < body.size(); ++i) file[offset + i] = body[i];
    put(0, uint32_t(file.size()));
    put(8, version);
    put(12, FourCC("mntr"));
    put(16, FourCC("RGB "));
    put(20, FourCC("XYZ "));
    put(36, IccMagicNumber);
    put(IccHeaderSize, 1);
    put(IccHeaderSize + 4, tag);
    put(IccHeaderSize + 8, offset);
    put(IccHeaderSize + 12, uint32_t(body.size()));
    return file;
}

// Opens a profile image in a context (null: the global context).
inline ProfilePtr OpenProfileBytes(EngineContext* context, const std::vector<uint8_t>& bytes)
{
    ProfileStream* stream =
        NewMemoryStream(context, const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), "r");
    if (!stream) return nullptr;
    return ProfilePtr(OpenProfileFromStream(context, stream, false));
}

// The profile's whole file, or empty when the save fails.
inline std::vector<uint8_t> SaveProfileBytes(ProfileHandle* profile)
{
    uint32_t size = 0;
    if (!SerializeProfileToMemory(profile, nullptr, &size)) return {};
    std::vector<uint8_t> bytes(size);
    if (!SerializeProfileToMemory(profile, bytes.data(), &size)) return {};
    return bytes;
}

// The bytes of a tag (type base included) in a saved file, or empty.
inline std::vector<uint8_t> TagBytes(const std::vector<uint8_t>& file, uint32_t tag)
{
    if (file.size() < IccHeaderSize + 4) return {};
    const uint32_t count = BigEndian32(file, IccHeaderSize);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = IccHeaderSize + 4 + 12 * size_t(i);
        if (at + 12 > file.size() || BigEndian32(file, at) != tag) continue;
        const uint64_t offset = BigEndian32(file, at + 4), size = BigEndian32(file, at + 8);
        if (offset + size > file.size()) return {};
        return std::vector<uint8_t>(file.begin() + long(offset),
                                    file.begin() + long(offset + size));
    }
    return {};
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
        plugin_.Base =
            PluginHeader{PluginMagicNumber, EngineVersion, uint32_t(PluginType::Tag), nullptr};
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
    uint32_t WrittenType() const { return Tag.size() >= 4 ? BigEndian32(Tag, 0) : 0; }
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
