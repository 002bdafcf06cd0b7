#pragma once

// Which channels of an OpenEXR part the converter transforms, the pixel
// layout it hands the engine for them, and the frame-buffer slices that
// interleave a part's channels into one buffer, in name order.

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfPixelType.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The part types whose pixels the converter transforms: "scanlineimage" and
// "tiledimage".
bool isImagePart(const std::string& partType);

// The channel-set test: in name order, a channel whose whole name occurs in
// letters (a literal substring test: "R" and also "GR" occur in "BGR") is a
// matched channel and must be of type with sampling 1, 1, else the test
// fails at once; any other channel is an "other" one. True when as many
// channels matched as letters has; only then are matched and others filled.
bool matchChannelPrefix(const Imf::ChannelList& channels, const char* letters,
                        Imf::PixelType type, Imf::ChannelList& matched,
                        Imf::ChannelList& others);

// The engine layout of a part's colour channels: B, G, R or Y, all HALF or
// all FLOAT, every channel of the part (others too) sampled 1, 1, and no
// layer ("diffuse.R"). layers gets the number of layers. When no channel set
// fits, every channel is an other one and the result is false.
bool exrInputPixelFormat(const Imf::ChannelList& channels, uint32_t& pixelFormat,
                         Imf::ChannelList& matched, int& layers, Imf::ChannelList& others);

// The channels the output layout is written as (the input table read
// backwards): Y or B, G, R, HALF or FLOAT. ok is false, and channels empty,
// for any other layout.
void exrOutputChannels(Imf::ChannelList& channels, uint32_t pixelFormat, bool& ok);

// The bytes of one pixel over all channels: HALF 2, FLOAT and UINT 4.
uint64_t exrBytesPerPixel(const Imf::ChannelList& channels);

// Slices over one buffer of interleaved pixels of pixelBytes, the channels in
// name order. Lines: the buffer holds one line of the data window starting
// at minX, every line read into the same place (y stride 0). Tiles: the
// buffer holds one tile of pixelsPerLine columns, in tile coordinates.
void addLineSlices(Imf::FrameBuffer& frameBuffer, const Imf::ChannelList& channels,
                   uint8_t* base, uint64_t pixelBytes, int minX);
void addImageSlices(Imf::FrameBuffer& frameBuffer, const Imf::ChannelList& channels,
                    uint8_t* base, uint64_t pixelBytes, uint64_t pixelsPerLine);
