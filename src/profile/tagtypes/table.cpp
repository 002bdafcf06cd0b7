// The built-in tag-type and stage-type tables.
//
// Each family file of this folder (xyz.cpp, fixed.cpp, text.cpp, curve.cpp,
// named.cpp, sequence.cpp, dict.cpp, display.cpp, ucrbg.cpp, lut.cpp,
// mpe.cpp) defines the TagTypeHandlers records that internal.h declares for
// it; the rows below point at them. A row without
// routines (the 'bACS'/'eACS' stages) fails cleanly where it is used.
#include "profile/tagtypes/handlers.h"

#include <array>

namespace cms {

namespace {

struct BuiltinTypeEntry {
    uint32_t Signature;
    const TagTypeHandlers* Handlers;  // null: no routines
};

// The order is the search order of the built-in table (signatures are
// unique, so it only matters for speed).
constexpr BuiltinTypeEntry TagTypeEntries[] = {
    {FourCC("chrm"), &ChromaticityTypeHandlers},
    {FourCC("clro"), &ColorantOrderTypeHandlers},
    {FourCC("sf32"), &S15Fixed16ArrayTypeHandlers},
    {FourCC("uf32"), &U16Fixed16ArrayTypeHandlers},
    {FourCC("text"), &TextTypeHandlers},
    {FourCC("desc"), &TextDescriptionTypeHandlers},
    {FourCC("curv"), &CurveTypeHandlers},
    {FourCC("para"), &ParametricCurveTypeHandlers},
    {FourCC("dtim"), &DateTimeTypeHandlers},
    {FourCC("mft1"), &Lut8TypeHandlers},
    {FourCC("mft2"), &Lut16TypeHandlers},
    {FourCC("clrt"), &ColorantTableTypeHandlers},
    {FourCC("ncl2"), &NamedColor2TypeHandlers},
    {FourCC("mluc"), &MultiLocalizedUnicodeTypeHandlers},
    {FourCC("pseq"), &ProfileSequenceDescTypeHandlers},
    {FourCC("sig "), &SignatureTypeHandlers},
    {FourCC("meas"), &MeasurementTypeHandlers},
    {FourCC("data"), &DataTypeHandlers},
    {FourCC("mAB "), &LutAtoBTypeHandlers},
    {FourCC("mBA "), &LutBtoATypeHandlers},
    {FourCC("bfd "), &UcrBgTypeHandlers},
    {FourCC("crdi"), &CrdInfoTypeHandlers},
    {FourCC("mpet"), &MultiProcessElementTypeHandlers},
    {FourCC("scrn"), &ScreeningTypeHandlers},
    {FourCC("view"), &ViewingConditionsTypeHandlers},
    {FourCC("XYZ "), &XyzTypeHandlers},
    {LegacyXyzType, &XyzTypeHandlers},
    {LegacyCurveType, &CurveTypeHandlers},
    {FourCC("psid"), &ProfileSequenceIdTypeHandlers},
    {FourCC("dict"), &DictTypeHandlers},
    {FourCC("cicp"), &VideoSignalTypeHandlers},
    {FourCC("vcgt"), &VcgtTypeHandlers},
    {FourCC("MHC2"), &Mhc2TypeHandlers},
};
static_assert(sizeof TagTypeEntries / sizeof TagTypeEntries[0] == BuiltinTagTypeCount);

// 'bACS' and 'eACS' elements carry no data the engine uses: they have no
// routines, and a reader skips them.
constexpr BuiltinTypeEntry StageTypeEntries[] = {
    {FourCC("bACS"), nullptr},
    {FourCC("eACS"), nullptr},
    {FourCC("cvst"), &CurveSetStageHandlers},
    {FourCC("matf"), &MatrixStageHandlers},
    {FourCC("clut"), &ClutStageHandlers},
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

}  // namespace cms
