/*
 * Stores player reports and chat mutes. Reports are added and listed but not changed here, while
 * each account has a single mute row that is overwritten. Expired mutes stay in the table and are
 * filtered out on reading.
 */
#include "server/storage/sql_moderation.hpp"

#include "server/storage/postgres_connection.hpp"
#include "server/storage/sqlite_database.hpp"

namespace velmora::server {

// Returns true if a row was added, and false if the report clashed with a unique key and was
// skipped.
template <class Db>
bool SqlModeration<Db>::InsertReport(const PlayerReport& report, std::int64_t now) {
    return db_.Run(
               "INSERT INTO reports"
               " (reporter_id, target_user_id, match_id, category, details, created_at)"
               " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING",
               report.ReporterId, report.TargetUserId, report.MatchId, report.Category,
               report.Details, now) > 0;
}

template <class Db>
std::vector<StoredReport> SqlModeration<Db>::Reports() {
    // Newest first, with the id deciding between reports of the same time. The column order has to
    // match the indexes read below.
    auto rows = db_.Query(
        "SELECT id, reporter_id, target_user_id, match_id, category, details, created_at"
        " FROM reports ORDER BY created_at DESC, id DESC");
    std::vector<StoredReport> reports;
    while (rows.Next()) {
        StoredReport report;
        report.Id = rows.Int(0);
        report.Report =
            PlayerReport{rows.Text(1), rows.Text(2), rows.Text(3), rows.Text(4), rows.Text(5)};
        report.CreatedAt = rows.Int(6);
        reports.push_back(std::move(report));
    }
    return reports;
}

// The new end time always replaces the old one, even if it is earlier, so a time already past ends
// the mute.
template <class Db>
void SqlModeration<Db>::SetChatMute(const std::string& userId, std::int64_t until,
                                    std::int64_t now) {
    db_.Run(
        "INSERT INTO chat_mutes (account_id, until, created_at) VALUES (?1, ?2, ?3)"
        " ON CONFLICT (account_id) DO UPDATE SET until = excluded.until,"
        " created_at = excluded.created_at",
        userId, until, now);
}

template <class Db>
std::vector<std::pair<std::string, std::int64_t>> SqlModeration<Db>::ChatMutes(std::int64_t now) {
    // The end is exclusive: a mute until 100 is no longer listed when now is 100.
    auto rows = db_.Query("SELECT account_id, until FROM chat_mutes WHERE until > ?1", now);
    std::vector<std::pair<std::string, std::int64_t>> mutes;
    while (rows.Next()) mutes.emplace_back(rows.Text(0), rows.Int(1));
    return mutes;
}

template class SqlModeration<SqliteDatabase>;
template class SqlModeration<PostgresConnection>;

}  // namespace velmora::server
