/*
 * Builds the server's parts, connects them through callbacks and runs them on one network loop.
 * The constructor loads the configuration's files, opens the storage and restores the running
 * matches; Listen() then binds the ports and sets the timers, and Start() or RunUntilSignal()
 * serves. Requests and socket messages go from the network layer to the HTTP endpoints, the hub or
 * the voice rooms, while storage work goes to the database worker, whose continuations are posted
 * back to the network loop. The parts hold plain pointers and references to one another, so the
 * order of building and teardown matters.
 */
#include "server/app/server_app.hpp"

#include <spdlog/spdlog.h>

#include <csignal>
#include <future>
#include <limits>

#include "server/api/content_host.hpp"
#include "server/api/voice_gateway.hpp"
#include "server/app/admin_routes.hpp"
#include "server/app/node_metrics.hpp"
#include "server/common/data_folder.hpp"
#include "server/common/secret_file.hpp"
#include "server/common/session_token.hpp"
#include "server/common/unix_time.hpp"
#include "server/config/admin_address.hpp"
#include "server/economy/store_catalog.hpp"
#include "server/match/game_hub.hpp"
#include "server/net/net_server.hpp"
#include "server/routes/http_api.hpp"
#include "server/storage/db_worker.hpp"
#include "server/storage/storage_location.hpp"
#include "server/tournaments/tournament_engine.hpp"
#include "server/tournaments/tournament_rules.hpp"
#include "server/voice/voice_room_token.hpp"

namespace velmora::server {
namespace {

// The group commit of the matches: a change is stored within about this long, and what shows
// it leaves the server once it is.
constexpr std::chrono::milliseconds kGroupCommitPeriod{1};

}  // namespace

// From the first line on, only config_ may be used, since the parameter has been moved from. The
// configuration, catalog and rules are read before the data folder is touched, so an exception
// from one of them leaves the folder and the storage as they were.
ServerApp::ServerApp(ServerConfig config) : config_(std::move(config)) {
    ValidateConfig(config_);
    catalog_ = std::make_unique<StoreCatalog>(LoadStoreCatalog(config_.CatalogFile));
    rules_ = std::make_unique<ProgressionRules>(LoadProgressionRules(config_.RulesDir));
    // Needs both the rules and the catalog loaded, and comes before the hub is given the rules.
    ResolveRewardItems(*rules_, *catalog_);
    clock_ = std::make_unique<ProgressionClock>(config_.TestClockFile);
    tournamentRules_ =
        std::make_unique<TournamentRules>(LoadTournamentRules(config_.TournamentRulesFile));
    SecureDataFolder(config_.DataDir);
    const StorageLocation storage = config_.StorageAt();
    // Only the SQLite backend has a file of its own to create, and it is created before
    // OpenStorage opens it below.
    if (storage.Backend == StorageBackend::Sqlite) CreatePrivateFile(storage.SqliteFile);
    spdlog::info("event=storage at=\"{}\"", storage.Describe());
    // Session tokens and voice room tokens are built on the same secret, so replacing it affects
    // both.
    const std::string secret = LoadOrCreateSecret(config_.SecretPath());
    signer_ = std::make_unique<TokenSigner>(secret);
    voiceTokens_ = std::make_unique<VoiceRoomTokens>(secret);
    net_ = std::make_unique<NetServer>(config_);
    // The network layer must exist first, because the worker posts its continuations there. They
    // therefore run on the network loop and not on the storage thread.
    db_ = std::make_unique<DbWorker>(
        OpenStorage(storage),
        [net = net_.get()](DbWorker::Continuation next) { net->Post(std::move(next)); },
        [](const char* message) { spdlog::error("event=storage_error error=\"{}\"", message); });
    hub_ = std::make_unique<GameHub>(config_, *db_);
    hub_->UseProgression(*rules_, *clock_);
    tournaments_ = std::make_unique<TournamentEngine>(*tournamentRules_, *db_, *hub_, *clock_);
    hub_->SetMatchOwner(tournaments_.get());
    if (config_.TestKillAfterMatchEnd) {
        // Posted after the frames the end queued, so it runs once they are written.
        hub_->OnMatchEndStored([net = net_.get()] { net->Post([] { std::raise(SIGKILL); }); });
    }
    content_ =
        std::make_unique<ContentHost>(config_.ContentPacksDir, config_.ContentCatalogVersion);
    voiceGateway_ =
        std::make_unique<VoiceGateway>(*voiceTokens_, *db_, *hub_, config_.VoiceTokenSeconds);
    voiceRooms_ = std::make_unique<VoiceRooms>(
        *voiceTokens_,
        VoiceRoomLimits{static_cast<double>(config_.VoicePacketsPerSecond),
                        static_cast<double>(config_.VoicePacketBurst)},
        [hub = hub_.get()](const VoiceRoomClaims& claims) {
            return hub->VoiceTeamOf(claims.MatchId, claims.UserId).has_value();
        },
        [net = net_.get()](const DatagramPeer& to, std::span<const std::uint8_t> bytes) {
            net->SendDatagram(to, bytes);
        });
    // The hub now calls the rooms through a plain pointer, and the rooms call the hub the same way
    // to check a seat. Neither may be called once one of them is gone.
    hub_->OnMatchEnded(
        [rooms = voiceRooms_.get()](const std::string& matchId) { rooms->EndMatch(matchId); });
    hub_->OnSeatGivenUp(
        [rooms = voiceRooms_.get()](const std::string& matchId, const std::string& userId) {
            rooms->EndSeat(matchId, userId);
        });
    api_ = std::make_unique<HttpApi>(ApiContext{config_, *signer_, *db_, *hub_, *content_,
                                                *catalog_, *rules_, *clock_, voiceGateway_.get(),
                                                tournaments_.get()});
    std::vector<StoredMatch> running;
    std::vector<std::pair<std::string, std::string>> blocks;
    // The function fills `running` and `blocks` by reference, and the lines after it depend on
    // RunNow having finished by the time it returns.
    db_->RunNow([&](Storage& storage) {
        running = storage.ActiveMatches();
        // The restored states hold their journal entries: the journal starts again empty.
        const std::int64_t now = UnixNow();
        for (const StoredMatch& match : running) {
            storage.SaveMatchState(match.Id, match.State, now);
            for (const auto& [first, run] : match.MoveRuns)
                storage.AppendMoveRun(match.Id, first, run);
        }
        // The bound is the largest 64-bit value, so it covers the whole journal. This goes last:
        // the states and move runs of the running matches have been written back by now.
        storage.DropMatchEntries(std::numeric_limits<std::int64_t>::max());
        blocks = storage.Blocks();
    });
    hub_->RestoreMatches(running);
    hub_->LoadBlocks(blocks);
    // The tournaments load last, when the hub they work on has its matches back.
    tournaments_->Load();
}

// Stop() comes first, so the thread made by Start() runs no callback while its targets are
// destroyed. It also joins that thread: destroying a std::thread that is still joinable ends the
// process.
ServerApp::~ServerApp() {
    Stop();
    // The hub and the endpoints go first; the storage thread then finishes the
    // queued writes; the network layer, whose queue they post to, goes last.
    api_.reset();
    // Left to the members' own reverse order, the voice rooms and the tournaments would go before
    // the hub, which holds plain pointers to both.
    hub_.reset();
    tournaments_.reset();
    voiceRooms_.reset();
    voiceGateway_.reset();
    db_.reset();
    net_.reset();
}

// Call this before Start() or RunUntilSignal(): it sets up listeners and timers on the network
// layer directly, without posting to its loop. The callbacks capture `this`, so the object must
// outlive the serving.
int ServerApp::Listen() {
    NetServer::Callbacks callbacks;
    callbacks.Http = [this](HttpRequest request, Respond respond) {
        api_->Handle(request, std::move(respond));
    };
    callbacks.AuthorizeSocket = [this](std::string_view authorization) {
        return api_->SessionFromHeader(authorization);
    };
    callbacks.SocketOpened = [this](ClientLink& link, const TokenClaims& user) {
        return hub_->OpenSession(link, user);
    };
    callbacks.SocketMessage = [this](std::uint64_t id, std::string_view text) {
        hub_->OnSocketMessage(id, text);
        // Asks for a commit right after the message, without waiting for the periodic timer set
        // below.
        hub_->CommitSoon();
    };
    callbacks.SocketClosed = [this](std::uint64_t id) { hub_->CloseSession(id); };
    // The journal is flushed before the sessions are closed. 1001 is the WebSocket close code for
    // an endpoint that is going away.
    callbacks.Stopping = [this] {
        hub_->FlushJournal();
        hub_->CloseAll(1001, "server shutting down");
    };
    // Admission has two steps. A refused authorization returns an empty function; an accepted one
    // returns a function that carries its own copy of the claims and opens the voice session once
    // the link exists.
    callbacks.AdmitVoice =
        [this](std::string_view authorization) -> std::function<std::uint64_t(ClientLink&)> {
        auto claims = voiceRooms_->Authorize(authorization);
        if (!claims) return {};
        return
            [this, claims = *claims](ClientLink& link) { return voiceRooms_->Open(link, claims); };
    };
    callbacks.VoiceMessage = [this](std::uint64_t id, std::string_view frame) {
        voiceRooms_->OnSocketFrame(id, frame);
    };
    callbacks.VoiceClosed = [this](std::uint64_t id) { voiceRooms_->Close(id); };
    const int port = net_->Listen(std::move(callbacks));
    // Needs the port actually bound, because the configured one may be 0 and the default room URL
    // contains the number.
    ListenVoice(port);
    net_->Every(kGroupCommitPeriod, [this] { hub_->CommitSoon(); });
    net_->Every(std::chrono::milliseconds(config_.TickMilliseconds), [this] {
        hub_->Tick();
        tournaments_->Tick();
    });
    spdlog::info("event=listening host={} port={} plain_allowed={}", config_.Host, port,
                 config_.AllowsPlainConnections());
    // Runs before the start line below, which reads adminPort_. A port other than 0 there means
    // the address has already been parsed successfully, so the second parse can be dereferenced.
    ListenAdmin();
    // The backend's name only: a connection string may hold a password.
    spdlog::info(
        "event=node_start version={} storage={} host={} port={} voice_udp_port={} admin={}",
        VELMORA_SERVER_VERSION, config_.StorageBackendName, config_.Host, port, voiceUdpPort_,
        adminPort_ == 0
            ? std::string("off")
            : AdminAddress{ParseAdminAddress(config_.AdminListen)->Host, adminPort_}.Text());
    return port;
}

void ServerApp::ListenAdmin() {
    const auto admin = ParseAdminAddress(config_.AdminListen);
    if (!admin) return;
    adminPort_ =
        net_->ListenAdmin(admin->Host, admin->Port, [this](HttpRequest request, Respond respond) {
            // The figures are gathered when AnswerAdmin calls the inner function, so an answer
            // shows the values of that moment and not those from when the port was bound.
            respond(AnswerAdmin(request, [this] {
                return RenderNodeMetrics(NodeFigures{net_->Figures(), hub_->Figures(),
                                                     db_->Figures(), hub_->RunningMatchCount(),
                                                     hub_->SessionCount()});
            }));
        });
}

// A datagram port that cannot be bound is logged and not fatal: voiceUdpPort_ stays 0 and the
// rooms are told so.
void ServerApp::ListenVoice(int port) {
    try {
        voiceUdpPort_ = net_->ListenDatagrams(
            config_.VoiceUdpPort,
            [this](const DatagramPeer& from, std::span<const std::uint8_t> packet) {
                voiceRooms_->OnDatagram(from, packet);
            });
    } catch (const std::exception& error) {
        spdlog::warn("event=voice_udp_unavailable port={} error=\"{}\"", config_.VoiceUdpPort,
                     error.what());
    }
    // The public port replaces the bound one only if the binding worked. Bound 40000 with public
    // 50000 announces 50000, public 0 announces 40000, and a failed binding announces 0 whatever
    // the public port is.
    voiceRooms_->SetUdpPort(voiceUdpPort_ != 0 && config_.VoicePublicUdpPort != 0
                                ? config_.VoicePublicUdpPort
                                : voiceUdpPort_);
    voiceGateway_->SetRoomUrl(!config_.VoicePublicUrl.empty()
                                  ? config_.VoicePublicUrl
                                  : "wss://" + config_.Host + ":" + std::to_string(port) +
                                        "/v1/voice");
    spdlog::info("event=voice_listening udp_port={}", voiceUdpPort_);
}

// Without a thread from Start() the counters are read directly. Otherwise the read is posted to
// the network loop and this call waits for it, so it must not be made from that loop, which would
// wait for itself.
VoiceCounters ServerApp::VoiceCountersNow() {
    if (!thread_.joinable()) return voiceRooms_->Counters();
    auto done = std::make_shared<std::promise<VoiceCounters>>();
    auto answer = done->get_future();
    net_->Post([this, done] { done->set_value(voiceRooms_->Counters()); });
    return answer.get();
}

void ServerApp::RunUntilSignal() {
    net_->StopOnSignals();
    net_->Run();
    spdlog::info("event=stopped");
}

void ServerApp::Start() {
    thread_ = std::thread([this] { net_->Run(); });
}

// Does nothing if Start() was not called or the thread is already joined, so an explicit Stop()
// followed by the destructor's is fine.
void ServerApp::Stop() {
    if (!thread_.joinable()) return;
    net_->Stop();
    thread_.join();
}

}  // namespace velmora::server
