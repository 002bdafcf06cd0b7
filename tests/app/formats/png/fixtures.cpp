/*
 * Wraps the pngfiles helpers, which work on byte vectors, for tests that hold files as QByteArray,
 * copying the bytes at each crossing. Failures are reported with non-fatal EXPECT checks, so a
 * test that gets an empty result carries on running with it.
 */
#include "formats/png/fixtures.h"

#include "color/profiles.h"

#include <gtest/gtest.h>

namespace pngtest {

QByteArray toBytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

std::vector<uint8_t> toVector(const QByteArray& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

QByteArray makePng(const Recipe& recipe)
{
    std::string error;
    const std::vector<uint8_t> file = pngfiles::writePng(recipe, &error);
    EXPECT_FALSE(file.empty()) << error;
    return toBytes(file);
}

Decoded decodePng(const QByteArray& file, bool expand)
{
    return pngfiles::readPng(toVector(file), expand);
}

std::vector<std::string> chunkTypes(const QByteArray& file)
{
    return pngfiles::chunkTypes(toVector(file));
}

Recipe recipeOf(int colorType, int bitDepth, uint32_t width, uint32_t height, bool interlaced)
{
    Recipe recipe;
    recipe.colorType = colorType;
    recipe.bitDepth = bitDepth;
    recipe.width = width;
    recipe.height = height;
    recipe.interlaced = interlaced;
    return recipe;
}

std::vector<uint8_t> profileBytes(const QString& name)
{
    cms::ProfileHandle* profile = openProfile(name);
    uint32_t size = 0;
    std::vector<uint8_t> bytes;
    // Without a buffer the call only reports the length; the second call fills the resized vector.
    // If that one fails the bytes are cleared, so a null profile and either failed call all end in
    // the same empty check.
    if (profile && cms::SerializeProfileToMemory(profile, nullptr, &size)) {
        bytes.resize(size);
        if (!cms::SerializeProfileToMemory(profile, bytes.data(), &size))
            bytes.clear();
    }
    cms::CloseProfileHandle(profile);
    EXPECT_FALSE(bytes.empty()) << name.toStdString();
    return bytes;
}

}  // namespace pngtest
