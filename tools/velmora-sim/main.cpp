/*
 * Command-line front end: the options of five subcommands are bound to local variables, argv is
 * parsed once, and the branch of the one subcommand given runs with the values filled in. The
 * bound variables must therefore outlive parsing, and their initial values serve as the defaults.
 * Results go to standard output and error messages to standard error. The exit code is 0 on
 * success, 1 when a match does not verify and 2 when an input cannot be used; CLI11 chooses the
 * code for parse errors.
 */
#include <CLI/CLI.hpp>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "core/bot_difficulty_name.hpp"
#include "protocol/card_sequence/card_sequence.hpp"
#include "tools/velmora-sim/bot_names.hpp"
#include "tools/velmora-sim/card_fairness.hpp"
#include "tools/velmora-sim/match_report.hpp"
#include "tools/velmora-sim/match_verify.hpp"
#include "tools/velmora-sim/oracle.hpp"
#include "tools/velmora-sim/series.hpp"
#include "tools/velmora-sim/series_report.hpp"

namespace {

using velmora::core::BotDifficulty;
using velmora::core::PlayerColor;
using namespace velmora::sim;

// Bot difficulty per colour, from --red, --green, --yellow and --blue.
struct SeatOptions {
    // Each option writes straight into its entry here. A std::map never moves its entries, so the
    // references handed to CLI11 stay valid.
    std::map<PlayerColor, BotDifficulty> difficulty{{PlayerColor::Red, BotDifficulty::Normal},
                                                    {PlayerColor::Green, BotDifficulty::Normal},
                                                    {PlayerColor::Yellow, BotDifficulty::Normal},
                                                    {PlayerColor::Blue, BotDifficulty::Normal}};
    bool four = false;

    // Binds the options to this object's members, so the object must neither move nor die before
    // parsing is done.
    void AddTo(CLI::App& command) {
        std::map<std::string, BotDifficulty> names;
        for (int i = 0; i < velmora::core::kBotDifficultyCount; ++i) {
            const auto level = static_cast<BotDifficulty>(i);
            names.emplace(velmora::core::BotDifficultyKey(level), level);
        }
        CLI::Option* fourFlag =
            command.add_flag("--four", four, "seat four bots (Red, Green, Yellow, Blue)");
        for (PlayerColor color :
             {PlayerColor::Red, PlayerColor::Green, PlayerColor::Yellow, PlayerColor::Blue}) {
            std::string name = ColorName(color);
            // The colour's display name gives the option's name, "Red" becoming "--red". The inner
            // cast is needed because tolower is undefined for negative char values.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The transformer turns a name in any case, such as "Hard", into its level before it
            // is stored, and fails the parse on a word it does not know.
            CLI::Option* option =
                command.add_option("--" + name, difficulty[color], "bot of " + ColorName(color))
                    ->transform(CLI::CheckedTransformer(names, CLI::ignore_case))
                    ->option_text("easy|normal|hard|expert|master (default normal)");
            // Green and Blue play only with four seats, so giving --green without --four is a
            // parse error rather than a setting silently ignored.
            if (color == PlayerColor::Green || color == PlayerColor::Blue) {
                option->needs(fourFlag)->description("bot of " + ColorName(color) +
                                                     " (with --four)");
            }
        }
    }

    std::vector<BotSeat> Seats() const {
        // With two seats, Red plays Yellow. `at` is used because operator[] on a map could insert
        // and is not allowed in a const method.
        if (!four) {
            return {{PlayerColor::Red, difficulty.at(PlayerColor::Red)},
                    {PlayerColor::Yellow, difficulty.at(PlayerColor::Yellow)}};
        }
        // The map iterates in key order, so the seats come out in the order of the colours
        // whatever the order of the options.
        std::vector<BotSeat> seats;
        for (const auto& [color, level] : difficulty) seats.push_back({color, level});
        return seats;
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Velmora rules and bots from the command line."};
    app.require_subcommand(1);

    std::uint64_t seed = 1;
    SeatOptions matchSeats;
    CLI::App* match = app.add_subcommand("match", "play one bot-against-bot match, turn by turn");
    match->add_option("--seed", seed, "seed of the cards and the bots")->capture_default_str();
    matchSeats.AddTo(*match);

    SeriesSetup series;
    series.Seed = 1;
    series.Games = 1000;
    // hardware_concurrency may return 0 when the count is unknown; the maximum keeps at least one
    // worker.
    series.Threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    SeatOptions seriesSeats;
    bool table = false;
    CLI::App* seriesCommand =
        app.add_subcommand("series", "play many matches and print win rates with 95% intervals");
    seriesCommand->add_option("--games", series.Games, "matches to play (per pair with --table)")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    seriesCommand->add_option("--seed", series.Seed, "seed of the series")->capture_default_str();
    seriesCommand->add_option("--threads", series.Threads, "worker threads")
        ->check(CLI::Range(1, 1024))
        ->capture_default_str();
    seriesCommand
        ->add_option("--turn-limit", series.TurnLimit, "turns after which a match is stopped")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    seriesCommand->add_flag("--table", table,
                            "every difficulty as Red against every difficulty as Yellow "
                            "(two seats; the seat options do not apply)");
    seriesSeats.AddTo(*seriesCommand);

    CLI::App* oracle = app.add_subcommand(
        "oracle", "answer rule queries, one JSON object per line (stdin to stdout)");

    std::string exportFile;
    CLI::App* verify = app.add_subcommand(
        "verify", "check a stored match's cards (the JSON of velmora-server export-match)");
    verify->add_option("FILE", exportFile, "the exported match, - for stdin")->required();

    std::int64_t draws = 1000000;
    std::string fairnessSeed;
    CLI::App* fairness = app.add_subcommand(
        "fairness", "draw cards through the match card derivation and test them (chi-square)");
    // The upper bound is 2^40, or 1099511627776 cards. The shift must be done on a 64-bit value,
    // since shifting a 32-bit int by 40 is undefined.
    fairness->add_option("--draws", draws, "cards to draw")
        ->check(CLI::Range(std::int64_t{100}, std::int64_t{1} << 40))
        ->capture_default_str();
    fairness->add_option("--seed", fairnessSeed,
                         "server seed in hexadecimal (64 digits; default a fresh random one)");

    // On a parse error or a help request this macro returns from main. The code below can rely on
    // one subcommand having been parsed and on the option checks having passed.
    CLI11_PARSE(app, argc, argv);

    if (match->parsed()) {
        MatchSetup setup;
        setup.Seats = matchSeats.Seats();
        setup.Seed = seed;
        PrintMatch(std::cout, setup);
    } else if (seriesCommand->parsed()) {
        // The table pairs the difficulties itself, so the seat options are read only in the other
        // branch.
        if (table) {
            const auto results =
                RunDifficultyTable(series.Rules, series.Seed, series.Games, series.Threads);
            PrintDifficultyTable(std::cout, results, series.Games, series.Seed);
        } else {
            series.Seats = seriesSeats.Seats();
            PrintSeries(std::cout, series, RunSeries(series));
        }
    } else if (verify->parsed()) {
        std::ostringstream text;
        if (exportFile == "-") {
            text << std::cin.rdbuf();
        } else {
            std::ifstream file(exportFile);
            if (!file) {
                std::cerr << "cannot read " << exportFile << "\n";
                return 2;
            }
            text << file.rdbuf();
        }
        // A match that was read but did not verify gives 1, while an exception gives 2, so scripts
        // can tell a failed check from an unusable file.
        try {
            return PrintVerification(std::cout, text.str()) ? 0 : 1;
        } catch (const std::exception& error) {
            std::cerr << "not a match export: " << error.what() << "\n";
            return 2;
        }
    } else if (fairness->parsed()) {
        using velmora::networking::CardSequence;
        const std::string serverSeed =
            fairnessSeed.empty() ? CardSequence::NewSeed() : CardSequence::FromHex(fairnessSeed);
        // The length is tested on the decoded bytes, before any card is drawn.
        if (serverSeed.size() != CardSequence::SeedBytes) {
            std::cerr << "--seed needs 64 hexadecimal digits\n";
            return 2;
        }
        PrintFairness(std::cout, RunFairness(draws, serverSeed));
    } else if (oracle->parsed()) {
        // This must come before any input or output on the standard streams. It lets cin buffer
        // its input, which matters because the oracle takes it one character at a time.
        std::ios::sync_with_stdio(false);
        RunOracle(std::cin, std::cout);
    }
    return 0;
}
