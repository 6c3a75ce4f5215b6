#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/record_json.hpp"
#include "server/match/match_data_envelope.hpp"
#include "server/match/socket_envelope.hpp"
#include "tests/fuzz/fuzz_check.hpp"

// A realtime envelope as a client sends it: the general reader and, for match_data_send,
// the fast per-move reader, which must either decline or read exactly what the general one
// reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::server;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SocketEnvelope general = ReadSocketEnvelope(text);
    if (general.Refusal.empty()) VELMORA_FUZZ_CHECK(general.Body.is_object());
    std::optional<velmora::networking::MatchDataMessage> message;
    if (general.Refusal.empty() && general.Kind == velmora::networking::envelope::kMatchDataSend) {
        try {
            message = ReadMatchDataSend(general.Body);
        } catch (const velmora::networking::RecordFormatError&) {
        }
    }
    const auto fast = ReadMatchDataEnvelope(text);
    if (!fast) return 0;
    VELMORA_FUZZ_CHECK(message.has_value());
    VELMORA_FUZZ_CHECK(fast->Cid == general.Cid);
    VELMORA_FUZZ_CHECK(fast->MatchId == message->matchId);
    VELMORA_FUZZ_CHECK(fast->OpCode == message->opCode);
    VELMORA_FUZZ_CHECK(fast->Data.value_or(std::string()) == message->data);
    return 0;
}
