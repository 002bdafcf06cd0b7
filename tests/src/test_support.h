// Helpers shared by the engine tests.
#pragma once

#include "internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cms::test {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct Report {
    ErrorCode Code;
    std::string Text;
};

// Collects the reports of one context while it lives. Reports from any
// thread are kept in arrival order.
class ReportCollector {
public:
    explicit ReportCollector(EngineContext* context) : context_(ResolveContext(context))
    {
        std::lock_guard<std::mutex> lock(Registry());
        Active().push_back(this);
        SetContextLogger(context_, &ReportCollector::Log);
    }
    ~ReportCollector()
    {
        std::lock_guard<std::mutex> lock(Registry());
        SetContextLogger(context_, nullptr);
        std::erase(Active(), this);
    }
    ReportCollector(const ReportCollector&) = delete;
    ReportCollector& operator=(const ReportCollector&) = delete;

    std::vector<Report> reports() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return reports_;
    }
    bool empty() const { return reports().empty(); }
    std::string last() const
    {
        auto r = reports();
        return r.empty() ? std::string() : r.back().Text;
    }
    ErrorCode lastCode() const
    {
        auto r = reports();
        return r.empty() ? ErrorCode::Unspecified : r.back().Code;
    }
    bool contains(const std::string& fragment) const
    {
        for (const Report& r : reports())
            if (r.Text.find(fragment) != std::string::npos) return true;
        return false;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reports_.clear();
    }

private:
    static std::vector<ReportCollector*>& Active()
    {
        static std::vector<ReportCollector*> active;
        return active;
    }
    static std::mutex& Registry()
    {
        static std::mutex m;
        return m;
    }
    // Reports reach the collector of the context they were made in.
    static void Log(EngineContext* context, ErrorCode code, const char* text)
    {
        EngineContext* resolved = ResolveContext(context);
        std::lock_guard<std::mutex> lock(Registry());
        for (ReportCollector* self : Active()) {
            if (self->context_ != resolved) continue;
            std::lock_guard<std::mutex> own(self->mutex_);
            self->reports_.push_back({code, text});
        }
    }

    EngineContext* context_;
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

// The header of a plug-in of `type`.
inline PluginHeader Header(PluginType type, uint32_t version = EngineVersion)
{
    return PluginHeader{PluginMagicNumber, version, uint32_t(type), nullptr};
}

// A context destroyed at the end of the scope.
struct ScopedContext {
    EngineContext* context;
    explicit ScopedContext(PluginHeader* plugins = nullptr, void* user = nullptr)
        : context(CreateEngineContext(plugins, user))
    {
    }
    ~ScopedContext() { DestroyEngineContext(context); }
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;
    operator EngineContext*() const { return context; }
};

// A memory plug-in that counts live blocks, records the largest single
// request and the bytes asked for in all, and refuses every further
// allocation once AllocationsLeft reaches zero (-1: no limit) or once the
// bytes asked for would pass ByteCap (0: no cap). Register its plugin when
// creating a context to test failure paths for leaks or to bound what a
// reader asks for.
struct LimitedMemory {
    static inline std::atomic<int> LiveBlocks{0};
    static inline std::atomic<int> AllocationsLeft{-1};
    static inline std::atomic<uint64_t> Largest{0};    // bytes, since the last reset
    static inline std::atomic<uint64_t> Requested{0};  // bytes, since the last reset
    static inline std::atomic<uint64_t> ByteCap{0};
    MemoryPlugin plugin{};

    LimitedMemory()
    {
        plugin.Base = Header(PluginType::Memory);
        plugin.Alloc = Alloc;
        plugin.Free = Free;
        plugin.Realloc = Realloc;
        AllocationsLeft = -1;
        Largest = 0;
        Requested = 0;
        ByteCap = 0;
    }
    ~LimitedMemory()
    {
        AllocationsLeft = -1;
        ByteCap = 0;
    }
    LimitedMemory(const LimitedMemory&) = delete;
    LimitedMemory& operator=(const LimitedMemory&) = delete;

    // Spends one allocation of the budget; false once it is used up.
    static bool Take()
    {
        int r = AllocationsLeft.load();
        while (r > 0 && !AllocationsLeft.compare_exchange_weak(r, r - 1)) {
        }
        return r != 0;
    }
    // Counts a request; false when it passes the byte cap.
    static bool Note(uint32_t size)
    {
        uint64_t seen = Largest.load();
        while (size > seen && !Largest.compare_exchange_weak(seen, size)) {
        }
        const uint64_t total = Requested += size;
        return ByteCap == 0 || total <= ByteCap;
    }
    static void* Alloc(EngineContext*, uint32_t size)
    {
        if (!Note(size) || !Take()) return nullptr;
        void* p = std::malloc(size > 0 ? size : 1);
        if (p) ++LiveBlocks;
        return p;
    }
    static void Free(EngineContext*, void* p)
    {
        if (p) --LiveBlocks;
        std::free(p);
    }
    static void* Realloc(EngineContext*, void* p, uint32_t size)
    {
        if (!Note(size) || !Take()) return nullptr;
        void* q = std::realloc(p, size > 0 ? size : 1);
        if (!p && q) ++LiveBlocks;
        return q;
    }
};

// A context allocating through LimitedMemory.
struct BudgetContext {
    LimitedMemory memory;
    EngineContext* context = nullptr;
    BudgetContext() : context(CreateEngineContext(&memory.plugin.Base, nullptr)) {}
    ~BudgetContext() { DestroyEngineContext(context); }
    BudgetContext(const BudgetContext&) = delete;
    BudgetContext& operator=(const BudgetContext&) = delete;
    operator EngineContext*() const { return context; }
};

// Runs `attempt` with 0, 1, 2, ... allocations allowed until it succeeds.
// Every failing run must report failure and leave no block behind; a
// successful run cleans up after itself. Returns the number of failing runs.
inline int WalkAllocationFailures(const std::function<bool()>& attempt)
{
    int failures = 0;
    for (int budget = 0; budget < 1000; ++budget) {
        const int before = LimitedMemory::LiveBlocks.load();
        LimitedMemory::AllocationsLeft = budget;
        const bool ok = attempt();
        LimitedMemory::AllocationsLeft = -1;
        EXPECT_EQ(LimitedMemory::LiveBlocks.load(), before) << "leak with budget " << budget;
        if (ok) return failures;
        ++failures;
    }
    ADD_FAILURE() << "never succeeded";
    return failures;
}

// WalkAllocationFailures over a routine that makes a stage; a stage it makes
// is destroyed again.
inline int WalkStageAllocationFailures(const std::function<PipelineStage*()>& make)
{
    return WalkAllocationFailures([&] {
        PipelineStage* stage = make();
        if (!stage) return false;
        DestroyStage(stage);
        return true;
    });
}

// A fresh directory under the system's temporary folder, removed with
// everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "palavex-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    // Writes `bytes` to a new file and returns its path.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string file = File(name);
        if (FILE* f = std::fopen(file.c_str(), "wb")) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return file;
    }

private:
    std::string path_;
};

// The directory of the shared profile corpus, or empty when it is absent.
inline std::string CorpusDir()
{
    return PALAVEX_CORPUS_DIR;
}

// The files of one corpus folder ("real" or "edge"), sorted; none when the
// corpus is absent.
inline std::vector<std::string> CorpusFiles(const std::string& folder)
{
    std::vector<std::string> files;
    const std::string root = CorpusDir();
    if (root.empty()) return files;
    const std::filesystem::path dir = std::filesystem::path(root) / "icc" / folder;
    if (!std::filesystem::is_directory(dir)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// A whole file's bytes; empty when it cannot be read.
inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// ---------------------------------------------------------------------------
// Engine objects owned by the test

// Frees each kind of engine object with its own routine.
struct EngineDeleter {
    void operator()(ProfileHandle* p) const { CloseProfileHandle(p); }
    void operator()(ColorPipeline* p) const { DestroyPipeline(p); }
    void operator()(PipelineStage* p) const { DestroyStage(p); }
    void operator()(ToneCurve* p) const { DestroyToneCurve(p); }
    void operator()(NamedColorList* p) const { DestroyNamedColorList(p); }
    void operator()(Dictionary* p) const { DestroyDictionary(p); }
    void operator()(ProfileSequenceDescription* p) const { DestroyProfileSequenceDescription(p); }
    void operator()(MultiLocalizedUnicode* p) const { DestroyMultiLocalizedUnicode(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, EngineDeleter>;

using ProfilePtr = Owned<ProfileHandle>;
using PipelinePtr = Owned<ColorPipeline>;
using StagePtr = Owned<PipelineStage>;
using CurvePtr = Owned<ToneCurve>;

// ---------------------------------------------------------------------------
// Signatures and big-endian bytes

// A signature's four letters.
inline std::string Text(uint32_t signature)
{
    return SignatureText(signature).Text;
}

// A signature from four letters known only at run time.
inline uint32_t Sig(const char* text)
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// Big-endian fields of a byte image.
inline uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
           uint32_t(b[at + 3]);
}

inline uint16_t Get16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t((b[at] << 8) | b[at + 1]);
}

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(value >> (24 - 8 * i));
}

// ---------------------------------------------------------------------------
// Profile files

constexpr uint32_t Version2 = 0x02100000u;
constexpr uint32_t Version4 = 0x04400000u;

// A profile file laid out by hand, so that each test shows one fault: a
// header (size, version, class and magic number), a tag directory of
// `tagCount` empty entries, then the bodies added.
class IccImage {
public:
    explicit IccImage(uint32_t tagCount, uint32_t version = Version2,
                      uint32_t deviceClass = FourCC("mntr"))
    {
        bytes.assign(IccHeaderSize + 4 + 12 * size_t(tagCount), 0);
        Put32(8, version);
        Put32(12, deviceClass);
        Put32(36, IccMagicNumber);
        Put32(IccHeaderSize, tagCount);
        Finish();
    }
    void Put32(size_t at, uint32_t value) { test::Put32(bytes, at, value); }
    // Appends a body at the next multiple of 4 and returns its offset.
    uint32_t AddBody(const std::vector<uint8_t>& body)
    {
        while (bytes.size() % 4) bytes.push_back(0);
        const auto offset = uint32_t(bytes.size());
        bytes.insert(bytes.end(), body.begin(), body.end());
        Finish();
        return offset;
    }
    void SetEntry(uint32_t index, uint32_t signature, uint32_t offset, uint32_t size)
    {
        const size_t at = IccHeaderSize + 4 + 12 * size_t(index);
        Put32(at, signature);
        Put32(at + 4, offset);
        Put32(at + 8, size);
    }
    uint32_t AddTag(uint32_t index, uint32_t signature, const std::vector<uint8_t>& body)
    {
        const uint32_t offset = AddBody(body);
        SetEntry(index, signature, offset, uint32_t(body.size()));
        return offset;
    }
    // The header's size field is the file's size.
    void Finish() { Put32(0, uint32_t(bytes.size())); }

    std::vector<uint8_t> bytes;
};

// Opens a profile image through a memory stream of a context (null: the
// global context).
inline ProfilePtr OpenProfileBytes(EngineContext* context, const std::vector<uint8_t>& bytes)
{
    ProfileStream* stream =
        NewMemoryStream(context, const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), "r");
    if (!stream) return nullptr;
    return ProfilePtr(OpenProfileFromStream(context, stream, false));
}

// Opens a profile image with OpenProfileFromMemory (the global context).
inline ProfilePtr OpenProfileMemory(const std::vector<uint8_t>& bytes)
{
    return ProfilePtr(OpenProfileFromMemory(bytes.data(), uint32_t(bytes.size())));
}

// The profile's whole file, or empty when the save fails.
inline std::vector<uint8_t> SaveProfileBytes(ProfileHandle* profile)
{
    uint32_t size = 0;
    if (!SerializeProfileToMemory(profile, nullptr, &size)) return {};
    std::vector<uint8_t> bytes(size);
    if (!SerializeProfileToMemory(profile, bytes.data(), &size)) return {};
    return bytes;
}

// The whole file of a profile that must save: a failing save fails the test.
inline std::vector<uint8_t> SaveBytes(ProfileHandle* profile)
{
    std::vector<uint8_t> bytes = SaveProfileBytes(profile);
    EXPECT_FALSE(bytes.empty()) << "the profile could not be saved";
    return bytes;
}

// An RGB printer's input profile (version 2, a 33-point 16-bit LUT A2B0)
// whose grey axis clips to its paper: every grey from 82 % up prints as the
// bare paper, while a colour keeps changing with each of its channels up to
// full scale. Linked to a display, its neutral response is flat over the
// top fifth of the axis, where no prelinearisation can be inverted.
inline int ClippingPrinterNode(const uint16_t in[], uint16_t out[], void* paper)
{
    const LabColor& white = *static_cast<const LabColor*>(paper);
    const double r = in[0] / 65535.0, g = in[1] / 65535.0, b = in[2] / 65535.0;
    const double grey = std::min(1.0, (0.3 * r + 0.55 * g + 0.15 * b) / 0.82);
    const LabColor lab = {white.L * grey, white.a + 60.0 * (r - g), white.b + 50.0 * (g - b)};
    LabToEncodedV2(out, &lab);
    return 1;
}

// The papers of the clipping printers: bare white, and a cream paper that
// the grey axis reaches well short of full scale.
constexpr LabColor WhitePaper = {100.0, 0.0, 0.0};
constexpr LabColor CreamPaper = {95.0, 1.0, 4.0};

inline ProfilePtr ClippingPrinterProfile(const LabColor& paper)
{
    LabColor white = paper;
    PipelineStage* grid = NewClutStage16(nullptr, 33, 3, 3, nullptr);
    EXPECT_TRUE(SampleClut16(grid, ClippingPrinterNode, &white, 0));
    PipelinePtr table(NewPipeline(nullptr, 3, 3));
    EXPECT_TRUE(InsertStage(table.get(), StagePosition::Tail, grid));
    ProfilePtr profile(NewProfileHandle(nullptr));
    SetProfileVersionNumber(profile.get(), 2.1);
    SetProfileDeviceClass(profile.get(), ProfileClass::Output);
    SetProfileColorSpace(profile.get(), SpaceSig::Rgb);
    SetProfilePcs(profile.get(), SpaceSig::Lab);
    EXPECT_TRUE(StoreTag(profile.get(), TagSig::AToB0, table.get()));
    return OpenProfileMemory(SaveBytes(profile.get()));
}

}  // namespace cms::test
