// Black-point estimation, for now a stand-in: no profile has a known black
// point yet, so every estimate fails with (0, 0, 0) and the linker, which
// sees two equal black points, leaves compensation steps as the identity.
// The estimators proper replace this file whole.
#include "transform/link.h"

namespace cms {

bool EstimateInputBlackPoint(XyzColor* out, ProfileHandle*, uint32_t)
{
    *out = {0.0, 0.0, 0.0};
    return false;
}

bool EstimateOutputBlackPoint(XyzColor* out, ProfileHandle*, uint32_t)
{
    *out = {0.0, 0.0, 0.0};
    return false;
}

}  // namespace cms
