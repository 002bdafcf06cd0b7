// Named-colour lists and their stage, dictionaries and profile-sequence
// descriptions.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

std::string Ascii(const MultiLocalizedUnicode* list)
{
    char buffer[256];
    return GetLocalizedAscii(list, "en", "US", buffer, sizeof buffer) ? buffer : "<none>";
}

// Returns a list the caller owns, or null if either step fails. The half-built list is destroyed
// first, so running out of memory between the two steps leaves no block behind.
MultiLocalizedUnicode* NewText(EngineContext* context, const char* text)
{
    MultiLocalizedUnicode* list = NewMultiLocalizedUnicode(context, 1);
    if (list && !SetLocalizedAscii(list, "en", "US", text)) {
        DestroyMultiLocalizedUnicode(list);
        return nullptr;
    }
    return list;
}

// ---------------------------------------------------------------------------
// Named-colour lists

TEST(NamedColorList, ConstructorReservesByDoublingFromSixtyFour)
{
    ScopedContext ctx;
    struct Case {
        // Requested size and colorant count go in; the capacity is what the list must report. It
        // is a signed 64-bit value so that -1 can mark a refusal beside 32-bit capacities.
        uint32_t expected;
        uint32_t colorants;
        int64_t capacity;  // -1: refused
    } cases[] = {
        {0, 0, 0},         {1, 3, 64},          {64, 16, 64},  {65, 4, 128},
        {100, 1, 128},     {65536, 0, 65536},   {65537, 0, -1}, {5, 17, -1},
        {0xFFFFFFFFu, 0, -1},
    };
    // A request of 0 reserves nothing, 1 to 64 give 64, and 65 or 100 need one doubling to 128.
    // 65536 is the last size accepted. Sixteen colorants pass and 17 are refused. For 0xFFFFFFFF
    // no power of two fits in 32 bits, so the limit has to stop the request before doubling could
    // wrap.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected << " colours, " << c.colorants
                                        << " colorants");
        Owned<NamedColorList> list(NewNamedColorList(ctx, c.expected, c.colorants, "pre", "suf"));
        if (c.capacity < 0) {
            EXPECT_EQ(list, nullptr);
            continue;
        }
        ASSERT_TRUE(list);
        EXPECT_EQ(list->Capacity, uint32_t(c.capacity));
        // Reserving room adds no colours: Count starts at zero whatever the capacity.
        EXPECT_EQ(list->Count, 0u);
        EXPECT_EQ(list->ColorantCount, c.colorants);
    }
}

TEST(NamedColorList, TextsAreCutAndMissingValuesAreZeros)
{
    ScopedContext ctx;
    // Both texts are longer than their fields: 40 characters against the 32 kept of an affix, and
    // 300 against the 255 kept of a name.
    const std::string longAffix(40, 'p');
    const std::string longName(300, 'n');
    // With an expected size of 0 nothing is reserved, so the first add below also has to grow the
    // list. The null suffix must read back as an empty text.
    Owned<NamedColorList> list(NewNamedColorList(ctx, 0, 4, longAffix.c_str(), nullptr));
    ASSERT_TRUE(list);
    const uint16_t pcs[3] = {100, 200, 300};
    const uint16_t device[4] = {1, 2, 3, 4};
    ASSERT_TRUE(AddNamedColor(list.get(), longName.c_str(), pcs, device));
    // A colour without name or values is still a colour: it takes index 1 and reads back as an
    // empty name with zeros.
    ASSERT_TRUE(AddNamedColor(list.get(), nullptr, nullptr, nullptr));
    EXPECT_EQ(CountNamedColors(list.get()), 2u);

    struct Expected {
        std::string name;
        std::vector<uint16_t> pcs, device;
    } expected[] = {{std::string(255, 'n'), {100, 200, 300}, {1, 2, 3, 4}},
                    {"", {0, 0, 0}, {0, 0, 0, 0}}};
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        char name[NamedColorNameSize], prefix[NamedColorAffixSize], suffix[NamedColorAffixSize];
        uint16_t outPcs[3];
        uint16_t outDevice[MaxNamedColorChannels];
        // The marker fills the slots beforehand. The list has 4 colorants, so slots 0 to 3 are
        // overwritten and slot 4 must still hold 0xBEEF.
        std::fill(std::begin(outDevice), std::end(outDevice), uint16_t(0xBEEF));
        ASSERT_TRUE(GetNamedColor(list.get(), i, name, prefix, suffix, outPcs, outDevice));
        EXPECT_EQ(std::string(name), expected[i].name);
        EXPECT_EQ(std::string(prefix), std::string(32, 'p'));
        EXPECT_EQ(std::string(suffix), "");
        EXPECT_EQ(std::vector<uint16_t>(outPcs, outPcs + 3), expected[i].pcs);
        EXPECT_EQ(std::vector<uint16_t>(outDevice, outDevice + 4), expected[i].device);
        EXPECT_EQ(outDevice[4], 0xBEEF) << "only ColorantCount device values are copied";
    }
    // Every output is optional.
    EXPECT_TRUE(GetNamedColor(list.get(), 0, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST(NamedColorList, IndexAtCountAndNullListsGiveNothing)
{
    ScopedContext ctx;
    // Two colours are expected but one is added, so index 1 lies within the reserved room yet past
    // Count. The refusal below shows that Count is the bound, not Capacity.
    Owned<NamedColorList> list(NewNamedColorList(ctx, 2, 0, "", ""));
    ASSERT_TRUE(AddNamedColor(list.get(), "only", nullptr, nullptr));
    // Preset text reveals a write: a refused lookup must leave the caller's buffer as it was.
    char name[NamedColorNameSize] = "untouched";
    EXPECT_FALSE(GetNamedColor(list.get(), 1, name, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ(name, "untouched");
    EXPECT_FALSE(GetNamedColor(nullptr, 0, name, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(AddNamedColor(nullptr, "x", nullptr, nullptr));
    EXPECT_EQ(CountNamedColors(nullptr), 0u);
    EXPECT_EQ(CopyNamedColorList(nullptr), nullptr);
    DestroyNamedColorList(nullptr);
}

TEST(NamedColorList, The65537thColourIsRefusedAndTheOthersStay)
{
    ScopedContext ctx;
    // Starting from no reserved room, the loop takes the list through every growth step from 64 to
    // 65536. Each colour carries its own index in its name and values, so an entry lost or moved
    // while growing would show.
    Owned<NamedColorList> list(NewNamedColorList(ctx, 0, 1, "", ""));
    char name[32];
    for (uint32_t i = 0; i < MaxNamedColors; ++i) {
        std::snprintf(name, sizeof name, "c%u", i);
        // The index fits a 16-bit word because the loop ends at 65535. The same array serves as
        // the device values, of which the list's single colorant needs one.
        const uint16_t pcs[3] = {uint16_t(i), 0, 0};
        ASSERT_TRUE(AddNamedColor(list.get(), name, pcs, pcs)) << i;
    }
    EXPECT_EQ(list->Capacity, MaxNamedColors);
    EXPECT_FALSE(AddNamedColor(list.get(), "one too many", nullptr, nullptr));
    EXPECT_EQ(CountNamedColors(list.get()), MaxNamedColors);
    // These indices sit at the edges of growth: 63 is the last colour in the first 64, 64 the
    // first after doubling, 32768 the first after the last doubling, and 65535 the last colour
    // accepted.
    for (uint32_t i : {0u, 63u, 64u, 32768u, 65535u}) {
        char got[NamedColorNameSize];
        uint16_t pcs[3], device[1];
        ASSERT_TRUE(GetNamedColor(list.get(), i, got, nullptr, nullptr, pcs, device));
        std::snprintf(name, sizeof name, "c%u", i);
        EXPECT_STREQ(got, name);
        EXPECT_EQ(pcs[0], uint16_t(i));
        EXPECT_EQ(device[0], uint16_t(i));
    }
}

TEST(NamedColorList, CopiesKeepCapacityAffixesAndColours)
{
    ScopedContext ctx;
    // The request for 70 reserves 128 while only two colours are added. A copy sized from its two
    // colours would have 64, so the 128 expected below proves that the capacity is carried over.
    Owned<NamedColorList> list(NewNamedColorList(ctx, 70, 2, "Brand", "CV"));
    const uint16_t pcs[3] = {1, 2, 3}, device[2] = {4, 5};
    ASSERT_TRUE(AddNamedColor(list.get(), "Red", pcs, device));
    ASSERT_TRUE(AddNamedColor(list.get(), "Blue", nullptr, device));
    Owned<NamedColorList> copy(CopyNamedColorList(list.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->Entries, list->Entries);
    EXPECT_EQ(copy->Capacity, 128u);
    EXPECT_EQ(copy->Count, 2u);
    EXPECT_EQ(copy->ColorantCount, 2u);
    EXPECT_STREQ(copy->Prefix, "Brand");
    EXPECT_STREQ(copy->Suffix, "CV");
    // Compares the raw bytes of both entries, so device slots beyond the two colorants and the
    // bytes behind each name's terminator have to match as well.
    EXPECT_EQ(std::memcmp(copy->Entries, list->Entries, 2 * sizeof(NamedColor)), 0);
    // The source is destroyed before the copy is extended and read, so a copy that shared its
    // entries would not survive the remaining steps.
    list.reset();
    ASSERT_TRUE(AddNamedColor(copy.get(), "Green", pcs, nullptr));
    char name[NamedColorNameSize];
    ASSERT_TRUE(GetNamedColor(copy.get(), 1, name, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ(name, "Blue");
}

TEST(NamedColorList, FailedAllocationsLeakNothingAndKeepTheColours)
{
    // The walk runs the callable with allocations failing at successive points. The callable must
    // return false when the build fails, and true once it succeeds and has released its result.
    // The number after it is how many allocations a complete run takes.
    BudgetContext ctx;
    EXPECT_EQ(WalkAllocationFailures([&] {
                  NamedColorList* list = NewNamedColorList(ctx, 100, 3, "a", "b");
                  if (!list) return false;
                  DestroyNamedColorList(list);
                  return true;
              }),
              2);

    Owned<NamedColorList> list(NewNamedColorList(ctx, 64, 0, "", ""));
    // Fills the reserved 64 places exactly, so the next add cannot succeed without allocating.
    for (int i = 0; i < 64; ++i) ASSERT_TRUE(AddNamedColor(list.get(), "x", nullptr, nullptr));
    // Zero lets no allocation through and -1 lifts the limit. The counter is static, so it has to
    // be reset before later code allocates.
    LimitedMemory::AllocationsLeft = 0;
    EXPECT_FALSE(AddNamedColor(list.get(), "65th", nullptr, nullptr));
    LimitedMemory::AllocationsLeft = -1;
    // The failed growth must leave the old entries and both counters in place, which is why the
    // same add succeeds on the next try and brings the list to 65.
    EXPECT_EQ(list->Count, 64u);
    EXPECT_EQ(list->Capacity, 64u);
    EXPECT_TRUE(AddNamedColor(list.get(), "65th", nullptr, nullptr));

    EXPECT_EQ(WalkAllocationFailures([&] {
                  NamedColorList* copy = CopyNamedColorList(list.get());
                  if (!copy) return false;
                  EXPECT_EQ(copy->Count, 65u);
                  DestroyNamedColorList(copy);
                  return true;
              }),
              2);
}

// ---------------------------------------------------------------------------
// The named-colour stage

NamedColorList* ThreeColours(EngineContext* context)
{
    NamedColorList* list = NewNamedColorList(context, 3, 4, "", "");
    const uint16_t pcs[3][3] = {{0, 32768, 65535}, {1000, 2000, 3000}, {65535, 0, 12345}};
    const uint16_t device[3][4] = {{1, 2, 3, 4}, {65535, 0, 0, 0}, {500, 600, 700, 800}};
    for (int i = 0; i < 3; ++i) AddNamedColor(list, "c", pcs[i], device[i]);
    return list;
}

TEST(NamedColorStage, InputSelectsTheColourWhoseValuesComeOut)
{
    ScopedContext ctx;
    // The list stays alive throughout this test, because the expected values are read from its
    // entries while the stage works on its own copy.
    Owned<NamedColorList> list(ThreeColours(ctx));
    for (bool usePcs : {true, false}) {
        SCOPED_TRACE(usePcs ? "PCS" : "device");
        Owned<PipelineStage> stage(NewNamedColorStage(list.get(), usePcs));
        ASSERT_TRUE(stage);
        EXPECT_EQ(GetStageType(stage.get()), StageSignature::NamedColor);
        EXPECT_EQ(GetStageInputChannels(stage.get()), 1u);
        // The output count follows the kind of values selected: three PCS values, or one output
        // for each of the list's four colorants.
        const uint32_t outputs = usePcs ? 3 : 4;
        EXPECT_EQ(GetStageOutputChannels(stage.get()), outputs);
        EXPECT_NE(GetStageData(stage.get()), list.get()) << "the stage holds its own copy";
        for (uint32_t i = 0; i < 3; ++i) {
            // Slightly off the exact index: the input is rounded to it.
            const float in[1] = {float(i) / 65535.0f + 0.3f / 65535.0f};
            // Sized for the largest colorant count, so the same buffer serves both kinds of stage.
            float out[MaxNamedColorChannels] = {};
            stage->Evaluate(in, out, stage.get());
            const uint16_t* expected =
                usePcs ? list->Entries[i].Pcs : list->Entries[i].DeviceValues;
            // Stored words come out divided by 65535, so the word 32768 is expected as about
            // 0.500008.
            for (uint32_t k = 0; k < outputs; ++k)
                EXPECT_FLOAT_EQ(out[k], float(expected[k]) / 65535.0f) << i << "," << k;
        }
    }
}

TEST(NamedColorStage, AnIndexBeyondTheListReportsAndGivesZeros)
{
    ScopedContext ctx;
    ReportCollector reports(ctx);
    Owned<NamedColorList> list(ThreeColours(ctx));
    Owned<PipelineStage> stage(NewNamedColorStage(list.get(), true));
    // Inputs are scaled by 65535, rounded and held to the 16-bit range. Thus 3/65535 gives index
    // 3, the first one past a list of three, while 2.4/65535 rounds down to 2, a real colour. 7.5
    // is held at 65535, so it reports the same index as 1.0.
    struct Case {
        float input;
        const char* report;  // null: none, a real colour
    } cases[] = {
        {1.0f, "Color 65535 out of range"},
        {3.0f / 65535.0f, "Color 3 out of range"},
        {7.5f, "Color 65535 out of range"},
        {-2.0f, nullptr},  // saturates to colour 0
        {2.4f / 65535.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // Cleared for each case, so that the count of one report below belongs to this input
        // alone.
        reports.clear();
        // Nine is no value the stage can produce, as its outputs lie between 0 and 1. It therefore
        // tells zeros that were written from outputs left untouched; colour 0 has a first value of
        // 0, so testing for non-zero would not do.
        float out[3] = {9, 9, 9};
        stage->Evaluate(&c.input, out, stage.get());
        if (c.report) {
            ASSERT_EQ(reports.reports().size(), 1u);
            EXPECT_EQ(reports.last(), c.report);
            EXPECT_EQ(reports.lastCode(), ErrorCode::OutOfRange);
            for (float v : out) EXPECT_EQ(v, 0.0f);
        } else {
            EXPECT_TRUE(reports.empty());
            EXPECT_NE(out[0], 9.0f);
        }
    }
}

TEST(NamedColorStage, StageOutlivesItsListAndCopiesInPipelines)
{
    ScopedContext ctx;
    Owned<NamedColorList> list(ThreeColours(ctx));
    Owned<PipelineStage> stage(NewNamedColorStage(list.get(), true));
    ASSERT_TRUE(stage);
    // From here on the stage can rely on nothing but its own copy of the colours.
    list.reset();

    Owned<ColorPipeline> pipeline(NewPipeline(ctx, 1, 3));
    // release() gives up the test's ownership as the stage goes into the pipeline, which destroys
    // it from then on. Keeping it in the Owned pointer would free it twice.
    ASSERT_TRUE(InsertStage(pipeline.get(), StagePosition::Tail, stage.release()));
    Owned<ColorPipeline> copy(CopyPipeline(pipeline.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(GetStageData(GetFirstStage(copy.get())), GetStageData(GetFirstStage(pipeline.get())));
    // Destroying the source first makes the evaluation depend on the copy's own stage data.
    pipeline.reset();
    // 16-bit evaluation: the index is the input word, the PCS values come
    // back exactly.
    const uint16_t in[1] = {2};
    // Word 2 selects the third colour, whose PCS values are 65535, 0 and 12345.
    uint16_t out[3];
    EvaluatePipeline16(in, out, copy.get());
    EXPECT_EQ(out[0], 65535);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 12345);
}

TEST(NamedColorStage, RefusedWithoutListOrWithoutDeviceValues)
{
    ScopedContext ctx;
    EXPECT_EQ(NewNamedColorStage(nullptr, true), nullptr);
    // A list without colorants can still supply PCS values, but a device stage built from it would
    // have no outputs. The same list is therefore refused for one kind and accepted for the other.
    Owned<NamedColorList> list(NewNamedColorList(ctx, 1, 0, "", ""));
    ASSERT_TRUE(AddNamedColor(list.get(), "plain", nullptr, nullptr));
    EXPECT_EQ(NewNamedColorStage(list.get(), false), nullptr);
    Owned<PipelineStage> pcs(NewNamedColorStage(list.get(), true));
    EXPECT_TRUE(pcs);
}

TEST(NamedColorStage, FailedAllocationsLeakNothing)
{
    BudgetContext ctx;
    Owned<NamedColorList> list(ThreeColours(ctx));
    ASSERT_TRUE(list);
    // Three allocations: copying a list takes two, as the list test above shows, and the stage
    // itself adds one. Copying a stage costs the same, because the copy gets its own list too.
    EXPECT_EQ(WalkAllocationFailures([&] {
                  PipelineStage* stage = NewNamedColorStage(list.get(), false);
                  if (!stage) return false;
                  DestroyStage(stage);
                  return true;
              }),
              3);
    Owned<PipelineStage> stage(NewNamedColorStage(list.get(), false));
    EXPECT_EQ(WalkAllocationFailures([&] {
                  PipelineStage* copy = CopyStage(stage.get());
                  if (!copy) return false;
                  DestroyStage(copy);
                  return true;
              }),
              3);
}

// ---------------------------------------------------------------------------
// Dictionaries

std::vector<std::u16string> Names(const Dictionary* dictionary)
{
    std::vector<std::u16string> names;
    for (const DictionaryEntry* e = FirstDictionaryEntry(dictionary); e; e = NextDictionaryEntry(e))
        names.emplace_back(e->Name);
    return names;
}

TEST(Dictionary, ListsNewestFirstAndCopiesReverse)
{
    ScopedContext ctx;
    Owned<Dictionary> dictionary(NewDictionary(ctx));
    ASSERT_TRUE(AddDictionaryEntry(dictionary.get(), u"A", u"1", nullptr, nullptr));
    ASSERT_TRUE(AddDictionaryEntry(dictionary.get(), u"B", u"2", nullptr, nullptr));
    using Order = std::vector<std::u16string>;
    // B was added last and is listed first. Each copy turns the order round, so B, A becomes A, B,
    // and copying that copy restores B, A.
    EXPECT_EQ(Names(dictionary.get()), (Order{u"B", u"A"}));
    Owned<Dictionary> copy(CopyDictionary(dictionary.get()));
    EXPECT_EQ(Names(copy.get()), (Order{u"A", u"B"}));
    Owned<Dictionary> copyOfCopy(CopyDictionary(copy.get()));
    EXPECT_EQ(Names(copyOfCopy.get()), (Order{u"B", u"A"}));

    Owned<Dictionary> empty(NewDictionary(ctx));
    Owned<Dictionary> emptyCopy(CopyDictionary(empty.get()));
    // Copying an empty dictionary gives a real, empty dictionary; a null result is kept for
    // failure or a null source.
    ASSERT_TRUE(emptyCopy);
    EXPECT_EQ(FirstDictionaryEntry(emptyCopy.get()), nullptr);
}

TEST(Dictionary, EntriesOwnCopiesOfTheirTexts)
{
    ScopedContext ctx;
    Owned<Dictionary> dictionary(NewDictionary(ctx));
    // Writable arrays rather than literals, so that they can be changed after the add to show that
    // the entry kept its own characters.
    char16_t name[] = u"Model", value[] = u"X-100";
    Owned<MultiLocalizedUnicode> display(NewText(ctx, "Model name"));
    Owned<MultiLocalizedUnicode> shown(NewText(ctx, "X 100"));
    ASSERT_TRUE(AddDictionaryEntry(dictionary.get(), name, value, display.get(), shown.get()));
    // The same display text is passed to a second entry, which must take a copy of its own. The
    // null value and display name must stay null rather than become empty texts.
    ASSERT_TRUE(AddDictionaryEntry(dictionary.get(), u"Flag", nullptr, nullptr, shown.get()));
    name[0] = u'm';
    value[0] = u'x';
    display.reset();
    shown.reset();

    Owned<Dictionary> copy(CopyDictionary(dictionary.get()));
    ASSERT_TRUE(copy);
    for (const Dictionary* d : {dictionary.get(), copy.get()}) {
        const DictionaryEntry* flag = nullptr;
        const DictionaryEntry* model = nullptr;
        // The copy lists its entries in reverse, so they are found by name and not by position.
        // The conditional yields one of the two pointer variables itself, and the assignment goes
        // to that one.
        for (const DictionaryEntry* e = FirstDictionaryEntry(d); e; e = NextDictionaryEntry(e))
            (std::u16string(e->Name) == u"Flag" ? flag : model) = e;
        ASSERT_TRUE(flag && model);
        EXPECT_EQ(std::u16string(model->Name), u"Model");
        EXPECT_EQ(std::u16string(model->Value), u"X-100");
        EXPECT_EQ(Ascii(model->DisplayName), "Model name");
        EXPECT_EQ(Ascii(model->DisplayValue), "X 100");
        EXPECT_EQ(flag->Value, nullptr);
        EXPECT_EQ(flag->DisplayName, nullptr);
        EXPECT_EQ(Ascii(flag->DisplayValue), "X 100");
    }
    // Compares the model entry on both sides. It comes first in the copy but second in the
    // original, where the later "Flag" precedes it, hence the extra step.
    EXPECT_NE(FirstDictionaryEntry(copy.get())->DisplayValue,
              NextDictionaryEntry(FirstDictionaryEntry(dictionary.get()))->DisplayValue);
}

TEST(Dictionary, NameAndDictionaryAreRequired)
{
    ScopedContext ctx;
    Owned<Dictionary> dictionary(NewDictionary(ctx));
    EXPECT_FALSE(AddDictionaryEntry(dictionary.get(), nullptr, u"v", nullptr, nullptr));
    EXPECT_FALSE(AddDictionaryEntry(nullptr, u"n", u"v", nullptr, nullptr));
    // The refused add must not leave a nameless entry in the chain.
    EXPECT_EQ(FirstDictionaryEntry(dictionary.get()), nullptr);
    EXPECT_EQ(FirstDictionaryEntry(nullptr), nullptr);
    EXPECT_EQ(NextDictionaryEntry(nullptr), nullptr);
    EXPECT_EQ(CopyDictionary(nullptr), nullptr);
    DestroyDictionary(nullptr);
    // Only a null name is refused; an empty one is a valid name and is listed.
    ASSERT_TRUE(AddDictionaryEntry(dictionary.get(), u"", nullptr, nullptr, nullptr));
    EXPECT_EQ(Names(dictionary.get()), std::vector<std::u16string>{u""});
}

TEST(Dictionary, FailedAllocationsLeakNothing)
{
    BudgetContext ctx;
    // Made outside the walk, so its own blocks are not part of the expected count.
    Owned<MultiLocalizedUnicode> display(NewText(ctx, "shown"));
    // The dictionary, then a full entry: the record, two texts, two
    // localized texts of 3 blocks each. A failed add leaves no entry.
    EXPECT_EQ(WalkAllocationFailures([&] {
                  Dictionary* d = NewDictionary(ctx);
                  if (!d) return false;
                  const bool ok =
                      AddDictionaryEntry(d, u"name", u"value", display.get(), display.get());
                  // Ties the chain to the result: the entry is visible exactly when the add
                  // reports success, so a partly filled record never shows up.
                  EXPECT_EQ(FirstDictionaryEntry(d) != nullptr, ok);
                  // The dictionary is destroyed whether or not the add worked, so a block left
                  // over after a failed run could only come from the add itself.
                  DestroyDictionary(d);
                  return ok;
              }),
              1 + 9);
    Owned<Dictionary> dictionary(NewDictionary(ctx));
    ASSERT_TRUE(AddDictionaryEntry(dictionary.get(), u"name", u"value", display.get(),
                                   display.get()));
    // This entry takes 5 blocks: the record, its name and 3 for the one localized text. With 9 for
    // the full entry and 1 for the dictionary, copying takes 15.
    ASSERT_TRUE(AddDictionaryEntry(dictionary.get(), u"second", nullptr, nullptr, display.get()));
    EXPECT_EQ(WalkAllocationFailures([&] {
                  Dictionary* copy = CopyDictionary(dictionary.get());
                  if (!copy) return false;
                  // "second" was added last and leads the original, so the reversed copy starts
                  // with "name".
                  EXPECT_EQ(Names(copy), (std::vector<std::u16string>{u"name", u"second"}));
                  DestroyDictionary(copy);
                  return true;
              }),
              1 + 9 + 5);
}

// ---------------------------------------------------------------------------
// Profile sequences

TEST(ProfileSequence, CountRunsFromOneTo255)
{
    ScopedContext ctx;
    // The values 0 and 256 lie just outside the accepted range, and 1 and 255 are its ends. The
    // largest 32-bit count must be refused rather than reach the size computation.
    for (uint32_t count : {0u, 1u, 2u, 255u, 256u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        Owned<ProfileSequenceDescription> sequence(NewProfileSequenceDescription(ctx, count));
        if (count == 0 || count > 255) {
            EXPECT_EQ(sequence, nullptr);
            continue;
        }
        ASSERT_TRUE(sequence);
        EXPECT_EQ(sequence->Count, count);
        // Fresh entries have to be zero throughout, null text pointers included. TwoProfiles
        // relies on this when it leaves most of its second entry unset.
        const ProfileSequenceEntry zero{};
        for (uint32_t i = 0; i < count; ++i)
            ASSERT_EQ(std::memcmp(&sequence->Entries[i], &zero, sizeof zero), 0) << i;
    }
}

// Builds one entry with every field set and one with only a description, so that copies are tested
// with texts both present and absent. The caller owns the result; null means that an allocation
// failed.
ProfileSequenceDescription* TwoProfiles(EngineContext* context)
{
    ProfileSequenceDescription* sequence = NewProfileSequenceDescription(context, 2);
    if (!sequence) return nullptr;
    ProfileSequenceEntry& first = sequence->Entries[0];
    first.DeviceManufacturer = FourCC("ACME");
    first.DeviceModel = 0x12345678u;
    // Each byte differs, so a copy that dropped the upper half or swapped bytes would be noticed.
    first.Attributes = 0x0102030405060708ull;
    first.Technology = FourCC("rpho");
    // Gives sixteen different bytes, 0x00, 0x11 and so on up to 0xFF; the last is 15 * 17 = 255,
    // which still fits.
    for (uint8_t i = 0; i < 16; ++i) first.ProfileId[i] = uint8_t(i * 17);
    first.Manufacturer = NewText(context, "Acme");
    first.Model = NewText(context, "Scanner");
    first.Description = NewText(context, "Acme scanner");
    sequence->Entries[1].Description = NewText(context, "Press");
    // The texts are checked together at the end, since those already attached are released along
    // with the sequence. Unset pointers are null, so a partly filled sequence can be destroyed
    // too.
    if (!first.Manufacturer || !first.Model || !first.Description ||
        !sequence->Entries[1].Description) {
        DestroyProfileSequenceDescription(sequence);
        return nullptr;
    }
    return sequence;
}

TEST(ProfileSequence, CopiesAreDeepTextsIncluded)
{
    ScopedContext ctx;
    Owned<ProfileSequenceDescription> sequence(TwoProfiles(ctx));
    ASSERT_TRUE(sequence);
    Owned<ProfileSequenceDescription> copy(CopyProfileSequenceDescription(sequence.get()));
    ASSERT_TRUE(copy);
    // The pointers must be compared while the source is alive.
    EXPECT_NE(copy->Entries[0].Model, sequence->Entries[0].Model);
    // A plain member-wise copy that keeps the numbers for comparison. Its text pointers dangle
    // once the source is destroyed, so the texts are checked against literals instead.
    const ProfileSequenceEntry before = sequence->Entries[0];
    sequence.reset();

    ASSERT_EQ(copy->Count, 2u);
    const ProfileSequenceEntry& first = copy->Entries[0];
    EXPECT_EQ(first.DeviceManufacturer, before.DeviceManufacturer);
    EXPECT_EQ(first.DeviceModel, before.DeviceModel);
    EXPECT_EQ(first.Attributes, before.Attributes);
    EXPECT_EQ(first.Technology, before.Technology);
    EXPECT_EQ(std::memcmp(first.ProfileId, before.ProfileId, 16), 0);
    EXPECT_EQ(Ascii(first.Manufacturer), "Acme");
    EXPECT_EQ(Ascii(first.Model), "Scanner");
    EXPECT_EQ(Ascii(first.Description), "Acme scanner");
    // Texts missing in the source stay null in the copy; they do not become empty lists.
    EXPECT_EQ(copy->Entries[1].Manufacturer, nullptr);
    EXPECT_EQ(copy->Entries[1].Model, nullptr);
    EXPECT_EQ(Ascii(copy->Entries[1].Description), "Press");

    EXPECT_EQ(CopyProfileSequenceDescription(nullptr), nullptr);
    DestroyProfileSequenceDescription(nullptr);
}

TEST(ProfileSequence, FailedAllocationsLeakNothing)
{
    BudgetContext ctx;
    // Two allocations suffice for three entries, as the entries share a single block.
    EXPECT_EQ(WalkAllocationFailures([&] {
                  ProfileSequenceDescription* sequence = NewProfileSequenceDescription(ctx, 3);
                  if (!sequence) return false;
                  DestroyProfileSequenceDescription(sequence);
                  return true;
              }),
              2);
    Owned<ProfileSequenceDescription> sequence(TwoProfiles(ctx));
    ASSERT_TRUE(sequence);
    // The record and entries, then three blocks for each of the four texts.
    EXPECT_EQ(WalkAllocationFailures([&] {
                  // A complete copy takes 14 allocations. The second entry's description is the
                  // last of the four texts, so reading it back shows that the copy ran to its end.
                  ProfileSequenceDescription* copy = CopyProfileSequenceDescription(sequence.get());
                  if (!copy) return false;
                  EXPECT_EQ(Ascii(copy->Entries[1].Description), "Press");
                  DestroyProfileSequenceDescription(copy);
                  return true;
              }),
              2 + 4 * 3);
}

}  // namespace
}  // namespace cms
