/*
 * Sends requests to the game server as JSON envelopes over one WebSocket and turns what comes back
 * into answers and events. A request registers a completer in pending_ under a fresh cid, writes
 * its envelope and waits. Incoming frames go from OnText through OnEnvelope to OnAnswer, which
 * completes that entry, or to OnPush, which raises an event. Connection callbacks start on the I/O
 * thread, so work on this object's state is posted to the main loop. Requests are refused until
 * ConnectAsync has finished.
 */
#include "networking/client/realtime_socket.hpp"

#include <chrono>
#include <exception>

#include "engine/log.hpp"
#include "engine/tasks/scheduler.hpp"
#include "networking/client/client_card_seeds.hpp"
#include "networking/client/game_server_error.hpp"
#include "networking/client/websocket_connection.hpp"
#include "protocol/record_keys.hpp"

namespace velmora::networking {

namespace {

constexpr std::string_view kSocketPath = "/v1/socket";
namespace kinds = networking::envelope;

// The one key of an envelope besides the cid: the message kind.
nlohmann::json::const_iterator FindKind(const nlohmann::json& envelope) {
    // The iteration follows key order, not arrival order, so the cid may come before or after the
    // kind; an envelope with only a cid gives end().
    for (auto it = envelope.begin(); it != envelope.end(); ++it) {
        if (it.key() != kinds::kCid) return it;
    }
    return envelope.end();
}

// Rethrows the exception being handled to learn its type, so it must be called inside a catch
// block; without an active exception `throw;` ends the program.
std::string DescribeCurrentException() {
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

template <class Record>
engine::Task<Record> ReadAnswerAsync(engine::Task<nlohmann::json> answer) {
    co_return FromJson<Record>(co_await std::move(answer));
}

engine::Task<> DiscardAnswerAsync(engine::Task<nlohmann::json> answer) {
    co_await std::move(answer);
}

// The unreachable co_return makes this a coroutine: the error travels in the returned task and is
// not thrown straight out of plain functions such as ConnectAsync.
engine::Task<> FailedAsync(std::string message) {
    throw GameServerError(message);
    co_return;
}

nlohmann::json SeedBody(const std::string& matchId) {
    return ToJson(
        MatchSeedRequest{.matchId = matchId, .clientSeed = ClientCardSeeds::For(matchId)});
}

GameServerError SocketFailure(const WebSocketFailure& failure) {
    // A status means the server refused the upgrade over HTTP, for example with 401, so the error
    // is read from its body; with 0 only the transport's message exists.
    if (failure.httpStatus != 0) {
        return ErrorFromHttpAnswer(failure.httpStatus, failure.httpBody);
    }
    return GameServerError(failure.message);
}

}  // namespace

RealtimeSocket::RealtimeSocket(GameServerSettings settings)
    : settings_(RequireSafeTransport(settings)) {}

RealtimeSocket::~RealtimeSocket() {
    // Goes first because it joins the I/O thread: afterwards no callback can post work or touch a
    // completer while the loops below run. Work already posted finds alive_ expired and does
    // nothing.
    connection_.reset();
    for (auto& [cid, pending] : pending_) {
        pending.completer.SetError(
            std::make_exception_ptr(GameServerError("The socket was discarded.")));
    }
    for (auto& waiter : closeWaiters_) waiter.SetValue();
}

// Set up outside the coroutine: g++ 12 mishandles initializer lists in coroutine bodies.
engine::Task<> RealtimeSocket::ConnectAsync(const Session& session, bool, int connectTimeoutSeconds,
                                            std::string) {
    // connection_ stays set after a failed attempt and after a close, so either one also rules out
    // a second connect.
    if (connection_) return FailedAsync("This socket was connected before; make a new one.");

    WebSocketOptions options;
    options.tls = settings_.scheme != "http";
    options.host = settings_.host;
    options.port = settings_.port;
    options.target = std::string(kSocketPath);
    // This client splits frames at line feeds, so the server may batch envelopes.
    options.headers = {{"Authorization", "Bearer " + session.AuthToken()},
                       {"Velmora-Batch", "lines"}};
    options.trustAnchorFile = settings_.trustAnchorFile;
    options.connectTimeout = std::chrono::seconds(connectTimeoutSeconds);

    // The queue is fetched on the calling thread, since the handlers run on the I/O thread. They
    // only carry `this` along; alive is tested inside the posted work, on the main loop, so the
    // socket cannot be destroyed there between the test and the call.
    auto queue = engine::Scheduler::Current().Queue();
    std::weak_ptr<bool> alive = alive_;
    WebSocketHandlers handlers;
    handlers.onMessage = [this, queue, alive](std::string text) {
        queue->Post([this, alive, text = std::move(text)] {
            if (alive.lock()) OnText(text);
        });
    };
    handlers.onClosed = [this, queue, alive](std::string reason) {
        queue->Post([this, alive, reason = std::move(reason)] {
            if (alive.lock()) OnConnectionClosed(reason);
        });
    };
    connection_ = WebSocketConnection::Create(std::move(options), std::move(handlers));

    engine::Completion<void> connected;
    connection_->Connect([completer = connected.GetCompleter()](auto failure) {
        if (failure) {
            completer.SetError(std::make_exception_ptr(SocketFailure(*failure)));
        } else {
            completer.SetValue();
        }
    });
    return FinishConnectAsync(std::move(connected));
}

engine::Task<> RealtimeSocket::FinishConnectAsync(engine::Completion<void> connected) {
    co_await connected;
    connected_ = true;
}

engine::Task<> RealtimeSocket::CloseAsync() {
    // Without an established connection no onClosed would come to release a waiter, so there is
    // nothing to wait for.
    if (!connected_) co_return;
    engine::Completion<void> closed;
    closeWaiters_.push_back(closed.GetCompleter());
    // The callback is empty because the waiter is completed by OnConnectionClosed, after the
    // pending requests have failed and Closed has been raised.
    connection_->Close([](auto) {});
    co_await closed;
}

void RealtimeSocket::BeginClose() {
    if (connected_) connection_->Close([](auto) {});
}

// Bodies are built outside coroutines: g++ 12 miscompiles initializer lists of JSON
// values inside a coroutine body (the temporaries are destroyed twice).
engine::Task<MatchmakerTicket> RealtimeSocket::AddMatchmakerAsync(
    std::string query, int minCount, int maxCount, StringProperties stringProperties,
    NumericProperties numericProperties) {
    nlohmann::json body = {{"query", std::move(query)},
                           {"minCount", minCount},
                           {"maxCount", maxCount},
                           {"stringProperties", std::move(stringProperties)},
                           {"numericProperties", std::move(numericProperties)}};
    return ReadAnswerAsync<MatchmakerTicket>(RequestAsync(std::string(kinds::kMatchmakerAdd),
                                                          std::move(body),
                                                          std::string(kinds::kMatchmakerTicket)));
}

engine::Task<> RealtimeSocket::RemoveMatchmakerAsync(std::string ticket) {
    // The nested braces make an object, not an array: a list of pairs that start with a string
    // becomes {"ticket": "..."}.
    return DiscardAnswerAsync(RequestAsync(std::string(kinds::kMatchmakerRemove),
                                           {{"ticket", std::move(ticket)}},
                                           std::string(kinds::kOk)));
}

engine::Task<JoinedMatch> RealtimeSocket::JoinMatchAsync(std::string matchId) {
    return JoinAndSeedAsync(RequestAsync(std::string(kinds::kMatchJoin),
                                         {{"matchId", std::move(matchId)}},
                                         std::string(kinds::kMatch)));
}

engine::Task<WatchedMatch> RealtimeSocket::WatchMatchAsync(std::string userId) {
    return ReadAnswerAsync<WatchedMatch>(RequestAsync(std::string(kinds::kMatchWatch),
                                                      {{"userId", std::move(userId)}},
                                                      std::string(kinds::kWatching)));
}

engine::Task<JoinedMatch> RealtimeSocket::JoinMatchAsync(MatchmakerMatched matched) {
    return JoinAndSeedAsync(RequestAsync(std::string(kinds::kMatchJoin),
                                         {{"token", std::move(matched.token)}},
                                         std::string(kinds::kMatch)));
}

// The seed leaves only after the commitment has arrived, so the server fixed its own seed
// before it could read this one.
engine::Task<JoinedMatch> RealtimeSocket::JoinAndSeedAsync(engine::Task<nlohmann::json> answer) {
    JoinedMatch joined = FromJson<JoinedMatch>(co_await std::move(answer));
    // A started match, or one without a commitment, gets no seed. The seed is awaited, so the
    // caller receives the join only after a second request has ended.
    if (!joined.started && !joined.cardCommitment.empty()) {
        co_await SendSeedAsync(joined.matchId, joined.cardCommitment);
    }
    co_return joined;
}

// A seed the server refuses (the match started meanwhile) leaves the join as it was: the
// seat plays with the empty seed, and the card check knows this device's seed was not used.
engine::Task<> RealtimeSocket::SendSeedAsync(std::string matchId, std::string commitment) {
    try {
        co_await RequestAsync(std::string(kinds::kMatchSeed), SeedBody(matchId),
                              std::string(kinds::kOk));
        // Runs only after the server's ok, so a refused seed is not recorded. A timeout is caught
        // below as well, since FailPending reports it as GameServerError.
        ClientCardSeeds::Sent(matchId, std::move(commitment));
    } catch (const GameServerError& error) {
        engine::Log().info("Card seed for match {} not taken: {}", matchId, error.what());
    }
}

engine::Task<> RealtimeSocket::LeaveMatchAsync(std::string matchId) {
    return DiscardAnswerAsync(RequestAsync(std::string(kinds::kMatchLeave),
                                           {{"matchId", std::move(matchId)}},
                                           std::string(kinds::kOk)));
}

engine::Task<> RealtimeSocket::SendMatchStateAsync(std::string matchId, std::int64_t opCode,
                                                   std::string data) {
    if (!connected_) return FailedAsync("The socket is not connected.");
    nlohmann::ordered_json envelope;
    envelope[std::string(kinds::kMatchDataSend)] = ToJson(
        MatchDataMessage{.matchId = std::move(matchId), .opCode = opCode, .data = std::move(data)});
    return WriteAsync(envelope.dump());
}

engine::Task<> RealtimeSocket::PingAsync() {
    return DiscardAnswerAsync(RequestAsync(std::string(kinds::kPing), nlohmann::json::object(),
                                           std::string(kinds::kPong)));
}

engine::Task<nlohmann::json> RealtimeSocket::RequestAsync(std::string kind, nlohmann::json body,
                                                          std::string answerKind) {
    if (!connected_) throw GameServerError("The socket is not connected.");
    // Ids count up from "1" and are not reused, so a late answer or an old timer cannot hit a
    // newer request.
    const std::string cid = std::to_string(++lastCid_);
    engine::Completion<nlohmann::json> answer;
    // Registered before the write, because the answer may be handled before the write's completion
    // resumes this coroutine; OnAnswer would drop it as unknown.
    pending_.emplace(cid, Pending{answer.GetCompleter(), std::move(answerKind)});

    nlohmann::json envelope = nlohmann::json::object();
    envelope[std::string(kinds::kCid)] = cid;
    envelope[kind] = std::move(body);
    try {
        co_await WriteAsync(envelope.dump());
    } catch (...) {
        // No answer can be expected for a failed write; if a close has already emptied pending_,
        // the erase does nothing.
        pending_.erase(cid);
        throw;
    }

    auto queue = engine::Scheduler::Current().Queue();
    std::weak_ptr<bool> alive = alive_;
    // Converted to milliseconds to keep fractions: 15 gives 15000 and 2.5 gives 2500. The wait
    // starts after the write, so time in the send queue is not counted.
    const auto timeout = std::chrono::milliseconds(
        static_cast<std::int64_t>(settings_.requestTimeoutSeconds * 1000));
    // The timer is not cancelled when the answer comes; FailPending then finds no entry. It fires
    // on the I/O thread, hence the post before pending_ is touched.
    connection_->After(timeout, [this, queue, alive, cid] {
        queue->Post([this, alive, cid] {
            if (alive.lock()) FailPending(cid, "The game server did not answer in time.");
        });
    });
    co_return co_await answer;
}

engine::Task<> RealtimeSocket::WriteAsync(std::string text) {
    engine::Completion<void> written;
    connection_->Send(std::move(text), [completer = written.GetCompleter()](auto failure) {
        if (failure) {
            completer.SetError(std::make_exception_ptr(GameServerError(failure->message)));
        } else {
            completer.SetValue();
        }
    });
    co_await written;
}

// The server may batch several envelopes into one frame, one per line.
void RealtimeSocket::OnText(const std::string& text) {
    ++framesReceived_;
    std::string_view rest = text;
    while (!rest.empty()) {
        // For "a\n\nb" this handles "a", skips the empty line and handles "b", where find gives
        // npos and substr takes the whole rest. A trailing line feed just empties rest.
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (!line.empty()) OnEnvelope(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
}

void RealtimeSocket::OnEnvelope(std::string_view text) {
    // With exceptions off, bad JSON gives a discarded value that is not an object, so it is
    // rejected below together with envelopes that lack a kind or an object body.
    const auto envelope = nlohmann::json::parse(text, nullptr, false);
    const auto kind = envelope.is_object() ? FindKind(envelope) : envelope.end();
    if (!envelope.is_object() || kind == envelope.end() || !kind->is_object()) {
        ReceivedError.Raise("Unreadable socket message from the server.");
        return;
    }
    const auto cid = envelope.find(kinds::kCid);
    if (cid != envelope.end() && cid->is_string()) {
        OnAnswer(cid->get<std::string>(), kind.key(), *kind);
    } else {
        OnPush(kind.key(), *kind);
    }
}

void RealtimeSocket::OnAnswer(const std::string& cid, const std::string& kind,
                              const nlohmann::json& body) {
    const auto found = pending_.find(cid);
    if (found == pending_.end()) return;
    // Taken out of the map before completing, so code set off by the completion sees pending_
    // without this request.
    Pending pending = std::move(found->second);
    pending_.erase(found);
    // An error is accepted whatever answerKind was expected. An empty message with code
    // "match_not_found" reads "The game server refused the request (match_not_found)."
    if (kind == kinds::kError) {
        const auto error = FromJson<SocketError>(body);
        pending.completer.SetError(std::make_exception_ptr(GameServerError(
            error.message.empty() ? "The game server refused the request (" + error.code + ")."
                                  : error.message,
            error.code)));
    } else if (kind != pending.answerKind) {
        pending.completer.SetError(std::make_exception_ptr(
            GameServerError("The game server answered \"" + kind + "\" instead of \"" +
                            pending.answerKind + "\".")));
    } else {
        pending.completer.SetValue(body);
    }
}

void RealtimeSocket::OnPush(const std::string& kind, const nlohmann::json& body) {
    // A kind not listed here is ignored without an event. Parsing happens inside Deliver, so a
    // body that FromJson throws on becomes a ReceivedError.
    Deliver([&] {
        if (kind == kinds::kMatchData) {
            ReceivedMatchState.Raise(FromJson<MatchDataMessage>(body));
        } else if (kind == kinds::kMatchmakerMatched) {
            ReceivedMatchmakerMatched.Raise(FromJson<MatchmakerMatched>(body));
        } else if (kind == kinds::kMatchmakerStatus) {
            ReceivedMatchmakerStatus.Raise(FromJson<MatchmakerStatus>(body));
        } else if (kind == kinds::kNotifications) {
            for (const auto& notification : FromJson<NotificationList>(body).notifications) {
                ReceivedNotification.Raise(notification);
            }
        } else if (kind == kinds::kError) {
            const auto error = FromJson<SocketError>(body);
            ReceivedError.Raise(error.code + ": " + error.message);
        }
    });
}

// A bad message or a failing handler must not take the loop down: it becomes an error
// event, and the next message is handled as usual.
template <class Handler>
void RealtimeSocket::Deliver(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        ReceivedError.Raise(DescribeCurrentException());
    }
}

void RealtimeSocket::OnConnectionClosed(const std::string& reason) {
    // Cleared first, so a Closed handler that sends a request is refused and leaves no entry
    // behind on a dead connection.
    connected_ = false;
    // Moved to a local so that code run by a completer cannot change the map being walked; the
    // clear gives the moved-from member a defined state.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [cid, request] : pending) {
        request.completer.SetError(std::make_exception_ptr(
            GameServerError("The socket closed before the server answered: " + reason)));
    }
    // Goes through Deliver so that a failing Closed handler does not keep the waiters below from
    // finishing.
    Deliver([&] { Closed.Raise(reason); });
    auto waiters = std::move(closeWaiters_);
    closeWaiters_.clear();
    for (auto& waiter : waiters) waiter.SetValue();
}

// Ends one request and leaves the connection open: other requests go on, and a late answer to this
// one is ignored by OnAnswer.
void RealtimeSocket::FailPending(const std::string& cid, const std::string& message) {
    const auto found = pending_.find(cid);
    if (found == pending_.end()) return;
    found->second.completer.SetError(std::make_exception_ptr(GameServerError(message)));
    pending_.erase(found);
}

}  // namespace velmora::networking
