// Writes the sample test chart (see samplejpeg/sample_jpeg.h) as an untagged
// sRGB JPEG file. The build runs it to make the README's sample.

#include "sample_jpeg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The caller picks the stream: stdout when help was asked for (exit 0), stderr when the arguments
// are wrong (exit 2).
void usage(FILE* out)
{
    std::fputs(
        "usage: make_sample_jpeg [--size WIDTHxHEIGHT] [--quality Q] OUTPUT\n"
        "Writes an untagged sRGB test chart (hue and grey gradients, saturated\n"
        "patches) as a baseline JPEG file.\n"
        "  --size WIDTHxHEIGHT  pixels, each at least 16 (default 2400x1600)\n"
        "  --quality Q          JPEG quality 1..100 (default 92)\n",
        out);
}

// Accepts a whole decimal number from 0 to 1000000 and leaves *value untouched on failure, so a
// default set by the caller survives.
bool parseInt(const char* text, int* value)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // end == text means no digits were found, and a character left at *end means trailing text, as
    // in "92x". A number too large for long comes back as LONG_MAX and fails the upper bound,
    // which also keeps the cast to int exact.
    if (end == text || *end != '\0' || v < 0 || v > 1000000)
        return false;
    *value = int(v);
    return true;
}

// Splits at the first 'x': "2400x1600" gives "2400" and "1600", while "10x20x30" fails because
// "20x30" is not a number. *width may already be changed when the height is refused.
bool parseSize(const char* text, int* width, int* height)
{
    const char* x = std::strchr(text, 'x');
    if (!x)
        return false;
    const std::string w(text, x);
    return parseInt(w.c_str(), width) && parseInt(x + 1, height);
}

}  // namespace

int main(int argc, char** argv)
{
    int width = 2400;
    int height = 1600;
    int quality = 92;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            usage(stdout);
            return 0;
        }
        // An option given last, without its value, fails the i + 1 test and falls through to the
        // '-' branch below, which prints the usage.
        if (!std::strcmp(arg, "--size") && i + 1 < argc) {
            if (!parseSize(argv[++i], &width, &height)) {
                std::fprintf(stderr, "make_sample_jpeg: bad size '%s'\n", argv[i]);
                return 2;
            }
        } else if (!std::strcmp(arg, "--quality") && i + 1 < argc) {
            if (!parseInt(argv[++i], &quality)) {
                std::fprintf(stderr, "make_sample_jpeg: bad quality '%s'\n", argv[i]);
                return 2;
            }
        } else if (arg[0] == '-' || output) {
            usage(stderr);
            return 2;
        } else {
            output = arg;
        }
    }
    if (!output) {
        usage(stderr);
        return 2;
    }

    std::string error;
    // An empty result is the failure signal, and the reason is then in error. The output file is
    // opened only after this, so a failed chart leaves an existing file alone.
    const std::vector<uint8_t> jpeg = sample::chartJpeg(width, height, quality, &error);
    if (jpeg.empty()) {
        std::fprintf(stderr, "make_sample_jpeg: %s\n", error.c_str());
        return 1;
    }
    FILE* file = std::fopen(output, "wb");
    if (!file) {
        std::fprintf(stderr, "make_sample_jpeg: cannot create %s\n", output);
        return 1;
    }
    const bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), file) == jpeg.size();
    // fclose writes out what is still buffered, so its result counts as much as that of fwrite. It
    // stands first in the condition so that the file is closed even after a short write, before
    // the incomplete file is removed.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "make_sample_jpeg: cannot write %s\n", output);
        std::remove(output);
        return 1;
    }
    return 0;
}
