// The grid paths: 8-bit RGB with prelinearisation curves, 16-bit RGB, and
// float RGB, CMYK and Lab input.
//
// NOT YET WRITTEN. Until they are, each of the five declines, and the
// transforms they would take go to the engine's optimiser.
#include "accelerated/common.h"

namespace cms {

bool TryBytePrelinearisedClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**,
                              uint32_t*, uint32_t*, uint32_t*)
{
    return false;
}

bool TryWordRgbClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                    uint32_t*, uint32_t*)
{
    return false;
}

bool TryFloatRgbClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                     uint32_t*, uint32_t*)
{
    return false;
}

bool TryFloatCmykClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                      uint32_t*, uint32_t*)
{
    return false;
}

bool TryFloatLabClut(TransformWorker*, void**, PluginDataFree*, ColorPipeline**, uint32_t*,
                     uint32_t*, uint32_t*)
{
    return false;
}

}  // namespace cms
