#include <benchmark/benchmark.h>

#include "base/secure_random.hpp"
#include "core/card_source.hpp"
#include "protocol/card_sequence/card_sequence.hpp"

namespace {

using velmora::networking::CardSequence;

// A server draw from the committed sequence of a four-seat match with full client seeds.
void BM_CommittedCard(benchmark::State& state) {
    const std::string seed(64, 'a');
    const CardSequence sequence(CardSequence::NewSeed(), {seed, seed, seed, seed});
    std::int64_t number = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sequence.Card(++number));
}
BENCHMARK(BM_CommittedCard);

// The draw it replaces: bytes from the system's generator, fetched in blocks.
void BM_SecureByteCard(benchmark::State& state) {
    velmora::engine::SecureByteSource bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::core::CardSource::Draw([&] { return bytes.NextByte(); }));
    }
}
BENCHMARK(BM_SecureByteCard);

}  // namespace
