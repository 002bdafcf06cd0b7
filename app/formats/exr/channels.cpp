/*
 * Splits a part's channels into those to transform and those to carry along, and lays both out in
 * interleaved buffers. One table serves both directions: exrInputPixelFormat searches it by
 * channel names and sample type, exrOutputChannels by layout number. The slice functions derive
 * each channel's place from the order of the list alone, so the pixelBytes passed to them must be
 * exrBytesPerPixel of the same list.
 */
#include "formats/exr/channels.h"

#include <ImfPartType.h>

#include <set>

namespace {

// The channel sets in the order they are tried, with their layouts.
struct ChannelSet {
    const char* letters;
    Imf::PixelType type;
    uint32_t format;
};
// The first row that fits wins. FLOAT B, G, R beside a HALF Y fails the first row on its type and
// matches the second, so Y is transformed and B, G, R become other channels.
constexpr ChannelSet kChannelSets[] = {
    {"BGR", Imf::HALF, 0x44041A},
    {"Y", Imf::HALF, 0x43000A},
    {"BGR", Imf::FLOAT, 0x44041C},
    {"Y", Imf::FLOAT, 0x43000C},
};

uint64_t sampleBytes(Imf::PixelType type)
{
    return type == Imf::HALF ? 2 : 4;
}

}  // namespace

bool isImagePart(const std::string& partType)
{
    return partType == Imf::SCANLINEIMAGE || partType == Imf::TILEDIMAGE;
}

bool matchChannelPrefix(const Imf::ChannelList& channels, const char* letters,
                        Imf::PixelType type, Imf::ChannelList& matched,
                        Imf::ChannelList& others)
{
    const std::string set(letters);
    // Collected locally, so a failed attempt leaves the caller's lists alone and
    // exrInputPixelFormat can try row after row with the same two lists.
    Imf::ChannelList found, rest;
    size_t count = 0;
    for (auto i = channels.begin(); i != channels.end(); ++i) {
        const Imf::Channel& channel = i.channel();
        if (set.find(i.name()) != std::string::npos) {
            if (channel.type != type || channel.xSampling != 1 || channel.ySampling != 1)
                return false;
            found.insert(i.name(), channel);
            ++count;
        } else {
            rest.insert(i.name(), channel);
        }
    }
    if (count != set.size())
        return false;
    matched = found;
    others = rest;
    return true;
}

bool exrInputPixelFormat(const Imf::ChannelList& channels, uint32_t& pixelFormat,
                         Imf::ChannelList& matched, int& layers, Imf::ChannelList& others)
{
    std::set<std::string> layerNames;
    channels.layers(layerNames);
    layers = int(layerNames.size());
    bool sampledOnce = true;
    for (auto i = channels.begin(); i != channels.end(); ++i)
        sampledOnce = sampledOnce && i.channel().xSampling == 1 && i.channel().ySampling == 1;
    // This return leaves matched and others as the caller passed them; layers is already set.
    if (layers != 0 || !sampledOnce)
        return false;
    for (const ChannelSet& set : kChannelSets) {
        if (matchChannelPrefix(channels, set.letters, set.type, matched, others)) {
            pixelFormat = set.format;
            return true;
        }
    }
    matched = Imf::ChannelList();
    others = channels;
    return false;
}

void exrOutputChannels(Imf::ChannelList& channels, uint32_t pixelFormat, bool& ok)
{
    channels = Imf::ChannelList();
    ok = false;
    for (const ChannelSet& set : kChannelSets) {
        if (set.format != pixelFormat)
            continue;
        for (const char* letter = set.letters; *letter; ++letter)
            channels.insert(std::string(1, *letter), Imf::Channel(set.type));
        ok = true;
        return;
    }
}

uint64_t exrBytesPerPixel(const Imf::ChannelList& channels)
{
    uint64_t bytes = 0;
    for (auto i = channels.begin(); i != channels.end(); ++i)
        bytes += sampleBytes(i.channel().type);
    return bytes;
}

void addLineSlices(Imf::FrameBuffer& frameBuffer, const Imf::ChannelList& channels,
                   uint8_t* base, uint64_t pixelBytes, int minX)
{
    // The library addresses pixel x at base + x * stride: the origin lies
    // minX pixels before the buffer, which only an integer may point to.
    const uintptr_t origin =
        reinterpret_cast<uintptr_t>(base) - uintptr_t(int64_t(minX)) * uintptr_t(pixelBytes);
    // Offsets add up in name order: HALF B, G, R lie at 0, 2 and 4 of a 6-byte pixel. With minX 10
    // the origin is base - 60, so pixel 10 lands on base.
    uint64_t offset = 0;
    for (auto i = channels.begin(); i != channels.end(); ++i) {
        const Imf::PixelType type = i.channel().type;
        frameBuffer.insert(i.name(), Imf::Slice(type, reinterpret_cast<char*>(origin + offset),
                                                size_t(pixelBytes), 0));
        offset += sampleBytes(type);
    }
}

void addImageSlices(Imf::FrameBuffer& frameBuffer, const Imf::ChannelList& channels,
                    uint8_t* base, uint64_t pixelBytes, uint64_t pixelsPerLine)
{
    uint64_t offset = 0;
    for (auto i = channels.begin(); i != channels.end(); ++i) {
        const Imf::PixelType type = i.channel().type;
        // The two final flags make x and y count from the tile's own corner. Without them the
        // library would add the tile's position in the image and leave the one-tile buffer. 64
        // columns of 6 bytes give a y stride of 384.
        frameBuffer.insert(i.name(),
                           Imf::Slice(type, reinterpret_cast<char*>(base + offset),
                                      size_t(pixelBytes), size_t(pixelBytes * pixelsPerLine), 1,
                                      1, 0.0, true, true));
        offset += sampleBytes(type);
    }
}
