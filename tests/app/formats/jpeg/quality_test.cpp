// The quality estimate of JPEG sources: the standard tables at every
// quality, tables in between, and files without the tables it reads.
#include "formats/jpeg/fixtures.h"

#include "formats/jpeg/quality.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace jpegtest;

namespace {

int estimateOf(const QByteArray& jpeg)
{
    int quality = -1;
    const bool read = withHeader(
        jpeg,
        [](j_decompress_ptr decoder, void* cargo) {
            *static_cast<int*>(cargo) = estimateJpegQuality(decoder);
        },
        &quality);
    EXPECT_TRUE(read);
    return quality;
}

// A file whose tables 0 and 1 are given (table 1 empty: a gray file with
// table 0 alone).
QByteArray withTables(const std::vector<uint16_t>& table0, const std::vector<uint16_t>& table1)
{
    struct Tables {
        const std::vector<uint16_t>* t[2];
    } tables{{&table0, &table1}};
    // The tables are replaced in the encoder between its defaults and its
    // start; writeMarkers starts it itself, so the file is made here.
    JpegRecipe recipe;
    recipe.width = recipe.height = 16;
    recipe.given = recipe.stored = table1.empty() ? JCS_GRAYSCALE : JCS_YCbCr;
    recipe.quality = 50;
    QByteArray jpeg = makeJpeg(recipe);
    // Patch the DQT bodies (8-bit values, zigzag order) in place.
    static const int kZigzag[64] = {
        0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
        41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
        30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    int i = 2;
    while (i + 4 < jpeg.size() && uint8_t(jpeg[i]) == 0xFF && uint8_t(jpeg[i + 1]) != 0xDA) {
        const int length = uint8_t(jpeg[i + 2]) << 8 | uint8_t(jpeg[i + 3]);
        if (uint8_t(jpeg[i + 1]) == 0xDB) {
            for (int at = i + 4; at < i + 2 + length; at += 65) {
                const int id = uint8_t(jpeg[at]) & 0x0F;
                for (int k = 0; k < 64; ++k)
                    jpeg[at + 1 + k] = char((*tables.t[id])[size_t(kZigzag[k])]);
            }
        }
        i += 2 + length;
    }
    return jpeg;
}

int sumOf(const std::vector<uint16_t>& table)
{
    return std::accumulate(table.begin(), table.end(), 0);
}

}  // namespace

// The tables behind the estimate are the library's standard tables scaled at
// each quality; the first of them are the published values.
TEST(JpegQuality, ScaledStandardTablesGiveThePublishedEntries)
{
    const struct {
        int quality;
        int twoHash, twoSum, oneHash, oneSum;
    } published[] = {
        {1, 1020, 32640, 510, 16320},
        {2, 1015, 32635, 505, 16315},
        {3, 932, 32266, 422, 15946},
        {4, 848, 31495, 380, 15277},
    };
    for (const auto& p : published) {
        SCOPED_TRACE(p.quality);
        const auto q0 = standardTable(p.quality, 0);
        const auto q1 = standardTable(p.quality, 1);
        EXPECT_EQ(q0[2] + q0[53] + q1[0] + q1[63], p.twoHash);
        EXPECT_EQ(sumOf(q0) + sumOf(q1), p.twoSum);
        EXPECT_EQ(q0[2] + q0[53], p.oneHash);
        EXPECT_EQ(sumOf(q0), p.oneSum);
    }
}

// A file written with the standard tables at any quality is estimated at
// that quality, with two tables (colour) and with one (gray), whatever the
// coding mode.
TEST(JpegQuality, StandardTablesRoundTripAtEveryQuality)
{
    for (const J_COLOR_SPACE space : {JCS_YCbCr, JCS_GRAYSCALE}) {
        for (int quality = 1; quality <= 100; ++quality) {
            SCOPED_TRACE(testing::Message() << "space " << space << ", quality " << quality);
            JpegRecipe recipe;
            recipe.width = recipe.height = 16;
            recipe.given = space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
            recipe.stored = space;
            recipe.quality = quality;
            recipe.progressive = quality % 3 == 0;
            recipe.arithmetic = quality % 5 == 0;
            EXPECT_EQ(estimateOf(makeJpeg(recipe)), quality);
        }
    }
}

// Tables that lie between two standard qualities: below the middle of the
// scale they match nothing (0); from the middle on they take the first
// quality whose hash or sum they reach.
TEST(JpegQuality, TablesBetweenQualities)
{
    // Raising one value that is not part of the hash moves the sum alone (the
    // files hold 8-bit tables: no value may pass 255).
    auto raised = [](std::vector<uint16_t> table) {
        table[1] += 1;
        return table;
    };
    const struct {
        const char* name;
        std::vector<uint16_t> table0, table1;
        int expected;
    } cases[] = {
        {"quality 2 exactly", standardTable(2, 0), standardTable(2, 1), 2},
        {"quality 40, sum one above", raised(standardTable(40, 0)), standardTable(40, 1), 0},
        {"quality 60, sum one above", raised(standardTable(60, 0)), standardTable(60, 1), 60},
        {"quality 90, sum one above", raised(standardTable(90, 0)), standardTable(90, 1), 90},
        {"gray quality 30, sum one above", raised(standardTable(30, 0)), {}, 0},
        {"gray quality 75, sum one above", raised(standardTable(75, 0)), {}, 75},
        // Fine luminance, coarse colour: the hash falls below quality 24's
        // before the sum falls below any.
        {"mixed", std::vector<uint16_t>(64, 1), std::vector<uint16_t>(64, 255), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(estimateOf(withTables(c.table0, c.table1)), c.expected);
    }
}

// A file whose components all use table 1 has no table 0 to estimate from.
TEST(JpegQuality, NoLuminanceTableGivesZero)
{
    JpegRecipe recipe;
    recipe.width = recipe.height = 16;
    recipe.quality = 90;
    recipe.onlySecondTable = true;
    EXPECT_EQ(estimateOf(makeJpeg(recipe)), 0);
}
