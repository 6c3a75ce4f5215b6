#include "server/app/premium_grant.hpp"

#include <exception>
#include <filesystem>

#include "server/progression/progress_book.hpp"
#include "server/storage/sqlite_storage.hpp"

namespace velmora::server {

int RunPremiumGrant(const ServerConfig& config, const std::string& userId, std::ostream& out,
                    std::ostream& err) {
    if (!std::filesystem::exists(config.DatabasePath())) {
        err << "no database at " << config.DatabasePath().string() << "\n";
        return 1;
    }
    const ProgressionRules rules = LoadProgressionRules(config.RulesDir);
    SqliteStorage storage(config.DatabasePath());
    storage.Begin();
    try {
        progress::GrantPremium(storage, rules, userId);
        storage.Commit();
    } catch (const std::exception& error) {
        storage.Rollback();
        err << error.what() << "\n";
        return 1;
    }
    out << "premium track of " << rules.Season.Id << " granted to " << userId << "\n";
    return 0;
}

}  // namespace velmora::server
