/*
 * Builds the card export of an ended match from what storage holds. The stored state is restored
 * into a match object just to ask it for its cards, then the stored status and moves are added.
 * ExportMatchCards is the same record turned into JSON text.
 */
#include "server/match/match_export.hpp"

#include <stdexcept>

#include "server/match/authoritative_match.hpp"

namespace velmora::server {
namespace {

// The restored match is only read, never run.
class NoEvents final : public MatchEvents {
  public:
    void Deliver(const AuthoritativeMatch&, const std::vector<std::string>&, OpCode,
                 const std::string&, const std::string*) override {}
    void Persist(const AuthoritativeMatch&, const std::string*) override {}
    void Ended(const AuthoritativeMatch&, MatchResult&) override {}
    void GaveUp(const AuthoritativeMatch&, MatchResult&, const std::string&) override {}
};

}  // namespace

networking::MatchCardExport StoredCardExport(MatchStorage& storage, const std::string& matchId) {
    const auto status = storage.MatchStatus(matchId);
    if (!status) throw std::runtime_error("no stored match has the id " + matchId);
    // Checked before the state is read, so no seed is loaded for a match still being played.
    if (*status == "active") {
        throw std::runtime_error("match " + matchId +
                                 " is still running; its card seed stays secret until it ends");
    }
    const auto state = storage.MatchStateText(matchId);
    if (!state || state->empty()) {
        throw std::runtime_error("match " + matchId + " has no stored cards");
    }
    // Declared before the match that refers to it, so it is also destroyed after it.
    NoEvents events;
    const auto match = AuthoritativeMatch::Restore(*state, MatchSettings{}, events);
    networking::MatchCardExport out = match->CardExport();
    // The stored status replaces whatever the restored match reported.
    out.status = *status;
    for (const std::string& move : storage.MatchMoves(matchId)) {
        // Moves are appended in the order storage returns them.
        out.moves.push_back(networking::ParseBody<networking::MoveAppliedMessage>(move));
    }
    return out;
}

std::string ExportMatchCards(MatchStorage& storage, const std::string& matchId) {
    return networking::ToBody(StoredCardExport(storage, matchId));
}

}  // namespace velmora::server
