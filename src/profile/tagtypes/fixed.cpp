// Tag types whose objects have a fixed layout (or are plain arrays): their
// copies are byte copies and freeing them is one release.
//   'chrm' Primaries            'clro' ColorantOrder
//   'sf32' doubles (s15.16)     'uf32' doubles (u16.16)
//   'sig ' uint32_t             'dtim' tm
//   'meas' MeasurementRecord    'view' ViewingConditions
//   'data' DataBlock            'cicp' VideoSignalCode
//   'scrn' ScreeningRecord
#include "profile/tagtypes/handlers.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace cms {

namespace {

// A byte copy of `size` bytes in the working context.
void* DuplicateBytes(TagTypeOps* self, const void* object, size_t size)
{
    // The copy is shallow and `size` alone decides how much is read from `object`, so each
    // duplicator must pass the exact size of its own type. It suits the types here because their
    // objects hold no pointers to other memory they own.
    return ContextDupMemory(self->Context, object, size);
}

// Shared by all the handler records at the end, because each reader here builds its object as one
// allocation. A type that owned a second allocation would need its own free routine, and its own
// duplicator too.
void FreePlain(TagTypeOps* self, void* object)
{
    ContextFree(self->Context, object);
}

// The memory is zeroed but no constructor runs, so Record must be usable as plain zero bytes.
// Readers lean on the zeroes for whatever the stream does not fill in, such as unused screening
// channels. Gives null when the allocation fails.
template <typename Record>
Record* NewRecord(TagTypeOps* self)
{
    return static_cast<Record*>(ContextAllocZeroed(self->Context, sizeof(Record)));
}

// Read helpers return the object, or free it and return null.
template <typename Record>
void* Finish(TagTypeOps* self, Record* record, bool ok, uint32_t* elementCount, uint32_t count = 1)
{
    // Takes over `record`: after a failed read the caller must not touch it again. The count is
    // set only on success, and since the readers set it to 0 on entry, a failure leaves null and
    // 0.
    if (!ok) {
        ContextFree(self->Context, record);
        return nullptr;
    }
    *elementCount = count;
    return record;
}

// ---------------------------------------------------------------------------
// 'chrm': a channel count, a colorant type and the x, y of three primaries.

constexpr uint32_t ChromaticityChannels = 3;
// Some writers put a stray u16 before the count; their body is 32 bytes.
constexpr uint32_t ChromaticityPaddedBody = 32;

// An ordinary body is 2 + 2 + 3 * 8 = 28 bytes. The count and the colorant type are read before
// the allocation, so those early returns have nothing to free; from there on failures go through
// Finish.
void* ReadChromaticity(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                       uint32_t bodySize)
{
    *elementCount = 0;
    uint16_t channels = 0;
    if (!ReadBeU16(stream, &channels)) return nullptr;
    // The body size is tested as well as the zero, so an ordinary body with a count of 0 is still
    // refused. The zero just read and the next u16 are dropped and the third u16 is the count: 4 +
    // 2 + 2 + 24 = 32 bytes.
    if (channels == 0 && bodySize == ChromaticityPaddedBody) {
        if (!ReadBeU16(stream, nullptr) || !ReadBeU16(stream, &channels)) return nullptr;
    }
    if (channels != ChromaticityChannels) return nullptr;
    if (!ReadBeU16(stream, nullptr)) return nullptr;  // colorant type, not used

    auto* primaries = NewRecord<Primaries>(self);
    if (!primaries) return nullptr;
    XyYColor* const colours[3] = {&primaries->Red, &primaries->Green, &primaries->Blue};
    bool ok = true;
    for (XyYColor* c : colours) {
        // `ok` comes first, so after one failed read the stream is not read again, though the loop
        // runs on. The body stores only x and y, hence Y is given the fixed value 1.0.
        ok = ok && ReadBeS15Fixed16(stream, &c->x) && ReadBeS15Fixed16(stream, &c->y);
        c->Y = 1.0;
    }
    return Finish(self, primaries, ok, elementCount);
}

// Writes the 28-byte form whatever form was read. The colorant type goes out as 0, since the
// reader does not keep it, and Y is not written.
bool WriteChromaticity(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* p = static_cast<const Primaries*>(object);
    if (!WriteBeU16(stream, uint16_t(ChromaticityChannels)) || !WriteBeU16(stream, 0)) return false;
    for (const XyYColor* c : {&p->Red, &p->Green, &p->Blue})
        if (!WriteBeS15Fixed16(stream, c->x) || !WriteBeS15Fixed16(stream, c->y)) return false;
    return true;
}

void* DuplicateChromaticity(TagTypeOps* self, const void* object, uint32_t)
{
    return DuplicateBytes(self, object, sizeof(Primaries));
}

// ---------------------------------------------------------------------------
// 'clro': a count and that many colorant numbers.

constexpr uint8_t UnusedColorant = 0xFF;

// The limit is checked before the allocation and keeps the loop inside Order. The element count
// returned is 1, for one ColorantOrder, not the number of colorants.
void* ReadColorantOrder(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t)
{
    *elementCount = 0;
    uint32_t count = 0;
    if (!ReadBeU32(stream, &count) || count > MaxColorantOrderEntries) return nullptr;
    auto* order = NewRecord<ColorantOrder>(self);
    if (!order) return nullptr;
    // Has to come before the reads: slots past `count` must hold the unused mark, because the
    // record has no length field and the zeroes from NewRecord would pass for colorant 0. A body
    // with count 3 and 2, 0, 1 gives 2, 0, 1, 0xFF and so on.
    std::memset(order->Order, UnusedColorant, sizeof order->Order);
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) ok = ReadBeU8(stream, &order->Order[i]);
    return Finish(self, order, ok, elementCount);
}

bool WriteColorantOrder(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* order = static_cast<const ColorantOrder*>(object);
    // The count is recovered from the number of slots that are not 0xFF, then that many are
    // written from the front. The used entries must therefore stand together at the start of
    // Order, as the reader leaves them.
    uint32_t count = 0;
    for (uint8_t entry : order->Order)
        if (entry != UnusedColorant) ++count;
    if (!WriteBeU32(stream, count)) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (!WriteBeU8(stream, order->Order[i])) return false;
    return true;
}

void* DuplicateColorantOrder(TagTypeOps* self, const void* object, uint32_t)
{
    return DuplicateBytes(self, object, sizeof(ColorantOrder));
}

// ---------------------------------------------------------------------------
// 'sf32' and 'uf32': the whole body is 32-bit fixed-point numbers.

constexpr uint32_t FixedNumberBytes = 4;

// The array has at least one element, so that an empty body still gives an
// object (the element count then tells the caller it is too short).
double* NewNumberArray(TagTypeOps* self, uint32_t count)
{
    return static_cast<double*>(
        ContextAllocArray(self->Context, count > 0 ? count : 1, sizeof(double)));
}

void* ReadS15Fixed16Array(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                          uint32_t bodySize)
{
    *elementCount = 0;
    // The body carries no count, so it is taken from the size: 36 bytes give 9 numbers. The
    // division rounds down, so 38 bytes also give 9 and the last 2 bytes stay unread.
    const uint32_t count = bodySize / FixedNumberBytes;
    double* values = NewNumberArray(self, count);
    if (!values) return nullptr;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) ok = ReadBeS15Fixed16(stream, &values[i]);
    // Here the element count is the number of doubles. An empty body succeeds with a count of 0,
    // so callers must tell failure by the null pointer and not by the count.
    return Finish(self, values, ok, elementCount, count);
}

// The array does not know its own length, so `elementCount` must not exceed the number of doubles
// in it. A count of 0 writes nothing and succeeds.
bool WriteS15Fixed16Array(TagTypeOps*, ProfileStream* stream, void* object, uint32_t elementCount)
{
    const auto* values = static_cast<const double*>(object);
    for (uint32_t i = 0; i < elementCount; ++i)
        if (!WriteBeS15Fixed16(stream, values[i])) return false;
    return true;
}

// floor(x * 65536 + 0.5), kept inside the u32 range (NaN gives 0).
uint32_t DoubleToU16Fixed16(double value)
{
    // Adding 0.5 before floor rounds to the nearest step of 1/65536: 2.2 scales to 144179.2 and is
    // stored as 144179, or 0x00023333.
    const double scaled = std::floor(value * 65536.0 + 0.5);
    // Written as a negated comparison because any comparison with NaN is false, so NaN ends here
    // together with zero and negative values. Both limits must be applied before the cast, since
    // converting a double outside the u32 range is undefined.
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 4294967295.0) return 0xFFFFFFFFu;
    return uint32_t(scaled);
}

void* ReadU16Fixed16Array(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                          uint32_t bodySize)
{
    *elementCount = 0;
    const uint32_t count = bodySize / FixedNumberBytes;
    double* values = NewNumberArray(self, count);
    if (!values) return nullptr;
    bool ok = true;
    for (uint32_t i = 0; i < count && ok; ++i) {
        uint32_t raw = 0;
        ok = ReadBeU32(stream, &raw);
        // Exact, because a double holds any u32 and dividing by 65536 only shifts the exponent.
        // Numbers therefore survive a read and a write unchanged: 0x00018000 is 98304, becomes 1.5
        // and is written as 98304 again.
        values[i] = double(raw) / 65536.0;
    }
    return Finish(self, values, ok, elementCount, count);
}

bool WriteU16Fixed16Array(TagTypeOps*, ProfileStream* stream, void* object, uint32_t elementCount)
{
    const auto* values = static_cast<const double*>(object);
    for (uint32_t i = 0; i < elementCount; ++i)
        if (!WriteBeU32(stream, DoubleToU16Fixed16(values[i]))) return false;
    return true;
}

// Serves both fixed-point types, which differ only in the stream and are plain doubles in memory.
// The size comes from `elementCount`, so 9 numbers copy 72 bytes; the cast to size_t comes first
// so that the product is not worked out in 32 bits.
void* DuplicateNumberArray(TagTypeOps* self, const void* object, uint32_t elementCount)
{
    return DuplicateBytes(self, object, size_t(elementCount) * sizeof(double));
}

// ---------------------------------------------------------------------------
// 'sig ': one signature.

void* ReadSignature(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t)
{
    *elementCount = 0;
    auto* signature = NewRecord<uint32_t>(self);
    if (!signature) return nullptr;
    // The value is read straight into the new object. The read is an argument of Finish, so it has
    // ended before Finish looks at `ok` and either returns the object or frees it.
    return Finish(self, signature, ReadBeU32(stream, signature), elementCount);
}

bool WriteSignature(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    return WriteBeU32(stream, *static_cast<const uint32_t*>(object));
}

// Unlike the other single-record duplicators this one multiplies by `elementCount`. The reader
// makes one signature and reports 1, so a larger count would read past the object.
void* DuplicateSignature(TagTypeOps* self, const void* object, uint32_t elementCount)
{
    return DuplicateBytes(self, object, size_t(elementCount) * sizeof(uint32_t));
}

// ---------------------------------------------------------------------------
// 'dtim': one dateTimeNumber, held as a broken-down time.

void* ReadDateTime(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t)
{
    *elementCount = 0;
    DateTimeNumber stored{};
    // The stored form is read as one block and turned into a tm by DateTimeNumberToTm. Reading
    // into a local before allocating means a short body has nothing to free, which is why this
    // reader does without Finish.
    if (stream->Read(stream, &stored, sizeof stored, 1) != 1) return nullptr;
    auto* time = NewRecord<tm>(self);
    if (!time) return nullptr;
    DateTimeNumberToTm(&stored, time);
    *elementCount = 1;
    return time;
}

bool WriteDateTime(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    // Mirrors the reader: convert into a local of the stored form, then write it as one block. The
    // tm itself never reaches the stream.
    DateTimeNumber stored{};
    TmToDateTimeNumber(&stored, static_cast<const tm*>(object));
    return stream->Write(stream, sizeof stored, &stored);
}

void* DuplicateDateTime(TagTypeOps* self, const void* object, uint32_t)
{
    return DuplicateBytes(self, object, sizeof(tm));
}

// ---------------------------------------------------------------------------
// 'meas': observer, backing XYZ, geometry, flare, illuminant type.

void* ReadMeasurement(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t)
{
    *elementCount = 0;
    auto* m = NewRecord<MeasurementRecord>(self);
    if (!m) return nullptr;
    // The && chain runs left to right and stops at the first failure, so its order is the field
    // order of the body. WriteMeasurement has to keep the same order.
    const bool ok = ReadBeU32(stream, &m->Observer) && ReadBeXyz(stream, &m->Backing) &&
                    ReadBeU32(stream, &m->Geometry) && ReadBeS15Fixed16(stream, &m->Flare) &&
                    ReadBeU32(stream, &m->IlluminantType);
    return Finish(self, m, ok, elementCount);
}

bool WriteMeasurement(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* m = static_cast<const MeasurementRecord*>(object);
    return WriteBeU32(stream, m->Observer) && WriteBeXyz(stream, &m->Backing) &&
           WriteBeU32(stream, m->Geometry) && WriteBeS15Fixed16(stream, m->Flare) &&
           WriteBeU32(stream, m->IlluminantType);
}

void* DuplicateMeasurement(TagTypeOps* self, const void* object, uint32_t)
{
    return DuplicateBytes(self, object, sizeof(MeasurementRecord));
}

// ---------------------------------------------------------------------------
// 'view': illuminant XYZ, surround XYZ, illuminant type.

void* ReadViewingConditions(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                            uint32_t)
{
    *elementCount = 0;
    auto* v = NewRecord<ViewingConditions>(self);
    if (!v) return nullptr;
    // The two XYZ values have the same type, so swapping them would still compile and read without
    // error; keep this order and the one in WriteViewingConditions alike.
    const bool ok = ReadBeXyz(stream, &v->IlluminantXyz) && ReadBeXyz(stream, &v->SurroundXyz) &&
                    ReadBeU32(stream, &v->IlluminantType);
    return Finish(self, v, ok, elementCount);
}

bool WriteViewingConditions(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* v = static_cast<const ViewingConditions*>(object);
    return WriteBeXyz(stream, &v->IlluminantXyz) && WriteBeXyz(stream, &v->SurroundXyz) &&
           WriteBeU32(stream, v->IlluminantType);
}

void* DuplicateViewingConditions(TagTypeOps* self, const void* object, uint32_t)
{
    return DuplicateBytes(self, object, sizeof(ViewingConditions));
}

// ---------------------------------------------------------------------------
// 'data': flags, then the rest of the body as bytes.

constexpr uint32_t DataFlagsBytes = 4;

void* ReadData(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t bodySize)
{
    *elementCount = 0;
    // Must precede the subtraction, which is unsigned: a body of 3 bytes would otherwise give a
    // length of 4294967295. A body of 4 bytes is valid and gives an empty block.
    if (bodySize < DataFlagsBytes) return nullptr;
    const uint32_t length = bodySize - DataFlagsBytes;
    // The record and its bytes share one allocation sized for `length`, so a body of 20 bytes gets
    // room for 16. That is what lets FreePlain and a single byte copy handle a type of varying
    // size.
    auto* block =
        static_cast<DataBlock*>(ContextAllocZeroed(self->Context, DataBlockBytes(length)));
    if (!block) return nullptr;
    block->Length = length;
    bool ok = ReadBeU32(stream, &block->Flags);
    // An empty block skips the read, so its success does not depend on what Read returns for a
    // size of 0. WriteData avoids an empty write in the same way.
    if (ok && length > 0) ok = stream->Read(stream, block->Bytes, length, 1) == 1;
    return Finish(self, block, ok, elementCount);
}

bool WriteData(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* block = static_cast<const DataBlock*>(object);
    if (!WriteBeU32(stream, block->Flags)) return false;
    return block->Length == 0 || stream->Write(stream, block->Length, block->Bytes);
}

void* DuplicateData(TagTypeOps* self, const void* object, uint32_t)
{
    const auto* block = static_cast<const DataBlock*>(object);
    // The size comes from the block's own Length, as the element count is 1 whatever the block
    // holds. Length must therefore match the allocation; changing it alone makes this copy too
    // much or too little.
    return DuplicateBytes(self, object, DataBlockBytes(block->Length));
}

// ---------------------------------------------------------------------------
// 'cicp': four code points after a reserved word; nothing else may follow.

constexpr uint32_t VideoSignalBody = 8;

void* ReadVideoSignal(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount,
                      uint32_t bodySize)
{
    *elementCount = 0;
    // 4 reserved bytes and 4 code points make 8, and a longer body is refused as well as a shorter
    // one. The reserved word is read and dropped whatever its value, and WriteVideoSignal writes
    // it as 0.
    if (bodySize != VideoSignalBody) return nullptr;
    auto* code = NewRecord<VideoSignalCode>(self);
    if (!code) return nullptr;
    const bool ok = ReadBeU32(stream, nullptr) && ReadBeU8(stream, &code->ColourPrimaries) &&
                    ReadBeU8(stream, &code->TransferCharacteristics) &&
                    ReadBeU8(stream, &code->MatrixCoefficients) &&
                    ReadBeU8(stream, &code->VideoFullRangeFlag);
    return Finish(self, code, ok, elementCount);
}

bool WriteVideoSignal(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* code = static_cast<const VideoSignalCode*>(object);
    return WriteBeU32(stream, 0) && WriteBeU8(stream, code->ColourPrimaries) &&
           WriteBeU8(stream, code->TransferCharacteristics) &&
           WriteBeU8(stream, code->MatrixCoefficients) &&
           WriteBeU8(stream, code->VideoFullRangeFlag);
}

void* DuplicateVideoSignal(TagTypeOps* self, const void* object, uint32_t)
{
    return DuplicateBytes(self, object, sizeof(VideoSignalCode));
}

// ---------------------------------------------------------------------------
// 'scrn': a flag, a channel count and per channel frequency, angle, shape.

// One channel fewer than the record holds is ever read.
constexpr uint32_t MaxScreeningChannelsRead = 15;

void* ReadScreening(TagTypeOps* self, ProfileStream* stream, uint32_t* elementCount, uint32_t)
{
    *elementCount = 0;
    auto* s = NewRecord<ScreeningRecord>(self);
    if (!s) return nullptr;
    bool ok = ReadBeU32(stream, &s->Flag) && ReadBeU32(stream, &s->ChannelCount);
    // Too many channels are cut down, not refused: a stored count of 20 becomes 15 and the other 5
    // stay unread. The record keeps the reduced count, and this has to happen before the loop,
    // which uses it to index Channels.
    if (ok && s->ChannelCount > MaxScreeningChannelsRead)
        s->ChannelCount = MaxScreeningChannelsRead;
    // A count of 0 is valid and gives a record without channels. If any channel fails to read, the
    // whole record is freed, not returned in part.
    for (uint32_t i = 0; ok && i < s->ChannelCount; ++i) {
        ScreeningChannel& c = s->Channels[i];
        ok = ReadBeS15Fixed16(stream, &c.Frequency) && ReadBeS15Fixed16(stream, &c.ScreenAngle) &&
             ReadBeU32(stream, &c.SpotShape);
    }
    return Finish(self, s, ok, elementCount);
}

bool WriteScreening(TagTypeOps*, ProfileStream* stream, void* object, uint32_t)
{
    const auto* s = static_cast<const ScreeningRecord*>(object);
    // A hand-made record may claim more channels than it holds.
    const uint32_t count =
        s->ChannelCount < MaxScreeningChannels ? s->ChannelCount : MaxScreeningChannels;
    // Writes the limited `count` and not ChannelCount, so that the number in the body agrees with
    // the channels that follow it.
    if (!WriteBeU32(stream, s->Flag) || !WriteBeU32(stream, count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const ScreeningChannel& c = s->Channels[i];
        if (!WriteBeS15Fixed16(stream, c.Frequency) || !WriteBeS15Fixed16(stream, c.ScreenAngle) ||
            !WriteBeU32(stream, c.SpotShape))
            return false;
    }
    return true;
}

// Copies the full channel array whatever ChannelCount says, so the size is fixed.
void* DuplicateScreening(TagTypeOps* self, const void* object, uint32_t)
{
    return DuplicateBytes(self, object, sizeof(ScreeningRecord));
}

}  // namespace

// The initialisers go by position: read, write, duplicate, free. The extern declarations in
// handlers.h must be visible here, because a const object at namespace scope is otherwise local to
// its source file and the type table could not link to it.
const TagTypeHandlers ChromaticityTypeHandlers = {ReadChromaticity, WriteChromaticity,
                                                  DuplicateChromaticity, FreePlain};
const TagTypeHandlers ColorantOrderTypeHandlers = {ReadColorantOrder, WriteColorantOrder,
                                                   DuplicateColorantOrder, FreePlain};
const TagTypeHandlers S15Fixed16ArrayTypeHandlers = {ReadS15Fixed16Array, WriteS15Fixed16Array,
                                                     DuplicateNumberArray, FreePlain};
const TagTypeHandlers U16Fixed16ArrayTypeHandlers = {ReadU16Fixed16Array, WriteU16Fixed16Array,
                                                     DuplicateNumberArray, FreePlain};
const TagTypeHandlers SignatureTypeHandlers = {ReadSignature, WriteSignature, DuplicateSignature,
                                               FreePlain};
const TagTypeHandlers DateTimeTypeHandlers = {ReadDateTime, WriteDateTime, DuplicateDateTime,
                                              FreePlain};
const TagTypeHandlers MeasurementTypeHandlers = {ReadMeasurement, WriteMeasurement,
                                                 DuplicateMeasurement, FreePlain};
const TagTypeHandlers ViewingConditionsTypeHandlers = {
    ReadViewingConditions, WriteViewingConditions, DuplicateViewingConditions, FreePlain};
const TagTypeHandlers DataTypeHandlers = {ReadData, WriteData, DuplicateData, FreePlain};
const TagTypeHandlers VideoSignalTypeHandlers = {ReadVideoSignal, WriteVideoSignal,
                                                 DuplicateVideoSignal, FreePlain};
const TagTypeHandlers ScreeningTypeHandlers = {ReadScreening, WriteScreening, DuplicateScreening,
                                               FreePlain};

}  // namespace cms
