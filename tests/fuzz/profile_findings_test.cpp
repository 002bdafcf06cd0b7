// Faults the profile fuzzer found, each pinned by the behaviour that fixes
// it. The inputs themselves are replayed by regression_test.cpp from
// fixtures/fuzz/profile/.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cms {
namespace {

using namespace test;

// ---------------------------------------------------------------------------
// Inverting a table curve searched every interval of the table for every
// entry of the inverse: a 32767-entry table that no level fits cost 134
// million steps per curve (seconds under the sanitizers, for each of the
// three curves of an output pipeline). The intervals now claim the levels
// they enclose in their order of preference. The result must stay exactly
// what the plain search gives.

// The plain search: the last interval (ascending ends) or the first (any
// other table) whose ends enclose the level, then the line through it.
std::vector<uint16_t> PlainInverse(const std::vector<uint16_t>& table, uint32_t entries,
                                   bool descending)
{
    const auto count = uint32_t(table.size());
    auto encloses = [&](uint32_t j, double y) {
        const uint16_t a = table[j], b = table[j + 1];
        return a <= b ? (a <= y && y <= b) : (b <= y && y <= a);
    };
    auto find = [&](double y) -> int64_t {
        if (count < 2) return -1;
        if (table[0] < table[count - 1]) {
            for (uint32_t j = count - 1; j-- > 0;)
                if (encloses(j, y)) return j;
        } else {
            for (uint32_t j = 0; j + 1 < count; ++j)
                if (encloses(j, y)) return j;
        }
        return -1;
    };
    auto saturate = [](double v) -> uint16_t {
        if (!(v > 0.0)) return 0;
        return v >= 65535.0 ? 0xFFFF : uint16_t(v);
    };
    std::vector<uint16_t> out(entries);
    double slope = 0.0, offset = 0.0;
    for (uint32_t i = 0; i < entries; ++i) {
        const double y = double(i) * 65535.0 / double(entries - 1);
        const int64_t j = find(y);
        if (j >= 0) {
            const double x1 = table[j], x2 = table[j + 1];
            const double y1 = double(j) * 65535.0 / double(count - 1);
            const double y2 = double(j + 1) * 65535.0 / double(count - 1);
            if (x1 == x2) {
                out[i] = saturate((descending ? y1 : y2) + 0.5);
                continue;
            }
            slope = (y2 - y1) / (x2 - x1);
            offset = y2 - slope * x2;
        }
        out[i] = saturate(slope * y + offset + 0.5);
    }
    return out;
}

struct TableShape {
    const char* Name;
    uint16_t (*Value)(uint32_t i, uint32_t count);
};

uint16_t Scramble(uint32_t i)
{
    uint32_t h = i * 2654435761u;
    h ^= h >> 15;
    return uint16_t(h * 2246822519u >> 16);
}

const TableShape Shapes[] = {
    {"ramp", [](uint32_t i, uint32_t n) { return uint16_t(uint64_t(i) * 65535 / (n - 1)); }},
    {"falling", [](uint32_t i, uint32_t n) { return uint16_t(65535 - uint64_t(i) * 65535 / (n - 1)); }},
    {"stairs", [](uint32_t i, uint32_t n) { return uint16_t(uint64_t(i / 3) * 3 * 65535 / n); }},
    {"zigzag", [](uint32_t i, uint32_t) { return uint16_t(i % 2 ? 65535 : 0); }},
    {"low teeth", [](uint32_t i, uint32_t n) { return uint16_t(i + 1 == n ? 60000 : i % 2 * 900); }},
    {"dip", [](uint32_t i, uint32_t n) { return uint16_t(i < n / 2 ? 40000 - i : 20000 + i); }},
    {"bump", [](uint32_t i, uint32_t n) { return uint16_t(i < n / 2 ? 30000 + 7 * i : 50000 - 5 * i); }},
    {"flat", [](uint32_t, uint32_t) { return uint16_t(26214); }},
    {"random rising", [](uint32_t i, uint32_t n) { return i + 1 == n ? uint16_t(65535) : Scramble(i); }},
    {"random", [](uint32_t i, uint32_t) { return Scramble(i + 7); }},
};

TEST(FuzzProfileFindings, TableInverseIsThePlainSearchOfEveryShape)
{
    ScopedContext ctx;
    for (const TableShape& shape : Shapes) {
        for (uint32_t count : {2u, 3u, 17u, 1000u, 4097u}) {
            std::vector<uint16_t> table(count);
            for (uint32_t i = 0; i < count; ++i) table[i] = shape.Value(i, count);
            CurvePtr curve(BuildCurveFromTable16(ctx, count, table.data()));
            ASSERT_TRUE(curve);
            const bool descending = IsCurveDescending(curve.get());
            for (uint32_t entries : {2u, 3u, 6u, 257u, 4096u}) {
                CurvePtr inverse(InvertToneCurveSized(entries, curve.get()));
                ASSERT_TRUE(inverse);
                ASSERT_EQ(GetCurveTableSize(inverse.get()), entries);
                const std::vector<uint16_t> expected = PlainInverse(table, entries, descending);
                const std::vector<uint16_t> got(inverse->Table, inverse->Table + entries);
                EXPECT_EQ(got, expected) << shape.Name << ", " << count << " entries inverted to "
                                         << entries;
            }
        }
    }
}

// The inverse takes its working memory from the curve's context and gives
// it back on every path.
TEST(FuzzProfileFindings, TableInverseReleasesItsWorkOnFailure)
{
    BudgetContext budget;
    std::vector<uint16_t> table(300);
    for (uint32_t i = 0; i < table.size(); ++i) table[i] = Scramble(i);
    CurvePtr curve(BuildCurveFromTable16(budget, uint32_t(table.size()), table.data()));
    ASSERT_TRUE(curve);
    EXPECT_GT(WalkAllocationFailures([&] {
                  CurvePtr inverse(InvertToneCurveSized(4096, curve.get()));
                  return inverse != nullptr;
              }),
              0);
}

}  // namespace
}  // namespace cms
