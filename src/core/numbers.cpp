// ICC numbers: fixed-point conversions, byte swaps, dates and the big-endian
// readers and writers every tag handler goes through.
#include "internal.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace cms {

namespace {

// Values are assembled from and spread into bytes, so the result is the same
// on every host whatever its own byte order.
uint32_t LoadBe(const uint8_t* bytes, int count)
{
    // Bytes 0x12, 0x34 give 0x1234. `count` may be at most 4; with more, the first bytes would be
    // shifted out.
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

uint64_t LoadBe64(const uint8_t* bytes)
{
    return (uint64_t(LoadBe(bytes, 4)) << 32) | LoadBe(bytes + 4, 4);
}

void StoreBe(uint8_t* bytes, uint64_t value, int count)
{
    // Fills from the last byte back, so the lowest `count` bytes of the value are kept and higher
    // ones are dropped. 0x1234 in 2 bytes gives 0x12, 0x34.
    for (int i = count - 1; i >= 0; --i) {
        bytes[i] = uint8_t(value);
        value >>= 8;
    }
}

// One stream Read of exactly `count` bytes.
bool ReadBytes(ProfileStream* stream, uint8_t* bytes, uint32_t count)
{
    // The bytes are asked for as a single item, so a result of 1 means all of them arrived. A null
    // stream fails here, which spares the readers their own check.
    return stream && stream->Read(stream, bytes, count, 1) == 1;
}

bool WriteBytes(ProfileStream* stream, const uint8_t* bytes, uint32_t count)
{
    return stream && stream->Write(stream, count, bytes);
}

// The bytes of a u16 field as it lies in memory, read big-endian.
uint16_t FromStoredBe16(uint16_t stored)
{
    // On a little-endian host the year 2024 (0x07E8), stored as bytes 07 E8, would read natively
    // as 0xE807. Going through the bytes gives 0x07E8.
    uint8_t bytes[2];
    std::memcpy(bytes, &stored, 2);
    return uint16_t(LoadBe(bytes, 2));
}

uint16_t ToStoredBe16(uint16_t value)
{
    uint8_t bytes[2];
    StoreBe(bytes, value, 2);
    uint16_t stored;
    std::memcpy(&stored, bytes, 2);
    return stored;
}

// The distance from `position` to the next multiple of 4 (0..3).
uint32_t PaddingAt(uint32_t position)
{
    // Position 13 gives 16 - 13 = 3. The sum is made in 64 bits because 0xFFFFFFFE + 3 would wrap
    // in 32; here it gives 2.
    const uint64_t boundary = (uint64_t(position) + 3) & ~uint64_t(3);
    return uint32_t(boundary - position);
}

}  // namespace

// ---------------------------------------------------------------------------
// Fixed point

double S15Fixed16ToDouble(int32_t value)
{
    return value / 65536.0;
}

// Rounds to the nearest 1/65536, halves upward: 1.5 gives 98304. NaN becomes 0 and values out of
// range saturate, so 32768.0 gives INT32_MAX and the final cast stays in range.
int32_t DoubleToS15Fixed16(double value)
{
    if (std::isnan(value)) return 0;
    const double rounded = std::floor(value * 65536.0 + 0.5);
    if (rounded <= double(INT32_MIN)) return INT32_MIN;
    if (rounded >= double(INT32_MAX)) return INT32_MAX;
    return int32_t(rounded);
}

double U8Fixed8ToDouble(uint16_t value)
{
    return value / 256.0;
}

uint16_t DoubleToU8Fixed8(double value)
{
    // Rounding happens at 16 fraction bits; the shift then drops the low 8
    // bits without rounding again.
    const int32_t fixed = DoubleToS15Fixed16(value);
    // 1.5 arrives as 98304 and leaves as 384, or 0x0180. The mask keeps 16 bits, so 256.0 wraps to
    // 0 and does not saturate.
    return uint16_t(uint32_t(fixed >> 8) & 0xFFFFu);
}

// ---------------------------------------------------------------------------
// Byte swaps

uint32_t SwapEndian32(uint32_t value)
{
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) |
           (value >> 24);
}

void SwapEndian64(uint64_t* out, uint64_t value)
{
    if (!out) return;
    uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) {
        swapped = (swapped << 8) | (value & 0xFFu);
        value >>= 8;
    }
    *out = swapped;
}

// ---------------------------------------------------------------------------
// Dates

void DateTimeNumberToTm(const DateTimeNumber* in, tm* out)
{
    if (!in || !out) return;
    out->tm_sec = FromStoredBe16(in->Seconds);
    out->tm_min = FromStoredBe16(in->Minutes);
    out->tm_hour = FromStoredBe16(in->Hours);
    out->tm_mday = FromStoredBe16(in->Day);
    // tm counts months from 0 and years from 1900, so a stored 6 and 2024 become 5 and 124. No
    // field is checked for its range.
    out->tm_mon = FromStoredBe16(in->Month) - 1;
    out->tm_year = FromStoredBe16(in->Year) - 1900;
    // The weekday is not worked out, and tm_yday keeps whatever the caller had there.
    out->tm_wday = -1;
    out->tm_isdst = 0;
}

void TmToDateTimeNumber(DateTimeNumber* out, const tm* in)
{
    if (!in || !out) return;
    // Unsigned arithmetic: a tm field near INT_MAX must not overflow; the
    // file keeps the low 16 bits.
    out->Year = ToStoredBe16(uint16_t(uint32_t(in->tm_year) + 1900u));
    out->Month = ToStoredBe16(uint16_t(uint32_t(in->tm_mon) + 1u));
    out->Day = ToStoredBe16(uint16_t(in->tm_mday));
    out->Hours = ToStoredBe16(uint16_t(in->tm_hour));
    out->Minutes = ToStoredBe16(uint16_t(in->tm_min));
    out->Seconds = ToStoredBe16(uint16_t(in->tm_sec));
}

bool CurrentUtcTime(tm* out)
{
    if (!out) return false;
    const time_t now = std::time(nullptr);
    if (now == time_t(-1)) return false;
    return gmtime_r(&now, out) != nullptr;
}

// ---------------------------------------------------------------------------
// Readers

bool ReadBeU8(ProfileStream* stream, uint8_t* out)
{
    uint8_t byte;
    if (!ReadBytes(stream, &byte, 1)) return false;
    // A null `out` still consumes the byte. The other number readers do the same, so a caller can
    // step over a value.
    if (out) *out = byte;
    return true;
}

bool ReadBeU16(ProfileStream* stream, uint16_t* out)
{
    uint8_t bytes[2];
    if (!ReadBytes(stream, bytes, 2)) return false;
    if (out) *out = uint16_t(LoadBe(bytes, 2));
    return true;
}

bool ReadBeU32(ProfileStream* stream, uint32_t* out)
{
    uint8_t bytes[4];
    if (!ReadBytes(stream, bytes, 4)) return false;
    if (out) *out = LoadBe(bytes, 4);
    return true;
}

bool ReadBeU64(ProfileStream* stream, uint64_t* out)
{
    uint8_t bytes[8];
    if (!ReadBytes(stream, bytes, 8)) return false;
    if (out) *out = LoadBe64(bytes);
    return true;
}

bool ReadBeFloat32(ProfileStream* stream, float* out)
{
    uint8_t bytes[4];
    if (!ReadBytes(stream, bytes, 4)) return false;
    const uint32_t bits = LoadBe(bytes, 4);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Stored before the checks, so *out changes even when the value is then refused.
    if (out) *out = value;
    // Compared as doubles: the float nearest 1e20 lies above it and is refused.
    const double magnitude = std::fabs(double(value));
    // Infinity is refused here. NaN gets past, since a comparison with it is false, and is caught
    // by the classification below together with subnormals.
    if (magnitude > 1e20) return false;
    const int kind = std::fpclassify(value);
    return kind == FP_ZERO || kind == FP_NORMAL;
}

bool ReadBeS15Fixed16(ProfileStream* stream, double* out)
{
    uint8_t bytes[4];
    if (!ReadBytes(stream, bytes, 4)) return false;
    // The cast to int32_t brings back the sign: 0xFFFF0000 becomes -65536 and gives -1.0.
    if (out) *out = S15Fixed16ToDouble(int32_t(LoadBe(bytes, 4)));
    return true;
}

bool ReadBeXyz(ProfileStream* stream, XyzColor* out)
{
    uint8_t bytes[12];
    // The three coordinates are read together, so a failed read leaves *out untouched.
    if (!ReadBytes(stream, bytes, 12)) return false;
    if (out) {
        out->X = S15Fixed16ToDouble(int32_t(LoadBe(bytes, 4)));
        out->Y = S15Fixed16ToDouble(int32_t(LoadBe(bytes + 4, 4)));
        out->Z = S15Fixed16ToDouble(int32_t(LoadBe(bytes + 8, 4)));
    }
    return true;
}

bool ReadBeU16Array(ProfileStream* stream, uint32_t count, uint16_t* out)
{
    // A failure part way leaves the earlier elements written.
    for (uint32_t i = 0; i < count; ++i)
        if (!ReadBeU16(stream, out ? out + i : nullptr)) return false;
    return true;
}

// Returns 0 when the read fails, so callers cannot tell that from a stored signature of 0.
uint32_t ReadTypeSignature(ProfileStream* stream)
{
    uint8_t bytes[8];
    if (!ReadBytes(stream, bytes, 8)) return 0;
    return LoadBe(bytes, 4);  // the 4 reserved bytes are ignored
}

bool SkipAlignmentPadding(ProfileStream* stream)
{
    if (!stream) return false;
    const uint32_t padding = PaddingAt(stream->Tell(stream));
    if (padding == 0) return true;
    uint8_t discard[3];
    // Here the item size is 1, so the result is a number of bytes. PaddingAt gives at most 3,
    // which is what `discard` holds.
    return stream->Read(stream, discard, 1, padding) == padding;
}

// ---------------------------------------------------------------------------
// Writers

bool WriteBeU8(ProfileStream* stream, uint8_t value)
{
    return WriteBytes(stream, &value, 1);
}

bool WriteBeU16(ProfileStream* stream, uint16_t value)
{
    uint8_t bytes[2];
    StoreBe(bytes, value, 2);
    return WriteBytes(stream, bytes, 2);
}

bool WriteBeU32(ProfileStream* stream, uint32_t value)
{
    uint8_t bytes[4];
    StoreBe(bytes, value, 4);
    return WriteBytes(stream, bytes, 4);
}

bool WriteBeU64(ProfileStream* stream, uint64_t value)
{
    uint8_t bytes[8];
    StoreBe(bytes, value, 8);
    return WriteBytes(stream, bytes, 8);
}

bool WriteBeFloat32(ProfileStream* stream, float value)
{
    uint32_t bits;
    // The bit pattern is copied unchecked, so values that ReadBeFloat32 refuses, such as NaN, are
    // still written.
    std::memcpy(&bits, &value, sizeof bits);
    return WriteBeU32(stream, bits);
}

bool WriteBeS15Fixed16(ProfileStream* stream, double value)
{
    // Values out of range saturate in the conversion. Negative ones go out in two's complement:
    // -1.0 is written as 0xFFFF0000.
    return WriteBeU32(stream, uint32_t(DoubleToS15Fixed16(value)));
}

bool WriteBeXyz(ProfileStream* stream, const XyzColor* value)
{
    if (!value) return false;
    uint8_t bytes[12];
    StoreBe(bytes, uint32_t(DoubleToS15Fixed16(value->X)), 4);
    StoreBe(bytes + 4, uint32_t(DoubleToS15Fixed16(value->Y)), 4);
    StoreBe(bytes + 8, uint32_t(DoubleToS15Fixed16(value->Z)), 4);
    return WriteBytes(stream, bytes, 12);
}

bool WriteBeU16Array(ProfileStream* stream, uint32_t count, const uint16_t* values)
{
    if (!values) return false;
    // Elements go out one at a time, so a failure can leave the first part of the array in the
    // stream.
    for (uint32_t i = 0; i < count; ++i)
        if (!WriteBeU16(stream, values[i])) return false;
    return true;
}

bool WriteTypeSignature(ProfileStream* stream, uint32_t signature)
{
    // Bytes 4 to 7 stay zero and fill the reserved field that ReadTypeSignature reads past.
    uint8_t bytes[8] = {};
    StoreBe(bytes, signature, 4);
    return WriteBytes(stream, bytes, 8);
}

bool WriteAlignmentPadding(ProfileStream* stream)
{
    if (!stream) return false;
    // The amount follows from the stream's current position, so call this straight after the data
    // that needs aligning.
    const uint32_t padding = PaddingAt(stream->Tell(stream));
    if (padding == 0) return true;
    static const uint8_t zeros[3] = {0, 0, 0};
    return stream->Write(stream, padding, zeros);
}

}  // namespace cms
