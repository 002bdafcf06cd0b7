// Stand-in until the RGB gamma estimate exists: no profile reports a gamma,
// so no 16-bit RGB transform turns its optimisation off for it.
#include "internal.h"

namespace cms {

double EstimateRgbProfileGamma(ProfileHandle*, double)
{
    return -1.0;
}

}  // namespace cms
