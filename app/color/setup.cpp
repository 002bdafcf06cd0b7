#include "color/setup.h"

#include "color/profiles.h"
#include "color/transformcache.h"
#include "settings/profiles.h"
#include "purity/purity.h"

#include "accelerated/accelerated.h"
#include "threaded.h"

#include <QString>

#include <vector>

using namespace cms;

namespace {

EngineContext* normalContext = nullptr;
EngineContext* speedContext = nullptr;
ProfileHandle* srgbV4 = nullptr;
ProfileHandle* adobeRgbV4 = nullptr;
// Normal contexts of earlier runs: never destroyed (see shutdownColorEngine),
// but kept where they can be found.
std::vector<EngineContext*> retiredNormalContexts;

// The plug-ins of the two contexts. Each function is the one place where its
// plug-in joins; a null plug-in is left out and the contexts work without it.

// The accelerated-transforms plug-in chain, first in the speed context only.
PluginHeader* acceleratedPlugins()
{
    return GetAcceleratedTransformsPlugin();
}

// The threaded-transforms plug-in with one worker per processor, in both
// contexts.
PluginHeader* threadedPlugin()
{
    return &ConfigureThreadedTransformsPlugin(-1, 0)->Base;
}

// The purity intents (20, 21, 22), in both contexts.
PluginHeader* purityPlugin()
{
    return purityIntentsPlugin();
}

// A null context is the engine's global one: never destroy that.
void destroyContext(EngineContext* context)
{
    if (context)
        DestroyEngineContext(context);
}

bool registerPlugin(EngineContext* context, PluginHeader* plugin)
{
    return !plugin || RegisterContextPlugins(context, plugin);
}

EngineContext* createSpeedContext()
{
    EngineContext* context = CreateEngineContext(acceleratedPlugins(), nullptr);
    if (context && registerPlugin(context, threadedPlugin()) &&
        registerPlugin(context, purityPlugin()))
        return context;
    destroyContext(context);
    return nullptr;
}

EngineContext* createNormalContext()
{
    EngineContext* context = CreateEngineContext(threadedPlugin(), nullptr);
    if (context && registerPlugin(context, purityPlugin()))
        return context;
    destroyContext(context);
    return nullptr;
}

}  // namespace

bool initColorEngine()
{
    if (!initStandardSpaces())
        return false;
    // Profiles are opened, and the spot-colour transforms made, in the global
    // context: there the absolute intent stays unadapted.
    SetContextAdaptationState(nullptr, 0.0);

    CloseProfileHandle(adobeRgbV4);
    CloseProfileHandle(srgbV4);
    adobeRgbV4 = openResourceProfile(QLatin1String(kAdobeRgbV4Resource));
    srgbV4 = openResourceProfile(QLatin1String(kSrgbV4Resource));

    resetOutputProfileCache();
    dropKeptTransforms();

    if (!speedContext)
        speedContext = createSpeedContext();
    if (normalContext)
        retiredNormalContexts.push_back(normalContext);
    normalContext = createNormalContext();
    return speedContext && normalContext;
}

void shutdownColorEngine()
{
    CloseProfileHandle(srgbV4);
    CloseProfileHandle(adobeRgbV4);
    srgbV4 = nullptr;
    adobeRgbV4 = nullptr;
    resetOutputProfileCache();
    // Kept transforms were made in the contexts, and go before them.
    dropKeptTransforms();
    destroyContext(speedContext);
    speedContext = nullptr;
    shutdownStandardSpaces();
}

cms::EngineContext* normalEngineContext()
{
    return normalContext;
}

cms::EngineContext* speedEngineContext()
{
    return speedContext;
}

cms::ProfileHandle* standardResourceProfile(StandardSpace space)
{
    switch (space) {
    case StandardSpace::Srgb:
        return srgbV4;
    case StandardSpace::AdobeRgb1998:
        return adobeRgbV4;
    case StandardSpace::Other:
        break;
    }
    return nullptr;
}
