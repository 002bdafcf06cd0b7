// The built-in parametric curve types, their inverses, and the lookup of a
// type among the context's plug-in sets and the built-in set.
#include "internal.h"

#include <cmath>

namespace cms {

namespace {

// A parameter this small is treated as 0; as a divisor it makes the
// result 0.
constexpr double Tiny = 1e-4;

bool IsTiny(double v)
{
    return std::fabs(v) < Tiny;
}

bool IsNearOne(double v)
{
    return std::fabs(v - 1.0) < Tiny;
}

// The scale of the sigmoidal type 109, chosen so that 0 maps to 0 and 1 to 1.
double SigmoidScale(double steepness)
{
    return 0.5 / (1.0 / (1.0 + std::exp(-steepness)) - 0.5);
}

double Forward(int32_t type, const double* p, double x)
{
    switch (type) {
    case 1:  // Y = X^g; negative X passes only through an identity
        if (x >= 0) return std::pow(x, p[0]);
        return IsNearOne(p[0]) ? x : 0.0;

    case 2: {  // Y = (aX + b)^g for X >= -b/a, else 0
        if (IsTiny(p[1])) return 0.0;
        const double e = p[1] * x + p[2];
        if (x >= -p[2] / p[1] && e > 0) return std::pow(e, p[0]);
        return 0.0;
    }

    case 3: {  // Y = (aX + b)^g + c for X >= -b/a, else c
        if (IsTiny(p[1])) return 0.0;
        const double breakPoint = std::fmax(0.0, -p[2] / p[1]);
        if (x < breakPoint) return p[3];
        const double e = p[1] * x + p[2];
        if (e > 0) return std::pow(e, p[0]) + p[3];
        // At the break itself the power term is 0: the offset alone, so the
        // curve has no hole there.
        if (e == 0) return p[3];
        return 0.0;
    }

    case 4: {  // Y = (aX + b)^g for X >= d, else cX
        if (x >= p[4]) {
            const double e = p[1] * x + p[2];
            return e > 0 ? std::pow(e, p[0]) : 0.0;
        }
        return p[3] * x;
    }

    case 5: {  // Y = (aX + b)^g + e for X >= d, else cX + f
        if (x >= p[4]) {
            const double e = p[1] * x + p[2];
            return e > 0 ? std::pow(e, p[0]) + p[5] : p[5];
        }
        return p[3] * x + p[6];
    }

    case 6: {  // Y = (aX + b)^g + c
        const double e = p[1] * x + p[2];
        if (p[0] == 1.0) return p[3] + e;
        if (e < 0) return p[3];
        return std::pow(e, p[0]) + p[3];
    }

    case 7: {  // Y = a log10(b X^g + c) + d
        const double t = p[2] * std::pow(x, p[0]) + p[3];
        if (t <= 0) return p[4];
        return p[1] * std::log10(t) + p[4];
    }

    case 8:  // Y = a b^(cX + d) + e
        return p[0] * std::pow(p[1], p[2] * x + p[3]) + p[4];

    case 108:  // a segment of a circle-like arc
        if (IsTiny(p[0])) return 0.0;
        return std::pow(1.0 - std::pow(1.0 - x, 1.0 / p[0]), 1.0 / p[0]);

    case 109: {  // a sigmoid through (0, 0) and (1, 1)
        const double k = SigmoidScale(p[0]);
        return (1.0 / (1.0 + std::exp(-p[0] * (2.0 * x - 1.0))) - 0.5) * k + 0.5;
    }

    default:
        return 0.0;
    }
}

double Inverse(int32_t type, const double* p, double y)
{
    switch (type) {
    case 1:
        if (y >= 0) {
            if (IsTiny(p[0])) return double(CurveUnbounded);
            return std::pow(y, 1.0 / p[0]);
        }
        return IsNearOne(p[0]) ? y : 0.0;

    case 2: {
        if (IsTiny(p[0]) || IsTiny(p[1]) || y < 0) return 0.0;
        const double r = (std::pow(y, 1.0 / p[0]) - p[2]) / p[1];
        return r < 0 ? 0.0 : r;
    }

    case 3: {
        if (IsTiny(p[0]) || IsTiny(p[1])) return 0.0;
        if (y >= p[3]) {
            const double e = y - p[3];
            if (e <= 0) return 0.0;
            return (std::pow(e, 1.0 / p[0]) - p[2]) / p[1];
        }
        return -p[2] / p[1];
    }

    case 4: {
        const double e = p[1] * p[4] + p[2];
        const double boundary = e < 0 ? 0.0 : std::pow(e, p[0]);
        if (y >= boundary) {
            if (IsTiny(p[0]) || IsTiny(p[1])) return 0.0;
            return (std::pow(y, 1.0 / p[0]) - p[2]) / p[1];
        }
        return IsTiny(p[3]) ? 0.0 : y / p[3];
    }

    case 5: {
        const double boundary = p[3] * p[4] + p[6];
        if (y >= boundary) {
            const double e = y - p[5];
            if (e < 0 || IsTiny(p[0]) || IsTiny(p[1])) return 0.0;
            return (std::pow(e, 1.0 / p[0]) - p[2]) / p[1];
        }
        return IsTiny(p[3]) ? 0.0 : (y - p[6]) / p[3];
    }

    case 6: {
        if (IsTiny(p[0]) || IsTiny(p[1])) return 0.0;
        const double e = y - p[3];
        if (e < 0) return 0.0;
        return (std::pow(e, 1.0 / p[0]) - p[2]) / p[1];
    }

    case 7:
        if (IsTiny(p[0]) || IsTiny(p[1]) || IsTiny(p[2])) return 0.0;
        return std::pow((std::pow(10.0, (y - p[4]) / p[1]) - p[3]) / p[2], 1.0 / p[0]);

    case 8: {
        const double e = y - p[4];
        if (e < 0 || IsTiny(p[0]) || IsTiny(p[2])) return 0.0;
        return (std::log(e / p[0]) / std::log(p[1]) - p[3]) / p[2];
    }

    case 108:
        return 1.0 - std::pow(1.0 - std::pow(y, p[0]), p[0]);

    case 109: {
        const double k = SigmoidScale(p[0]);
        const double u = (y - 0.5) / k + 0.5;
        return 0.5 * (1.0 - std::log(1.0 / u - 1.0) / p[0]);
    }

    default:
        return 0.0;
    }
}

const ParametricCurveSet BuiltinSet = {
    10,
    {1, 2, 3, 4, 5, 6, 7, 8, 108, 109},
    {1, 3, 4, 5, 7, 4, 5, 5, 1, 1},
    EvaluateBuiltinParametric,
    nullptr,
};

bool FindInSet(const ParametricCurveSet* set, int64_t type, uint32_t* index)
{
    const uint32_t count =
        set->Count < MaxParametricTypesPerSet ? set->Count : MaxParametricTypesPerSet;
    for (uint32_t i = 0; i < count; ++i) {
        if (set->Types[i] == type) {
            if (index) *index = i;
            return true;
        }
    }
    return false;
}

}  // namespace

double EvaluateBuiltinParametric(int32_t type, const double params[10], double x)
{
    if (type > 0) return Forward(type, params, x);
    if (type < 0 && type != INT32_MIN) return Inverse(-type, params, x);
    return 0.0;
}

const ParametricCurveSet* FindParametricCurveType(EngineContext* context, int32_t type,
                                                  uint32_t* index)
{
    const int64_t wanted = type < 0 ? -int64_t(type) : int64_t(type);
    const auto* slot =
        SlotRecord<ParametricCurvesSlotRecord>(context, ContextSlot::ParametricCurves);
    for (const ParametricCurveSet* set = slot ? slot->Head : nullptr; set; set = set->Next)
        if (FindInSet(set, wanted, index)) return set;
    if (FindInSet(&BuiltinSet, wanted, index)) return &BuiltinSet;
    return nullptr;
}

}  // namespace cms
