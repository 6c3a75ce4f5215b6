#pragma once

#include "server/storage/account_storage.hpp"
#include "server/storage/ledger_storage.hpp"
#include "server/storage/match_storage.hpp"
#include "server/storage/moderation_storage.hpp"
#include "server/storage/progression_storage.hpp"
#include "server/storage/social_storage.hpp"
#include "server/storage/tournament_storage.hpp"
#include "server/storage/voice_ticket_storage.hpp"

namespace velmora::server {

// The write transaction every storage call runs in, opened by Begin (BEGIN IMMEDIATE on
// SQLite).
class StorageTransactions {
  public:
    virtual ~StorageTransactions() = default;

    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Nested undo points inside a transaction.
    virtual void Savepoint() = 0;
    virtual void ReleaseSavepoint() = 0;
    virtual void RollbackToSavepoint() = 0;
    // Between transactions, once their continuations are handed on: copies a log that has
    // grown long into the database file, so that no commit waits for that copy.
    virtual void CheckpointLog() {}
};

// Persistence of the server: every domain's storage over one database, so that one
// transaction holds the acts of several (a match's result with its payouts and progress).
// A caller that needs one domain takes that domain's interface. A backend implements each
// domain on its own and joins them here; the domains are virtual bases, so each has one
// implementation in the whole. One thread uses an instance at a time.
class Storage : public virtual StorageTransactions,
                public virtual AccountStorage,
                public virtual LedgerStorage,
                public virtual ProgressionStorage,
                public virtual MatchStorage,
                public virtual TournamentStorage,
                public virtual SocialStorage,
                public virtual ModerationStorage,
                public virtual VoiceTicketStorage {};

}  // namespace velmora::server
