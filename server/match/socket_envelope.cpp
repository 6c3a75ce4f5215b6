/*
 * Splits a realtime message into its optional cid, its one kind and that kind's body, reporting a
 * bad envelope through Refusal, whereas a match data body that lacks a required field ends in an
 * exception.
 */
#include "server/match/socket_envelope.hpp"

#include "protocol/record_keys.hpp"
#include "server/common/request_records.hpp"

namespace velmora::server {

namespace envelope = networking::envelope;
using networking::FieldKey;
using networking::MatchDataMessage;

SocketEnvelope ReadSocketEnvelope(std::string_view text) {
    SocketEnvelope result;
    // With exceptions switched off, a failed parse gives a discarded value, which is not an object
    // and so is refused below.
    nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
    if (!message.is_object()) {
        result.Refusal = "A message must be a JSON object.";
        return result;
    }
    if (const auto cid = message.find(envelope::kCid); cid != message.end()) {
        // A null cid passes both checks and counts as absent.
        if (cid->is_string()) {
            result.Cid = cid->get<std::string>();
        } else if (!cid->is_null()) {
            result.Refusal = "cid must be a string.";
            return result;
        }
        // With cid removed, exactly one member may remain: the kind.
        message.erase(cid);
    }
    if (message.size() != 1) {
        result.Refusal =
            message.empty() ? "A message needs a kind and a body." : "A message has one kind.";
        return result;
    }
    const auto body = message.begin();
    if (!body->is_object()) {
        result.Refusal = "A message needs a kind and a body.";
        return result;
    }
    result.Kind = body.key();
    result.Body = std::move(*body);
    return result;
}

MatchDataMessage ReadMatchDataSend(const nlohmann::json& body) {
    RequireFields<MatchDataMessage>(
        body, {FieldKey<&MatchDataMessage::matchId>, FieldKey<&MatchDataMessage::opCode>});
    return networking::FromJson<MatchDataMessage>(body);
}

}  // namespace velmora::server
