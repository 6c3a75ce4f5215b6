/*
 * Builds the server's parts, connects them and takes them down in order. HTTP requests and socket
 * events enter through NetServer and go on to HttpApi or GameHub; storage jobs run in DbWorker,
 * whose continuations are posted back to NetServer. Listen installs the callbacks, so it comes
 * before RunUntilSignal or Start, which run the network loop.
 */
#include "server/server_app.hpp"

#include <spdlog/spdlog.h>

#include <csignal>

#include "server/content_host.hpp"
#include "server/data_folder.hpp"
#include "server/db_worker.hpp"
#include "server/game_hub.hpp"
#include "server/http_api.hpp"
#include "server/net_server.hpp"
#include "server/secret_file.hpp"
#include "server/session_token.hpp"
#include "server/sqlite_storage.hpp"
#include "server/store_catalog.hpp"

namespace velmora::server {

ServerApp::ServerApp(ServerConfig config) : config_(std::move(config)) {
    // Comes before any step that reads or creates files from these settings.
    ValidateConfig(config_);
    catalog_ = std::make_unique<StoreCatalog>(LoadStoreCatalog(config_.CatalogFile));
    rules_ = std::make_unique<ProgressionRules>(LoadProgressionRules(config_.RulesDir));
    ResolveRewardItems(*rules_, *catalog_);
    clock_ = std::make_unique<ProgressionClock>(config_.TestClockFile);
    SecureDataFolder(config_.DataDir);
    // Must precede SqliteStorage, so that SQLite opens this file instead of creating one itself.
    CreatePrivateFile(config_.DatabasePath());
    signer_ = std::make_unique<TokenSigner>(LoadOrCreateSecret(config_.SecretPath()));
    net_ = std::make_unique<NetServer>(config_);
    // The worker keeps a plain pointer to net_, so the network layer has to exist first and be
    // destroyed later.
    db_ = std::make_unique<DbWorker>(
        std::make_unique<SqliteStorage>(config_.DatabasePath()),
        [net = net_.get()](DbWorker::Continuation next) { net->Post(std::move(next)); },
        [](const char* message) { spdlog::error("event=storage_error error=\"{}\"", message); });
    hub_ = std::make_unique<GameHub>(config_, *db_);
    hub_->UseProgression(*rules_, *clock_);
    if (config_.TestKillAfterMatchEnd) {
        // Posted after the frames the end queued, so it runs once they are written.
        hub_->OnMatchEndStored([net = net_.get()] { net->Post([] { std::raise(SIGKILL); }); });
    }
    content_ =
        std::make_unique<ContentHost>(config_.ContentPacksDir, config_.ContentCatalogVersion);
    // Built after everything its ApiContext is given, since the pointers are dereferenced here.
    api_ = std::make_unique<HttpApi>(
        ApiContext{config_, *signer_, *db_, *hub_, *content_, *catalog_, *rules_, *clock_});
    std::vector<StoredMatch> running;
    std::vector<std::pair<std::string, std::string>> blocks;
    // The job fills local vectors that are read right below, so it has to finish before RunNow
    // returns. Matches and blocks are thus restored before Listen opens the port.
    db_->RunNow([&](Storage& storage) {
        running = storage.ActiveMatches();
        blocks = storage.Blocks();
    });
    hub_->RestoreMatches(running);
    hub_->LoadBlocks(blocks);
}

ServerApp::~ServerApp() {
    // Joins the thread begun by Start, so the network loop no longer runs there while the parts it
    // calls are destroyed.
    Stop();
    // The hub and the endpoints go first; the storage thread then finishes the
    // queued writes; the network layer, whose queue they post to, goes last.
    api_.reset();
    hub_.reset();
    db_.reset();
    net_.reset();
}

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
    };
    callbacks.SocketClosed = [this](std::uint64_t id) { hub_->CloseSession(id); };
    callbacks.Stopping = [this] {
        // Pending writes are flushed first, while the sessions and their state are still there.
        hub_->FlushWrites();
        hub_->CloseAll(1001, "server shutting down");
    };
    const int port = net_->Listen(std::move(callbacks));
    net_->Every(std::chrono::milliseconds(config_.TickMilliseconds), [this] { hub_->Tick(); });
    spdlog::info("event=listening host={} port={} plain_allowed={}", config_.Host, port,
                 config_.AllowsPlainConnections());
    return port;
}

void ServerApp::RunUntilSignal() {
    // Installed before Run, which blocks this thread until the loop ends.
    net_->StopOnSignals();
    net_->Run();
    spdlog::info("event=stopped");
}

void ServerApp::Start() {
    thread_ = std::thread([this] { net_->Run(); });
}

void ServerApp::Stop() {
    // Nothing to do if Start was never called or Stop has already run, so the destructor may call
    // this again.
    if (!thread_.joinable()) return;
    net_->Stop();
    thread_.join();
}

}  // namespace velmora::server
