// Stand-in until the gamut check exists: no pipeline, so transforms asked
// for a gamut check run without one.
#include "internal.h"

namespace cms {

ColorPipeline* BuildGamutCheckPipeline(EngineContext*, ProfileHandle* const[], const uint32_t[],
                                       const uint32_t[], const double[], uint32_t,
                                       ProfileHandle*)
{
    return nullptr;
}

}  // namespace cms
