// The built-in tag-type and stage-type tables.
//
// How a tag type is added
// -----------------------
// The routines of the built-in types live in "family" files, one per group
// of types that share their in-memory object. Each family file defines the
// TagTypeHandlers records that internal.h declares for it (section tagreg):
//
//   tagtypes_xyz.cpp       XyzTypeHandlers ('XYZ ' and LegacyXyzType)
//   tagtypes_fixed.cpp     ChromaticityTypeHandlers, ColorantOrderTypeHandlers,
//                          S15Fixed16ArrayTypeHandlers, U16Fixed16ArrayTypeHandlers,
//                          SignatureTypeHandlers, DateTimeTypeHandlers,
//                          MeasurementTypeHandlers, ViewingConditionsTypeHandlers,
//                          DataTypeHandlers, VideoSignalTypeHandlers,
//                          ScreeningTypeHandlers
//   tagtypes_text.cpp      TextTypeHandlers, TextDescriptionTypeHandlers,
//                          MultiLocalizedUnicodeTypeHandlers, CrdInfoTypeHandlers
//   tagtypes_curve.cpp     CurveTypeHandlers ('curv' and LegacyCurveType),
//                          ParametricCurveTypeHandlers
//   tagtypes_named.cpp     ColorantTableTypeHandlers, NamedColor2TypeHandlers
//   tagtypes_sequence.cpp  ProfileSequenceDescTypeHandlers,
//                          ProfileSequenceIdTypeHandlers
//   tagtypes_dict.cpp      DictTypeHandlers
//   tagtypes_display.cpp   VcgtTypeHandlers, Mhc2TypeHandlers
//   tagtypes_ucrbg.cpp     UcrBgTypeHandlers
//   tagtypes_lut.cpp       Lut8TypeHandlers, Lut16TypeHandlers,
//                          LutAtoBTypeHandlers, LutBtoATypeHandlers
//   tagtypes_mpe.cpp       MultiProcessElementTypeHandlers, and the stage
//                          records CurveSetStageHandlers, MatrixStageHandlers,
//                          ClutStageHandlers
//
// To add a family, create its file in src/, include internal.h (whose extern
// declarations give the records external linkage) and define every record
// listed for it there, at namespace cms scope:
//
//   const TagTypeHandlers TextTypeHandlers = {ReadText, WriteText, DupText, FreeText};
//
// Nothing else changes: the table below notices the file (by its name, at
// compile time) and points the rows at the records. A record whose routines
// are not written yet may hold nulls; its type then fails cleanly (LoadTag
// reports "(Internal) no handler for tag ...", StoreTag "Unsupported type
// ...", a save "(Internal) no handler for tag ..."). Until a family file
// exists, all of its rows have null routines.
//
// The engine is a static library, so a record can only be reached through a
// strong reference that the linker sees; weak symbols would leave the family
// file out of the link. Naming the file is what lets this table refer to the
// records only once they exist. An incremental build does not know that this
// file depends on which family files exist: after creating one, rebuild this
// file once (touch it, or build from a clean tree) so its rows switch on.
#include "internal.h"

#include <array>

namespace cms {

#if __has_include("tagtypes_fixed.cpp")
#define FIXED_FAMILY(record) (&(record))
#else
#define FIXED_FAMILY(record) nullptr
#endif

#if __has_include("tagtypes_text.cpp")
#define TEXT_FAMILY(record) (&(record))
#else
#define TEXT_FAMILY(record) nullptr
#endif

#if __has_include("tagtypes_curve.cpp")
#define CURVE_FAMILY(record) (&(record))
#else
#define CURVE_FAMILY(record) nullptr
#endif

#if __has_include("tagtypes_named.cpp")
#define NAMED_FAMILY(record) (&(record))
#else
#define NAMED_FAMILY(record) nullptr
#endif

#if __has_include("tagtypes_sequence.cpp")
#define SEQUENCE_FAMILY(record) (&(record))
#else
#define SEQUENCE_FAMILY(record) nullptr
#endif

#if __has_include("tagtypes_dict.cpp")
#define DICT_FAMILY(record) (&(record))
#else
#define DICT_FAMILY(record) nullptr
#endif

#if __has_include("tagtypes_display.cpp")
#define DISPLAY_FAMILY(record) (&(record))
#else
#define DISPLAY_FAMILY(record) nullptr
#endif

#if __has_include("tagtypes_ucrbg.cpp")
#define UCRBG_FAMILY(record) (&(record))
#else
#define UCRBG_FAMILY(record) nullptr
#endif

#if __has_include("tagtypes_lut.cpp")
#define LUT_FAMILY(record) (&(record))
#else
#define LUT_FAMILY(record) nullptr
#endif

#if __has_include("tagtypes_mpe.cpp")
#define MPE_FAMILY(record) (&(record))
#else
#define MPE_FAMILY(record) nullptr
#endif

namespace {

struct BuiltinTypeEntry {
    uint32_t Signature;
    const TagTypeHandlers* Handlers;  // null: no routines yet
};

// The order is the search order of the built-in table (signatures are
// unique, so it only matters for speed).
constexpr BuiltinTypeEntry TagTypeEntries[] = {
    {FourCC("chrm"), FIXED_FAMILY(ChromaticityTypeHandlers)},
    {FourCC("clro"), FIXED_FAMILY(ColorantOrderTypeHandlers)},
    {FourCC("sf32"), FIXED_FAMILY(S15Fixed16ArrayTypeHandlers)},
    {FourCC("uf32"), FIXED_FAMILY(U16Fixed16ArrayTypeHandlers)},
    {FourCC("text"), TEXT_FAMILY(TextTypeHandlers)},
    {FourCC("desc"), TEXT_FAMILY(TextDescriptionTypeHandlers)},
    {FourCC("curv"), CURVE_FAMILY(CurveTypeHandlers)},
    {FourCC("para"), CURVE_FAMILY(ParametricCurveTypeHandlers)},
    {FourCC("dtim"), FIXED_FAMILY(DateTimeTypeHandlers)},
    {FourCC("mft1"), LUT_FAMILY(Lut8TypeHandlers)},
    {FourCC("mft2"), LUT_FAMILY(Lut16TypeHandlers)},
    {FourCC("clrt"), NAMED_FAMILY(ColorantTableTypeHandlers)},
    {FourCC("ncl2"), NAMED_FAMILY(NamedColor2TypeHandlers)},
    {FourCC("mluc"), TEXT_FAMILY(MultiLocalizedUnicodeTypeHandlers)},
    {FourCC("pseq"), SEQUENCE_FAMILY(ProfileSequenceDescTypeHandlers)},
    {FourCC("sig "), FIXED_FAMILY(SignatureTypeHandlers)},
    {FourCC("meas"), FIXED_FAMILY(MeasurementTypeHandlers)},
    {FourCC("data"), FIXED_FAMILY(DataTypeHandlers)},
    {FourCC("mAB "), LUT_FAMILY(LutAtoBTypeHandlers)},
    {FourCC("mBA "), LUT_FAMILY(LutBtoATypeHandlers)},
    {FourCC("bfd "), UCRBG_FAMILY(UcrBgTypeHandlers)},
    {FourCC("crdi"), TEXT_FAMILY(CrdInfoTypeHandlers)},
    {FourCC("mpet"), MPE_FAMILY(MultiProcessElementTypeHandlers)},
    {FourCC("scrn"), FIXED_FAMILY(ScreeningTypeHandlers)},
    {FourCC("view"), FIXED_FAMILY(ViewingConditionsTypeHandlers)},
    {FourCC("XYZ "), &XyzTypeHandlers},
    {LegacyXyzType, &XyzTypeHandlers},
    {LegacyCurveType, CURVE_FAMILY(CurveTypeHandlers)},
    {FourCC("psid"), SEQUENCE_FAMILY(ProfileSequenceIdTypeHandlers)},
    {FourCC("dict"), DICT_FAMILY(DictTypeHandlers)},
    {FourCC("cicp"), FIXED_FAMILY(VideoSignalTypeHandlers)},
    {FourCC("vcgt"), DISPLAY_FAMILY(VcgtTypeHandlers)},
    {FourCC("MHC2"), DISPLAY_FAMILY(Mhc2TypeHandlers)},
};
static_assert(sizeof TagTypeEntries / sizeof TagTypeEntries[0] == BuiltinTagTypeCount);

// 'bACS' and 'eACS' elements carry no data the engine uses: they have no
// routines, and a reader skips them.
constexpr BuiltinTypeEntry StageTypeEntries[] = {
    {FourCC("bACS"), nullptr},
    {FourCC("eACS"), nullptr},
    {FourCC("cvst"), MPE_FAMILY(CurveSetStageHandlers)},
    {FourCC("matf"), MPE_FAMILY(MatrixStageHandlers)},
    {FourCC("clut"), MPE_FAMILY(ClutStageHandlers)},
};
static_assert(sizeof StageTypeEntries / sizeof StageTypeEntries[0] == BuiltinStageTypeCount);

template <size_t N>
std::array<TagTypeOps, N> BuildRows(const BuiltinTypeEntry (&entries)[N])
{
    std::array<TagTypeOps, N> rows{};
    for (size_t i = 0; i < N; ++i) {
        rows[i].Signature = entries[i].Signature;
        if (const TagTypeHandlers* h = entries[i].Handlers) {
            rows[i].Read = h->Read;
            rows[i].Write = h->Write;
            rows[i].Duplicate = h->Duplicate;
            rows[i].Free = h->Free;
        }
    }
    return rows;
}

}  // namespace

// The records come from other files, so the rows are filled on first use
// (thread-safe) rather than at static initialisation, whose order across
// files is unknown.
const TagTypeOps* BuiltinTagTypes()
{
    static const std::array<TagTypeOps, BuiltinTagTypeCount> rows = BuildRows(TagTypeEntries);
    return rows.data();
}

const StageTypeOps* BuiltinStageTypes()
{
    static const std::array<StageTypeOps, BuiltinStageTypeCount> rows =
        BuildRows(StageTypeEntries);
    return rows.data();
}

#undef FIXED_FAMILY
#undef TEXT_FAMILY
#undef CURVE_FAMILY
#undef NAMED_FAMILY
#undef SEQUENCE_FAMILY
#undef DICT_FAMILY
#undef DISPLAY_FAMILY
#undef UCRBG_FAMILY
#undef LUT_FAMILY
#undef MPE_FAMILY

}  // namespace cms
