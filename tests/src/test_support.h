// Helpers shared by the engine tests.
#pragma once

#include "internal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace cms::test {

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

// A memory plug-in that counts live blocks and, once AllocationsLeft reaches
// zero, refuses every further allocation (-1: no limit). Register its plugin
// when creating a context to test failure paths for leaks.
struct LimitedMemory {
    static inline std::atomic<int> LiveBlocks{0};
    static inline std::atomic<int> AllocationsLeft{-1};
    MemoryPlugin plugin{};

    LimitedMemory()
    {
        plugin.Base = PluginHeader{PluginMagicNumber, EngineVersion, uint32_t(PluginType::Memory), nullptr};
        plugin.Alloc = Alloc;
        plugin.Free = Free;
        plugin.Realloc = Realloc;
        AllocationsLeft = -1;
    }
    ~LimitedMemory() { AllocationsLeft = -1; }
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
    static void* Alloc(EngineContext*, uint32_t size)
    {
        if (!Take()) return nullptr;
        void* p = std::malloc(size);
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
        if (!Take()) return nullptr;
        void* q = std::realloc(p, size);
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

}  // namespace cms::test
