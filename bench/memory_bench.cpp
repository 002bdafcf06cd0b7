// Allocation paths of the engine: the context wrappers and the block pool.
#include "internal.h"

#include <benchmark/benchmark.h>

namespace {

// Times a 256-byte allocation with its free through a context, and the whole life of a block pool.
// Both benchmarks create their context outside the timed loop.
void BM_ContextAllocFree(benchmark::State& state)
{
    cms::EngineContext* ctx = cms::CreateEngineContext(nullptr, nullptr);
    for (auto _ : state) {
        void* p = cms::ContextAlloc(ctx, 256);
        benchmark::DoNotOptimize(p);
        cms::ContextFree(ctx, p);
    }
    cms::DestroyEngineContext(ctx);
}
BENCHMARK(BM_ContextAllocFree);

void BM_PoolAlloc(benchmark::State& state)
{
    cms::EngineContext* ctx = cms::CreateEngineContext(nullptr, nullptr);
    for (auto _ : state) {
        cms::BlockPool* pool = cms::NewBlockPool(ctx, 0);
        // The 1000 pieces are not freed singly; destroying the pool ends each round.
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(cms::PoolAlloc(pool, 40));
        cms::DestroyBlockPool(pool);
    }
    cms::DestroyEngineContext(ctx);
}
BENCHMARK(BM_PoolAlloc);

}  // namespace
