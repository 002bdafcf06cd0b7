// Which channels of a part are converted, and the layouts they are read and
// written in.
#include "formats/exr/channels.h"

#include <ImfPartType.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One sampling value serves both directions.
struct Spec {
    const char* name;
    Imf::PixelType type;
    int sampling;
};

// The library keeps channels sorted by name, so the order of the specs is lost: R, G, B, A come
// back as A, B, G, R. The expected names in the tests follow that order.
Imf::ChannelList listOf(const std::vector<Spec>& specs)
{
    Imf::ChannelList list;
    for (const Spec& s : specs)
        list.insert(s.name, Imf::Channel(s.type, s.sampling, s.sampling));
    return list;
}

std::string namesOf(const Imf::ChannelList& list)
{
    std::string names;
    for (auto c = list.begin(); c != list.end(); ++c)
        names += std::string(names.empty() ? "" : ",") + c.name();
    return names;
}

TEST(ExrChannels, InputFormatsOfTheCommonChannelSets)
{
    constexpr Imf::PixelType H = Imf::HALF, F = Imf::FLOAT, U = Imf::UINT;
    // Three kinds of refusal differ in what they report. Channels that form no usable set, by
    // count, type or mixture, are all listed in others; a part with layers reports only their
    // number, even beside a complete RGB; sub-sampled chroma reports nothing. RY and BY count as
    // others because neither name occurs in "Y".
    const struct {
        const char* name;
        std::vector<Spec> channels;
        bool converted;
        uint32_t format;
        const char* matched;
        const char* others;
        int layers;
    } cases[] = {
        {"RGBA half", {{"R", H, 1}, {"G", H, 1}, {"B", H, 1}, {"A", H, 1}}, true, 0x44041A,
         "B,G,R", "A", 0},
        {"RGB float, Z uint", {{"R", F, 1}, {"G", F, 1}, {"B", F, 1}, {"Z", U, 1}}, true,
         0x44041C, "B,G,R", "Z", 0},
        {"Y half", {{"Y", H, 1}}, true, 0x43000A, "Y", "", 0},
        {"Y float, A half", {{"Y", F, 1}, {"A", H, 1}}, true, 0x43000C, "Y", "A", 0},
        {"Y, RY, BY full size", {{"Y", H, 1}, {"RY", H, 1}, {"BY", H, 1}}, true, 0x43000A, "Y",
         "BY,RY", 0},
        {"Y, RY, BY sub-sampled", {{"Y", H, 1}, {"RY", H, 2}, {"BY", H, 2}}, false, 0, "", "",
         0},
        // Literal substring test: "GR" occurs in "BGR".
        {"B, GR, R", {{"B", H, 1}, {"GR", H, 1}, {"R", H, 1}}, true, 0x44041A, "B,GR,R", "", 0},
        {"B, G only", {{"B", H, 1}, {"G", H, 1}}, false, 0, "", "B,G", 0},
        {"mixed types", {{"B", H, 1}, {"G", F, 1}, {"R", H, 1}}, false, 0, "", "B,G,R", 0},
        {"uint colour", {{"B", U, 1}, {"G", U, 1}, {"R", U, 1}}, false, 0, "", "B,G,R", 0},
        {"layer", {{"diffuse.B", H, 1}, {"diffuse.G", H, 1}, {"diffuse.R", H, 1}}, false, 0, "",
         "", 1},
        {"two layers beside RGB",
         {{"R", H, 1}, {"G", H, 1}, {"B", H, 1}, {"left.R", H, 1}, {"right.R", H, 1}}, false, 0,
         "", "", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t format = 0;
        Imf::ChannelList matched, others;
        // Starts at a value that no case expects, so a call that leaves it unset is noticed.
        int layers = -1;
        EXPECT_EQ(exrInputPixelFormat(listOf(c.channels), format, matched, layers, others),
                  c.converted);
        EXPECT_EQ(layers, c.layers);
        // The format means something only for a part that is converted.
        if (c.converted) {
            EXPECT_EQ(format, c.format);
        }
        EXPECT_EQ(namesOf(matched), c.matched);
        EXPECT_EQ(namesOf(others), c.others);
    }
}

TEST(ExrChannels, OutputChannelsReadTheTableBackwards)
{
    // The first four formats are those the input test yields. 0x44001A differs from 0x44041A only
    // in the bit 0x400, the reversed order, and is refused for lack of it; gray is refused for
    // having it.
    const struct {
        uint32_t format;
        bool ok;
        const char* names;
        Imf::PixelType type;
    } cases[] = {
        {0x43000A, true, "Y", Imf::HALF},      {0x43000C, true, "Y", Imf::FLOAT},
        {0x44041A, true, "B,G,R", Imf::HALF},  {0x44041C, true, "B,G,R", Imf::FLOAT},
        {0x44001A, false, "", Imf::HALF},      // RGB not reversed
        {0x43040A, false, "", Imf::HALF},      // gray reversed
        {0x4401A, false, "", Imf::HALF},       // integer
        {0x46002C, false, "", Imf::HALF},      // CMYK
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        Imf::ChannelList list;
        // The old channel must be gone in both outcomes: replaced by the new set, or removed and
        // the list left empty.
        list.insert("old", Imf::Channel());
        // Starts as the opposite of the expected answer, so the function has to set it each time.
        bool ok = !c.ok;
        exrOutputChannels(list, c.format, ok);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(namesOf(list), c.names);
        for (auto i = list.begin(); i != list.end(); ++i) {
            EXPECT_EQ(i.channel().type, c.type);
            EXPECT_EQ(i.channel().xSampling, 1);
        }
    }
}

TEST(ExrChannels, BytesPerPixelAndImageParts)
{
    EXPECT_EQ(exrBytesPerPixel(listOf({})), 0u);
    // 2 bytes for HALF and 4 each for FLOAT and UINT make 10.
    EXPECT_EQ(exrBytesPerPixel(listOf({{"A", Imf::HALF, 1}, {"B", Imf::FLOAT, 1},
                                       {"C", Imf::UINT, 1}})),
              10u);
    EXPECT_TRUE(isImagePart(Imf::SCANLINEIMAGE));
    EXPECT_TRUE(isImagePart(Imf::TILEDIMAGE));
    EXPECT_FALSE(isImagePart(Imf::DEEPSCANLINE));
    EXPECT_FALSE(isImagePart(Imf::DEEPTILE));
    // The type name has to match in full; a mere beginning of "scanlineimage" is not enough.
    EXPECT_FALSE(isImagePart("scanline"));
}

// Slices interleave the channels in name order; a line's origin lies min x
// pixels before the buffer, a tile's at its start.
TEST(ExrChannels, SlicesInterleaveInNameOrder)
{
    // B takes 2 bytes, G 4 and R 2, so a pixel is 8 bytes with the channels at offsets 0, 2 and 6.
    const Imf::ChannelList list =
        listOf({{"B", Imf::HALF, 1}, {"G", Imf::FLOAT, 1}, {"R", Imf::HALF, 1}});
    std::vector<uint8_t> buffer(64);
    Imf::FrameBuffer lines;
    addLineSlices(lines, list, buffer.data(), 8, -3);
    // Finds a sample as the library does, from base and strides. A negative x wraps around in the
    // unsigned product and the sum wraps back: with min x at -3 the base of B is start + 24, and
    // adding -3 * 8 gives start.
    const auto address = [&](const Imf::Slice& s, int x, int y) {
        return reinterpret_cast<uintptr_t>(s.base) + uintptr_t(int64_t(x)) * s.xStride +
               uintptr_t(int64_t(y)) * s.yStride;
    };
    const uintptr_t start = reinterpret_cast<uintptr_t>(buffer.data());
    // The y stride is 0, so every line lands in the same one-line buffer, whether y is 100 or 7.
    EXPECT_EQ(address(lines["B"], -3, 100), start);
    EXPECT_EQ(address(lines["G"], -3, 7), start + 2);
    EXPECT_EQ(address(lines["R"], -2, 0), start + 8 + 6);
    EXPECT_EQ(lines["G"].type, Imf::FLOAT);
    EXPECT_EQ(lines["R"].yStride, 0u);

    Imf::FrameBuffer tiles;
    // Four pixels of 8 bytes make a row of 32, so G at (1, 1) lies at 32 + 8 + 2. With tile
    // coordinates x and y count from each tile's own corner, which lets one buffer serve every
    // tile.
    addImageSlices(tiles, list, buffer.data(), 8, 4);
    EXPECT_TRUE(tiles["B"].xTileCoords && tiles["B"].yTileCoords);
    EXPECT_EQ(address(tiles["G"], 1, 1), start + 8 + 32 + 2);
}

}  // namespace
