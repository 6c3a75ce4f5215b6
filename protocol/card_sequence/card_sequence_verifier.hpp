#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/card_sequence/card_record.hpp"
#include "protocol/match_messages.hpp"
#include "protocol/match_snapshot.hpp"

namespace velmora::networking {

struct CardCheckResult {
    enum class Outcome { Verified, Failed, Unverifiable };
    Outcome Result = Outcome::Unverifiable;
    std::string Message;   // "Cards verified", or what failed
    int FirstBadCard = 0;  // the number of the first card that differs, when one does
    int CardsChecked = 0;
    // This device sent its client seed only after it had seen the commitment the cards
    // verified against, so the server's seed was fixed before it could read this one.
    bool SeedAfterCommitment = false;
    CardRecord Record;
};

// Checks the cards one client saw against the sequence the server committed to: fed
// with the match's snapshots and card results as they arrive, then finished with the
// seed the server revealed at the end. No screen and no socket: the client, a tool or a
// test feeds it.
//
// It also checks that the cards are continuous: each card seen is the one after the last
// card known (the last card seen, or a snapshot's `cardsDrawn`), so none is skipped and
// none dealt twice. A snapshot may move the count ahead only before the first card or after
// a rejoin (the cards dealt while away were not seen); otherwise it must give the last card
// seen.
class CardSequenceVerifier {
  public:
    // The local seat's user id and the client seed it sent with its joins; the seed is
    // checked only when this client saw the match before its start.
    void SetLocalSeat(std::string userId, std::string clientSeed);
    // The client seed the server took from this device, and the commitment this device had
    // seen before it sent that seed.
    void SetSeedSent(std::string clientSeed, std::string commitmentBeforeSeed);
    void OnSnapshot(const MatchSnapshot& snapshot);
    void OnCard(const CardResultMessage& card);
    // The server accepted a rejoin (109): the next snapshot may count cards not seen.
    void OnRejoin();
    // For a stored match: the commitment and the confirmed seeds at once.
    void SetCommitment(std::string commitment, std::vector<ClientSeedSnapshot> clientSeeds);

    CardCheckResult Finish(std::string_view matchId, std::string_view serverSeedHex) const;

  private:
    struct SeenCard {
        int Color = 0;
        int Value = 0;
    };

    std::string Problem() const;
    // The first gap or repeat in the numbers seen, as the failure text; empty when none.
    std::string ContinuityProblem() const;
    void NoteNumber(int number);

    std::string localUserId_;
    std::string localSeed_;
    int localColor_ = -1;
    bool sawBeforeStart_ = false;
    std::string commitmentBeforeSeed_;
    std::string commitment_;
    bool commitmentChanged_ = false;
    std::vector<ClientSeedSnapshot> clientSeeds_;
    bool seedsConfirmed_ = false;
    bool seedsChanged_ = false;
    bool unnumberedCard_ = false;
    std::map<int, SeenCard> cards_;
    int lastKnown_ = 0;         // the last card seen, or the count of the last snapshot
    bool mayMoveAhead_ = true;  // before the first card and after a rejoin
    int missingCard_ = 0;       // the first card number skipped while connected
    int repeatedCard_ = 0;      // the first card number dealt again
    CardRecord record_;
};

}  // namespace velmora::networking
