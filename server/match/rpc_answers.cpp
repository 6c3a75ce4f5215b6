/*
 * Turns stored accounts, configuration and room data into the records sent as answers to remote
 * calls. Each function builds its record from its arguments, with no shared state and no required
 * order of calls. EquippedOf and WalletOf are the common parts: the profile and home answers both
 * embed them, so a change there shows in both. The records are filled with designated
 * initializers, which must follow the record's declaration order; a field left out takes its
 * default.
 */
#include "server/match/rpc_answers.hpp"

#include "server/match/game_hub.hpp"
#include "server/social/profile_rules.hpp"

namespace velmora::server {

networking::EquippedSnapshot EquippedOf(const EquippedItems& e) {
    return {.frame = e.Frame,
            .card = e.Card,
            .pawn = e.Pawn,
            .board = e.Board,
            .winEffect = e.WinEffect};
}

networking::WalletSnapshot WalletOf(const Account& account) {
    return {.coins = account.Coins, .gems = account.Gems};
}

networking::BootstrapResponse BootstrapAnswer(const ServerConfig& c) {
    return {.config =
                networking::RemoteConfigSnapshot{.minVersion = c.MinVersion,
                                                 .maintenance = c.Maintenance,
                                                 .voiceEnabled = c.VoiceEnabled,
                                                 .contentCatalogVersion = c.ContentCatalogVersion,
                                                 .maintenanceMessage = c.MaintenanceMessage,
                                                 .updateUrl = c.UpdateUrl}};
}

// The rank name is worked out from the rating on every call, while globalRank is passed on as
// given, so the caller must have looked it up first.
networking::ProfileResponse ProfileAnswer(const Account& a, std::int64_t globalRank) {
    // A percentage, not a fraction: 7 wins in 20 matches give 100 * 7 / 20 = 35. An account
    // without matches gets 0 instead of a division by zero.
    const float winRate =
        a.Matches > 0 ? 100.0f * static_cast<float>(a.Wins) / static_cast<float>(a.Matches) : 0.0f;
    return {.userId = a.Id,
            .username = a.Username,
            .displayName = a.DisplayName,
            .avatarUrl = a.AvatarUrl,
            .country = a.Country,
            .flag = a.Flag,
            .level = a.Level,
            .xp = a.Xp,
            .rating = a.Rating,
            .rankName = RankName(a.Rating),
            .globalRank = globalRank,
            .matches = a.Matches,
            .wins = a.Wins,
            .losses = a.Losses,
            .winRate = winRate,
            .winStreak = a.WinStreak,
            .bestWinStreak = a.BestWinStreak,
            .tournamentWins = a.TournamentWins,
            .captures = a.Captures,
            .finishedPawns = a.FinishedPawns,
            .wallet = WalletOf(a),
            .equipped = EquippedOf(a.Equipped)};
}

// The profile part is a smaller record than the one from ProfileAnswer, and the wallet sits beside
// it, not inside it.
networking::PlayerHomeResponse PlayerHomeAnswer(const Account& a, const std::string& day,
                                                const std::vector<DailyMission>& missions) {
    // The missions keep the caller's order. With none, the answer still carries the day and an
    // empty list.
    networking::DailyMissionCollection daily{.day = day};
    for (const DailyMission& m : missions) {
        daily.missions.push_back({.id = m.Id,
                                  .type = m.Type,
                                  .target = m.Target,
                                  .progress = m.Progress,
                                  .rewardCoins = m.RewardCoins,
                                  .claimed = m.Claimed});
    }
    return {.profile = networking::HomeProfileSnapshot{.playerId = a.Id,
                                                       .country = a.Country,
                                                       .flag = a.Flag,
                                                       .level = a.Level,
                                                       .xp = a.Xp,
                                                       .rating = a.Rating,
                                                       .matches = a.Matches,
                                                       .wins = a.Wins,
                                                       .losses = a.Losses,
                                                       .winStreak = a.WinStreak,
                                                       .bestWinStreak = a.BestWinStreak,
                                                       .tournamentWins = a.TournamentWins,
                                                       .captures = a.Captures,
                                                       .finishedPawns = a.FinishedPawns,
                                                       .equipped = EquippedOf(a.Equipped)},
            .wallet = WalletOf(a),
            .dailyMissions = std::move(daily)};
}

// Reads members of RoomInfo, so its full definition must be included here; the header only
// declares the type.
networking::RoomRpcResponse RoomAnswer(const RoomInfo& room) {
    return {.roomCode = room.Code, .matchId = room.MatchId, .cardCommitment = room.CardCommitment};
}

// The flag is turned round: stored == false reaches the client as duplicate == true.
networking::PlayerReportResponse ReportAnswer(bool stored) {
    return {.duplicate = !stored};
}

// ok is true in both cases; the outcome is told by registered alone.
networking::PushRegisterResponse PushRegistrationAnswer(bool registered) {
    return {.ok = true, .registered = registered};
}

// registered is derived from the count so that the two cannot disagree: 0 tokens give false, 2
// give true.
networking::PushTokenStatus PushStatusAnswer(int tokens) {
    return {.registered = tokens > 0, .tokens = tokens};
}

// Taken by value so that a caller can move its ticket through to the record without a copy.
networking::VoiceTicketResponse VoiceTicketAnswer(std::string ticket) {
    return {.ticket = std::move(ticket)};
}

}  // namespace velmora::server
