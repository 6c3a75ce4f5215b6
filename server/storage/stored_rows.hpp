/*
 * Turns result rows into accounts and notifications for either backend. Values are read by
 * position, not by name, so a column list and its reader must change together: a column added to
 * one alone shifts the fields after it. The account reader takes the row the caller has already
 * stepped to, while the notification reader steps through the rows itself.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "server/storage/account_storage.hpp"
#include "server/storage/social_storage.hpp"

namespace velmora::server {

// The columns both backends read an account and a notification from, in the order the
// readers below take them; `Rows` is a backend's rows (Next, Text, Int).
inline constexpr const char kAccountColumns[] =
    "a.id, a.username, a.display_name, a.avatar_url, a.country, a.flag, a.level, a.xp, a.rating, "
    "a.matches, a.wins, a.losses, a.win_streak, a.best_win_streak, a.tournament_wins, a.captures, "
    "a.finished_pawns, a.coins, a.gems, a.eq_frame, a.eq_card, a.eq_pawn, a.eq_board, "
    "a.eq_win_effect, a.created_at";

inline constexpr const char kNotificationColumns[] =
    "seq, id, user_id, code, subject, content, sender_id, created_at, persistent";

// Does not call Next, so the caller must be on a row. The counter c runs through kAccountColumns:
// texts 0 to 5, counts 6 to 16, coins 17, gems 18, equipment 19 to 23, creation time 24. The query
// must name its accounts table "a".
template <class Rows>
Account ReadAccountRow(const Rows& rows) {
    Account a;
    int c = 0;
    for (std::string* text :
         {&a.Id, &a.Username, &a.DisplayName, &a.AvatarUrl, &a.Country, &a.Flag}) {
        *text = rows.Text(c++);
    }
    for (int* field : {&a.Level, &a.Xp, &a.Rating, &a.Matches, &a.Wins, &a.Losses, &a.WinStreak,
                       &a.BestWinStreak, &a.TournamentWins, &a.Captures, &a.FinishedPawns}) {
        *field = static_cast<int>(rows.Int(c++));
    }
    a.Coins = rows.Int(c++);
    a.Gems = rows.Int(c++);
    for (std::string* slot : {&a.Equipped.Frame, &a.Equipped.Card, &a.Equipped.Pawn,
                              &a.Equipped.Board, &a.Equipped.WinEffect}) {
        *slot = rows.Text(c++);
    }
    a.CreatedAt = rows.Int(c++);
    return a;
}

template <class Rows>
std::vector<StoredNotification> ReadNotificationRows(Rows& rows) {
    // No rows give an empty vector; otherwise the order is that of the query.
    std::vector<StoredNotification> found;
    while (rows.Next()) {
        StoredNotification n;
        n.Seq = rows.Int(0);
        n.Id = rows.Text(1);
        n.UserId = rows.Text(2);
        n.Code = static_cast<int>(rows.Int(3));
        n.Subject = rows.Text(4);
        n.Content = rows.Text(5);
        n.SenderId = rows.Text(6);
        n.CreatedAt = rows.Int(7);
        n.Persistent = rows.Int(8) != 0;
        found.push_back(std::move(n));
    }
    return found;
}

}  // namespace velmora::server
