#pragma once

#include <string>
#include <vector>

#include "server/storage/ledger_reason.hpp"
#include "server/storage/ledger_storage.hpp"

namespace velmora::server {

// The audit's checks between rows, in SQL that both backends read alike: every paid item
// against its payment, every item payment against its item, every reward paid against its
// claim.
struct LedgerRowCheck {
    std::string Sql;  // answers (account, name) per problem
    const char* Before;
    const char* After;
};
const std::vector<LedgerRowCheck>& LedgerRowChecks();

// Runs LedgerRowChecks on `db` (a backend's connection: Query, rows with Next and Text).
template <class Db>
void AuditLedgerRows(Db& db, std::vector<LedgerProblem>& problems) {
    for (const LedgerRowCheck& check : LedgerRowChecks()) {
        auto rows = db.Query(check.Sql.c_str());
        while (rows.Next()) {
            problems.push_back({rows.Text(0), check.Before + rows.Text(1) + check.After});
        }
    }
}

}  // namespace velmora::server
