// Slot initialisers and plug-in handlers of the slots whose records are a
// value or a list of plug-in nodes. Lists keep the newest registration first;
// copies keep the order.
#include "internal.h"

#include <cstring>

namespace cms {

namespace {

// Sets up and updates the per-context slot records that hold plug-in choices. Each Init function
// fills one slot, from the source context when there is one and otherwise with a default value or
// an empty list, and each Install function later changes the record already in that slot. Value
// slots hold one setting that a new registration replaces, while list slots grow at the head, so a
// search from the head meets the latest plug-in first. Everything stored is a copy made through
// the context's plug-in pool, so stack temporaries can serve as input. A null header puts a slot
// back to its default or empty state.
template <typename Record>
Record*& SlotPointer(EngineContext* context, ContextSlot slot)
{
    return reinterpret_cast<Record*&>(context->Slots[size_t(slot)]);
}

// Copies a fixed-size record (the source's, or the default) into the pool.
template <typename Record>
void InitValueSlot(EngineContext* context, const EngineContext* source, ContextSlot slot,
                   const Record& fallback)
{
    const void* from = source ? source->Slots[size_t(slot)] : &fallback;
    // A source whose slot is still null also gets the default, so the copy below has a record to
    // read.
    if (!from) from = &fallback;
    auto* record = static_cast<Record*>(PluginPoolDup(context, from, sizeof(Record)));
    // When the pool gives nothing the slot keeps its earlier value, and the caller gets no signal.
    if (record) SlotPointer<Record>(context, slot) = record;
}

// Gives a context an empty list, or a node-by-node copy of the source's.
template <typename Node>
void InitListSlot(EngineContext* context, const EngineContext* source, ContextSlot slot)
{
    auto* record = static_cast<ListSlotRecord<Node>*>(
        PluginPoolAlloc(context, sizeof(ListSlotRecord<Node>)));
    if (!record) return;
    record->Head = nullptr;
    const auto* from =
        source ? static_cast<const ListSlotRecord<Node>*>(source->Slots[size_t(slot)]) : nullptr;
    // `tail` points at the link to fill next: first Head, then the Next of the latest copy.
    // Appending this way turns A, B into A, B; prepending would reverse the search order.
    Node** tail = &record->Head;
    for (const Node* n = from ? from->Head : nullptr; n; n = n->Next) {
        auto* copy = static_cast<Node*>(PluginPoolDup(context, n, sizeof(Node)));
        // Running out of memory keeps the nodes copied so far, so the new context can end up with
        // a shorter list that is still properly terminated.
        if (!copy) break;
        // The duplicate carries the source node's Next, which points into the source's list.
        // Clearing it keeps the two lists separate and ends the chain if the loop stops here.
        copy->Next = nullptr;
        *tail = copy;
        tail = &copy->Next;
    }
    SlotPointer<ListSlotRecord<Node>>(context, slot) = record;
}

// Prepends a pool copy of `node`; null resets the list.
template <typename Node>
bool PrependNode(EngineContext* context, ContextSlot slot, const Node* node)
{
    auto* record = SlotRecord<ListSlotRecord<Node>>(context, slot);
    if (!node) {
        // Only the head is dropped; the nodes are not released here.
        record->Head = nullptr;
        return true;
    }
    auto* copy = static_cast<Node*>(PluginPoolDup(context, node, sizeof(Node)));
    // The head is touched only after the copy succeeds, so a failure leaves the list as it was.
    if (!copy) return false;
    // Overwrites whatever Next the caller's node held, so plug-in records need not clear it.
    // Registering A and then B gives B, A.
    copy->Next = record->Head;
    record->Head = copy;
    return true;
}

}  // namespace

const uint16_t DefaultAlarmCodes[AlarmCodeCount] = {0x7F00, 0x7F00, 0x7F00};

void InitAlarmCodesSlot(EngineContext* context, const EngineContext* source)
{
    AlarmCodesSlotRecord defaults;
    std::memcpy(defaults.Codes, DefaultAlarmCodes, sizeof defaults.Codes);
    InitValueSlot(context, source, ContextSlot::AlarmCodes, defaults);
}

void InitAdaptationStateSlot(EngineContext* context, const EngineContext* source)
{
    InitValueSlot(context, source, ContextSlot::AdaptationState,
                  AdaptationStateSlotRecord{DefaultAdaptationState});
}

double SetContextAdaptationState(EngineContext* context, double state)
{
    auto* record = SlotRecord<AdaptationStateSlotRecord>(context, ContextSlot::AdaptationState);
    const double previous = record->State;
    if (state >= 0) record->State = state;
    return previous;
}

void InitInterpolationSlot(EngineContext* context, const EngineContext* source)
{
    InitValueSlot(context, source, ContextSlot::Interpolation, InterpolationSlotRecord{nullptr});
}

// Holds a single factory, so a second plug-in replaces the first. The cast relies on Base being
// the first member of the plug-in record and on the caller having matched the header's Type to
// this handler; the same holds for the other Install functions.
bool InstallInterpolationPlugin(EngineContext* context, const PluginHeader* header)
{
    auto* record = SlotRecord<InterpolationSlotRecord>(context, ContextSlot::Interpolation);
    record->Factory =
        header ? reinterpret_cast<const InterpolationPlugin*>(header)->Factory : nullptr;
    return true;
}

void InitParallelSlot(EngineContext* context, const EngineContext* source)
{
    InitValueSlot(context, source, ContextSlot::Parallel, ParallelSettings{0, 0, nullptr});
}

bool InstallParallelPlugin(EngineContext* context, const PluginHeader* header)
{
    auto* record = SlotRecord<ParallelSettings>(context, ContextSlot::Parallel);
    if (!header) {
        *record = ParallelSettings{0, 0, nullptr};
        return true;
    }
    const auto* plugin = reinterpret_cast<const ParallelPlugin*>(header);
    // Tested before the record is written, so a refused plug-in leaves the previous settings in
    // force.
    if (!plugin->Scheduler) return false;
    *record = ParallelSettings{plugin->MaxWorkers, plugin->WorkerFlags, plugin->Scheduler};
    return true;
}

void InitParametricCurvesSlot(EngineContext* context, const EngineContext* source)
{
    InitListSlot<ParametricCurveSet>(context, source, ContextSlot::ParametricCurves);
}

bool InstallParametricCurvePlugin(EngineContext* context, const PluginHeader* header)
{
    // Node cannot be deduced from a bare nullptr, so the reset call names it explicitly.
    if (!header) return PrependNode<ParametricCurveSet>(context, ContextSlot::ParametricCurves, nullptr);
    const auto* plugin = reinterpret_cast<const ParametricCurvePlugin*>(header);
    ParametricCurveSet set{};
    // Keeps Count within the fixed arrays: a plug-in announcing 25 types is registered with its
    // first 20.
    set.Count = plugin->Count < MaxParametricTypesPerSet ? plugin->Count : MaxParametricTypesPerSet;
    // Both arrays are copied at full size whatever Count is, so entries from Count onwards carry
    // no meaning.
    std::memcpy(set.Types, plugin->Types, sizeof set.Types);
    std::memcpy(set.ParamCounts, plugin->ParamCounts, sizeof set.ParamCounts);
    set.Evaluator = plugin->Evaluator;
    return PrependNode(context, ContextSlot::ParametricCurves, &set);
}

void InitFormattersSlot(EngineContext* context, const EngineContext* source)
{
    InitListSlot<FormatterProviderNode>(context, source, ContextSlot::Formatters);
}

bool InstallFormatterPlugin(EngineContext* context, const PluginHeader* header)
{
    if (!header) return PrependNode<FormatterProviderNode>(context, ContextSlot::Formatters, nullptr);
    const auto* plugin = reinterpret_cast<const FormatterPlugin*>(header);
    // A node without a provider would put a null function pointer in the list, so it is refused
    // before anything changes.
    if (!plugin->Provider) return false;
    const FormatterProviderNode node{plugin->Provider, nullptr};
    return PrependNode(context, ContextSlot::Formatters, &node);
}

void InitTagTypesSlot(EngineContext* context, const EngineContext* source)
{
    InitListSlot<TagTypeOps>(context, source, ContextSlot::TagTypes);
}

bool InstallTagTypePlugin(EngineContext* context, const PluginHeader* header)
{
    if (!header) return PrependNode<TagTypeOps>(context, ContextSlot::TagTypes, nullptr);
    // The whole handler row is copied, so later edits to the plug-in's own record do not reach the
    // context.
    return PrependNode(context, ContextSlot::TagTypes,
                       &reinterpret_cast<const TagTypePlugin*>(header)->Handler);
}

void InitStageTypesSlot(EngineContext* context, const EngineContext* source)
{
    InitListSlot<StageTypeOps>(context, source, ContextSlot::StageTypes);
}

// Stage handlers have the same record type as tag handlers, so the compiler cannot catch a mix-up;
// only the slot name keeps the two lists apart.
bool InstallStageTypePlugin(EngineContext* context, const PluginHeader* header)
{
    if (!header) return PrependNode<StageTypeOps>(context, ContextSlot::StageTypes, nullptr);
    return PrependNode(context, ContextSlot::StageTypes,
                       &reinterpret_cast<const StageTypePlugin*>(header)->Handler);
}

void InitTagsSlot(EngineContext* context, const EngineContext* source)
{
    InitListSlot<TagRule>(context, source, ContextSlot::Tags);
}

bool InstallTagPlugin(EngineContext* context, const PluginHeader* header)
{
    if (!header) return PrependNode<TagRule>(context, ContextSlot::Tags, nullptr);
    // TypeCount is stored as given, without a clamp to the size of AllowedTypes, so readers of the
    // rule must bound it themselves.
    return PrependNode(context, ContextSlot::Tags, &reinterpret_cast<const TagPlugin*>(header)->Rule);
}

void InitIntentsSlot(EngineContext* context, const EngineContext* source)
{
    InitListSlot<IntentEntry>(context, source, ContextSlot::Intents);
}

bool InstallIntentPlugin(EngineContext* context, const PluginHeader* header)
{
    if (!header) return PrependNode<IntentEntry>(context, ContextSlot::Intents, nullptr);
    const auto* plugin = reinterpret_cast<const IntentPlugin*>(header);
    IntentEntry entry{};
    entry.Code = plugin->Intent;
    entry.Link = plugin->Link;
    // Copies a fixed 255 bytes, not up to a terminator, and the next line sets the last byte to
    // zero. A description that fills all 256 bytes thus loses its final character but stays a
    // valid string.
    std::memcpy(entry.Description, plugin->Description, sizeof entry.Description - 1);
    entry.Description[sizeof entry.Description - 1] = 0;
    return PrependNode(context, ContextSlot::Intents, &entry);
}

void InitOptimizationsSlot(EngineContext* context, const EngineContext* source)
{
    InitListSlot<OptimizationNode>(context, source, ContextSlot::Optimizations);
}

bool InstallOptimizationPlugin(EngineContext* context, const PluginHeader* header)
{
    if (!header) return PrependNode<OptimizationNode>(context, ContextSlot::Optimizations, nullptr);
    const auto* plugin = reinterpret_cast<const OptimizationPlugin*>(header);
    // Refusal comes before the list is touched, so earlier routines stay registered.
    if (!plugin->Routine) return false;
    const OptimizationNode node{plugin->Routine, nullptr};
    return PrependNode(context, ContextSlot::Optimizations, &node);
}

void InitTransformFactoriesSlot(EngineContext* context, const EngineContext* source)
{
    InitListSlot<TransformFactoryNode>(context, source, ContextSlot::TransformFactories);
}

// The node keeps the factory and a flag but not the header, so the version test must happen at
// registration. A RequiredVersion of 2070 sets the flag, 2080 does not.
bool InstallTransformPlugin(EngineContext* context, const PluginHeader* header)
{
    if (!header)
        return PrependNode<TransformFactoryNode>(context, ContextSlot::TransformFactories, nullptr);
    const auto* plugin = reinterpret_cast<const TransformPlugin*>(header);
    if (!plugin->Factory) return false;
    // Plug-ins older than 2080 use the one-line worker interface.
    const TransformFactoryNode node{plugin->Factory, header->RequiredVersion < 2080, nullptr};
    return PrependNode(context, ContextSlot::TransformFactories, &node);
}

}  // namespace cms
