/*
 * Checks which slot record a context pointer resolves to, what a chain of plug-ins stores or
 * refuses, and what unregistering clears. Tests build plug-in records on the stack, pass them to
 * registration or context creation, and then read the slot records directly instead of going
 * through the engine's own users of them. Failures are observed through a ReportCollector attached
 * to the context that should receive the report. Several tests change process-wide state, such as
 * the global slots, the global pool, DefaultMemoryFunctions and the LimitedMemory block counter,
 * so they reset it before use and put it back before they end.
 */
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace cms {
namespace {

using namespace test;

// The tests compare providers by address, so the empty result does not matter. Two separate
// functions are needed to make list order visible.
FormatterRoutine ProviderA(uint32_t, uint32_t, uint32_t)
{
    return FormatterRoutine{};
}
FormatterRoutine ProviderB(uint32_t, uint32_t, uint32_t)
{
    return FormatterRoutine{};
}

// Value initialisation leaves the fields not set here at their defaults. RequiredFieldsAreChecked
// passes null to get a record that lacks its provider. The record comes back by value, so a caller
// that links its Base into a chain must keep its own copy alive until registration is done.
FormatterPlugin MakeFormatterPlugin(FormatterProvider provider)
{
    FormatterPlugin p{};
    p.Base = Header(PluginType::Formatter);
    p.Provider = provider;
    return p;
}

// Walks the list from Head, so the result is in lookup order with the newest registration first. A
// null context reads the global list.
std::vector<FormatterProvider> Providers(EngineContext* context)
{
    std::vector<FormatterProvider> out;
    auto* record = SlotRecord<FormattersSlotRecord>(context, ContextSlot::Formatters);
    for (FormatterProviderNode* n = record->Head; n; n = n->Next) out.push_back(n->Provider);
    return out;
}

// A pointer that is not a live context must resolve to the global record of each slot tested,
// whether it is null, already destroyed or was never a context.
TEST(EngineContext, NullAndDeadPointersShareTheGlobalSlots)
{
    EngineContext* dead = CreateEngineContext(nullptr, nullptr);
    ASSERT_NE(dead, nullptr);
    // The address is kept after destruction on purpose. No context may be created before the
    // lookups below, because the allocator could reuse the address and make it live again.
    DestroyEngineContext(dead);
    int notAContext = 0;
    // The address of an int, which is smaller than a context, so the lookup has to recognise it by
    // address and not by reading fields through it.
    auto* bogus = reinterpret_cast<EngineContext*>(&notAContext);
    for (uint32_t slot = 1; slot < ContextSlotCount; ++slot) {
        void* global = LookupContextSlot(nullptr, ContextSlot(slot));
        EXPECT_NE(global, nullptr) << slot;
        EXPECT_EQ(LookupContextSlot(dead, ContextSlot(slot)), global) << slot;
        EXPECT_EQ(LookupContextSlot(bogus, ContextSlot(slot)), global) << slot;
    }
}

TEST(EngineContext, NewContextHasItsOwnSlotsAndUserData)
{
    int user = 7;
    ScopedContext ctx(nullptr, &user);
    ASSERT_NE(ctx.context, nullptr);
    // Compares addresses: user data is kept as the caller's pointer, not as a copy of the int.
    EXPECT_EQ(GetContextUserData(ctx), &user);
    EXPECT_EQ(GetContextUserData(nullptr), nullptr);
    for (uint32_t slot = 1; slot < ContextSlotCount; ++slot)
        EXPECT_NE(LookupContextSlot(ctx, ContextSlot(slot)), LookupContextSlot(nullptr, ContextSlot(slot)))
            << slot;
    // The memory routines live inside the context object itself, so this slot has to point at that
    // member.
    EXPECT_EQ(LookupContextSlot(ctx, ContextSlot::MemoryFunctions), &ctx.context->OwnMemoryFunctions);
}

// On a live context a slot index past the end gives null and an Internal report. It does not fall
// back to the global slots as an unknown context pointer does.
TEST(EngineContext, SlotIndexSixteenIsRefused)
{
    ScopedContext ctx;
    ReportCollector log(ctx);
    EXPECT_EQ(LookupContextSlot(ctx, ContextSlot(16)), nullptr);
    EXPECT_EQ(log.last(), "Bad context client -- possible corruption");
    EXPECT_EQ(log.lastCode(), ErrorCode::Internal);
}

// A new context starts from built-in defaults. The global values are changed first, so that a
// context which copied them would show 0.25 or 0x1234 here.
TEST(EngineContext, NewContextDefaultsDoNotFollowTheGlobalContext)
{
    // The call returns the previous value, so it both sets 0.25 and yields what must be restored
    // at the end.
    const double before = SetContextAdaptationState(nullptr, 0.25);
    auto* globalAlarms = SlotRecord<AlarmCodesSlotRecord>(nullptr, ContextSlot::AlarmCodes);
    const uint16_t savedAlarm = globalAlarms->Codes[0];
    globalAlarms->Codes[0] = 0x1234;

    ScopedContext ctx;
    // Passing -1 leaves the state alone and returns it: 1.0 here, although the global context
    // holds 0.25 at this moment.
    EXPECT_EQ(SetContextAdaptationState(ctx, -1), 1.0);
    const auto* alarms = SlotRecord<AlarmCodesSlotRecord>(ctx, ContextSlot::AlarmCodes);
    const uint16_t expected[AlarmCodeCount] = {0x7F00, 0x7F00, 0x7F00};
    for (uint32_t i = 0; i < AlarmCodeCount; ++i) EXPECT_EQ(alarms->Codes[i], expected[i]) << i;

    // A negative value only queries.
    EXPECT_EQ(SetContextAdaptationState(nullptr, -1), 0.25);
    // The global context outlives this test, so both changed values are put back for the tests
    // that run later.
    SetContextAdaptationState(nullptr, before);
    globalAlarms->Codes[0] = savedAlarm;
}

// A plug-in may require exactly the current version: 2160 is accepted and 2161, one more, is
// refused as Unsupported.
TEST(PluginRegistry, VersionLimitIsInclusive)
{
    ScopedContext ctx;
    ReportCollector log(ctx);
    FormatterPlugin ok = MakeFormatterPlugin(ProviderA);
    ok.Base.RequiredVersion = 2160;
    EXPECT_TRUE(RegisterContextPlugins(ctx, &ok.Base));
    FormatterPlugin tooNew = MakeFormatterPlugin(ProviderA);
    tooNew.Base.RequiredVersion = 2161;
    EXPECT_FALSE(RegisterContextPlugins(ctx, &tooNew.Base));
    EXPECT_EQ(log.last(), "plugin needs Varnelo 2161, current version is 2160");
    EXPECT_EQ(log.lastCode(), ErrorCode::Unsupported);
}

// Descriptors are installed one at a time as the chain is walked, and a failure further on does
// not undo the earlier ones.
TEST(PluginRegistry, BadMagicMidChainKeepsEarlierDescriptors)
{
    FormatterPlugin first = MakeFormatterPlugin(ProviderA);
    FormatterPlugin second = MakeFormatterPlugin(ProviderB);
    second.Base.MagicNumber = 0x12345678;
    first.Base.Next = &second.Base;

    ScopedContext ctx;
    ReportCollector log(ctx);
    EXPECT_FALSE(RegisterContextPlugins(ctx, &first.Base));
    EXPECT_EQ(log.last(), "Unrecognized plugin");
    // The call returned false, yet ProviderA stays registered. A caller can't take false to mean
    // that nothing changed.
    EXPECT_EQ(Providers(ctx), std::vector<FormatterProvider>{ProviderA});

    const uint32_t live = LiveContextCount();
    // The same chain given at creation fails as a whole: no context is returned and the live count
    // is back at its starting value.
    EXPECT_EQ(CreateEngineContext(&first.Base, nullptr), nullptr);
    EXPECT_EQ(LiveContextCount(), live);
}

// The memory plug-in leads the chain, so the blocks creation takes are counted by LimitedMemory
// before the unknown type makes it fail.
TEST(PluginRegistry, FailedCreationFreesEverything)
{
    LimitedMemory memory;
    PluginHeader unknown = Header(PluginType(0x12345678));
    memory.plugin.Base.Next = &unknown;
    // The counter is static and shared between tests, so it is reset before each measurement.
    LimitedMemory::LiveBlocks = 0;
    EXPECT_EQ(CreateEngineContext(&memory.plugin.Base, nullptr), nullptr);
    EXPECT_EQ(LimitedMemory::LiveBlocks.load(), 0);
}

// A memory plug-in missing a required routine is refused at creation, not
// called through a null pointer; nothing it could not allocate is left.
TEST(PluginRegistry, IncompleteMemoryPluginIsRefusedAtCreation)
{
    // Pairs the text printed on failure with the change that removes one routine. The lambdas
    // capture nothing, which lets them convert to plain function pointers.
    struct Case {
        const char* Missing;
        void (*Clear)(MemoryPlugin&);
    };
    const Case cases[] = {
        {"Alloc", [](MemoryPlugin& m) { m.Alloc = nullptr; }},
        {"Free", [](MemoryPlugin& m) { m.Free = nullptr; }},
        {"Realloc", [](MemoryPlugin& m) { m.Realloc = nullptr; }},
    };
    for (const Case& c : cases) {
        // A fresh record for each case, so that exactly one routine is missing at a time.
        LimitedMemory memory;
        c.Clear(memory.plugin);
        LimitedMemory::LiveBlocks = 0;
        // Taken as a baseline because contexts created elsewhere may still be alive.
        const uint32_t live = LiveContextCount();
        EXPECT_EQ(CreateEngineContext(&memory.plugin.Base, nullptr), nullptr) << c.Missing;
        EXPECT_EQ(LiveContextCount(), live) << c.Missing;
        EXPECT_EQ(LimitedMemory::LiveBlocks.load(), 0) << c.Missing;
    }
}

// The magic number is valid here, so the refusal comes from the type, and the message includes it.
// A bad magic number gives the shorter text seen in the mid-chain test.
TEST(PluginRegistry, UnknownTypeIsReportedInHex)
{
    ScopedContext ctx;
    ReportCollector log(ctx);
    PluginHeader unknown = Header(PluginType(0x1234ABCD));
    EXPECT_FALSE(RegisterContextPlugins(ctx, &unknown));
    EXPECT_EQ(log.last(), "Unrecognized plugin type '1234ABCD'");
}

// Registering the same plug-in twice adds a second node; duplicates are not merged, so three
// registrations give three entries.
TEST(PluginRegistry, LaterRegistrationIsFoundFirstAndCopiesKeepOrder)
{
    ScopedContext ctx;
    FormatterPlugin a = MakeFormatterPlugin(ProviderA);
    FormatterPlugin b = MakeFormatterPlugin(ProviderB);
    ASSERT_TRUE(RegisterContextPlugins(ctx, &a.Base));
    ASSERT_TRUE(RegisterContextPlugins(ctx, &b.Base));
    ASSERT_TRUE(RegisterContextPlugins(ctx, &a.Base));
    const std::vector<FormatterProvider> expected{ProviderA, ProviderB, ProviderA};
    EXPECT_EQ(Providers(ctx), expected);

    // A context initialised from another copies its list node by node.
    ScopedContext copy;
    InitFormattersSlot(copy, ctx);
    EXPECT_EQ(Providers(copy), expected);

    // Emptying the source must not disturb the copy, which shows that the copy has nodes of its
    // own and does not share the list.
    UnregisterContextPlugins(ctx);
    EXPECT_TRUE(Providers(ctx).empty());
    EXPECT_EQ(Providers(copy), expected);
}

// Each record has a valid header but lacks something its kind needs, and registration must refuse
// it instead of storing a null routine to be called later.
TEST(PluginRegistry, RequiredFieldsAreChecked)
{
    ScopedContext ctx;
    FormatterPlugin noProvider = MakeFormatterPlugin(nullptr);
    EXPECT_FALSE(RegisterContextPlugins(ctx, &noProvider.Base));
    MutexPlugin halfMutex{};
    halfMutex.Base = Header(PluginType::Mutex);
    // Only Create is set. Destroy, Lock and Unlock stay null, and a partly filled mutex plug-in is
    // not accepted.
    halfMutex.Create = DefaultMutexCreate;
    EXPECT_FALSE(RegisterContextPlugins(ctx, &halfMutex.Base));
    ParallelPlugin noScheduler{};
    noScheduler.Base = Header(PluginType::Parallel);
    EXPECT_FALSE(RegisterContextPlugins(ctx, &noScheduler.Base));
    LimitedMemory noRealloc;
    noRealloc.plugin.Realloc = nullptr;
    EXPECT_FALSE(RegisterContextPlugins(ctx, &noRealloc.plugin.Base));
}

// Registers nine kinds in one chain, checks what each slot stored, then unregisters and checks
// that the slots are empty again. The lambdas have trivial bodies because only their registration
// is tested.
TEST(PluginRegistry, EveryKindRegistersAndUnregisters)
{
    ScopedContext ctx;
    TagTypePlugin tagType{};
    tagType.Base = Header(PluginType::TagType);
    tagType.Handler.Signature = FourCC("abcd");
    TagPlugin tag{};
    tag.Base = Header(PluginType::Tag);
    tag.Rule.Signature = FourCC("wxyz");
    tag.Rule.TypeCount = 1;
    tag.Rule.AllowedTypes[0] = FourCC("abcd");
    StageTypePlugin stage{};
    stage.Base = Header(PluginType::StageType);
    stage.Handler.Signature = FourCC("stge");
    IntentPlugin intent{};
    intent.Base = Header(PluginType::RenderingIntent);
    intent.Intent = 42;
    std::snprintf(intent.Description, sizeof intent.Description, "Forty-two");
    ParametricCurvePlugin curves{};
    curves.Base = Header(PluginType::ParametricCurve);
    curves.Count = 1;
    curves.Types[0] = 500;
    curves.ParamCounts[0] = 2;
    curves.Evaluator = [](int32_t, const double*, double x) { return x; };
    OptimizationPlugin optimization{};
    optimization.Base = Header(PluginType::Optimization);
    optimization.Routine = [](ColorPipeline**, uint32_t, uint32_t*, uint32_t*, uint32_t*) { return false; };
    TransformPlugin transform{};
    // The extra argument of 2000 goes with the Legacy flag that is expected on the stored factory
    // node below.
    transform.Base = Header(PluginType::Transform, 2000);
    transform.Factory = [](TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                           uint32_t*, uint32_t*) { return false; };
    ParallelPlugin parallel{};
    parallel.Base = Header(PluginType::Parallel);
    // A negative worker count must be stored as given; the check below expects -1 back.
    parallel.MaxWorkers = -1;
    parallel.WorkerFlags = 3;
    parallel.Scheduler = [](Transform*, const void*, void*, uint32_t, uint32_t, const BufferStrides*) {};
    InterpolationPlugin interpolation{};
    interpolation.Base = Header(PluginType::Interpolation);
    interpolation.Factory = [](uint32_t, uint32_t, uint32_t) { return InterpolationRoutine{}; };

    PluginHeader* chain[] = {&tagType.Base, &tag.Base, &stage.Base, &intent.Base, &curves.Base,
                             &optimization.Base, &transform.Base, &parallel.Base,
                             &interpolation.Base};
    // Links each record to the next and stops one short, so the last record keeps the Next that
    // Header gave it.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) chain[i]->Next = chain[i + 1];
    ASSERT_TRUE(RegisterContextPlugins(ctx, chain[0]));

    // The registry keeps copies: the caller's records may go away.
    tagType.Handler.Signature = 0;
    std::snprintf(intent.Description, sizeof intent.Description, "changed");

    // The expected values are those at registration time. A registry that kept pointers to the
    // caller's records would show signature 0 and the text "changed".
    EXPECT_EQ(SlotRecord<TagTypesSlotRecord>(ctx, ContextSlot::TagTypes)->Head->Signature, FourCC("abcd"));
    EXPECT_EQ(SlotRecord<TagsSlotRecord>(ctx, ContextSlot::Tags)->Head->Signature, FourCC("wxyz"));
    EXPECT_EQ(SlotRecord<StageTypesSlotRecord>(ctx, ContextSlot::StageTypes)->Head->Signature, FourCC("stge"));
    const IntentEntry* entry = SlotRecord<IntentsSlotRecord>(ctx, ContextSlot::Intents)->Head;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Code, 42u);
    EXPECT_STREQ(entry->Description, "Forty-two");
    EXPECT_EQ(SlotRecord<ParametricCurvesSlotRecord>(ctx, ContextSlot::ParametricCurves)->Head->Types[0], 500);
    EXPECT_NE(SlotRecord<OptimizationsSlotRecord>(ctx, ContextSlot::Optimizations)->Head, nullptr);
    const TransformFactoryNode* factory =
        SlotRecord<TransformFactoriesSlotRecord>(ctx, ContextSlot::TransformFactories)->Head;
    ASSERT_NE(factory, nullptr);
    EXPECT_TRUE(factory->Legacy);
    // This pointer is read again after unregistering, so the slot record has to stay in place
    // while its contents are reset.
    const auto* settings = SlotRecord<ParallelSettings>(ctx, ContextSlot::Parallel);
    EXPECT_EQ(settings->MaxWorkers, -1);
    EXPECT_EQ(settings->WorkerFlags, 3u);
    EXPECT_NE(SlotRecord<InterpolationSlotRecord>(ctx, ContextSlot::Interpolation)->Factory, nullptr);

    UnregisterContextPlugins(ctx);
    EXPECT_EQ(SlotRecord<TagTypesSlotRecord>(ctx, ContextSlot::TagTypes)->Head, nullptr);
    EXPECT_EQ(SlotRecord<TagsSlotRecord>(ctx, ContextSlot::Tags)->Head, nullptr);
    EXPECT_EQ(SlotRecord<StageTypesSlotRecord>(ctx, ContextSlot::StageTypes)->Head, nullptr);
    EXPECT_EQ(SlotRecord<IntentsSlotRecord>(ctx, ContextSlot::Intents)->Head, nullptr);
    EXPECT_EQ(SlotRecord<ParametricCurvesSlotRecord>(ctx, ContextSlot::ParametricCurves)->Head, nullptr);
    EXPECT_EQ(SlotRecord<OptimizationsSlotRecord>(ctx, ContextSlot::Optimizations)->Head, nullptr);
    EXPECT_EQ(SlotRecord<TransformFactoriesSlotRecord>(ctx, ContextSlot::TransformFactories)->Head, nullptr);
    EXPECT_EQ(settings->Scheduler, nullptr);
    EXPECT_EQ(SlotRecord<InterpolationSlotRecord>(ctx, ContextSlot::Interpolation)->Factory, nullptr);
    // The context's own mutex routines are cleared too.
    EXPECT_EQ(CreateContextMutex(ctx), nullptr);
    // With no lock routine installed, locking reports success, so code that checks the result
    // carries on without a mutex.
    EXPECT_TRUE(LockContextMutex(ctx, nullptr));
}

// A count that is too large does not make registration fail. The set is accepted and 25 is cut to
// MaxParametricTypesPerSet, which keeps later loops over Types inside the array.
TEST(PluginRegistry, ParametricSetCountIsClampedToTwenty)
{
    ScopedContext ctx;
    ParametricCurvePlugin curves{};
    curves.Base = Header(PluginType::ParametricCurve);
    curves.Count = 25;
    curves.Evaluator = [](int32_t, const double*, double x) { return x; };
    ASSERT_TRUE(RegisterContextPlugins(ctx, &curves.Base));
    EXPECT_EQ(SlotRecord<ParametricCurvesSlotRecord>(ctx, ContextSlot::ParametricCurves)->Head->Count,
              MaxParametricTypesPerSet);
}

// A dead pointer resolves to the global context, but registering through it does not create the
// global pool. Only after RegisterGlobalPlugins has made the pool does the same call succeed.
TEST(PluginRegistry, DeadPointerNeedsTheGlobalPool)
{
    DestroyEngineContext(nullptr);  // no global pool
    EngineContext* dead = CreateEngineContext(nullptr, nullptr);
    DestroyEngineContext(dead);
    // Attached to the null context because reports made through a dead pointer go to the global
    // logger.
    ReportCollector log(nullptr);
    FormatterPlugin a = MakeFormatterPlugin(ProviderA);
    EXPECT_FALSE(RegisterContextPlugins(dead, &a.Base));
    EXPECT_EQ(log.last(), "NULL memory pool on context");
    EXPECT_EQ(log.lastCode(), ErrorCode::CorruptData);

    // Registering globally creates the pool; then the dead pointer reaches
    // the global lists.
    ASSERT_TRUE(RegisterGlobalPlugins(&a.Base));
    FormatterPlugin b = MakeFormatterPlugin(ProviderB);
    ASSERT_TRUE(RegisterContextPlugins(dead, &b.Base));
    // ProviderB was added last, through the dead pointer, and so comes first.
    const std::vector<FormatterProvider> expected{ProviderB, ProviderA};
    EXPECT_EQ(Providers(nullptr), expected);
    // Drops the global pool and the lists in it, so later tests start without these providers.
    DestroyEngineContext(nullptr);
    EXPECT_TRUE(Providers(nullptr).empty());
}

TEST(PluginRegistry, GlobalMemoryPluginServesLaterContexts)
{
    // A global memory plug-in is refused while a global block is live, as
    // LateMemoryPluginIsRefused shows, so the global context is emptied first.
    DestroyEngineContext(nullptr);
    // Global registration replaces these routines and unregistering does not bring the old ones
    // back, so they are saved here and restored by hand.
    const MemoryFunctions saved = DefaultMemoryFunctions;
    LimitedMemory memory;
    LimitedMemory::LiveBlocks = 0;
    ASSERT_TRUE(RegisterGlobalPlugins(&memory.plugin.Base));
    {
        ScopedContext ctx;  // no memory plug-in of its own
        ASSERT_NE(ctx.context, nullptr);
        // Creating the context may already have taken blocks, so the allocation below is measured
        // against this baseline.
        const int before = LimitedMemory::LiveBlocks.load();
        void* p = ContextAlloc(ctx, 100);
        EXPECT_EQ(LimitedMemory::LiveBlocks.load(), before + 1);
        ContextFree(ctx, p);
    }
    UnregisterGlobalPlugins();
    void* p = ContextAlloc(nullptr, 16);
    // The plug-in's routines are still in use after unregistering. A count of exactly 1 also shows
    // that the blocks of the context and of the global pool were given back.
    EXPECT_EQ(LimitedMemory::LiveBlocks.load(), 1);
    // Must come before the saved routines are restored, so that the block is freed by the routines
    // that allocated it.
    ContextFree(nullptr, p);
    EXPECT_EQ(LimitedMemory::LiveBlocks.load(), 0);

    DefaultMemoryFunctions = saved;
    // Unregistering also cleared the global mutex routines, so the default ones are registered
    // again.
    MutexPlugin mutex{Header(PluginType::Mutex), DefaultMutexCreate, DefaultMutexDestroy,
                      DefaultMutexLock, DefaultMutexUnlock};
    ASSERT_TRUE(RegisterGlobalPlugins(&mutex.Base));
    DestroyEngineContext(nullptr);
}

TEST(PluginRegistry, UnregisteringGlobalPluginsClearsTheGlobalMutex)
{
    UnregisterGlobalPlugins();
    EXPECT_EQ(CreateContextMutex(nullptr), nullptr);
    EXPECT_TRUE(LockContextMutex(nullptr, nullptr));
    UnlockContextMutex(nullptr, nullptr);

    MutexPlugin mutex{Header(PluginType::Mutex), DefaultMutexCreate, DefaultMutexDestroy,
                      DefaultMutexLock, DefaultMutexUnlock};
    ASSERT_TRUE(RegisterGlobalPlugins(&mutex.Base));
    // A real mutex after a null one above shows that registration took effect again.
    void* m = CreateContextMutex(nullptr);
    EXPECT_NE(m, nullptr);
    DestroyContextMutex(nullptr, m);
    DestroyEngineContext(nullptr);
}

// A mutex whose creation failed is null: the default routines take it as
// guarding nothing.
TEST(PluginRegistry, DefaultMutexRoutinesAcceptANullMutex)
{
    ScopedContext ctx;
    // A new context has the default routines installed, so null reaches the routines themselves
    // here, unlike in the tests where they were cleared.
    EXPECT_TRUE(LockContextMutex(ctx, nullptr));
    UnlockContextMutex(ctx, nullptr);
    DestroyContextMutex(ctx, nullptr);
}

// Memory routines can't be exchanged once blocks are live, because those blocks would then be
// freed by routines that did not allocate them.
TEST(PluginRegistry, LateMemoryPluginIsRefused)
{
    ScopedContext ctx;
    ReportCollector log(ctx);
    LimitedMemory memory;
    EXPECT_FALSE(RegisterContextPlugins(ctx, &memory.plugin.Base));
    EXPECT_EQ(log.lastCode(), ErrorCode::Incompatible);

    // The same routines registered again (as creation does) are accepted.
    LimitedMemory::LiveBlocks = 0;
    {
        ScopedContext own(&memory.plugin.Base);
        ASSERT_NE(own.context, nullptr);
        EXPECT_GT(LimitedMemory::LiveBlocks.load(), 0);
        EXPECT_TRUE(RegisterContextPlugins(own, &memory.plugin.Base));
    }
    // Checked after the inner scope has destroyed its context, when every counted block must have
    // been returned.
    EXPECT_EQ(LimitedMemory::LiveBlocks.load(), 0);

    // Globally, while a global block is live.
    void* held = ContextAlloc(nullptr, 8);
    ReportCollector globalLog(nullptr);
    // The block held above is what makes this global registration fail; it is released at the end
    // so that later tests can register.
    EXPECT_FALSE(RegisterGlobalPlugins(&memory.plugin.Base));
    EXPECT_EQ(globalLog.lastCode(), ErrorCode::Incompatible);
    ContextFree(nullptr, held);
}

}  // namespace
}  // namespace cms
