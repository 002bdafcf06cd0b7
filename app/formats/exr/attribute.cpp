/*
 * Lets OpenEXR headers carry an ICC profile as an attribute that owns a copy of the bytes. The
 * library makes an empty one through the registered factory and fills it with readValueFrom, so
 * registration must come before a header with such an attribute is read. All changes of the value
 * end in assign, which keeps data_ null exactly when size_ is 0.
 */
#include "formats/exr/attribute.h"

#include "formats/limits.h"

#include <Iex.h>
#include <ImfHeader.h>
#include <ImfIO.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr char kTypeName[] = "iccProfile";
// The step in which a declared value is read: what a file may make the
// reader allocate before its bytes have arrived.
constexpr uint64_t kReadStep = uint64_t(1) << 20;

}  // namespace

iccProfileAttribute::iccProfileAttribute(const void* bytes, uint64_t length)
{
    assign(bytes, length);
}

iccProfileAttribute::~iccProfileAttribute() = default;

void iccProfileAttribute::assign(const void* bytes, uint64_t length)
{
    // The old buffer goes first, so bytes must not point into it.
    data_.reset();
    size_ = 0;
    if (!bytes || length == 0)
        return;
    data_.reset(new uint8_t[length]);
    std::memcpy(data_.get(), bytes, length);
    // Set last: if the allocation throws, the attribute is left empty and consistent.
    size_ = length;
}

const char* iccProfileAttribute::typeName() const
{
    return kTypeName;
}

Imf::Attribute* iccProfileAttribute::copy() const
{
    return new iccProfileAttribute(data_.get(), size_);
}

void iccProfileAttribute::writeValueTo(Imf::OStream& os, int) const
{
    // An empty attribute can be held and copied, but not written.
    if (!data_)
        throw Iex::NullExc("Profile not initialized.");
    // The library's streams take int counts; a profile never comes near.
    uint64_t written = 0;
    // A value of 2.5 MiB goes out as 1, 1 and 0.5 MiB.
    while (written < size_) {
        const int count = int(std::min<uint64_t>(size_ - written, kReadStep));
        os.write(reinterpret_cast<const char*>(data_.get() + written), count);
        written += uint64_t(count);
    }
}

void iccProfileAttribute::readValueFrom(Imf::IStream& is, int size, int)
{
    // Dropped before anything can throw, so a failed read leaves no old profile behind.
    data_.reset();
    size_ = 0;
    if (size < 0 || uint64_t(size) > ConversionLimits::kMaxEmbeddedBytes)
        throw Iex::InputExc("Invalid size of the iccProfile attribute.");
    std::vector<uint8_t> bytes;
    while (bytes.size() < uint64_t(size)) {
        const uint64_t step = std::min<uint64_t>(uint64_t(size) - bytes.size(), kReadStep);
        const size_t at = bytes.size();
        // Memory grows by at most one step ahead of the data; a stream that ends early throws in
        // read before the next step is allocated.
        bytes.resize(at + step);
        is.read(reinterpret_cast<char*>(bytes.data() + at), int(step));
    }
    assign(bytes.data(), bytes.size());
}

void iccProfileAttribute::copyValueFrom(const Attribute& other)
{
    const auto* profile = dynamic_cast<const iccProfileAttribute*>(&other);
    if (!profile)
        throw Iex::TypeExc("Expected an iccProfile attribute.");
    // Copying from itself would make assign free the very bytes it is to copy.
    if (profile == this)
        return;
    assign(profile->data_.get(), profile->size_);
}

Imf::Attribute* createIccProfileAttribute()
{
    return new iccProfileAttribute();
}

bool registerIccProfileAttribute()
{
    // The library's own caps, checked when it reads a header and before it
    // sizes its tables and buffers by it.
    Imf::Header::setMaxImageSize(ConversionLimits::kExrMaxImageSide,
                                 ConversionLimits::kExrMaxImageSide);
    Imf::Header::setMaxTileSize(ConversionLimits::kExrMaxTileSide,
                                ConversionLimits::kExrMaxTileSide);
    // The library throws when a type name is registered twice, so this test lets the function be
    // called again.
    if (!Imf::Attribute::knownType(kTypeName))
        iccProfileAttribute::registerAttributeType(kTypeName, createIccProfileAttribute);
    return true;
}
