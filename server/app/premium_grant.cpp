/*
 * Grants the configured season's premium track to one player inside a single transaction, and
 * turns a failure of the grant into an error message and exit code 1.
 */
#include "server/app/premium_grant.hpp"

#include <exception>

#include "server/app/tool_storage.hpp"
#include "server/progression/progress_book.hpp"

namespace velmora::server {

int RunPremiumGrant(const ServerConfig& config, const std::string& userId, std::ostream& out,
                    std::ostream& err) {
    const std::unique_ptr<Storage> opened = OpenToolStorage(config, err);
    if (!opened) return 1;
    Storage& storage = *opened;
    // Loaded before the transaction begins: an exception here reaches the caller with no
    // transaction open.
    const ProgressionRules rules = LoadProgressionRules(config.RulesDir);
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
