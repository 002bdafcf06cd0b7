// Fuzz target "curves": the input is a small program. Its first bytes set up
// the context (a parametric-curve plug-in, an interpolation plug-in, a pass
// with allocations cut short); then each step builds a curve of any kind from
// parameters, tables and segments taken from the input, copies, inverts,
// joins, evaluates or destroys curves, or builds interpolation records of any
// shape and evaluates them in 16 bits and in float.
#include "fuzz_support.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace cms::fuzz {
namespace {

// Slot() reduces an input byte modulo this, and Destroy() starts its triples at 0 to CurveSlots -
// 3, so the count must stay at 3 or more.
constexpr uint32_t CurveSlots = 8;
// The limit holds for one Run(). An input that also asks for the run with failing allocations can
// therefore cost twice as many steps.
constexpr uint32_t MaxSteps = 48;
// Inversion of a table searches it once per entry it makes: under the
// fuzzer's instrumentation 4096 x 4096 takes a tenth of a second, so the
// product of the two sizes is kept lower. A single formula inverts without
// a search.
constexpr uint64_t MaxInversionWork = uint64_t(1) << 20;

// Estimates the cost of inverting c into the given number of entries; a missing curve costs
// nothing. Callers skip work above the limit but allow the limit itself: 4096 entries from a table
// of 256 make exactly 1 << 20 and are done, from a table of 257 they are not.
uint64_t InversionWork(const ToneCurve* c, uint32_t entries)
{
    if (!c) return 0;
    // The segment count is tested first, because a pure table curve may have no segment to look
    // at. A sampled segment (type 0), a negative type or a missing evaluator falls through to the
    // table estimate.
    if (c->SegmentCount == 1 && c->Segments[0].Type > 0 && c->SegmentEvaluators[0]) return 0;
    // Widened before the multiplication, so the product cannot wrap in 32 bits and slip under the
    // limit.
    return uint64_t(entries) * c->TableEntries;
}
// Values of an interpolation table (nodes x outputs) that are built and
// evaluated; larger shapes are only constructed.
constexpr uint64_t MaxTableValues = uint64_t(1) << 17;

// Equality for check results: two NaNs count as the same, which == alone denies. Infinities of one
// sign match, and so do 0 and -0.
bool SameNumber(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// A plug-in type set's evaluator: a line and its inverse.
double PluginEvaluator(int32_t type, const double params[10], double x)
{
    // Positive types run the line forwards, the others run it backwards. With params 2 and 1, x =
    // 3 gives 7, and the inverse takes 7 back to (7 - 1) / 2 = 3. A slope of 0 is not filtered
    // out, so the inverse can return an infinity or a NaN.
    if (type > 0) return params[0] * x + params[1];
    return (x - params[1]) / params[0];
}

// An interpolation factory that supplies only the one-input kernels and
// leaves every other shape to the built-in choice.
InterpolationRoutine PluginFactory(uint32_t inputs, uint32_t outputs, uint32_t flags)
{
    InterpolationRoutine r{};
    if (inputs == 1 && outputs == 1) {
        // The flag says which element type the table holds, so the kernel set here has to be the
        // one that reads that type.
        if (flags & InterpolationFlags::FloatTable)
            r.LerpFloat = InterpolateLinearFloat;
        else
            r.Lerp16 = InterpolateLinear16;
    }
    return r;
}

// Counts the nodes a grid walk visits.
struct Visits {
    uint64_t Count = 0;
};

// Callback for walks of 16-bit grids. It ignores the node's values, needs cargo to point to a
// Visits, and returns 1 at every node so that GridStage() can expect a complete walk.
int CountNode16(const uint16_t[], uint16_t[], void* cargo)
{
    ++static_cast<Visits*>(cargo)->Count;
    return 1;
}

int CountFloatNode(const float[], float[], void* cargo)
{
    ++static_cast<Visits*>(cargo)->Count;
    return 1;
}

// One run over the input, with the curves it has built so far. Each slot is either null or the
// sole owner of its curve, and steps pass curves to each other only through the slots. A Program
// must not be copied: both destructors would destroy the same curves.
struct Program {
    ByteReader& In;
    EngineContext* Context;
    bool Strict;  // false while allocations fail: results may be missing
    // Starts as zeros from the braces in RunCurves(), which copies the plug-in's first four types
    // in before Run(). Type() draws on them so that steps often hit types the plug-in may have
    // registered.
    int32_t PluginTypes[4];
    ToneCurve* Curves[CurveSlots] = {};

    ~Program()
    {
        for (ToneCurve*& c : Curves) DestroyToneCurve(c);
    }

    // Uses up one input byte and returns the slot itself, not its curve, so callers can replace or
    // clear the pointer. Byte 10 selects slot 2.
    ToneCurve*& Slot() { return Curves[In.Byte() % CurveSlots]; }

    // Takes ownership of the curve and destroys whatever the chosen slot held. Null is accepted
    // and leaves the slot empty, so failed builders need no special case. A pointer read from a
    // slot earlier may be dead after this call, since the same slot can be chosen again.
    void Keep(ToneCurve* curve)
    {
        ToneCurve*& slot = Slot();
        DestroyToneCurve(slot);
        slot = curve;
    }

    int32_t Type()
    {
        static const int32_t Known[] = {
            1,    2,    3,    4,    5,    6,    7,    8,    108,  109,   -1,        -2,
            -3,   -4,   -5,   -6,   -7,   -8,   -108, -109, 0,    9,     110,       -110,
            INT32_MIN, INT32_MAX, -INT32_MAX,
        };
        // With 27 known values, picks 0 to 26 take one of them, 27 to 30 a plug-in type, 31 to 34
        // a negated plug-in type, and the rest read a raw 32-bit number. Adding a known value
        // shifts all the later ranges.
        const uint8_t pick = In.Byte();
        constexpr uint32_t count = sizeof Known / sizeof Known[0];
        if (pick < count) return Known[pick];
        if (pick < count + 4) return PluginTypes[pick - count];
        // The minus binds before the OR, so the result is odd and never 0: type 5 gives -5, type 6
        // gives -6 | 1 = -5, and type 0 gives 1. Plug-in types lie between -16 and 65519, so the
        // negation cannot overflow.
        if (pick < count + 8) return -PluginTypes[pick - count - 4] | 1;
        return In.I32();
    }

    void Parameters(double params[10])
    {
        for (int i = 0; i < 10; ++i) params[i] = In.Parameter();
    }

    // Fills s from the input. One byte of flags chooses open ends (1, 2), a forced sampled segment
    // (4), samples even on a formula (8), a separately read sample count (16) and a null sample
    // pointer (32). The sample buffers live in the caller's vector, which must outlast each use of
    // s.
    void Segment(CurveSegment& s, std::vector<std::vector<float>>& samples)
    {
        s = CurveSegment{};
        const uint8_t ends = In.Byte();
        s.Start = (ends & 1) ? -CurveUnbounded : In.Sample();
        s.End = (ends & 2) ? CurveUnbounded : In.Sample();
        s.Type = (ends & 4) ? 0 : Type();
        Parameters(s.Params);
        if (s.Type == 0 || (ends & 8)) {
            const uint32_t n = In.Below(300);
            samples.emplace_back(n);
            for (float& v : samples.back()) v = In.Sample();
            s.SampleCount = (ends & 16) ? In.U32() % 400 : n;  // may lie about its samples
            // The count may fall short of the buffer but never pass it, or the builder would read
            // beyond its end. With 100 samples, a claimed 350 becomes 100 while a claimed 40
            // stays.
            if (s.SampleCount > n) s.SampleCount = n;
            s.Samples = (ends & 32) ? nullptr : samples.back().data();
        }
    }

    void BuildParametric()
    {
        const int32_t type = Type();
        double params[10];
        Parameters(params);
        // The parameters are replaced by null when the low three bits are all 0. They are read
        // either way, so the choice does not shift the bytes that later steps see.
        Keep(BuildParametricCurve(Context, type, (In.Byte() & 7) ? params : nullptr));
    }

    // Builds a 16-bit table curve and checks it against the values given: same size, same entries,
    // exact ends. Sizes of 0 and above the maximum must be refused in both runs; a refusal of any
    // other size is accepted only while allocations fail.
    void BuildTable16()
    {
        const uint32_t n = In.Below(MaxCurveTableEntries + 1);
        const uint8_t mode = In.Byte();
        std::vector<uint16_t> values(n);
        // The first values from the input, the rest a ramp with its noise.
        uint32_t noise = In.U32() | 1;
        for (uint32_t i = 0; i < n; ++i) {
            if (i < 64 && !In.Empty()) {
                values[i] = In.U16();
                continue;
            }
            // A xorshift step. It never leads from a non-zero state to zero, and the seed has its
            // lowest bit set, so the noise cannot get stuck at 0.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // A table of one entry has no span to divide by, hence the test. With 5 entries, entry
            // 2 is 2 * 65535 / 4 = 32767. The arithmetic is 64-bit because i * 65535 can exceed 32
            // bits.
            const int64_t ramp = n > 1 ? int64_t(i) * 65535 / (n - 1) : 0;
            const int64_t v = (mode & 2) ? 65535 - ramp : ramp;
            // The noise adds -4 to 4, and the clamp keeps the ends from wrapping: 0 - 4 becomes 0,
            // not 65532. Up to 4096 entries the ramp moves by about 16 or more per entry, so the
            // noise does not reverse its direction.
            values[i] = uint16_t(std::clamp<int64_t>(v + int64_t(noise % 9) - 4, 0, 65535));
        }
        // Without values the builder gets null and a size, and the check below then expects every
        // entry to be 0.
        const bool given = (mode & 1) == 0;
        ToneCurve* c = BuildCurveFromTable16(Context, n, given ? values.data() : nullptr);
        if (n == 0 || n > MaxCurveTableEntries) {
            FUZZ_CHECK(!c, "a table curve of %u entries was built", n);
        } else if (c) {
            FUZZ_CHECK(GetCurveTableSize(c) == n, "table of %u entries has %u", n,
                       GetCurveTableSize(c));
            const uint16_t* t = GetCurveTable(c);
            for (uint32_t i = 0; i < n; ++i)
                FUZZ_CHECK(t[i] == (given ? values[i] : 0), "table entry %u changed", i);
            FUZZ_CHECK(EvaluateCurve16(c, 0) == t[0], "0 is not the first entry");
            FUZZ_CHECK(EvaluateCurve16(c, 0xFFFF) == t[n - 1], "65535 is not the last entry");
        } else {
            FUZZ_CHECK(!Strict, "a table curve of %u entries was refused", n);
        }
        Keep(c);
    }

    void BuildTableFloat()
    {
        const uint32_t n = In.Below(4096);
        std::vector<float> values(n);
        for (float& v : values) v = In.Sample();
        ToneCurve* c = BuildCurveFromTableFloat(Context, n, n ? values.data() : nullptr);
        if (n == 0) FUZZ_CHECK(!c, "a float curve without samples was built");
        // The constant extensions give the end samples exactly, unless a
        // plug-in took over their formula type.
        if (c && c->SegmentCount == 3 && c->SegmentEvaluators[0] == EvaluateBuiltinParametric &&
            c->SegmentEvaluators[2] == EvaluateBuiltinParametric) {
            // Samples come from the input and need not be finite, so an end sample that is
            // infinite or NaN is not compared.
            if (std::isfinite(values[0]))
                FUZZ_CHECK(SameNumber(EvaluateCurveFloat(c, -0.5f), values[0]),
                           "below 0 is not the first sample");
            if (std::isfinite(values[n - 1]))
                FUZZ_CHECK(SameNumber(EvaluateCurveFloat(c, 2.0f), values[n - 1]),
                           "above 1 is not the last sample");
        }
        Keep(c);
    }

    // Builds a curve from up to five segments. The plain form hands them to BuildSegmentedCurve();
    // the general form calls NewToneCurve() with a table as well and with arguments that may
    // contradict each other. The sample buffers stay alive until the builder has returned.
    void BuildSegmented(bool general)
    {
        const uint32_t n = 1 + In.Below(4);
        CurveSegment segments[5];
        std::vector<std::vector<float>> samples;
        // Each segment adds at most one buffer, so the outer vector does not grow while segments
        // are being filled.
        samples.reserve(n);
        for (uint32_t i = 0; i < n; ++i) Segment(segments[i], samples);
        if (!general) {
            Keep(BuildSegmentedCurve(Context, n, segments));
            return;
        }
        const uint32_t entries = In.Below(MaxCurveTableEntries + 1);
        std::vector<uint16_t> values(entries);
        // Only the first 32 entries come from the input; the others stay 0, so a large table does
        // not use up the bytes of later steps.
        for (uint32_t i = 0; i < entries && i < 32; ++i) values[i] = In.U16();
        const uint8_t mode = In.Byte();
        // The mode bits are independent: there may be segments with a count of 0, a count with
        // null segments, or entries with null values. For most of these either result is accepted,
        // and only an oversized table has a fixed answer.
        ToneCurve* c = NewToneCurve(Context, entries, (mode & 1) ? 0 : n,
                                    (mode & 2) ? nullptr : segments,
                                    (mode & 4) ? nullptr : values.data());
        if (entries > MaxCurveTableEntries) FUZZ_CHECK(!c, "a curve of %u entries", entries);
        Keep(c);
    }

    // The comparison has to come before Keep(), which may pick the source's slot and destroy the
    // source. A null copy of an existing curve is accepted in both runs.
    void Copy()
    {
        const ToneCurve* source = Slot();
        ToneCurve* copy = CopyToneCurve(source);
        if (source && copy) {
            FUZZ_CHECK(copy->TableEntries == source->TableEntries &&
                           copy->SegmentCount == source->SegmentCount,
                       "a copy differs in shape");
            if (copy->TableEntries)
                FUZZ_CHECK(std::memcmp(copy->Table, source->Table,
                                       copy->TableEntries * sizeof(uint16_t)) == 0,
                           "a copy differs in its table");
        }
        if (!source) FUZZ_CHECK(!copy, "a copy of nothing");
        Keep(copy);
    }

    void Invert()
    {
        const ToneCurve* source = Slot();
        const uint32_t entries = (In.Byte() & 1) ? 4096 : In.Below(4096);
        // Null is tested separately because InversionWork() reports it as 0, which would pass the
        // limit.
        if (!source || InversionWork(source, entries) > MaxInversionWork) return;
        // The inversion is finished before Keep() runs, so the result may safely replace its own
        // source.
        Keep(entries == 4096 ? InvertToneCurve(source) : InvertToneCurveSized(entries, source));
    }

    // The two slots are chosen independently, so x and y may be the same curve, and either may be
    // null. The work is measured on y alone, and a null y counts as none.
    void Join()
    {
        const ToneCurve* x = Slot();
        const ToneCurve* y = Slot();
        const uint32_t n = In.Below(4096);
        if (InversionWork(y, n) > MaxInversionWork) return;
        Keep(JoinCurves(Context, x, y, n));
    }

    // Compares nothing: whatever the curve and the argument, the calls only have to return. A null
    // curve goes to all of them except EvaluateCurveSegments().
    void Evaluate()
    {
        const ToneCurve* c = Slot();
        const uint32_t points = 1 + In.Below(15);
        for (uint32_t i = 0; i < points; ++i) {
            EvaluateCurve16(c, In.U16());
            EvaluateCurveFloat(c, In.Sample());
            if (c) EvaluateCurveSegments(c, In.Parameter());
        }
        EstimateCurveGamma(c, In.Parameter());
        IsCurveDescending(c);
        IsCurveLinear(c);
        IsCurveMonotonic(c);
        GetCurveParametricType(c);
        GetCurveTable(c);
        GetCurveTableSize(c);
    }

    void Destroy()
    {
        if (In.Byte() & 1) {
            ToneCurve*& slot = Slot();
            DestroyToneCurve(slot);
            // DestroyToneCurve() gets the pointer by value here or leaves the slot to its caller,
            // so it is cleared by hand; otherwise the destructor or a later Keep() would release
            // the curve again.
            slot = nullptr;
            return;
        }
        // The remainder is 0 to 5, so the triple ends at slot 7 at the latest.
        const uint32_t first = In.Byte() % (CurveSlots - 2);
        DestroyToneCurveTriple(&Curves[first]);
        FUZZ_CHECK(!Curves[first] && !Curves[first + 1] && !Curves[first + 2],
                   "a destroyed triple kept a curve");
    }

    // Chooses a shape, builds its record and checks that impossible shapes are refused. Records
    // with a usable table are then tested three ways: corners against the table's end nodes,
    // 16-bit results against a float twin, and the kernel against a grid stage. The tables are
    // declared before the records, so they outlive them.
    void Interpolation()
    {
        const uint32_t inputs = 1 + In.Below(MaxInputDimensions);  // 16 must be refused
        const uint32_t outputs = In.Byte() % 131;
        const uint8_t flagBits = In.Byte();
        const bool isFloat = flagBits & 1;
        const uint32_t flags = (isFloat ? InterpolationFlags::FloatTable : 0) |
                               ((flagBits & 2) ? InterpolationFlags::Trilinear : 0);
        uint32_t grid[MaxInputDimensions + 1];
        const bool perInput = flagBits & 4;
        const uint32_t uniform = In.Below(255);
        uint64_t nodes = 1;
        for (uint32_t i = 0; i < inputs; ++i) {
            grid[i] = perInput ? In.Below(255) : uniform;
            // The product stops growing once it passes the limit, so 16 axes of 255 cannot
            // overflow it: 255 * 255 = 65025 goes on, 16581375 stops. An axis of 0 after that
            // point goes unnoticed, but the shape is already too large to evaluate.
            if (nodes <= MaxTableValues) nodes *= grid[i];
        }
        const uint64_t values = nodes * (outputs ? outputs : 1);
        // A grid with an axis of no points has no nodes: there is nothing to
        // evaluate (its owner never does), but it may be built.
        const bool evaluate =
            nodes > 0 && values <= MaxTableValues && inputs <= MaxInputDimensions;

        std::vector<uint16_t> table16;
        std::vector<float> tableFloat;
        // Tracks the whole table, because one infinity or NaN can spread through a blend even with
        // weight 0. Corners are then still evaluated but not compared.
        bool finite = true;
        if (evaluate) {
            uint32_t noise = In.U32() | 1;
            auto next = [&] {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                return noise;
            };
            if (isFloat) {
                tableFloat.resize(values);
                for (size_t i = 0; i < values; ++i) {
                    tableFloat[i] = i < 32 ? In.Sample() : float(next() % 65536) / 65535.0f;
                    finite = finite && std::isfinite(tableFloat[i]);
                }
            } else {
                table16.resize(values);
                for (size_t i = 0; i < values; ++i)
                    table16[i] = i < 32 ? In.U16() : uint16_t(next());
            }
        }
        const void* table = !evaluate ? nullptr
                            : isFloat ? static_cast<const void*>(tableFloat.data())
                                      : static_cast<const void*>(table16.data());

        InterpolationParams* p =
            perInput ? NewInterpolationParamsPerInput(Context, grid, inputs, outputs, table, flags)
                     : NewInterpolationParams(Context, uniform, inputs, outputs, table, flags);
        // The shapes that must be built: not too many inputs, not one input without outputs, and
        // not four or more inputs with too many outputs. The others must be refused in both runs;
        // these may be missing only while allocations fail.
        const bool shapeKnown = inputs <= MaxInputDimensions &&
                                !(inputs == 1 && outputs == 0) &&
                                !(inputs >= 4 && outputs >= MaxInterpolationTemporaries);
        if (!shapeKnown) FUZZ_CHECK(!p, "interpolation %u -> %u was built", inputs, outputs);
        if (Strict && shapeKnown)
            FUZZ_CHECK(p != nullptr, "interpolation %u -> %u was refused", inputs, outputs);
        if (!p || !evaluate) {
            DestroyInterpolationParams(p);
            return;
        }

        // The corners land exactly on the first and the last node.
        const size_t last = size_t(nodes - 1) * outputs;
        // The extra element keeps the output buffer non-empty when there are no outputs.
        std::vector<uint16_t> in16(inputs), out16(outputs + 1);
        std::vector<float> inFloat(inputs), outFloat(outputs + 1);
        if (isFloat) {
            // In a 3 x 3 grid with 2 outputs, all inputs at 1 select node 8, whose values start at
            // 8 * 2 = 16 and end the table of 18. The comparison is exact, so a kernel that blends
            // at the edge with a small error fails.
            for (float corner : {0.0f, 1.0f}) {
                std::fill(inFloat.begin(), inFloat.end(), corner);
                p->Routine.LerpFloat(inFloat.data(), outFloat.data(), p);
                const float* node = tableFloat.data() + (corner == 0.0f ? 0 : last);
                for (uint32_t o = 0; o < outputs && finite; ++o)
                    FUZZ_CHECK(outFloat[o] == node[o],
                               "%u -> %u float (flags %x, grid %u): corner %g, output %u is %g, "
                               "not %g", inputs, outputs, flags, grid[0], corner, o, outFloat[o],
                               node[o]);
            }
        } else {
            for (uint16_t corner : {uint16_t(0), uint16_t(0xFFFF)}) {
                std::fill(in16.begin(), in16.end(), corner);
                p->Routine.Lerp16(in16.data(), out16.data(), p);
                const uint16_t* node = table16.data() + (corner == 0 ? 0 : last);
                for (uint32_t o = 0; o < outputs; ++o)
                    FUZZ_CHECK(out16[o] == node[o],
                               "%u -> %u 16-bit (flags %x, grid %u): corner %u, output %u is %u, "
                               "not %u", inputs, outputs, flags, grid[0], corner, o, out16[o],
                               node[o]);
            }
        }
        // A 16-bit table is also evaluated by the float kernel of the same
        // shape over its values / 65535: the two agree within the rounding
        // of the fixed-point arithmetic (a unit per blend, and a unit for a
        // position off by up to 1/65536 of a steep cell).
        std::vector<float> scaled;
        InterpolationParams* twin = nullptr;
        // The twin keeps the other flags, trilinear included, so both records describe the same
        // kind of interpolation. A float table has no twin, and its random points below are
        // evaluated without a reference.
        if (!isFloat) {
            scaled.resize(table16.size());
            for (size_t i = 0; i < table16.size(); ++i) scaled[i] = float(table16[i]) / 65535.0f;
            twin = perInput ? NewInterpolationParamsPerInput(Context, grid, inputs, outputs,
                                                             scaled.data(),
                                                             flags | InterpolationFlags::FloatTable)
                            : NewInterpolationParams(Context, uniform, inputs, outputs,
                                                     scaled.data(),
                                                     flags | InterpolationFlags::FloatTable);
            if (Strict) FUZZ_CHECK(twin != nullptr, "no float twin of %u -> %u", inputs, outputs);
        }
        const uint32_t points = 1 + In.Below(7);
        for (uint32_t k = 0; k < points; ++k) {
            if (isFloat) {
                for (float& v : inFloat) v = In.Sample();
                p->Routine.LerpFloat(inFloat.data(), outFloat.data(), p);
                continue;
            }
            for (uint16_t& v : in16) v = In.U16();
            p->Routine.Lerp16(in16.data(), out16.data(), p);
            // While allocations fail the twin may be missing; the 16-bit kernel has still run.
            if (!twin) continue;
            for (uint32_t i = 0; i < inputs; ++i) inFloat[i] = float(in16[i]) / 65535.0f;
            twin->Routine.LerpFloat(inFloat.data(), outFloat.data(), twin);
            for (uint32_t o = 0; o < outputs; ++o) {
                const double expected = double(outFloat[o]) * 65535.0;
                // With 3 inputs the limit is 5 units: a float result of 0.5 means 32767.5, so
                // 32763 to 32772 pass.
                FUZZ_CHECK(std::fabs(double(out16[o]) - expected) <= 2.0 + inputs,
                           "%u -> %u (flags %x): output %u is %u in 16 bits, %.3f in float",
                           inputs, outputs, flags, o, out16[o], expected);
            }
        }
        DestroyInterpolationParams(twin);

        // Runs before p is destroyed, because the stage's results are compared with p's kernel.
        GridStage(grid, inputs, outputs, flags, table, p);
        DestroyInterpolationParams(p);
    }

    // A grid-table stage over the same grid and table, alone in a pipeline:
    // it must compute what the bare kernel computes, its copy the same, and
    // a walk of its nodes must visit every node once.
    void GridStage(const uint32_t grid[], uint32_t inputs, uint32_t outputs, uint32_t flags,
                   const void* table, const InterpolationParams* p)
    {
        const bool isFloat = flags & InterpolationFlags::FloatTable;
        // A stage takes the default kernel of its shape.
        const bool sameKernel = !(flags & InterpolationFlags::Trilinear);
        PipelineStage* stage =
            isFloat ? NewClutStageFloatPerInput(Context, grid, inputs, outputs,
                                                static_cast<const float*>(table))
                    : NewClutStage16PerInput(Context, grid, inputs, outputs,
                                             static_cast<const uint16_t*>(table));
        const uint32_t nodes = CountGridNodes(grid, inputs);
        if (Strict && outputs >= 1 && outputs <= MaxStageChannels && nodes != 0)
            FUZZ_CHECK(stage != nullptr, "no grid stage of %u -> %u", inputs, outputs);
        if (!stage) return;
        FUZZ_CHECK(nodes != 0 && outputs >= 1 && outputs <= MaxStageChannels,
                   "a grid stage of %u -> %u with %u nodes", inputs, outputs, nodes);

        ColorPipeline* pipeline = NewPipeline(Context, inputs, outputs);
        if (!pipeline) {
            // Until the stage is inserted nothing else owns it, so it has to be destroyed here.
            DestroyStage(stage);
            return;
        }
        if (!InsertStage(pipeline, StagePosition::Tail, stage)) {  // the pipeline owns it now
            DestroyPipeline(pipeline);
            return;
        }
        ColorPipeline* copy = CopyPipeline(pipeline);
        if (Strict) FUZZ_CHECK(copy != nullptr, "a grid pipeline cannot be copied");

        const uint32_t points = 1 + In.Below(5);
        for (uint32_t k = 0; k < points; ++k) {
            float in[MaxStageChannels] = {}, staged[MaxStageChannels] = {};
            float bare[MaxStageChannels + 1] = {}, copied[MaxStageChannels] = {};
            uint16_t in16[MaxStageChannels] = {}, bare16[MaxStageChannels + 1] = {};
            for (uint32_t i = 0; i < inputs; ++i) in[i] = In.Sample();
            EvaluatePipelineFloat(in, staged, pipeline);
            if (sameKernel) {
                if (isFloat) {
                    p->Routine.LerpFloat(in, bare, p);
                } else {
                    // The 16-bit stage is fed through a float pipeline, so the bare kernel is
                    // given the same conversions on both sides. Without them the results could not
                    // be expected to match bit for bit.
                    FloatsToWords16(in, in16, inputs);
                    p->Routine.Lerp16(in16, bare16, p);
                    Words16ToFloats(bare16, bare, outputs);
                }
                // Compares bits, not numbers: a NaN matches the same NaN, while 0 and -0 would
                // differ.
                FUZZ_CHECK(std::memcmp(staged, bare, outputs * sizeof(float)) == 0,
                           "a %u -> %u grid stage (%s) computes other values than its kernel",
                           inputs, outputs, isFloat ? "float" : "16-bit");
            }
            if (!copy) continue;
            EvaluatePipelineFloat(in, copied, copy);
            FUZZ_CHECK(std::memcmp(staged, copied, outputs * sizeof(float)) == 0,
                       "a copied grid stage computes other values");
        }

        Visits visits;
        // The walk only inspects, as the callbacks leave the node values alone. It must come
        // before the pipelines are destroyed, since the stage goes with its pipeline.
        const bool walked =
            isFloat ? SampleClutFloat(stage, CountFloatNode, &visits, SamplerFlag::InspectOnly)
                    : SampleClut16(stage, CountNode16, &visits, SamplerFlag::InspectOnly);
        // Walks refuse 128 outputs (and 16 inputs, which no stage has).
        if (outputs < MaxStageChannels)
            FUZZ_CHECK(walked && visits.Count == nodes, "a walk visited %llu of %u nodes",
                       static_cast<unsigned long long>(visits.Count), nodes);
        DestroyPipeline(copy);
        DestroyPipeline(pipeline);
    }

    void Run()
    {
        for (uint32_t step = 0; step < MaxSteps && !In.Empty(); ++step) {
            // The modulus has to match the number of cases, with 10 reaching the default. Changing
            // it gives stored inputs another meaning: byte 13 selects case 2 now, but would select
            // case 1 with 12 cases.
            switch (In.Byte() % 11) {
            case 0: BuildParametric(); break;
            case 1: Keep(BuildGammaCurve(Context, In.Parameter())); break;
            case 2: BuildTable16(); break;
            case 3: BuildTableFloat(); break;
            case 4: BuildSegmented(In.Byte() & 1); break;
            case 5: Copy(); break;
            case 6: Invert(); break;
            case 7: Join(); break;
            case 8: Evaluate(); break;
            case 9: Destroy(); break;
            default: Interpolation(); break;
            }
        }
    }
};

// Reads the header in a fixed order, registers the chosen plug-ins, then runs the remaining bytes
// as a program once or twice. Reordering the reads changes what every existing input means.
Outcome RunCurves(const uint8_t* data, size_t size)
{
    ByteReader setup(data, size);
    const uint8_t options = setup.Byte();

    ParametricCurvePlugin curves{};
    curves.Base = {PluginMagicNumber, EngineVersion, uint32_t(PluginType::ParametricCurve),
                   nullptr};
    curves.Count = setup.Byte();  // above 20 is clamped
    // Gives -16 to 65519, so a plug-in type can be 0, negative or equal to a built-in one: 17
    // becomes type 1.
    for (uint32_t i = 0; i < 4; ++i) curves.Types[i] = int32_t(setup.U16()) - 16;
    for (uint32_t i = 4; i < MaxParametricTypesPerSet; ++i) curves.Types[i] = int32_t(i) * 100;
    for (uint32_t& n : curves.ParamCounts) n = setup.Byte() % 16;  // above 10 is clamped
    curves.Evaluator = PluginEvaluator;
    InterpolationPlugin kernels{};
    kernels.Base = {PluginMagicNumber, EngineVersion, uint32_t(PluginType::Interpolation),
                    nullptr};
    kernels.Factory = PluginFactory;
    const uint16_t starveAfter = setup.U16();
    const size_t programStart = size - setup.Remaining();

    // Declared after both plug-in structures, so it is destroyed before them.
    CountingContext context;
    if (options & 1) RegisterContextPlugins(context, &curves.Base);
    if (options & 2) RegisterContextPlugins(context, &kernels.Base);

    const int32_t pluginTypes[4] = {curves.Types[0], curves.Types[1], curves.Types[2],
                                    curves.Types[3]};
    {
        // The block ends the first program, and so destroys its curves, before the second starts.
        // Both readers begin at the same byte, so the second run decodes the same program from its
        // start.
        ByteReader in(data + programStart, size - programStart);
        Program program{in, context, true, {}};
        std::memcpy(program.PluginTypes, pluginTypes, sizeof pluginTypes);
        program.Run();
    }
    if (options & 4) {
        // The same program while allocations fail from a point the input
        // chooses: every builder must give null and release what it took.
        ByteReader in(data + programStart, size - programStart);
        Program program{in, context, false, {}};
        std::memcpy(program.PluginTypes, pluginTypes, sizeof pluginTypes);
        context.FailAfter(starveAfter);
        program.Run();
        // Comes before the program's destructor, so the curves left over are destroyed with
        // allocations working again.
        context.StopFailing();
    }
    return Outcome::Accepted;
}

}  // namespace

PALAVEX_FUZZ_TARGET("curves", RunCurves);

}  // namespace cms::fuzz
