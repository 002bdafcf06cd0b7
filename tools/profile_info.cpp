// Prints what the engine reads from an ICC profile: its header, its tag
// directory and its texts, and which table serves each intent. Then it
// evaluates the profile's input (device to PCS) or output (PCS to device)
// pipeline for one intent on the colours given on standard input, one colour
// per line, as values in the engine's 0..1 encoding. Lets anyone compare the
// engine with other software by hand.
#include "engine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The directory starts with a 32-bit entry count right after these bytes, so the first entry lies
// at byte 132.
constexpr uint32_t HeaderSize = 128;
constexpr uint32_t TagEntrySize = 12;
// Unit XYZ is XYZ divided by the largest 1.15 fixed-point value.
constexpr double MaxEncodableXyz = 1.999969482421875;
// PrintDecoded turns values of these two spaces back into readable units and prints nothing for
// other spaces.
constexpr uint32_t LabSpace = cms::SpaceSig::Lab;
constexpr uint32_t XyzSpace = cms::FourCC("XYZ ");

// Goes to standard output with exit code 0 for --help, and to standard error with exit code 2
// after a usage error.
const char* const Usage =
    "usage: profile_info FILE [--input | --output] [--intent N] [--float | --16bit]\n"
    "       profile_info --builtin srgb [options]\n"
    "\n"
    "Prints the profile's header, tag directory and texts, then evaluates its\n"
    "input (device to PCS, the default) or output (PCS to device) pipeline for\n"
    "intent N (0 perceptual, the default; 1 relative colorimetric; 2 saturation;\n"
    "3 absolute colorimetric) on the colours read from standard input: one\n"
    "colour per line, its values separated by spaces or commas, in the engine's\n"
    "0..1 encoding (Lab as L/100, (a+128)/255, (b+128)/255; XYZ divided by\n"
    "1.999969482421875). Nothing is read when standard input is a terminal.\n"
    "\n"
    "  --builtin srgb  use the engine's built-in sRGB profile instead of a file\n"
    "  --input         evaluate the input pipeline (default)\n"
    "  --output        evaluate the output pipeline\n"
    "  --intent N      rendering intent 0..3 (default 0)\n"
    "  --float         evaluate in floating point (default)\n"
    "  --16bit         evaluate through 16-bit values\n"
    "  --help          show this text\n";

// The initial values are the defaults that Usage names, so ParseArguments writes just what an
// argument changes. After a successful parse exactly one of File and Builtin is set.
struct Options {
    std::string File;
    bool Builtin = false;
    bool Output = false;
    bool Words = false;
    uint32_t Intent = 0;
};

// Reports go to standard error, which keeps them out of the results on standard output.
void PrintReport(cms::EngineContext*, cms::ErrorCode code, const char* text)
{
    std::fprintf(stderr, "engine report (code %u): %s\n", unsigned(code), text);
}

// A signature in quotes (unprintable bytes as '?'), or "none" for 0.
std::string Signature(uint32_t signature)
{
    if (signature == 0) return "none";
    // Four characters and the terminator that the string concatenation at the end relies on.
    char text[5];
    cms::SignatureToText(text, signature);
    // The two bounds catch bytes from 0x80 up on every platform: they are negative where char is
    // signed, and above 0x7E where it is unsigned.
    for (int i = 0; i < 4; ++i)
        if (text[i] < 0x20 || text[i] > 0x7E) text[i] = '?';
    return std::string("'") + text + "'";
}

// Does no bounds check: the caller must know that bytes at..at+3 exist. The bytes 00 00 00 84 give
// 132. Each byte is widened to uint32_t first, because shifting a promoted int by 24 could run
// into its sign bit.
uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at)
{
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
           (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
}

// 0: parsed; 1: --help; 2: usage error.
int ParseArguments(int argc, char** argv, Options* options)
{
    // Arguments are taken from left to right, so the last of two opposite switches wins, and
    // --help returns before later arguments are looked at.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return 1;
        if (arg == "--input") {
            options->Output = false;
        } else if (arg == "--output") {
            options->Output = true;
        } else if (arg == "--float") {
            options->Words = false;
        } else if (arg == "--16bit") {
            // When the value is missing the condition fails, and the option falls through to the
            // "unexpected argument" branch instead of reading past argv.
            options->Words = true;
        } else if (arg == "--intent" && i + 1 < argc) {
            const std::string value = argv[++i];
            // Exactly one digit is accepted, so "10", "-1" and an empty value are refused and
            // Intent stays within 0..3.
            if (value.size() != 1 || value[0] < '0' || value[0] > '3') {
                std::fprintf(stderr, "profile_info: the intent must be 0, 1, 2 or 3\n");
                return 2;
            }
            options->Intent = uint32_t(value[0] - '0');
        } else if (arg == "--builtin" && i + 1 < argc) {
            if (std::strcmp(argv[++i], "srgb") != 0) {
                std::fprintf(stderr, "profile_info: the only built-in profile is srgb\n");
                return 2;
            }
            options->Builtin = true;
        } else if (!arg.empty() && arg[0] != '-' && options->File.empty()) {
            // A second bare name does not replace the first; it ends in the error branch, as does
            // a name that begins with '-'.
            options->File = arg;
        } else {
            std::fprintf(stderr, "profile_info: unexpected argument '%s'\n", arg.c_str());
            return 2;
        }
    }
    // True when both sources or neither were given: with a file and --builtin it compares true
    // with true, with neither it compares false with false.
    if (options->Builtin == !options->File.empty()) {
        std::fprintf(stderr, "profile_info: give either a profile file or --builtin srgb\n");
        return 2;
    }
    return 0;
}

// An empty file counts as a failure, and so does one above the engine's allocation limit. After a
// failed read the vector may already be resized, so its content means nothing when this returns
// false.
bool ReadFile(const std::string& name, std::vector<uint8_t>* bytes)
{
    FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return false;
    // The read below asks for the whole length from the current position, so it relies on this
    // call leaving the stream at its start.
    const int64_t length = cms::StreamLength(file);
    bool ok = length > 0 && length <= int64_t(cms::MaxAllocationBytes);
    if (ok) {
        bytes->resize(size_t(length));
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

// The bytes of the built-in sRGB profile as the engine saves it.
bool SaveBuiltinSrgb(std::vector<uint8_t>* bytes)
{
    cms::ProfileHandle* profile = cms::BuildSrgbProfile();
    if (!profile) return false;
    uint32_t size = 0;
    // The first call has no buffer and just asks for the size; the second one writes into a buffer
    // of that size.
    bool ok = cms::SerializeProfileToMemory(profile, nullptr, &size);
    if (ok) {
        bytes->resize(size);
        ok = cms::SerializeProfileToMemory(profile, bytes->data(), &size);
    }
    // Reached whether saving worked or not, so the handle is released on both paths.
    cms::CloseProfileHandle(profile);
    return ok;
}

// Takes the fields from the engine through the open handle, whereas PrintDirectory decodes the raw
// bytes itself.
void PrintHeader(cms::ProfileHandle* profile)
{
    const uint32_t version = cms::GetProfileVersionWord(profile);
    uint64_t attributes = 0;
    cms::GetProfileAttributes(profile, &attributes);
    uint8_t id[16];
    cms::GetProfileId(profile, id);
    std::printf("Header\n");
    std::printf("  version       %.2f (0x%08X)\n", cms::GetProfileVersionNumber(profile),
                unsigned(version));
    std::printf("  class         %s\n",
                Signature(uint32_t(cms::GetProfileDeviceClass(profile))).c_str());
    std::printf("  colour space  %s\n", Signature(cms::GetProfileColorSpace(profile)).c_str());
    std::printf("  PCS           %s\n", Signature(cms::GetProfilePcs(profile)).c_str());
    std::printf("  intent        %u\n", unsigned(cms::GetProfileIntent(profile)));
    std::printf("  manufacturer  %s\n", Signature(cms::GetProfileManufacturer(profile)).c_str());
    std::printf("  model         %s\n", Signature(cms::GetProfileModel(profile)).c_str());
    std::printf("  attributes    0x%016llX\n", static_cast<unsigned long long>(attributes));
    std::printf("  profile ID    ");
    for (uint8_t byte : id) std::printf("%02x", unsigned(byte));
    std::printf("\n");
}

// The directory as it lies in the file: signature, offset, size and the type
// signature at the start of the body.
void PrintDirectory(const std::vector<uint8_t>& bytes)
{
    // Without a complete header and count word there is nothing to list; this check also keeps the
    // subtraction below from wrapping around.
    if (bytes.size() < HeaderSize + 4) return;
    const uint32_t count = BigEndian32(bytes, HeaderSize);
    // The division drops an incomplete last entry: a file of 170 bytes leaves 38 after the count,
    // which is room for 3 entries.
    const uint64_t available = (bytes.size() - HeaderSize - 4) / TagEntrySize;
    std::printf("Tags (%u)\n", unsigned(count));
    if (count > available) std::printf("  (the file holds only %u entries)\n", unsigned(available));
    // The count is whatever the file claims. Limiting it to the entries that fit keeps the
    // BigEndian32 calls on the directory within the bytes.
    const uint32_t listed = count < available ? count : uint32_t(available);
    for (uint32_t i = 0; i < listed; ++i) {
        const size_t at = HeaderSize + 4 + size_t(i) * TagEntrySize;
        const uint32_t signature = BigEndian32(bytes, at);
        const uint32_t offset = BigEndian32(bytes, at + 4);
        const uint32_t size = BigEndian32(bytes, at + 8);
        std::string type = "none";
        // The sum is formed in 64 bits, since an offset near the 32-bit maximum would wrap to a
        // small number and pass the test. Bodies that are too short or lie outside the file keep
        // the type "none".
        if (uint64_t(offset) + 4 <= bytes.size() && size >= 4)
            type = Signature(BigEndian32(bytes, offset));
        std::string shared;
        // Tags may share one body. The search stops at the first earlier entry with the same
        // offset and size, so each later sharer names the first one in the directory.
        for (uint32_t j = 0; j < i; ++j) {
            const size_t earlier = HeaderSize + 4 + size_t(j) * TagEntrySize;
            if (BigEndian32(bytes, earlier + 4) == offset &&
                BigEndian32(bytes, earlier + 8) == size) {
                shared = "  same body as " + Signature(BigEndian32(bytes, earlier));
                break;
            }
        }
        std::printf("  %s  offset %8u  size %8u  type %s%s\n", Signature(signature).c_str(),
                    unsigned(offset), unsigned(size), type.c_str(), shared.c_str());
    }
}

void PrintTexts(cms::ProfileHandle* profile)
{
    static const char* const names[4] = {"description", "manufacturer", "model", "copyright"};
    std::printf("Texts\n");
    // The same index selects the text in the engine and its label in names, so the two orders must
    // agree.
    for (uint32_t info = 0; info < 4; ++info) {
        // Called without a buffer it returns the length needed, and 0 skips the text. The string
        // is printed with %s, so the length has to include the terminator.
        const uint32_t length = cms::ReadInfoTextAscii(profile, info, "en", "US", nullptr, 0);
        if (length == 0) continue;
        std::vector<char> text(length);
        cms::ReadInfoTextAscii(profile, info, "en", "US", text.data(), length);
        std::printf("  %-13s %s\n", names[info], text.data());
    }
}

// The tables of each intent as the readers take them: absolute colorimetric
// has float tables of its own but uses the relative colorimetric 16-bit ones.
constexpr uint32_t InputFloatTags[4] = {cms::TagSig::DToB0, cms::TagSig::DToB1,
                                        cms::TagSig::DToB2, cms::TagSig::DToB3};
constexpr uint32_t Input16Tags[4] = {cms::TagSig::AToB0, cms::TagSig::AToB1,
                                     cms::TagSig::AToB2, cms::TagSig::AToB1};
constexpr uint32_t OutputFloatTags[4] = {cms::TagSig::BToD0, cms::TagSig::BToD1,
                                         cms::TagSig::BToD2, cms::TagSig::BToD3};
constexpr uint32_t Output16Tags[4] = {cms::TagSig::BToA0, cms::TagSig::BToA1,
                                      cms::TagSig::BToA2, cms::TagSig::BToA1};

// Unlike Signature it adds no quotes and replaces no bytes, as it is called just with the tag
// constants above.
std::string TagName(uint32_t signature)
{
    char text[5];
    cms::SignatureToText(text, signature);
    return text;
}

// What the reader of the direction evaluates for the intent, chosen in the
// reader's order: the intent's float table, its 16-bit table, the 16-bit
// table of intent 0 in its place, then the gray or matrix-shaper model.
std::string ServingTable(cms::ProfileHandle* profile, uint32_t intent, bool output)
{
    // For input, a named colour profile is served by its colour list alone; for output it goes
    // through the usual choice below.
    if (!output && cms::GetProfileDeviceClass(profile) == cms::ProfileClass::NamedColor)
        return cms::HasTag(profile, cms::TagSig::NamedColor2) ? "ncl2" : "no";
    const uint32_t* floats = output ? OutputFloatTags : InputFloatTags;
    const uint32_t* words = output ? Output16Tags : Input16Tags;
    // Just the presence of a tag is tested, not whether its table can be read. The order must stay
    // in step with the engine's reader, or the listing would name a table that is not the one
    // evaluated.
    if (cms::HasTag(profile, floats[intent])) return TagName(floats[intent]);
    if (cms::HasTag(profile, words[intent])) return TagName(words[intent]);
    // For intent 0 the previous line has already made this test, so "(fallback)" appears just for
    // the others: with A2B0 as the sole table, intent 2 shows "A2B0 (fallback)".
    if (cms::HasTag(profile, words[0])) return TagName(words[0]) + " (fallback)";
    return cms::HasMatrixShaper(profile) ? "matrix-shaper" : "no";
}

// Lists all four intents in both directions, whatever direction and intent the command line chose
// for evaluation.
void PrintIntents(cms::ProfileHandle* profile)
{
    std::printf("Intents\n");
    const char* const directions[2] = {"input ", "output"};
    for (uint32_t direction = 0; direction < 2; ++direction) {
        std::printf("  %s", directions[direction]);
        for (uint32_t intent = 0; intent < 4; ++intent)
            std::printf("  %u:%s", unsigned(intent),
                        ServingTable(profile, intent, direction == 1).c_str());
        std::printf("\n");
    }
}

// Splits a line into numbers; false when something else is found.
bool ParseValues(const char* line, std::vector<float>* values)
{
    values->clear();
    const char* p = line;
    for (;;) {
        while (*p == ' ' || *p == '\t' || *p == ',' || *p == '\r' || *p == '\n') ++p;
        if (*p == '\0') return true;
        char* end = nullptr;
        // The conversion stops at the first character that cannot belong to the number. "0.5x"
        // therefore yields 0.5, and the next round finds no number at "x", leaves end at p and
        // fails.
        const double value = std::strtod(p, &end);
        if (end == p) return false;
        values->push_back(float(value));
        p = end;
    }
}

// Lab as numbers; XYZ as numbers and as Lab against D50.
void PrintDecoded(uint32_t space, const float* values)
{
    // Undoes the 0..1 encoding: 0.5 in the first value is L 50, and 128/255 in the others is a
    // neutral 0.
    if (space == LabSpace)
        std::printf("   Lab %.4f %.4f %.4f", values[0] * 100.0, values[1] * 255.0 - 128.0,
                    values[2] * 255.0 - 128.0);
    if (space != XyzSpace) return;
    const cms::XyzColor xyz = {values[0] * MaxEncodableXyz, values[1] * MaxEncodableXyz,
                               values[2] * MaxEncodableXyz};
    cms::LabColor lab;
    cms::XyzToLab(nullptr, &lab, &xyz);
    std::printf("   XYZ %.6f %.6f %.6f   Lab %.4f %.4f %.4f", xyz.X, xyz.Y, xyz.Z, lab.L, lab.a,
                lab.b);
}

// Evaluates every line of standard input; false when a line is malformed.
bool EvaluateInput(const cms::ColorPipeline* pipeline, bool words, uint32_t inputSpace,
                   uint32_t outputSpace)
{
    // These counts decide how many numbers a line needs and how many results are printed.
    const uint32_t inputs = cms::GetPipelineInputChannels(pipeline);
    const uint32_t outputs = cms::GetPipelineOutputChannels(pipeline);
    bool ok = true;
    char line[4096];
    std::vector<float> values;
    for (unsigned number = 1; std::fgets(line, sizeof line, stdin); ++number) {
        // Blank lines pass this test and are skipped below, but still count, so the reported
        // number matches the line in the input.
        if (!ParseValues(line, &values) || (values.size() != inputs && !values.empty())) {
            std::fprintf(stderr, "line %u: expected %u numbers\n", number, unsigned(inputs));
            // A bad line does not stop the run: later lines are still evaluated, and main turns
            // the false result into exit code 1.
            ok = false;
            continue;
        }
        if (values.empty()) continue;
        // Sized for the largest channel count the engine allows, so the results fit whatever the
        // pipeline's output is.
        float out[cms::MaxStageChannels] = {};
        if (words) {
            // Rounding to 16 bits happens on the way in and out; the input printed below is still
            // the value as given, not the rounded one.
            uint16_t in16[cms::MaxStageChannels] = {};
            uint16_t out16[cms::MaxStageChannels] = {};
            cms::FloatsToWords16(values.data(), in16, inputs);
            cms::EvaluatePipeline16(in16, out16, pipeline);
            cms::Words16ToFloats(out16, out, outputs);
        } else {
            cms::EvaluatePipelineFloat(values.data(), out, pipeline);
        }
        for (uint32_t i = 0; i < inputs; ++i) std::printf("%s%.6f", i ? " " : "", values[i]);
        std::printf(" ->");
        for (uint32_t i = 0; i < outputs; ++i) std::printf(" %.6f", out[i]);
        // Lab and XYZ values are also shown decoded; device values need no
        // decoding.
        if (inputSpace == LabSpace || inputSpace == XyzSpace) {
            std::printf("   from");
            PrintDecoded(inputSpace, values.data());
        }
        // PrintDecoded reads three values, hence the test; a three-channel device space such as
        // RGB passes it but prints nothing there.
        if (outputs == 3) PrintDecoded(outputSpace, out);
        std::printf("\n");
    }
    return ok;
}

}  // namespace

// Exit codes: 0 for success or --help, 1 when the profile, its pipeline or an input line fails, 2
// for a usage error. The report on the profile is printed before the pipeline is read, so it is
// there even when the chosen intent has none.
int main(int argc, char** argv)
{
    Options options;
    const int parsed = ParseArguments(argc, argv, &options);
    if (parsed == 1) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (parsed != 0) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // Set before the profile is built or opened, so that messages from those steps are shown too.
    cms::SetContextLogger(nullptr, PrintReport);

    // The same bytes feed the engine and PrintDirectory, so the raw listing belongs to the profile
    // being evaluated. They live until main returns and so outlast the handle.
    std::vector<uint8_t> bytes;
    if (options.Builtin ? !SaveBuiltinSrgb(&bytes) : !ReadFile(options.File, &bytes)) {
        std::fprintf(stderr, "profile_info: cannot read %s\n",
                     options.Builtin ? "the built-in sRGB profile" : options.File.c_str());
        return 1;
    }
    cms::ProfileHandle* profile = cms::OpenProfileFromMemory(bytes.data(), uint32_t(bytes.size()));
    if (!profile) {
        std::fprintf(stderr, "profile_info: not a usable ICC profile\n");
        return 1;
    }
    std::printf("Profile %s (%zu bytes)\n",
                options.Builtin ? "built-in sRGB" : options.File.c_str(), bytes.size());
    PrintHeader(profile);
    PrintDirectory(bytes);
    PrintTexts(profile);
    PrintIntents(profile);

    cms::ColorPipeline* pipeline = options.Output
                                       ? cms::ReadOutputPipeline(profile, options.Intent)
                                       : cms::ReadInputPipeline(profile, options.Intent);
    const char* direction = options.Output ? "output" : "input";
    if (!pipeline) {
        std::printf("No %s pipeline for intent %u\n", direction, unsigned(options.Intent));
        cms::CloseProfileHandle(profile);
        return 1;
    }
    std::printf("Pipeline (%s, intent %u, %s): %u -> %u channels, stages", direction,
                unsigned(options.Intent), options.Words ? "16-bit" : "float",
                unsigned(cms::GetPipelineInputChannels(pipeline)),
                unsigned(cms::GetPipelineOutputChannels(pipeline)));
    for (cms::PipelineStage* stage = cms::GetFirstStage(pipeline); stage;
         stage = cms::GetNextStage(stage))
        std::printf(" %s", Signature(uint32_t(cms::GetStageType(stage))).c_str());
    std::printf("\n");

    bool ok = true;
    // On a terminal nothing is evaluated and ok stays true, so the program ends with 0 after the
    // report instead of waiting for typing.
    if (!isatty(STDIN_FILENO)) {
        // An output pipeline runs from the PCS to the device space, so the two spaces swap places
        // in the call below.
        const uint32_t pcs = cms::GetProfilePcs(profile);
        const uint32_t space = cms::GetProfileColorSpace(profile);
        ok = EvaluateInput(pipeline, options.Words, options.Output ? pcs : space,
                           options.Output ? space : pcs);
    }
    cms::DestroyPipeline(pipeline);
    cms::CloseProfileHandle(profile);
    return ok ? 0 : 1;
}
