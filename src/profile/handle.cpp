// The profile handle: creation, opening (header and tag directory), the
// profile's lock, the header accessors and closing.
#include "internal.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

namespace cms {

namespace {

constexpr uint32_t DefaultCmm = FourCC("tavo");
constexpr uint32_t DefaultCreator = FourCC("tavo");
constexpr uint32_t DefaultPlatform = FourCC("MSFT");
// Versions above 5.0 (after the digits are clamped) are refused.
constexpr uint32_t HighestVersion = 0x05000000u;

bool HasAllRoutines(const MutexFunctions& m)
{
    // A partial set counts as none, so routines of the context and the private lock are never
    // mixed on one profile.
    return m.Create && m.Destroy && m.Lock && m.Unlock;
}

// The context's routines when it has them all; otherwise a private lock, so
// a profile shared by several jobs still loads each tag once.
bool CreateProfileMutex(ProfileHandle* profile)
{
    const auto* routines = SlotRecord<MutexFunctions>(profile->Context, ContextSlot::Mutex);
    if (routines && HasAllRoutines(*routines)) {
        // The routines are copied into the profile, so the mutex is locked and destroyed by the
        // set that created it, whatever the context holds later.
        profile->MutexRoutines = *routines;
        profile->Mutex = routines->Create(profile->Context);
        // If the context's own routine fails, creation fails; there is no fallback to the private
        // lock.
        return profile->Mutex != nullptr;
    }
    void* storage = ContextAlloc(profile->Context, sizeof(std::recursive_mutex));
    if (!storage) return false;
    // The lock is recursive: a thread that holds it may enter another function that locks the same
    // profile without blocking itself.
    profile->Mutex = new (storage) std::recursive_mutex();
    profile->PrivateMutex = true;
    return true;
}

void DestroyProfileMutex(ProfileHandle* profile)
{
    if (!profile->Mutex) return;
    if (profile->PrivateMutex) {
        // The mutex was built by placement new in context memory, so its destructor is called by
        // hand before the memory goes back.
        static_cast<std::recursive_mutex*>(profile->Mutex)->~recursive_mutex();
        ContextFree(profile->Context, profile->Mutex);
    } else {
        profile->MutexRoutines.Destroy(profile->Context, profile->Mutex);
    }
    profile->Mutex = nullptr;
}

// A major byte above 9 and nibbles above 9 are not decimal digits: each is
// clamped to 9, and the low 16 bits are dropped.
uint32_t ClampVersion(uint32_t raw)
{
    // For example 0x04A51234 splits into major 4, minor 10 and fix 5; the minor is clamped to 9
    // and the result is 0x04950000.
    uint32_t major = raw >> 24;
    uint32_t minor = (raw >> 20) & 0xF;
    uint32_t fix = (raw >> 16) & 0xF;
    if (major > 9) major = 9;
    if (minor > 9) minor = 9;
    if (fix > 9) fix = 9;
    return (major << 24) | (minor << 20) | (fix << 16);
}

bool IsKnownDeviceClass(uint32_t deviceClass)
{
    switch (ProfileClass(deviceClass)) {
    case ProfileClass::Input:
    case ProfileClass::Display:
    case ProfileClass::Output:
    case ProfileClass::Link:
    case ProfileClass::ColorSpace:
    case ProfileClass::Abstract:
    case ProfileClass::NamedColor:
        return true;
    }
    // A class of zero is accepted although it is none of the listed ones.
    return deviceClass == 0;
}

bool ReadRaw(ProfileStream* stream, void* bytes, uint32_t count)
{
    // The block is requested as one item of count bytes, so a short read gives 0 items and counts
    // as failure.
    return stream->Read(stream, bytes, count, 1) == 1;
}

// Two directory entries with the same body become one body and a link only
// when their tags are of the same kind; otherwise each decodes on its own.
void DetectLink(ProfileHandle* profile, uint32_t index)
{
    // The new entry is compared only with those before it, so its signature, offset and size must
    // be filled in before the call. An entry without a tag rule is left unlinked.
    TagDirectoryEntry& slot = profile->Tags[index];
    const TagRule* rule = FindTagRule(profile->Context, slot.Signature);
    if (!rule) return;
    for (uint32_t j = 0; j < index; ++j) {
        const TagDirectoryEntry& earlier = profile->Tags[j];
        // Both offset and size must agree. The loop does not stop at a match, so the latest
        // fitting entry wins: of three matching entries, the third links to the second and the
        // second to the first.
        if (earlier.Offset != slot.Offset || earlier.Size != slot.Size) continue;
        if (TagRulesMatch(rule, FindTagRule(profile->Context, earlier.Signature)))
            slot.LinkedTo = earlier.Signature;
    }
}

bool ReadProfileHeader(ProfileHandle* profile)
{
    ProfileStream* stream = profile->Stream;
    EngineContext* context = profile->Context;

    // The whole header must be there before any field counts.
    uint8_t header[IccHeaderSize];
    if (!ReadRaw(stream, header, IccHeaderSize)) return false;
    // The block read only proved that the full header exists; the fields are now read one by one
    // from the start, so that each goes through its byte-order conversion.
    if (!stream->Seek(stream, 0)) return false;

    uint32_t headerSize = 0, rawVersion = 0, magic = 0;
    DateTimeNumber created{};
    // The order of these reads is the layout of the header and must not change. The illuminant is
    // read only to move past it. Fields go straight into the profile, even if a later check
    // refuses it; the caller then closes the handle.
    bool ok = ReadBeU32(stream, &headerSize) && ReadBeU32(stream, &profile->Cmm) &&
              ReadBeU32(stream, &rawVersion) && ReadBeU32(stream, &profile->DeviceClass) &&
              ReadBeU32(stream, &profile->ColorSpace) && ReadBeU32(stream, &profile->Pcs) &&
              ReadRaw(stream, &created, sizeof created) && ReadBeU32(stream, &magic) &&
              ReadBeU32(stream, &profile->Platform) && ReadBeU32(stream, &profile->Flags) &&
              ReadBeU32(stream, &profile->Manufacturer) && ReadBeU32(stream, &profile->Model) &&
              ReadBeU64(stream, &profile->Attributes) &&
              ReadBeU32(stream, &profile->RenderingIntent) && ReadBeXyz(stream, nullptr) &&
              ReadBeU32(stream, &profile->Creator) &&
              ReadRaw(stream, profile->ProfileId, sizeof profile->ProfileId);
    if (!ok) return false;
    // The fields end with the 16-byte ID at byte 100, so the seek passes the reserved rest of the
    // 128-byte header to reach the tag directory.
    if (!stream->Seek(stream, IccHeaderSize)) return false;

    if (magic != IccMagicNumber) {
        ReportError(context, ErrorCode::NotAnIccProfile, "not an ICC profile, invalid signature");
        return false;
    }
    profile->Version = ClampVersion(rawVersion);
    // The test uses the clamped word: 5.0 is 0x05000000 and passes, 5.1 is 0x05100000 and is
    // refused.
    if (profile->Version > HighestVersion) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported profile version '0x%x'",
                    unsigned(profile->Version));
        return false;
    }
    if (!IsKnownDeviceClass(profile->DeviceClass)) {
        ReportError(context, ErrorCode::Unsupported, "Unsupported device class '0x%x'",
                    unsigned(profile->DeviceClass));
        return false;
    }
    // The smaller of the header's size and the stream's size counts, so a tag body must lie inside
    // both.
    const uint64_t effectiveSize =
        headerSize < stream->ReportedSize ? headerSize : stream->ReportedSize;
    DateTimeNumberToTm(&created, &profile->Created);

    uint32_t count = 0;
    if (!ReadBeU32(stream, &count)) return false;
    // Tested before the loop, because each entry can add one to TagCount; this keeps the directory
    // within MaxProfileTags.
    if (count > MaxProfileTags) {
        ReportError(context, ErrorCode::OutOfRange, "Too many tags (%d)", int(count));
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t signature = 0, offset = 0, size = 0;
        if (!ReadBeU32(stream, &signature) || !ReadBeU32(stream, &offset) ||
            !ReadBeU32(stream, &size))
            return false;
        // Entries that cannot describe a body inside the profile vanish.
        const uint64_t end = uint64_t(offset) + size;
        if (size == 0 || offset == 0 || end > effectiveSize || end > 0xFFFFFFFFull) continue;
        // A slot is taken only for an accepted entry, so the directory has no gaps and keeps the
        // order of the stream.
        const uint32_t index = profile->TagCount++;
        TagDirectoryEntry& slot = profile->Tags[index];
        slot.Signature = signature;
        slot.Offset = offset;
        slot.Size = size;
        DetectLink(profile, index);
    }
    // Duplicates are sought among the accepted entries only: a repeated signature whose other
    // entry was dropped above is no error.
    for (uint32_t i = 0; i < profile->TagCount; ++i) {
        const uint32_t signature = profile->Tags[i].Signature;
        if (signature == 0) continue;
        for (uint32_t j = i + 1; j < profile->TagCount; ++j) {
            if (profile->Tags[j].Signature == signature) {
                ReportError(context, ErrorCode::OutOfRange, "Duplicate tag found");
                return false;
            }
        }
    }
    return true;
}

// Opens named files the way the stream constructor expects its access text.
const char* FileAccess(const char* access)
{
    // Whatever does not begin with 'w', a null access included, means reading.
    return (access && access[0] == 'w') ? "w" : "r";
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation and opening

ProfileHandle* NewProfileHandle(EngineContext* context)
{
    // Zeroed memory gives a handle with no stream, no tags and WriteOnClose unset, which
    // CloseProfileHandle can take at once.
    auto* profile =
        static_cast<ProfileHandle*>(ContextAllocZeroed(context, sizeof(ProfileHandle)));
    if (!profile) return nullptr;
    profile->Context = context;
    // The lock is made last, so when either step fails there is no lock to destroy and only the
    // block itself is freed.
    if (!CurrentUtcTime(&profile->Created) || !CreateProfileMutex(profile)) {
        ContextFree(context, profile);
        return nullptr;
    }
    // These defaults serve profiles built in memory or opened for writing; reading a header
    // replaces all five.
    profile->Cmm = DefaultCmm;
    profile->Creator = DefaultCreator;
    profile->Platform = DefaultPlatform;
    profile->Version = DefaultProfileVersion;
    profile->DeviceClass = uint32_t(ProfileClass::Display);
    return profile;
}

ProfileHandle* OpenProfileFromStream(EngineContext* context, ProfileStream* stream,
                                     bool forWriting)
{
    // From here the stream belongs to this function: it is closed on each failure, either directly
    // or through the handle.
    if (!stream) return nullptr;
    ProfileHandle* profile = NewProfileHandle(context);
    if (!profile) {
        CloseProfileStream(stream);
        return nullptr;
    }
    // The stream is attached before the header is read, so CloseProfileHandle also closes it when
    // reading fails.
    profile->Stream = stream;
    if (forWriting) {
        // Nothing is read from a stream opened for writing; its contents are produced when the
        // handle is closed.
        profile->WriteOnClose = true;
        return profile;
    }
    if (!ReadProfileHeader(profile)) {
        CloseProfileHandle(profile);
        return nullptr;
    }
    return profile;
}

ProfileHandle* OpenProfileFromMemory(const void* block, uint32_t size)
{
    // The cast only fits the stream constructor's parameter; the stream is opened for reading. A
    // failed constructor needs no test here, as OpenProfileFromStream returns null for a null
    // stream.
    ProfileStream* stream = NewMemoryStream(nullptr, const_cast<void*>(block), size, "r");
    return OpenProfileFromStream(nullptr, stream, false);
}

ProfileHandle* OpenProfileFromStdio(FILE* file, const char* access)
{
    if (!file) return nullptr;
    ProfileStream* stream = NewStdioStream(nullptr, file);
    if (!stream) {
        // The caller handed the C stream over: it is closed on failure too.
        std::fclose(file);
        return nullptr;
    }
    return OpenProfileFromStream(nullptr, stream, access && access[0] == 'w');
}

ProfileHandle* OpenProfileFromFile(const char* fileName, const char* access)
{
    const char* mode = FileAccess(access);
    ProfileStream* stream = NewFileStream(nullptr, fileName, mode);
    // The same mode string opens the stream and decides the writing flag, so the two cannot
    // disagree.
    ProfileHandle* profile = OpenProfileFromStream(nullptr, stream, mode[0] == 'w');
    if (!profile || !profile->WriteOnClose) return profile;
    // The name is kept only for writing, where CloseProfileHandle needs it to remove the file
    // after a failed save.
    profile->SavedFileName = static_cast<char*>(
        ContextDupMemory(profile->Context, fileName, std::strlen(fileName) + 1));
    if (!profile->SavedFileName) {
        // Nothing is saved into a file that could not be removed again.
        profile->WriteOnClose = false;
        CloseProfileHandle(profile);
        std::remove(fileName);
        return nullptr;
    }
    return profile;
}

bool CloseProfileHandle(ProfileHandle* profile)
{
    // The handle is freed whatever the result: false after a failed save or stream close still
    // means the pointer is gone.
    if (!profile) return false;
    bool ok = true;
    bool saveFailed = false;
    // This points into memory owned by the profile, so the file must be removed before that name
    // is freed below.
    const char* savedFile = profile->SavedFileName;
    if (profile->WriteOnClose) {
        // The profile's own stream is the destination; it never served as a
        // source of tag bodies.
        saveFailed = SerializeProfile(profile, profile->Stream) == 0;
        profile->WriteOnClose = false;
        ok = !saveFailed;
    }
    for (uint32_t i = 0; i < profile->TagCount; ++i) FreeTagObject(profile, &profile->Tags[i]);
    // A failing close counts as a failed save for a named file, since buffered data may reach the
    // disk only at this point.
    if (profile->Stream && !CloseProfileStream(profile->Stream)) {
        ok = false;
        saveFailed = savedFile != nullptr;
    }
    profile->Stream = nullptr;
    // A half-written file is worse than none.
    if (saveFailed && savedFile) std::remove(savedFile);
    ContextFree(profile->Context, profile->SavedFileName);
    // The lock goes just before the handle, because its destroy routine and context are read from
    // the handle.
    DestroyProfileMutex(profile);
    ContextFree(profile->Context, profile);
    return ok;
}

// ---------------------------------------------------------------------------
// Lock

bool LockProfile(ProfileHandle* profile)
{
    // False means the lock is not held, so UnlockProfile must not follow. Re-entry by the same
    // thread is assured only for the private lock; otherwise it depends on the context's routines.
    if (!profile || !profile->Mutex) return false;
    if (profile->PrivateMutex) {
        static_cast<std::recursive_mutex*>(profile->Mutex)->lock();
        return true;
    }
    return profile->MutexRoutines.Lock(profile->Context, profile->Mutex);
}

void UnlockProfile(ProfileHandle* profile)
{
    // Has no null checks: call it only after LockProfile returned true for the same profile.
    if (profile->PrivateMutex)
        static_cast<std::recursive_mutex*>(profile->Mutex)->unlock();
    else
        profile->MutexRoutines.Unlock(profile->Context, profile->Mutex);
}

// ---------------------------------------------------------------------------
// Header accessors

ColorSpaceCode GetProfileColorSpace(ProfileHandle* profile)
{
    // The getters answer 0 for a null handle, which looks the same as a field holding 0. They read
    // the fields without taking the lock.
    return profile ? profile->ColorSpace : 0;
}

ProfileClass GetProfileDeviceClass(ProfileHandle* profile)
{
    return ProfileClass(profile ? profile->DeviceClass : 0);
}

ColorSpaceCode GetProfilePcs(ProfileHandle* profile)
{
    return profile ? profile->Pcs : 0;
}

uint32_t GetProfileManufacturer(ProfileHandle* profile)
{
    return profile ? profile->Manufacturer : 0;
}

uint32_t GetProfileModel(ProfileHandle* profile)
{
    return profile ? profile->Model : 0;
}

uint32_t GetProfileIntent(ProfileHandle* profile)
{
    return profile ? profile->RenderingIntent : 0;
}

uint32_t GetProfileVersionWord(ProfileHandle* profile)
{
    return profile ? profile->Version : 0;
}

void GetProfileAttributes(ProfileHandle* profile, uint64_t* attributes)
{
    if (attributes) *attributes = profile ? profile->Attributes : 0;
}

void GetProfileId(ProfileHandle* profile, uint8_t id[16])
{
    if (!id) return;
    // A null handle gives sixteen zero bytes, so the caller's buffer is filled either way.
    if (profile)
        std::memcpy(id, profile->ProfileId, sizeof profile->ProfileId);
    else
        std::memset(id, 0, 16);
}

EngineContext* GetProfileContext(ProfileHandle* profile)
{
    // Null can mean no profile or a profile created without a context, so it is no test for a
    // valid handle.
    return profile ? profile->Context : nullptr;
}

void SetProfileColorSpace(ProfileHandle* profile, ColorSpaceCode space)
{
    // The setters change the field in memory only, without the lock, and ignore a null handle. The
    // value reaches a stream when the profile is saved.
    if (profile) profile->ColorSpace = space;
}

void SetProfileDeviceClass(ProfileHandle* profile, ProfileClass deviceClass)
{
    if (profile) profile->DeviceClass = uint32_t(deviceClass);
}

void SetProfilePcs(ProfileHandle* profile, ColorSpaceCode pcs)
{
    if (profile) profile->Pcs = pcs;
}

void SetProfileFlags(ProfileHandle* profile, uint32_t flags)
{
    if (profile) profile->Flags = flags;
}

void SetProfileIntent(ProfileHandle* profile, uint32_t intent)
{
    if (profile) profile->RenderingIntent = intent;
}

// ---------------------------------------------------------------------------
// Version numbers

uint32_t RebaseDigits(uint32_t value, uint32_t from, uint32_t to)
{
    // Splits the value into digits of one base and reads the same digits in another. A base of 0
    // would divide by zero, and with base 1 the value would not shrink. Digits are kept in bytes,
    // so the source base may be 256 at most.
    if (from < 2) return 0;
    uint8_t digits[100];
    uint32_t length = 0;
    // Digits come out lowest first. A 32-bit value has at most 32 of them, in base 2, so the array
    // is large enough.
    for (; value > 0 && length < 100; ++length) {
        digits[length] = uint8_t(value % from);
        value /= from;
    }
    uint32_t out = 0;
    while (length > 0) out = out * to + digits[--length];
    return out;
}

double GetProfileVersionNumber(ProfileHandle* profile)
{
    if (!profile) return 0.0;
    // The upper half of the word holds the version as decimal digits: 0x04400000 gives 0x0440,
    // read as 440 and divided to 4.4.
    return RebaseDigits(profile->Version >> 16, 16, 10) / 100.0;
}

uint32_t SetProfileVersionNumber(ProfileHandle* profile, double version)
{
    // Rounded to hundredths; NaN and negative numbers give 0, and numbers
    // too large for the digits saturate before any conversion.
    const double hundredths = std::floor(version * 100.0 + 0.5);
    uint32_t value = 0;
    if (hundredths > 0) value = hundredths >= 4294967295.0 ? 0xFFFFFFFFu : uint32_t(hundredths);
    // The shift leaves room for four decimal digits, so versions up to 99.99 fit: 2.1 becomes 210,
    // then 0x0210 and finally 0x02100000.
    const uint32_t encoded = RebaseDigits(value, 10, 16) << 16;
    // A null profile is allowed: the call then only computes and returns the encoded word.
    if (profile) profile->Version = encoded;
    return encoded;
}

}  // namespace cms
