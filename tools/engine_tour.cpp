// A short tour of the engine's services: it makes a context with a logger,
// registers a plug-in, allocates through the context and reports an error.
#include "engine.h"

#include <cstdio>

namespace {

void PrintReport(cms::EngineContext*, cms::ErrorCode code, const char* text)
{
    // The cast gives the variadic printf the unsigned int that %u expects, whatever type lies
    // under ErrorCode.
    std::printf("  engine report (code %u): %s\n", unsigned(code), text);
}

// Gives the plug-in a Provider to point at. It answers each request with an empty routine,
// whatever the three arguments are.
cms::FormatterRoutine NoFormatter(uint32_t, uint32_t, uint32_t)
{
    return cms::FormatterRoutine{};
}

}  // namespace

int main()
{
    std::printf("Colour engine tour (engine version %u)\n", cms::EngineVersion);
    cms::EngineContext* context = cms::CreateEngineContext(nullptr, nullptr);
    if (!context) {
        std::printf("could not create an engine context\n");
        return 1;
    }
    // The logger goes in before the registrations and allocations below, so that a report made
    // through this context during them has somewhere to go.
    cms::SetContextLogger(context, PrintReport);
    std::printf("created an engine context\n");

    cms::FormatterPlugin plugin{};
    plugin.Base = {cms::PluginMagicNumber, cms::EngineVersion, uint32_t(cms::PluginType::Formatter), nullptr};
    plugin.Provider = NoFormatter;
    std::printf("registering a formatter plug-in: %s\n",
                cms::RegisterContextPlugins(context, &plugin.Base) ? "ok" : "refused");
    // The same structure is offered again with only its version raised, to one above the engine's
    // own, so a different answer can come only from that field or from the first registration.
    plugin.Base.RequiredVersion = cms::EngineVersion + 1;
    std::printf("registering a plug-in that needs a newer engine: %s\n",
                cms::RegisterContextPlugins(context, &plugin.Base) ? "ok" : "refused");

    void* block = cms::ContextAlloc(context, 1024);
    std::printf("allocated 1024 bytes through the context: %s\n", block ? "ok" : "failed");
    cms::ContextFree(context, block);
    // 0x20000001 is 536,870,913 bytes, one more than 512 MiB (536,870,912), so this asks for the
    // smallest size above that mark.
    std::printf("an allocation above 512 MiB: %s\n",
                cms::ContextAlloc(context, 0x20000001u) ? "granted" : "refused");

    // Four characters of a 32-bit signature plus the terminating zero that %s needs.
    char text[5];
    cms::SignatureToText(text, 0x6D667432);
    std::printf("signature 0x6D667432 reads '%s'\n", text);

    cms::DestroyEngineContext(context);
    std::printf("context destroyed\n");
    return 0;
}
