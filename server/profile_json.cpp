/*
 * Turns account data into the JSON objects sent to clients. The wallet and equipment helpers are
 * shared by two larger views: a profile with global rank and win rate, and a home view that puts
 * the profile beside the wallet and the day's missions. Nothing is stored or checked here; the
 * values come from the arguments, apart from the derived win rate and rank name.
 */
#include "server/profile_json.hpp"

#include "server/profile_rules.hpp"

namespace velmora::server {

using nlohmann::json;

json EquippedJson(const EquippedItems& e) {
    return {{"frame", e.Frame},
            {"card", e.Card},
            {"pawn", e.Pawn},
            {"board", e.Board},
            {"winEffect", e.WinEffect}};
}

json WalletJson(const Account& account) {
    return {{"coins", account.Coins}, {"gems", account.Gems}};
}

json ProfileJson(const Account& a, std::int64_t globalRank) {
    // A percentage from 0 to 100 as long as wins do not exceed matches: 3 wins in 8 matches give
    // 37.5. An account without matches gets 0, which avoids dividing by zero.
    const float winRate =
        a.Matches > 0 ? 100.0f * static_cast<float>(a.Wins) / static_cast<float>(a.Matches) : 0.0f;
    return {{"userId", a.Id},
            {"username", a.Username},
            {"displayName", a.DisplayName},
            {"avatarUrl", a.AvatarUrl},
            {"country", a.Country},
            {"flag", a.Flag},
            {"level", a.Level},
            {"xp", a.Xp},
            {"rating", a.Rating},
            {"rankName", RankName(a.Rating)},
            {"globalRank", globalRank},
            {"matches", a.Matches},
            {"wins", a.Wins},
            {"losses", a.Losses},
            {"winRate", winRate},
            {"winStreak", a.WinStreak},
            {"bestWinStreak", a.BestWinStreak},
            {"tournamentWins", a.TournamentWins},
            {"captures", a.Captures},
            {"finishedPawns", a.FinishedPawns},
            {"wallet", WalletJson(a)},
            {"equipped", EquippedJson(a.Equipped)}};
}

json PlayerHomeJson(const Account& a, const std::string& day,
                    const std::vector<DailyMission>& missions) {
    // Created as an array explicitly: a default json value is null, so a day without missions
    // would otherwise give null instead of [].
    json list = json::array();
    for (const DailyMission& m : missions) {
        list.push_back({{"id", m.Id},
                        {"type", m.Type},
                        {"target", m.Target},
                        {"progress", m.Progress},
                        {"rewardCoins", m.RewardCoins},
                        {"claimed", m.Claimed}});
    }
    // The account id is called playerId here but userId in ProfileJson, so the two profile objects
    // are not interchangeable.
    return {{"profile",
             {{"playerId", a.Id},
              {"country", a.Country},
              {"flag", a.Flag},
              {"level", a.Level},
              {"xp", a.Xp},
              {"rating", a.Rating},
              {"matches", a.Matches},
              {"wins", a.Wins},
              {"losses", a.Losses},
              {"winStreak", a.WinStreak},
              {"bestWinStreak", a.BestWinStreak},
              {"tournamentWins", a.TournamentWins},
              {"captures", a.Captures},
              {"finishedPawns", a.FinishedPawns},
              {"equipped", EquippedJson(a.Equipped)}}},
            {"wallet", WalletJson(a)},
            {"dailyMissions", {{"day", day}, {"missions", std::move(list)}}}};
}

}  // namespace velmora::server
