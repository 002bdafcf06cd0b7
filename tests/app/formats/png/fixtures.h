#pragma once

// What the PNG converter's tests share: files written and read with libpng
// (tools/pngfiles) as Qt byte arrays, failing the calling test when libpng
// refuses a recipe; the profiles the tests embed; and the pixel formats the
// converter reads.

#include "png_files.h"

#include "engine.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace pngtest {

using pngfiles::Decoded;
using pngfiles::Recipe;
using pngfiles::Text;

QByteArray toBytes(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> toVector(const QByteArray& bytes);

// The file of a recipe; fails the test (and gives an empty array) when
// libpng refuses it.
QByteArray makePng(const Recipe& recipe);
// Reads a file (see pngfiles::readPng).
Decoded decodePng(const QByteArray& file, bool expand = false);
std::vector<std::string> chunkTypes(const QByteArray& file);

// A recipe of a colour type and depth with the pattern's pixels.
Recipe recipeOf(int colorType, int bitDepth, uint32_t width = 16, uint32_t height = 12,
                bool interlaced = false);

// The serialised bytes of a profile the factory opens ("*argb", "*gray18").
std::vector<uint8_t> profileBytes(const QString& name);

constexpr uint32_t pngFormat(uint32_t space, uint32_t channels, uint32_t extra, uint32_t bytes)
{
    return cms::PixelFormat::ColorSpace(space) | cms::PixelFormat::Channels(channels) |
           cms::PixelFormat::Extra(extra) | cms::PixelFormat::Bytes(bytes) |
           (bytes == 2 ? cms::PixelFormat::SwapBytes : 0);
}

}  // namespace pngtest
