/*
 * Runs two operator commands on the stored data: one prints the players' reports, the other sets
 * or lifts a player's chat mute. Both open the storage through OpenToolStorage, do their storage
 * work between one Begin and its Commit or Rollback, and return 0 or 1 as an exit code. Results go
 * to one stream and error messages to the other.
 */
#include "server/app/moderation_tools.hpp"

#include <string>

#include "server/app/tool_storage.hpp"
#include "server/common/unix_time.hpp"
#include "server/social/friend_rules.hpp"

namespace velmora::server {
namespace {

// A mute lasts at most ten years.
constexpr std::int64_t kMostMuteHours = 87600;

// Reports are players' text: control characters (C0, DEL, C1) are shown as '?', so that
// nothing a player wrote can steer the operator's terminal.
std::string Printable(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool c1 = byte == 0xC2 && i + 1 < text.size() &&
                        static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (c1) {
            shown += '?';
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += '?';
        } else {
            shown += text[i];
        }
    }
    return shown;
}

}  // namespace

int RunReportsListing(const ServerConfig& config, std::ostream& out, std::ostream& err) {
    const std::unique_ptr<Storage> opened = OpenToolStorage(config, err);
    if (!opened) return 1;
    Storage& storage = *opened;
    storage.Begin();
    const auto reports = storage.Reports();
    // The transaction ends before anything is printed, so a slow reader of the output does not
    // hold it open.
    storage.Commit();
    out << reports.size() << " report(s), newest first. The server does not keep match chat:"
        << " no chat lines can be shown.\n";
    for (const StoredReport& stored : reports) {
        const PlayerReport& report = stored.Report;
        out << "\n#" << stored.Id << " " << IsoUtc(stored.CreatedAt) << " match "
            << Printable(report.MatchId) << "\n  reporter " << report.ReporterId << " reported "
            << Printable(report.TargetUserId) << " for " << Printable(report.Category) << "\n";
        if (!report.Details.empty()) out << "  details: " << Printable(report.Details) << "\n";
    }
    return 0;
}

int RunChatMute(const ServerConfig& config, const std::string& userId, std::int64_t hours,
                std::ostream& out, std::ostream& err) {
    // Checked before the storage is opened. The upper limit also keeps the product below small:
    // 87600 * 3600 is 315360000 seconds.
    if (hours < 0 || hours > kMostMuteHours) {
        err << "--hours must be 0 to " << kMostMuteHours << "\n";
        return 1;
    }
    const std::unique_ptr<Storage> opened = OpenToolStorage(config, err);
    if (!opened) return 1;
    Storage& storage = *opened;
    storage.Begin();
    if (!storage.FindAccount(userId)) {
        storage.Rollback();
        err << "no account has the id " << userId << "\n";
        return 1;
    }
    const std::int64_t now = UnixNow();
    // Zero hours gives an end equal to now, so lifting a mute takes the same path as setting one;
    // 24 hours gives now + 86400.
    const std::int64_t until = now + hours * 3600;
    storage.SetChatMute(userId, until, now);
    storage.Commit();
    if (hours == 0) {
        out << "chat of " << userId << " no longer muted\n";
    } else {
        out << "chat of " << userId << " muted until " << IsoUtc(until) << "\n";
    }
    return 0;
}

}  // namespace velmora::server
