/*
 * Exchanges a voice ticket for a signed room token. The ticket's hash is spent in a storage job,
 * and the continuation then asks the game hub for the user's team and signs the claims. The job
 * holds the gateway by pointer, so the gateway and the objects it refers to must outlive queued
 * work.
 */
#include "server/api/voice_gateway.hpp"

#include <spdlog/spdlog.h>

#include "protocol/record_keys.hpp"
#include "protocol/voice_gateway_records.hpp"
#include "server/api/api_context.hpp"
#include "server/common/json_fields.hpp"
#include "server/common/secure_random.hpp"
#include "server/common/unix_time.hpp"

namespace velmora::server {
namespace {

using networking::FieldKey;
using networking::VoiceGatewayRequest;

// One answer for every reason of refusal, so the client does not learn which one applied.
HttpResponse Refused() {
    return ErrorResponse(403, "voice_ticket_refused",
                         "The voice ticket is unknown, spent, expired or not for a running match.");
}

}  // namespace

VoiceGateway::VoiceGateway(const VoiceRoomTokens& tokens, DbWorker& db, GameHub& hub,
                           std::int64_t tokenSeconds)
    : tokens_(tokens), db_(db), hub_(hub), tokenSeconds_(tokenSeconds) {}

void VoiceGateway::Exchange(const HttpRequest& request, Respond respond) {
    const nlohmann::json body = ParseRequestBody(request.Body);
    const std::string ticket = StringField(body, FieldKey<&VoiceGatewayRequest::ticket>, 128);
    if (ticket.empty()) return respond(Refused());
    auto shared = std::make_shared<Respond>(std::move(respond));
    // Storage is given the ticket's hash, not its text.
    db_.Submit(
        [this, shared, hash = Sha256Hex(ticket)](Storage& storage) -> DbWorker::Continuation {
            auto spent = storage.SpendVoiceTicket(hash, UnixNow());
            return [this, shared, spent = std::move(spent)] {
                // The ticket is already spent at this point: if the hub finds no team for the
                // user, the exchange is refused and the ticket cannot be tried again.
                const auto team =
                    spent ? hub_.VoiceTeamOf(spent->MatchId, spent->UserId) : std::nullopt;
                if (!team) return (*shared)(Refused());
                // User, match and scope come from the stored ticket, not from the request. The
                // lifetime counts from this moment: at 1000 with 60 token seconds, the token ends
                // at 1060.
                const VoiceRoomClaims claims{spent->UserId, spent->MatchId, spent->Scope, *team,
                                             UnixNow() + tokenSeconds_};
                spdlog::info("event=voice_token user={} match={} scope={}", claims.UserId,
                             claims.MatchId, claims.Scope);
                (*shared)(RecordResponse(
                    networking::VoiceGatewayResponse{roomUrl_, tokens_.Sign(claims)}));
            };
        },
        [shared] { (*shared)(ErrorResponse(500, "internal", "The server failed.")); });
}

}  // namespace velmora::server
