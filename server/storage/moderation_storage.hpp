#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora::server {

struct PlayerReport {
    std::string ReporterId, TargetUserId, MatchId, Category, Details;
};

struct StoredReport {
    std::int64_t Id = 0;
    PlayerReport Report;
    std::int64_t CreatedAt = 0;
};

// The players' reports and the operators' chat mutes (docs/social.md).
class ModerationStorage {
  public:
    virtual ~ModerationStorage() = default;

    // False when the same reporter already reported the same target, match and category.
    virtual bool InsertReport(const PlayerReport& report, std::int64_t now) = 0;
    // Every report, newest first.
    virtual std::vector<StoredReport> Reports() = 0;

    // An operator's chat mute: the account's chat is refused until `until` (Unix seconds).
    virtual void SetChatMute(const std::string& userId, std::int64_t until, std::int64_t now) = 0;
    // The mutes that last beyond `now`: (account, until).
    virtual std::vector<std::pair<std::string, std::int64_t>> ChatMutes(std::int64_t now) = 0;
};

}  // namespace velmora::server
