// The SSE2 kernel against its portable form, and the fixed-point kernels on
// tables built from hostile curves and matrices.
#include "support.h"

#include <limits>
#include <memory>
#include <functional>
#include <optional>

namespace cms {
namespace {

using namespace test;

// The bytes of one run over `pixels` pixels of the given layout: sample c of
// pixel i at In[c] + i x step (the same for the output), the extra sample
// copied when `extra` is set.
struct RunCase {
    const char* Name;
    size_t InOffset[3];
    size_t InStep;
    size_t OutOffset[3];
    size_t OutStep;
    bool Extra;
    size_t InExtraOffset;
    size_t OutExtraOffset;
    bool Planar;  // offsets count planes of `pixels` bytes, steps are 1
};

const RunCase RunCases[] = {
    {"RGB", {0, 1, 2}, 3, {0, 1, 2}, 3, false, 0, 0, false},
    {"RGBA with alpha", {0, 1, 2}, 4, {0, 1, 2}, 4, true, 3, 3, false},
    {"BGRA to ARGB with alpha", {2, 1, 0}, 4, {1, 2, 3}, 4, true, 3, 0, false},
    {"planar", {0, 1, 2}, 1, {0, 1, 2}, 1, false, 0, 0, true},
};

std::vector<uint8_t> RunKernel(void (*kernel)(const ByteMatrixShaperFloatData*, const PixelRun&),
                               const ByteMatrixShaperFloatData* data, const RunCase& c,
                               const std::vector<uint8_t>& input, uint32_t pixels)
{
    std::vector<uint8_t> output(input.size(), 0x5A);
    const size_t plane = c.Planar ? pixels : 1;
    PixelRun run{};
    for (int k = 0; k < 3; ++k) {
        run.In[k] = input.data() + c.InOffset[k] * plane;
        run.Out[k] = output.data() + c.OutOffset[k] * plane;
    }
    if (c.Extra) {
        run.InExtra = input.data() + c.InExtraOffset;
        run.OutExtra = output.data() + c.OutExtraOffset;
    }
    run.InStep = c.InStep;
    run.OutStep = c.OutStep;
    run.Count = pixels;
    kernel(data, run);
    return output;
}

// The data of an 8-bit sRGB to AdobeLike transform in SSE2 form.
std::unique_ptr<ByteMatrixShaperFloatData> SrgbToAdobeFloatData()
{
    AcceleratedContext fast;
    TransformPtr t = MakeTransform(fast, Space::Srgb, Rgb8, Space::AdobeLike, Rgb8);
    EXPECT_TRUE(t);
    if (!t || t->Worker != ByteMatrixShaperSse2Worker) return nullptr;
    return std::make_unique<ByteMatrixShaperFloatData>(
        *static_cast<const ByteMatrixShaperFloatData*>(QueryTransformPluginData(t.get())));
}

TEST(AcceleratedKernels, Sse2KernelGivesThePortableBytes)
{
    ASSERT_TRUE(ProcessorHasSse2());
    std::unique_ptr<ByteMatrixShaperFloatData> data = SrgbToAdobeFloatData();
    ASSERT_TRUE(data);
    constexpr float Inf = std::numeric_limits<float>::infinity();
    const float Nan = std::nanf("");

    // The real tables, then tables spoiled with what a hostile profile could
    // put there: both forms must clamp alike.
    std::vector<std::pair<const char*, std::function<void(ByteMatrixShaperFloatData&)>>> spoils = {
        {"as built", [](ByteMatrixShaperFloatData&) {}},
        {"NaN and infinite matrix",
         [&](ByteMatrixShaperFloatData& d) {
             d.Columns[0][0] = Nan;
             d.Columns[1][1] = Inf;
             d.Columns[2][1] = -Inf;
             d.Columns[2][2] = 1e30f;
         }},
        {"offsets beyond the range",
         [&](ByteMatrixShaperFloatData& d) {
             d.Offset[0] = -5.0f;
             d.Offset[1] = Nan;
             d.Offset[2] = 0.49999f;
         }},
        {"extreme shaper entries",
         [&](ByteMatrixShaperFloatData& d) {
             for (int i = 0; i < 256; i += 3) {
                 d.InputShaper[0][i] = Inf;
                 d.InputShaper[1][i] = -1e20f;
                 d.InputShaper[2][i] = Nan;
             }
         }},
    };
    const uint32_t pixels = 5000;
    const std::vector<uint8_t> input = RandomBytes(pixels * 4, 23);
    for (const auto& [name, spoil] : spoils) {
        auto spoiled = std::make_unique<ByteMatrixShaperFloatData>(*data);
        spoil(*spoiled);
        FillByteMatrixShaperProducts(spoiled.get());
        for (const RunCase& c : RunCases) {
            SCOPED_TRACE(std::string(name) + ", " + c.Name);
            EXPECT_EQ(RunKernel(ByteMatrixShaperSse2Run, spoiled.get(), c, input, pixels),
                      RunKernel(ByteMatrixShaperFloatRun, spoiled.get(), c, input, pixels));
        }
    }
}

// Curves that reach 1e10 and matrices of huge elements: the fixed-point
// entries saturate and never wrap (the sanitizer build checks the sums), and
// every path clamps such colours to the ends of its output shapers.
TEST(AcceleratedKernels, HostileTablesClampToTheShaperEnds)
{
    struct Case {
        const char* Name;
        uint32_t Format;
        bool Sse2;
        TransformWorker Worker;
    };
    const Case cases[] = {
        {"8-bit SSE2", Rgb8, true, ByteMatrixShaperSse2Worker},
        {"8-bit integer", Rgb8, false, ByteMatrixShaperWorker},
        {"15-bit", Rgb16 | PixelFormat::FifteenBit, true, FifteenBitMatrixShaperWorker},
    };
    for (double element : {1e12, -1e12}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << ", elements " << element);
            std::optional<NoSse2Scope> noSse2;
            if (!c.Sse2) noSse2.emplace();
            AcceleratedContext fast;
            PipelinePtr p(NewPipeline(fast, 3, 3));
            const double huge[] = {1.0, 1e10, 0.0};  // (1e10 x)^1
            CurvePtr steep(BuildParametricCurve(fast, 2, huge));
            CurvePtr linear(BuildGammaCurve(fast, 1.0));
            const ToneCurve* first[3] = {steep.get(), steep.get(), steep.get()};
            const ToneCurve* last[3] = {linear.get(), linear.get(), linear.get()};
            std::vector<double> m(9, element);
            const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            ASSERT_TRUE(
                InsertStage(p.get(), StagePosition::Tail, NewCurveSetStage(fast, 3, first)));
            ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                                    NewMatrixStage(fast, 3, 3, m.data(), nullptr)));
            ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail,
                                    NewMatrixStage(fast, 3, 3, identity, nullptr)));
            ASSERT_TRUE(InsertStage(p.get(), StagePosition::Tail, NewCurveSetStage(fast, 3, last)));
            uint32_t in = c.Format, out = c.Format, flags = 0;
            TransformPtr t(AssembleTransform(fast, p.release(), 0, &in, &out, &flags));
            ASSERT_TRUE(t);
            ASSERT_EQ(t->Worker, c.Worker);

            const bool bytes = IsByteFormat(c.Format);
            const uint32_t full = bytes ? 255 : 0x8000;
            const uint32_t expected = element > 0 ? full : 0;
            // Black, then every level of one channel with the others black.
            std::vector<uint16_t> values;
            for (uint32_t v = 0; v <= full; v += bytes ? 1 : 97)
                for (int k = 0; k < 3; ++k) values.push_back(k == int(v % 3) ? uint16_t(v) : 0);
            const size_t pixels = values.size() / 3;
            std::vector<uint32_t> got(values.size());
            if (bytes) {
                const std::vector<uint8_t> input(values.begin(), values.end());
                const std::vector<uint8_t> output = Apply(t.get(), input, pixels, 3);
                got.assign(output.begin(), output.end());
            } else {
                const std::vector<uint16_t> output = Apply(t.get(), values, pixels, 3);
                got.assign(output.begin(), output.end());
            }
            for (size_t i = 0; i < pixels; ++i) {
                const bool black = values[3 * i] == 0 && values[3 * i + 1] == 0 &&
                                   values[3 * i + 2] == 0;
                for (int k = 0; k < 3; ++k) ASSERT_EQ(got[3 * i + k], black ? 0 : expected) << i;
            }
        }
    }
}

}  // namespace
}  // namespace cms
