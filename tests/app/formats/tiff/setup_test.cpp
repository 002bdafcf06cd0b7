// The TIFF set-up: the formatter plug-in in the engine's contexts, and the
// library's handlers with their per-thread record of the last error.
#include "formats/tiff/harness.h"

#include "color/setup.h"
#include "formats/tiff/setup.h"
#include "tiff/formatter.h"

#include "engine.h"

#include <barrier>
#include <string>
#include <thread>

namespace tifftest {
namespace {

using namespace cms;

constexpr uint32_t kSignedLab16 = PixelFormat::ColorSpace(PixelSpace::Lab) |
                                  PixelFormat::Channels(3) | PixelFormat::Bytes(2) |
                                  PixelFormat::SignedLab;

TEST(TiffSetup, ThePluginServesEveryContext)
{
    ensureTiffSupport();
    for (EngineContext* context : {normalEngineContext(), speedEngineContext(),
                                   static_cast<EngineContext*>(nullptr)}) {
        EXPECT_EQ(FindFormatter(context, kSignedLab16, FormatterOutput, Formatter16).Word,
                  packTiffLab16);
        EXPECT_EQ(FindFormatter(context, kTiffPaletteFormat, FormatterInput, Formatter16).Word,
                  unpackTiffPalette);
    }
}

void raise(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    tiffErrorHandler("module", format, arguments);
    va_end(arguments);
}

TEST(TiffSetup, TheErrorHandlerKeepsTheLastMessageWithoutTheModule)
{
    ensureTiffSupport();
    clearTiffError();
    EXPECT_FALSE(tiffErrorRaised);
    // Through the library's own entry points.
    TIFFWarning("module", "a warning %d", 1);
    EXPECT_FALSE(tiffErrorRaised);
    TIFFError("module", "first %d", 1);
    TIFFError("module", "second %s", "error");
    EXPECT_TRUE(tiffErrorRaised);
    EXPECT_STREQ(tiffErrorText, "second error");
    // Long messages are cut at 199 characters.
    const std::string longText(500, 'x');
    raise("%s", longText.c_str());
    EXPECT_EQ(std::string(tiffErrorText), longText.substr(0, 199));
    clearTiffError();
    EXPECT_FALSE(tiffErrorRaised);
    EXPECT_STREQ(tiffErrorText, "");
}

// Jobs on other threads never see this thread's message.
TEST(TiffSetup, EachThreadKeepsItsOwnError)
{
    ensureTiffSupport();
    constexpr int kThreads = 4;
    std::barrier meet(kThreads);
    std::vector<std::string> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            clearTiffError();
            meet.arrive_and_wait();
            for (int i = 0; i < 200; ++i)
                TIFFError("module", "thread %d", t);
            meet.arrive_and_wait();
            seen[t] = tiffErrorRaised ? tiffErrorText : "";
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(seen[t], "thread " + std::to_string(t));
}

// Shutting down unregisters the global plug-ins and gives the library its
// earlier handlers back; starting again registers and installs again.
TEST(TiffSetup, ShutDownUndoesTheStart)
{
    ensureTiffSupport();
    shutdownTiffSupport();
    EXPECT_EQ(FindFormatter(nullptr, kSignedLab16, FormatterOutput, Formatter16).Any, nullptr);
    clearTiffError();
    const TIFFErrorHandler earlier = TIFFSetErrorHandler(nullptr);
    TIFFSetErrorHandler(earlier);
    EXPECT_NE(earlier, tiffErrorHandler);

    ASSERT_TRUE(initTiffSupport());
    EXPECT_EQ(FindFormatter(nullptr, kSignedLab16, FormatterOutput, Formatter16).Word,
              packTiffLab16);
    TIFFError("module", "back %d", 2);
    EXPECT_STREQ(tiffErrorText, "back 2");
}

}  // namespace
}  // namespace tifftest
