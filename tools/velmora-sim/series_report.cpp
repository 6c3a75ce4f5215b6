/*
 * Writes the tallies of a series or of a difficulty table to a stream as aligned text. Both
 * printers share Rate for a percentage with its interval and PrintUnfinished for the closing note.
 * Unfinished games stay in the divisor of the rates, so they pull the win rates down.
 */
#include "tools/velmora-sim/series_report.hpp"

#include <fmt/format.h>

#include <string>

#include "tools/velmora-sim/bot_names.hpp"
#include "tools/velmora-sim/win_rate.hpp"

namespace velmora::sim {
namespace {

constexpr int kDifficultyCount = core::kBotDifficultyCount;

// The interval comes as fractions, hence the factor 100. 50 wins in 100 games print as " 50.0%
// [40.4, 59.6]"; no games print a rate of 0.0 without dividing, beside the full interval from 0 to
// 100.
std::string Rate(long wins, long games) {
    const Interval ci = WilsonInterval(wins, games);
    const double rate =
        games > 0 ? 100.0 * static_cast<double>(wins) / static_cast<double>(games) : 0;
    return fmt::format("{:5.1f}% [{:4.1f}, {:4.1f}]", rate, 100 * ci.Low, 100 * ci.High);
}

long RedWins(const SeriesResult& result) {
    return result.Wins[static_cast<std::size_t>(core::ToInt(core::PlayerColor::Red))];
}

// Columns are padded; the padding of the last one is dropped.
void PrintRow(std::ostream& out, std::string row) {
    // For a row of spaces alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // row is erased.
    row.erase(row.find_last_not_of(' ') + 1);
    out << row << '\n';
}

void PrintUnfinished(std::ostream& out, long unfinished) {
    if (unfinished > 0) {
        out << fmt::format(
            "{} games reached the turn limit without a winner (not counted as wins).\n",
            unfinished);
    }
}

}  // namespace

void PrintSeries(std::ostream& out, const SeriesSetup& setup, const SeriesResult& result) {
    out << fmt::format("{} games, seed {}, {} rules\n", result.Games, setup.Seed, setup.Rules.Id);
    out << fmt::format("{:<8}{:<8}{:>8}  {}\n", "seat", "bot", "wins", "win rate [95% CI]");
    for (const BotSeat& seat : setup.Seats) {
        const long wins = result.Wins[static_cast<std::size_t>(core::ToInt(seat.Color))];
        out << fmt::format("{:<8}{:<8}{:>8}  {}\n", ColorName(seat.Color),
                           DifficultyName(seat.Difficulty), wins, Rate(wins, result.Games));
    }
    if (result.Games > 0) {
        // Games stopped by the limit are in this average too, with the turns they had used.
        out << fmt::format("average length {:.1f} turns\n",
                           static_cast<double>(result.Turns) / static_cast<double>(result.Games));
    }
    PrintUnfinished(out, result.Unfinished);
}

void PrintDifficultyTable(std::ostream& out, const std::vector<PairResult>& table,
                          long gamesPerPair, std::uint64_t seed) {
    out << fmt::format(
        "Red's win rate [95% CI], {} games a pair, seed {}; rows: Red's bot (moves first),\n"
        "columns: Yellow's bot\n",
        gamesPerPair, seed);
    std::string header = fmt::format("{:<8}", "");
    for (int yellow = 0; yellow < kDifficultyCount; ++yellow) {
        header += fmt::format("  {:<20}", DifficultyName(static_cast<core::BotDifficulty>(yellow)));
    }
    PrintRow(out, header);
    long unfinished = 0;
    for (int red = 0; red < kDifficultyCount; ++red) {
        std::string row =
            fmt::format("{:<8}", DifficultyName(static_cast<core::BotDifficulty>(red)));
        // Cells are written in the table's order and not matched to a column, so each row's pairs
        // must come by ascending Yellow, as RunDifficultyTable adds them.
        for (const PairResult& pair : table) {
            if (static_cast<int>(pair.Red) != red) continue;
            // Width 20 holds the longest cell, such as "100.0% [96.3, 100.0]", and keeps the
            // columns in line with the header.
            row += fmt::format("  {:<20}", Rate(RedWins(pair.Result), pair.Result.Games));
            unfinished += pair.Result.Unfinished;
        }
        PrintRow(out, row);
    }

    out << "\nFirst seat's advantage (same bot both sides; Red moves first):\n";
    for (const PairResult& pair : table) {
        if (pair.Red != pair.Yellow) continue;
        const long wins = RedWins(pair.Result);
        // Distance from an even split in percentage points: 55 Red wins in 100 games give +5.0,
        // and 45 give -5.0.
        const double points =
            pair.Result.Games > 0
                ? 100.0 * static_cast<double>(wins) / static_cast<double>(pair.Result.Games) - 50.0
                : 0;
        out << fmt::format("{:<8}  Red wins {}  advantage {:+.1f} points\n",
                           DifficultyName(pair.Red), Rate(wins, pair.Result.Games), points);
    }
    PrintUnfinished(out, unfinished);
}

}  // namespace velmora::sim
