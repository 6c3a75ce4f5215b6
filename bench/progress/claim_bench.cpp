#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "server/match/match_results.hpp"
#include "server/progression/progress_book.hpp"
#include "server/storage/sqlite_storage.hpp"
#include "tests/support/temp_path.hpp"

// Claims on the storage thread, the one core that every claim of the server goes through:
// one transaction of 64 jobs, a savepoint each, as the server's storage worker runs them.
// Items per second are claims per second.
namespace {

using namespace velmora::server;

constexpr int kBatch = 64;

// The reward log line of every claim would measure the terminal.
const bool kQuiet = [] {
    spdlog::set_level(spdlog::level::warn);
    return true;
}();

std::string Numbered(const char* prefix, std::int64_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld", prefix, static_cast<long long>(n));
    return text;
}

struct Database {
    velmora::testing::TempFolder folder{"velmora-claim-bench"};
    SqliteStorage storage{folder.Path() / "bench.sqlite3"};

    std::string NewAccount(int number) {
        Account account;
        account.Id = Numbered("u", number);
        account.Username = "bench_" + account.Id;
        storage.Begin();
        storage.CreateAccount(account, "device-" + account.Id, "{}");
        storage.Commit();
        return account.Id;
    }
};

template <class Claim>
void RunClaims(benchmark::State& state, Database& db, Claim claim) {
    std::int64_t n = 0;
    for (auto _ : state) {
        if (n % kBatch == 0) db.storage.Begin();
        db.storage.Savepoint();
        claim(n);
        db.storage.ReleaseSavepoint();
        if (++n % kBatch == 0) db.storage.Commit();
    }
    if (n % kBatch != 0) db.storage.Commit();
    state.SetItemsProcessed(state.iterations());
}

const ProgressionRules& Rules() {
    return BuiltInProgressionRules();
}
constexpr std::int64_t kInSeason = 1796083200 + 43200;

// A daily login that pays: one player, a new day each claim.
void BM_PayingDailyLogin(benchmark::State& state) {
    Database db;
    const std::string user = db.NewAccount(0);
    RunClaims(state, db, [&](std::int64_t n) {
        benchmark::DoNotOptimize(
            progress::ClaimDailyLogin(db.storage, Rules(), user, kInSeason + n * 86400));
    });
}
BENCHMARK(BM_PayingDailyLogin);

// A repeated claim: everything is looked up, nothing is paid.
void BM_RepeatedDailyLogin(benchmark::State& state) {
    Database db;
    const std::string user = db.NewAccount(0);
    db.storage.Begin();
    progress::ClaimDailyLogin(db.storage, Rules(), user, kInSeason);
    db.storage.Commit();
    RunClaims(state, db, [&](std::int64_t) {
        benchmark::DoNotOptimize(progress::ClaimDailyLogin(db.storage, Rules(), user, kInSeason));
    });
}
BENCHMARK(BM_RepeatedDailyLogin);

// The free chest, opened each time its wait is over.
void BM_PayingFreeChest(benchmark::State& state) {
    Database db;
    const std::string user = db.NewAccount(0);
    RunClaims(state, db, [&](std::int64_t n) {
        benchmark::DoNotOptimize(progress::ClaimChest(
            db.storage, Rules(), user, "free", kInSeason + n * Rules().Chests.FreeWaitSeconds));
    });
}
BENCHMARK(BM_PayingFreeChest);

// What one stored match adds for one player: missions, totals, season XP, victory chest.
void BM_CountMatch(benchmark::State& state) {
    Database db;
    const std::string user = db.NewAccount(0);
    const progress::SeatCounts counts{
        .Won = true, .Captures = 2, .FinishedPawns = 4, .Sixes = 5, .AgainstHuman = true};
    RunClaims(state, db, [&](std::int64_t n) {
        progress::CountMatch(db.storage, Rules(), Numbered("m", n), user, counts, kInSeason);
    });
}
BENCHMARK(BM_CountMatch);

}  // namespace
