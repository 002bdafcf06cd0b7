// What the tag-type family files share: the handler records the built-in
// type table points at, texts embedded in other bodies, position tables and
// the spans of LUT and multi-process elements.
#pragma once

#include "internal.h"

namespace cms {

// The four routines of one built-in tag type (or stage type). The built-in
// type table (table.cpp) turns each record into TagTypeOps rows; a
// null routine means the type cannot do that operation (yet).
struct TagTypeHandlers {
    TagTypeRead Read;
    TagTypeWrite Write;
    TagTypeDuplicate Duplicate;
    TagTypeFree Free;
};

// The handler record of every built-in tag type, one per set of routines.
// Each is defined by the family file of this folder named beside it; table.cpp
// explains how a family file switches its rows on.
// xyz.cpp
extern const TagTypeHandlers XyzTypeHandlers;                  // 'XYZ ', LegacyXyzType
// fixed.cpp
extern const TagTypeHandlers ChromaticityTypeHandlers;         // 'chrm'
extern const TagTypeHandlers ColorantOrderTypeHandlers;        // 'clro'
extern const TagTypeHandlers S15Fixed16ArrayTypeHandlers;      // 'sf32'
extern const TagTypeHandlers U16Fixed16ArrayTypeHandlers;      // 'uf32'
extern const TagTypeHandlers SignatureTypeHandlers;            // 'sig '
extern const TagTypeHandlers DateTimeTypeHandlers;             // 'dtim'
extern const TagTypeHandlers MeasurementTypeHandlers;          // 'meas'
extern const TagTypeHandlers ViewingConditionsTypeHandlers;    // 'view'
extern const TagTypeHandlers DataTypeHandlers;                 // 'data'
extern const TagTypeHandlers VideoSignalTypeHandlers;          // 'cicp'
extern const TagTypeHandlers ScreeningTypeHandlers;            // 'scrn'
// text.cpp
extern const TagTypeHandlers TextTypeHandlers;                 // 'text'
extern const TagTypeHandlers TextDescriptionTypeHandlers;      // 'desc'
extern const TagTypeHandlers MultiLocalizedUnicodeTypeHandlers;  // 'mluc'
extern const TagTypeHandlers CrdInfoTypeHandlers;              // 'crdi'
// curve.cpp
extern const TagTypeHandlers CurveTypeHandlers;                // 'curv', LegacyCurveType
extern const TagTypeHandlers ParametricCurveTypeHandlers;      // 'para'
// named.cpp
extern const TagTypeHandlers ColorantTableTypeHandlers;        // 'clrt'
extern const TagTypeHandlers NamedColor2TypeHandlers;          // 'ncl2'
// sequence.cpp
extern const TagTypeHandlers ProfileSequenceDescTypeHandlers;  // 'pseq'
extern const TagTypeHandlers ProfileSequenceIdTypeHandlers;    // 'psid'
// dict.cpp
extern const TagTypeHandlers DictTypeHandlers;                 // 'dict'
// display.cpp
extern const TagTypeHandlers VcgtTypeHandlers;                 // 'vcgt'
extern const TagTypeHandlers Mhc2TypeHandlers;                 // 'MHC2'
// ucrbg.cpp
extern const TagTypeHandlers UcrBgTypeHandlers;                // 'bfd '
// lut.cpp
extern const TagTypeHandlers Lut8TypeHandlers;                 // 'mft1'
extern const TagTypeHandlers Lut16TypeHandlers;                // 'mft2'
extern const TagTypeHandlers LutAtoBTypeHandlers;              // 'mAB '
extern const TagTypeHandlers LutBtoATypeHandlers;              // 'mBA '
// mpe.cpp: the 'mpet' tag type and the stage types of its elements
extern const TagTypeHandlers MultiProcessElementTypeHandlers;  // 'mpet'
extern const TagTypeHandlers CurveSetStageHandlers;            // stage 'cvst'
extern const TagTypeHandlers MatrixStageHandlers;              // stage 'matf'
extern const TagTypeHandlers ClutStageHandlers;                // stage 'clut'

// Texts embedded in other tag bodies (profile sequences): a type base, then
// a 'desc', 'mluc' or 'text' body.
//
// ReadEmbeddedText reads one; `sizeLimit` is what the text may use, type
// base included (a 'text' body takes all of it but the base). On success
// the new text replaces *text (the old one is destroyed); on failure *text
// is left as it was. Any other type fails.
bool ReadEmbeddedText(TagTypeOps* self, ProfileStream* stream, MultiLocalizedUnicode** text,
                      uint32_t sizeLimit);
// WriteEmbeddedText writes a type base and an 'mluc' body when the working
// copy's IccVersion is 4.0 or more, else a 'desc' body. The 'desc' body ends
// after its ScriptCode bytes, without the zero padding a 'desc' tag gets, so
// that a reader finds the next field right after it. A null text is written
// as an empty one.
bool WriteEmbeddedText(TagTypeOps* self, ProfileStream* stream,
                       const MultiLocalizedUnicode* text);

// structured types
// Position tables: `count` {offset u32, size u32} pairs, offsets counted
// from the start of the tag (its type base), each naming one element of the
// body. The caller reads or writes the count itself.
//
// The element routines get the caller's `cargo` and the element's index;
// the stream stands at the element's first byte. A reader also gets the
// element's size and must not read beyond it.
using PositionElementReader = bool (*)(TagTypeOps* self, ProfileStream* stream, void* cargo,
                                       uint32_t index, uint32_t size);
using PositionElementWriter = bool (*)(TagTypeOps* self, ProfileStream* stream, void* cargo,
                                       uint32_t index);

// Reads the table at the stream's position, then each element in table
// order. `tagStart` is the stream position of the type base of the tag (or
// of the element, for a table inside an element) that holds the table, and
// `bodySize` its size minus 8. Fails before allocating anything when the
// table does not fit between the position and the end of the tag (or of the
// stream), and fails when any element (offset and offset + size) does not
// lie inside the body, or when an element routine fails.
bool ReadPositionTable(TagTypeOps* self, ProfileStream* stream, uint32_t count,
                       uint32_t tagStart, uint32_t bodySize, void* cargo,
                       PositionElementReader element);
// Writes `count` zero pairs at the stream's position, then the elements one
// after the other, recording where each went; then it fills the table in and
// returns the stream to the end of the last element. `tagStart` is the
// stream position of the type base the offsets count from.
bool WritePositionTable(TagTypeOps* self, ProfileStream* stream, uint32_t count,
                        uint32_t tagStart, void* cargo, PositionElementWriter element);

// ---------------------------------------------------------------------------
// Tag types: LUT and multi-process elements
// Grid tables store one byte of points for each of up to 16 inputs.
constexpr uint32_t MaxGridDimensions = 16;
constexpr uint32_t MaxStoredGridPoints = 255;

// Where a tag, or an element inside one, lies in its stream: the first byte
// of its type base and the first byte after it.
struct TagSpan {
    uint64_t Start;
    uint64_t End;
};
// The span of the tag or element whose type base was just read; false when
// the stream stands too near its start to have read a type base.
bool SpanFromBody(ProfileStream* stream, uint32_t bodySize, TagSpan* span);
// Bytes between the stream position and the end of the span.
uint64_t BytesLeft(ProfileStream* stream, const TagSpan& span);

}  // namespace cms
