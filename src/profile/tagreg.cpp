// The tag registry: the built-in tag rules, the decide-type routines, the
// lookups that search a context's plug-in lists before the built-in tables,
// and the grid-size helper every LUT reader uses.
#include "internal.h"

namespace cms {

namespace {


// Decide rules switch encodings at version 4.0.
constexpr double Version4 = 4.0;

// One rule per row; rows that share a rule differ only in the signature.
constexpr TagRule Rule(const char (&tag)[5], uint32_t elements, uint32_t t0, uint32_t t1,
                       uint32_t t2, uint32_t count, DecideTagType decide)
{
    TagRule r{};
    r.Signature = FourCC(tag);
    // The count says how many of t0 to t2 are real; the others are 0 and lie outside the range
    // that the type checks compare.
    r.ElementCount = elements;
    r.TypeCount = count;
    r.AllowedTypes[0] = t0;
    r.AllowedTypes[1] = t1;
    r.AllowedTypes[2] = t2;
    r.DecideType = decide;
    r.Next = nullptr;
    return r;
}
constexpr TagRule Rule1(const char (&tag)[5], uint32_t elements, const char (&type)[5])
{
    return Rule(tag, elements, FourCC(type), 0, 0, 1, nullptr);
}

#define LUT_A2B(tag) Rule(tag, 1, TypeSig::Lut16, TypeSig::LutAtoB, TypeSig::Lut8, 3, DecideDeviceToPcsLutType)
#define LUT_B2A(tag) Rule(tag, 1, TypeSig::Lut16, TypeSig::LutBtoA, TypeSig::Lut8, 3, DecidePcsToDeviceLutType)
// The legacy type is accepted when a tag is read but not chosen for writing, since DecideXyzType
// returns only TypeSig::Xyz.
#define COLORANT(tag) Rule(tag, 1, TypeSig::Xyz, LegacyXyzType, 0, 2, DecideXyzType)
// With no decide routine, DecideRuleType falls back to the first type listed, so the order of the
// types matters here.
#define WHITE(tag) Rule(tag, 1, TypeSig::Xyz, LegacyXyzType, 0, 2, nullptr)
#define TRC(tag) Rule(tag, 1, TypeSig::Curve, TypeSig::ParametricCurve, LegacyCurveType, 3, DecideCurveType)
#define DESCRIPTION(tag) \
    Rule(tag, 1, TypeSig::TextDescription, TypeSig::MultiLocalizedUnicode, TypeSig::Text, 3, DecideDescriptionType)

// FindInTable stops at the first match, so a second row with the same signature would not be
// reached.
constexpr TagRule BuiltinRules[] = {
    LUT_A2B("A2B0"), LUT_A2B("A2B1"), LUT_A2B("A2B2"),
    LUT_B2A("B2A0"), LUT_B2A("B2A1"), LUT_B2A("B2A2"),
    LUT_B2A("gamt"), LUT_B2A("pre0"), LUT_B2A("pre1"), LUT_B2A("pre2"),
    COLORANT("rXYZ"), COLORANT("gXYZ"), COLORANT("bXYZ"),
    WHITE("wtpt"), WHITE("bkpt"),
    Rule1("lumi", 1, "XYZ "),
    TRC("rTRC"), TRC("gTRC"), TRC("bTRC"),
    Rule("kTRC", 1, TypeSig::Curve, TypeSig::ParametricCurve, 0, 2, DecideCurveType),
    Rule1("calt", 1, "dtim"), Rule1("dtim", 1, "dtim"),
    Rule1("targ", 1, "text"),
    Rule1("chad", 9, "sf32"), Rule1("arts", 9, "sf32"),
    Rule1("chrm", 1, "chrm"),
    Rule1("clro", 1, "clro"),
    Rule1("clrt", 1, "clrt"), Rule1("clot", 1, "clrt"),
    Rule("cprt", 1, TypeSig::Text, TypeSig::MultiLocalizedUnicode, TypeSig::TextDescription, 3, DecideCopyrightType),
    DESCRIPTION("desc"), DESCRIPTION("dmnd"), DESCRIPTION("dmdd"), DESCRIPTION("vued"),
    Rule1("scrd", 1, "desc"),
    Rule1("dscm", 1, "mluc"),
    Rule1("ncl2", 1, "ncl2"),
    Rule1("pseq", 1, "pseq"),
    Rule1("psid", 1, "psid"),
    Rule1("tech", 1, "sig "), Rule1("ciis", 1, "sig "), Rule1("rig0", 1, "sig "),
    Rule1("rig2", 1, "sig "),
    Rule1("meas", 1, "meas"),
    Rule1("psd0", 1, "data"), Rule1("psd1", 1, "data"), Rule1("psd2", 1, "data"),
    Rule1("psd3", 1, "data"), Rule1("ps2s", 1, "data"), Rule1("ps2i", 1, "data"),
    Rule1("bfd ", 1, "bfd "),
    Rule1("crdi", 1, "crdi"),
    Rule1("D2B0", 1, "mpet"), Rule1("D2B1", 1, "mpet"), Rule1("D2B2", 1, "mpet"),
    Rule1("D2B3", 1, "mpet"), Rule1("B2D0", 1, "mpet"), Rule1("B2D1", 1, "mpet"),
    Rule1("B2D2", 1, "mpet"), Rule1("B2D3", 1, "mpet"),
    Rule1("view", 1, "view"),
    Rule1("scrn", 1, "scrn"),
    Rule1("vcgt", 1, "vcgt"),
    Rule1("meta", 1, "dict"),
    Rule1("cicp", 1, "cicp"),
    Rule1("MHC2", 1, "MHC2"),
};
// Lookups walk BuiltinTagRuleCount rows, so adding or removing a rule means changing that constant
// too; otherwise the build stops here.
static_assert(sizeof BuiltinRules / sizeof BuiltinRules[0] == BuiltinTagRuleCount);

#undef LUT_A2B
#undef LUT_B2A
#undef COLORANT
#undef WHITE
#undef TRC
#undef DESCRIPTION

// A rule from a plug-in list may state any TypeCount. The clamp keeps loops over AllowedTypes
// inside the array.
uint32_t UsedTypeCount(const TagRule* rule)
{
    return rule->TypeCount < MaxAllowedTagTypes ? rule->TypeCount : MaxAllowedTagTypes;
}

template <typename Row>
const Row* FindInList(const Row* head, uint32_t signature)
{
    for (const Row* row = head; row; row = row->Next)
        if (row->Signature == signature) return row;
    return nullptr;
}

template <typename Row>
const Row* FindInTable(const Row* table, uint32_t count, uint32_t signature)
{
    for (uint32_t i = 0; i < count; ++i)
        if (table[i].Signature == signature) return &table[i];
    return nullptr;
}

// The LUT rules: an 8-bit table only when the pipeline asks for one and the
// version predates the A-to-B / B-to-A types.
uint32_t DecideLutType(double iccVersion, const void* pipeline, uint32_t version4Type)
{
    // SaveAs8Bit counts only below 4.0. A pipeline with it set gets Lut8 at version 2.1 but the
    // A-to-B or B-to-A type at 4.0; a null pipeline at 2.1 gets Lut16.
    if (iccVersion >= Version4) return version4Type;
    const auto* lut = static_cast<const ColorPipeline*>(pipeline);
    return (lut && lut->SaveAs8Bit) ? TypeSig::Lut8 : TypeSig::Lut16;
}

}  // namespace

const TagRule* BuiltinTagRules()
{
    return BuiltinRules;
}

// Because the plug-in list is searched first, a plug-in rule replaces the built-in rule for the
// same signature. The result is null when neither has one.
const TagRule* FindTagRule(EngineContext* context, uint32_t tagSignature)
{
    const auto* plugins = SlotRecord<TagsSlotRecord>(context, ContextSlot::Tags);
    if (plugins) {
        if (const TagRule* rule = FindInList<TagRule>(plugins->Head, tagSignature)) return rule;
    }
    return FindInTable(BuiltinRules, BuiltinTagRuleCount, tagSignature);
}

const TagTypeOps* FindTagTypeOps(EngineContext* context, uint32_t typeSignature)
{
    const auto* plugins = SlotRecord<TagTypesSlotRecord>(context, ContextSlot::TagTypes);
    if (plugins) {
        if (const TagTypeOps* row = FindInList<TagTypeOps>(plugins->Head, typeSignature))
            return row;
    }
    return FindInTable(BuiltinTagTypes(), BuiltinTagTypeCount, typeSignature);
}

const StageTypeOps* FindStageTypeOps(EngineContext* context, uint32_t typeSignature)
{
    const auto* plugins = SlotRecord<StageTypesSlotRecord>(context, ContextSlot::StageTypes);
    if (plugins) {
        if (const StageTypeOps* row = FindInList<StageTypeOps>(plugins->Head, typeSignature))
            return row;
    }
    return FindInTable(BuiltinStageTypes(), BuiltinStageTypeCount, typeSignature);
}

// A null rule accepts nothing, so the result of a failed lookup can be passed in directly, as
// LoadTagLocked does for cached objects.
bool RuleAcceptsType(const TagRule* rule, uint32_t typeSignature)
{
    if (!rule) return false;
    const uint32_t count = UsedTypeCount(rule);
    for (uint32_t i = 0; i < count; ++i)
        if (rule->AllowedTypes[i] == typeSignature) return true;
    return false;
}

// Decides whether two tags may share one body. The types must agree in order as well as in
// content, but the decide routines are not compared: "wtpt" matches "rXYZ", while "kTRC" with two
// types does not match "rTRC" with three.
bool TagRulesMatch(const TagRule* a, const TagRule* b)
{
    if (!a || !b) return false;
    if (a->ElementCount != b->ElementCount || a->TypeCount != b->TypeCount) return false;
    const uint32_t count = UsedTypeCount(a);
    for (uint32_t i = 0; i < count; ++i)
        if (a->AllowedTypes[i] != b->AllowedTypes[i]) return false;
    return true;
}

// A decide routine's answer is returned without checking it against AllowedTypes; StoreTagLocked
// makes that check itself before using the type.
uint32_t DecideRuleType(const TagRule* rule, double iccVersion, const void* object)
{
    if (!rule) return 0;
    if (rule->DecideType) return rule->DecideType(iccVersion, object);
    return rule->AllowedTypes[0];
}

uint32_t DecideDeviceToPcsLutType(double iccVersion, const void* pipeline)
{
    return DecideLutType(iccVersion, pipeline, TypeSig::LutAtoB);
}

uint32_t DecidePcsToDeviceLutType(double iccVersion, const void* pipeline)
{
    return DecideLutType(iccVersion, pipeline, TypeSig::LutBtoA);
}

uint32_t DecideXyzType(double, const void*)
{
    return TypeSig::Xyz;
}

// A single formula segment of types 1..5 is exactly what 'para' can hold.
uint32_t DecideCurveType(double iccVersion, const void* curve)
{
    // Before 4.0 the curve is not looked at. At 4.0 or later, type 4 gives ParametricCurve, while
    // 0, a negative type or 6 gives Curve.
    if (iccVersion < Version4) return TypeSig::Curve;
    const int32_t type = GetCurveParametricType(static_cast<const ToneCurve*>(curve));
    return (type >= 1 && type <= 5) ? TypeSig::ParametricCurve : TypeSig::Curve;
}

uint32_t DecideCopyrightType(double iccVersion, const void*)
{
    return iccVersion >= Version4 ? TypeSig::MultiLocalizedUnicode : TypeSig::Text;
}

uint32_t DecideDescriptionType(double iccVersion, const void*)
{
    return iccVersion >= Version4 ? TypeSig::MultiLocalizedUnicode : TypeSig::TextDescription;
}

// Computes n * a^b and returns 0xFFFFFFFF when the size is too large, so callers must test for
// that value as well as for 0. For n = 3, a = 33, b = 3 the power grows 33, 1089, 35937 and the
// result is 107811.
uint32_t GridSizeChecked(uint32_t n, uint32_t a, uint32_t b)
{
    // A zero a must leave here, because the loop divides by it.
    if (n == 0 || a == 0) return 0;
    uint64_t power = 1;
    for (; b > 0; --b) {
        power *= a;
        // Keeping the power at or below 0xFFFFFFFF / a means the next multiplication still fits in
        // 32 bits. With a = 256 the limit is 16777215, so a third round, reaching 16777216,
        // returns the overflow value.
        if (power > 0xFFFFFFFFull / a) return 0xFFFFFFFFu;
    }
    // Both factors fit in 32 bits, so the 64-bit product cannot wrap before it is compared. With b
    // = 0 the power is still 1 and the result is n.
    const uint64_t product = power * n;
    if (product > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    return uint32_t(product);
}

}  // namespace cms
