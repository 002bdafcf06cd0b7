/*
 * Checks how tag signatures lead to rules and value types, and how type and stage signatures lead
 * to their read and write routines. The first group reads the built-in tables through a null
 * context, the second feeds built-in and hand-made rules to the matching, deciding and grid-size
 * helpers, and the last registers plug-ins. A lookup prefers the plug-ins of the given context to
 * the built-in rows, so tests of the plain tables pass null or a context without plug-ins. Plug-in
 * records live on the stack and are declared ahead of the context that uses them, so they outlast
 * it.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

// Copies the used part of a rule's type list so that lists can be compared by value and in order.
// The count is cut to MaxAllowedTagTypes because TypeCount may claim more than the array holds;
// without the cut a count of 500 would copy past its end.
std::vector<uint32_t> AllowedTypes(const TagRule* rule)
{
    const uint32_t n = rule->TypeCount < MaxAllowedTagTypes ? rule->TypeCount : MaxAllowedTagTypes;
    return std::vector<uint32_t>(rule->AllowedTypes, rule->AllowedTypes + n);
}

// ---------------------------------------------------------------------------
// Built-in tables

struct RuleCase {
    const char* tag;
    uint32_t elements;
    std::vector<uint32_t> types;
};

// The lists are compared in order, not as sets. 'cprt' and 'vued' name the same three types with
// 'text' and 'desc' swapped, and only an ordered comparison tells them apart.
TEST(TagRegistry, BuiltinRulesListTheAllowedTypesInWriteOrder)
{
    const uint32_t xyz = FourCC("XYZ ");
    const std::vector<RuleCase> cases = {
        {"A2B1", 1, {TypeSig::Lut16, TypeSig::LutAtoB, TypeSig::Lut8}},
        {"pre2", 1, {TypeSig::Lut16, TypeSig::LutBtoA, TypeSig::Lut8}},
        {"gXYZ", 1, {xyz, LegacyXyzType}},
        {"bkpt", 1, {xyz, LegacyXyzType}},
        {"lumi", 1, {xyz}},
        {"bTRC", 1, {TypeSig::Curve, TypeSig::ParametricCurve, LegacyCurveType}},
        {"kTRC", 1, {TypeSig::Curve, TypeSig::ParametricCurve}},
        {"arts", 9, {FourCC("sf32")}},
        {"clot", 1, {FourCC("clrt")}},
        {"cprt", 1, {FourCC("text"), TypeSig::MultiLocalizedUnicode, FourCC("desc")}},
        {"vued", 1, {FourCC("desc"), TypeSig::MultiLocalizedUnicode, FourCC("text")}},
        {"rig2", 1, {FourCC("sig ")}},
        {"ps2i", 1, {FourCC("data")}},
        {"bfd ", 1, {FourCC("bfd ")}},
        {"B2D3", 1, {TypeSig::MultiProcessElement}},
        {"meta", 1, {FourCC("dict")}},
        {"MHC2", 1, {FourCC("MHC2")}},
    };
    for (const RuleCase& c : cases) {
        const TagRule* rule = FindTagRule(nullptr, Sig(c.tag));
        // The rule is dereferenced next, so a tag missing from the table has to end the test here.
        ASSERT_NE(rule, nullptr) << c.tag;
        EXPECT_EQ(rule->ElementCount, c.elements) << c.tag;
        EXPECT_EQ(AllowedTypes(rule), c.types) << c.tag;
    }
    // The tag is 'bfd ' with a blank; without it there is no such tag.
    EXPECT_EQ(FindTagRule(nullptr, 0x62666400u), nullptr);
}

TEST(TagRegistry, EveryBuiltinRuleIsUniqueAndNamesOnlyKnownTypes)
{
    std::set<uint32_t> tags;
    const TagRule* rules = BuiltinTagRules();
    for (uint32_t i = 0; i < BuiltinTagRuleCount; ++i) {
        // insert() reports false in its second member when the signature is already in the set, so
        // the second of two rules for one tag fails and is named.
        EXPECT_TRUE(tags.insert(rules[i].Signature).second) << Text(rules[i].Signature);
        // A rule with no types would give the loop below nothing to look up and would pass
        // unnoticed.
        ASSERT_GE(rules[i].TypeCount, 1u);
        for (uint32_t type : AllowedTypes(&rules[i]))
            EXPECT_NE(FindTagTypeOps(nullptr, type), nullptr)
                << Text(rules[i].Signature) << " allows unknown type " << Text(type);
    }
}

TEST(TagRegistry, BuiltinTypeTableHasEveryTypeOnceAndAliasesShareRoutines)
{
    std::set<uint32_t> types;
    const TagTypeOps* rows = BuiltinTagTypes();
    for (uint32_t i = 0; i < BuiltinTagTypeCount; ++i)
        EXPECT_TRUE(types.insert(rows[i].Signature).second) << Text(rows[i].Signature);
    // The loop above shows only that rows do not repeat. This fixes their number, so adding or
    // removing a built-in type means changing the count here as well.
    EXPECT_EQ(types.size(), 33u);

    const TagTypeOps* xyz = FindTagTypeOps(nullptr, FourCC("XYZ "));
    const TagTypeOps* legacyXyz = FindTagTypeOps(nullptr, LegacyXyzType);
    ASSERT_NE(xyz, nullptr);
    ASSERT_NE(legacyXyz, nullptr);
    // An alias is a row of its own that keeps its own signature and points at the shared routines.
    // A lookup that returned the 'XYZ ' row itself would fail here.
    EXPECT_EQ(legacyXyz->Signature, LegacyXyzType);
    // Two null pointers compare equal, so the shared Read below proves something only once this
    // one is known to be set.
    EXPECT_NE(xyz->Read, nullptr);
    EXPECT_EQ(legacyXyz->Read, xyz->Read);
    EXPECT_EQ(legacyXyz->Write, xyz->Write);
    EXPECT_EQ(legacyXyz->Duplicate, xyz->Duplicate);
    EXPECT_EQ(legacyXyz->Free, xyz->Free);

    const TagTypeOps* curve = FindTagTypeOps(nullptr, TypeSig::Curve);
    const TagTypeOps* legacyCurve = FindTagTypeOps(nullptr, LegacyCurveType);
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(legacyCurve, nullptr);
    EXPECT_EQ(legacyCurve->Read, curve->Read);
    EXPECT_EQ(legacyCurve->Free, curve->Free);
    EXPECT_EQ(FindTagTypeOps(nullptr, FourCC("zzzz")), nullptr);
}

TEST(TagRegistry, BuiltinStageTypesSkipTheColourSpaceMarkers)
{
    for (const char* name : {"bACS", "eACS"}) {
        // The two markers do have rows, but with null routines. Finding a row is therefore not
        // enough to read or write a stage: Read or Write has to be tested before it is called.
        const StageTypeOps* row = FindStageTypeOps(nullptr, Sig(name));
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->Read, nullptr) << name;
        EXPECT_EQ(row->Write, nullptr) << name;
    }
    for (const char* name : {"cvst", "matf", "clut"})
        EXPECT_NE(FindStageTypeOps(nullptr, Sig(name)), nullptr) << name;
    // Tag types and stage types are looked up separately, so a signature known as a tag type is
    // not found as a stage.
    EXPECT_EQ(FindStageTypeOps(nullptr, FourCC("XYZ ")), nullptr);
}

// ---------------------------------------------------------------------------
// Rules

TEST(TagRegistry, RuleAcceptsOnlyTheFirstTwentyUsedTypes)
{
    TagRule rule{};
    for (uint32_t i = 0; i < MaxAllowedTagTypes; ++i) rule.AllowedTypes[i] = 100 + i;
    // The slots hold 100 to 119, and a count of 3 puts only 100, 101 and 102 in use. The value 103
    // lies in the array but past the count, so it is refused.
    rule.TypeCount = 3;
    EXPECT_TRUE(RuleAcceptsType(&rule, 102));
    EXPECT_FALSE(RuleAcceptsType(&rule, 103));  // listed, but not in use
    rule.TypeCount = 500;                       // only 20 exist
    // With a count of 500 the search ends at the array's last slot, index 19, which holds 119. The
    // value 120 would be index 20, inside the claimed count but outside the array.
    EXPECT_TRUE(RuleAcceptsType(&rule, 119));
    EXPECT_FALSE(RuleAcceptsType(&rule, 120));
    rule.TypeCount = 0;
    EXPECT_FALSE(RuleAcceptsType(&rule, 100));
    EXPECT_FALSE(RuleAcceptsType(nullptr, 100));
}

TEST(TagRegistry, RulesMatchOnContentsNotIdentity)
{
    struct Case {
        const char* a;
        const char* b;
        bool match;
    };
    const Case cases[] = {
        {"rXYZ", "wtpt", true},   // different decide routines do not matter
        {"A2B0", "A2B2", true},
        {"desc", "cprt", false},  // same types, another order
        {"rTRC", "kTRC", false},  // another type count
        {"A2B0", "B2A0", false},
        {"wtpt", "lumi", false},
        {"chad", "arts", true},
    };
    for (const Case& c : cases) {
        const TagRule* a = FindTagRule(nullptr, Sig(c.a));
        const TagRule* b = FindTagRule(nullptr, Sig(c.b));
        EXPECT_EQ(TagRulesMatch(a, b), c.match) << c.a << " " << c.b;
    }
    // A copy elsewhere in memory matches; another element count does not.
    TagRule copy = *FindTagRule(nullptr, TagSig::RedColorant);
    // The copy has another address and came from 'rXYZ', yet it matches 'bkpt' because both take
    // one element and list the same types in the same order.
    EXPECT_TRUE(TagRulesMatch(&copy, FindTagRule(nullptr, FourCC("bkpt"))));
    copy.ElementCount = 2;
    EXPECT_FALSE(TagRulesMatch(&copy, FindTagRule(nullptr, FourCC("bkpt"))));
    EXPECT_FALSE(TagRulesMatch(nullptr, &copy));
}

TEST(TagRegistry, DecideRulesSwitchAtVersionFour)
{
    ColorPipeline sixteenBit{};
    ColorPipeline eightBit{};
    // Below version 4 this flag chooses between 'mft1' and 'mft2'. From 4.0 it no longer matters:
    // the same eight-bit pipeline that gives 'mft1' at 3.9 gives 'mAB ' at 4.0.
    eightBit.SaveAs8Bit = 1;
    struct Case {
        const char* tag;
        double version;
        const void* object;
        const char* type;
    };
    // The pairs at 3.9 and 4.0 pin the switch to exactly 4.0, with 4.0 itself on the new side.
    // 'rXYZ', 'wtpt' and 'chad' keep one type even at 4.4, and the rules that ignore the object
    // are given null.
    const Case cases[] = {
        {"A2B0", 2.1, &sixteenBit, "mft2"}, {"A2B0", 3.9, &eightBit, "mft1"},
        {"A2B0", 4.0, &eightBit, "mAB "},  {"B2A1", 2.1, &eightBit, "mft1"},
        {"gamt", 4.4, &sixteenBit, "mBA "}, {"cprt", 3.9, nullptr, "text"},
        {"cprt", 4.0, nullptr, "mluc"},     {"dmnd", 2.1, nullptr, "desc"},
        {"desc", 4.4, nullptr, "mluc"},     {"rXYZ", 4.4, nullptr, "XYZ "},
        {"wtpt", 4.4, nullptr, "XYZ "},     {"chad", 4.4, nullptr, "sf32"},
    };
    for (const Case& c : cases) {
        const TagRule* rule = FindTagRule(nullptr, Sig(c.tag));
        ASSERT_NE(rule, nullptr) << c.tag;
        EXPECT_EQ(Text(DecideRuleType(rule, c.version, c.object)), c.type)
            << c.tag << " at " << c.version;
    }
}

TEST(TagRegistry, CurveRuleWritesOneFormulaSegmentAsParametricFromVersionFour)
{
    ScopedContext context;
    const double params[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    ToneCurve* formula = BuildParametricCurve(context, 4, params);
    const double sigmoidParams[] = {2.0};
    ToneCurve* notPara = BuildParametricCurve(context, 108, sigmoidParams);
    const uint16_t values[] = {0, 1000, 30000, 65535};
    ToneCurve* table = BuildCurveFromTable16(context, 4, values);
    ASSERT_NE(formula, nullptr);
    ASSERT_NE(notPara, nullptr);
    ASSERT_NE(table, nullptr);

    // From here on only EXPECT checks are used. They carry on after a failure, so the three
    // destroy calls at the end are reached whatever the rule decides.
    const TagRule* rule = FindTagRule(nullptr, TagSig::RedTrc);
    EXPECT_EQ(Text(DecideRuleType(rule, 4.4, formula)), "para");
    EXPECT_EQ(Text(DecideRuleType(rule, 4.0, formula)), "para");
    EXPECT_EQ(Text(DecideRuleType(rule, 2.1, formula)), "curv");
    EXPECT_EQ(Text(DecideRuleType(rule, 4.4, table)), "curv");
    EXPECT_EQ(Text(DecideRuleType(rule, 2.1, table)), "curv");
    EXPECT_EQ(Text(DecideRuleType(rule, 4.4, notPara)), "curv");  // no 'para' form
    // The curves were built in this test's context and are held by raw pointers, so they are
    // destroyed by hand while that context still exists.
    DestroyToneCurve(formula);
    DestroyToneCurve(notPara);
    DestroyToneCurve(table);
}

// The result is n times a to the power b, or 0xFFFFFFFF when it is refused: 3 * 17^3 = 14739. In
// the 256^3 case the running power reaches 16777216, one more than 0xFFFFFFFF / 256 = 16777215,
// while 255^3 = 16581375 stays under 0xFFFFFFFF / 255 = 16843009. A zero base gives 0, and a zero
// exponent gives n itself.
TEST(TagRegistry, GridSizeCheckedFlagsOverflowAfterEveryStep)
{
    struct Case {
        uint32_t n, a, b, expected;
    };
    const Case cases[] = {
        {3, 17, 3, 14739},
        {3, 0, 3, 0},
        {0, 17, 3, 0},
        {5, 9, 0, 5},
        {1, 256, 4, 0xFFFFFFFFu},
        {1, 255, 3, 16581375u},
        // 256^3 fits, but the check after the last step already refuses it.
        {1, 256, 3, 0xFFFFFFFFu},
        // 65535^2 fits 32 bits, but the running power passes 0xFFFFFFFF / a.
        {1, 65535, 2, 0xFFFFFFFFu},
        {0x80000000u, 2, 1, 0xFFFFFFFFu},  // the final product overflows
        {0x7FFFFFFFu, 2, 0, 0x7FFFFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GridSizeChecked(c.n, c.a, c.b), c.expected) << c.n << " " << c.a << " " << c.b;
}

// ---------------------------------------------------------------------------
// Plug-ins

void* PluginRead(TagTypeOps*, ProfileStream*, uint32_t*, uint32_t)
{
    // The tests compare this routine's address and do not call it, so it only has to differ from
    // the built-in routines.
    return nullptr;
}

TagTypePlugin MakeTypePlugin(uint32_t signature)
{
    // Value initialisation leaves the other routines null and IccVersion at 0, which
    // LastRegisteredPluginWins relies on to tell its two rows apart.
    TagTypePlugin plugin{};
    plugin.Base = Header(PluginType::TagType);
    plugin.Handler.Signature = signature;
    plugin.Handler.Read = PluginRead;
    return plugin;
}

TEST(TagRegistry, PluginsAreFoundFirstOnlyInTheirContext)
{
    TagTypePlugin typePlugin = MakeTypePlugin(FourCC("XYZ "));
    TagPlugin tagPlugin{};
    tagPlugin.Base = Header(PluginType::Tag);
    tagPlugin.Rule.Signature = TagSig::MediaWhitePoint;
    tagPlugin.Rule.ElementCount = 4;
    tagPlugin.Rule.TypeCount = 1;
    tagPlugin.Rule.AllowedTypes[0] = FourCC("XYZ ");
    StageTypePlugin stagePlugin{};
    stagePlugin.Base = Header(PluginType::StageType);
    stagePlugin.Handler.Signature = FourCC("cvst");
    stagePlugin.Handler.Read = PluginRead;
    // Next links the three records into one chain, so handing the first to the context registers a
    // tag type, a tag rule and a stage type together.
    typePlugin.Base.Next = &tagPlugin.Base;
    tagPlugin.Base.Next = &stagePlugin.Base;

    ScopedContext withPlugins(&typePlugin.Base);
    ScopedContext plain;
    ASSERT_NE(withPlugins.context, nullptr);

    EXPECT_EQ(FindTagTypeOps(withPlugins, FourCC("XYZ "))->Read, &PluginRead);
    // The context without plug-ins still gets the built-in routine, so registration did not change
    // the shared table.
    EXPECT_NE(FindTagTypeOps(plain, FourCC("XYZ "))->Read, &PluginRead);
    EXPECT_EQ(FindTagRule(withPlugins, TagSig::MediaWhitePoint)->ElementCount, 4u);
    EXPECT_EQ(FindTagRule(plain, TagSig::MediaWhitePoint)->ElementCount, 1u);
    EXPECT_EQ(FindStageTypeOps(withPlugins, FourCC("cvst"))->Read, &PluginRead);

    // Unregistering empties the lists; the built-in rows remain.
    UnregisterContextPlugins(withPlugins);
    EXPECT_EQ(SlotRecord<TagTypesSlotRecord>(withPlugins, ContextSlot::TagTypes)->Head, nullptr);
    EXPECT_EQ(SlotRecord<TagsSlotRecord>(withPlugins, ContextSlot::Tags)->Head, nullptr);
    EXPECT_EQ(SlotRecord<StageTypesSlotRecord>(withPlugins, ContextSlot::StageTypes)->Head,
              nullptr);
    // Both lookups must return the very same row, which shows that the plug-in row is gone and the
    // shared built-in row is used again.
    EXPECT_EQ(FindTagTypeOps(withPlugins, FourCC("XYZ ")), FindTagTypeOps(plain, FourCC("XYZ ")));
    EXPECT_EQ(FindTagRule(withPlugins, TagSig::MediaWhitePoint)->ElementCount, 1u);
    EXPECT_NE(FindStageTypeOps(withPlugins, FourCC("cvst")), nullptr);
}

TEST(TagRegistry, LastRegisteredPluginWins)
{
    TagTypePlugin first = MakeTypePlugin(FourCC("priv"));
    TagTypePlugin second = MakeTypePlugin(FourCC("priv"));
    second.Handler.IccVersion = 2;  // tells the rows apart
    ScopedContext context(&first.Base);
    // The second plug-in is added to a context that already holds a row for 'priv'. The lookup
    // must return the newer one, with IccVersion 2 rather than 0.
    ASSERT_TRUE(RegisterContextPlugins(context, &second.Base));
    const TagTypeOps* row = FindTagTypeOps(context, FourCC("priv"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->IccVersion, 2u);
    // There is no built-in 'priv', so the null context, where nothing was registered, finds no row
    // at all.
    EXPECT_EQ(FindTagTypeOps(nullptr, FourCC("priv")), nullptr);
}

}  // namespace
}  // namespace cms
