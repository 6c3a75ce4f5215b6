#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>

#include "engine/headless/headless_app.hpp"
#include "engine/store/key_value_store.hpp"
#include "networking/services/match_realtime_service.hpp"
#include "networking/services/push_registration_service.hpp"
#include "networking/services/quorvi_game_service.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::networking::testing {

// A headless client with the three game-server services on surviving nodes, pointed at a
// test server. Its manual clock moves only through Advance: waiting for the network runs
// frames at the same instant, so timed waits of the services stay where the test put them.
class ClientApp {
  public:
    // `dataFolder` holds the persisted store; a second app on the same folder is the
    // same installation started again.
    ClientApp(const TestServer& server, std::filesystem::path dataFolder);
    explicit ClientApp(const TestServer& server);
    ~ClientApp();

    engine::HeadlessApp& App() { return *app_; }
    engine::Engine& Engine() { return app_->GetEngine(); }
    engine::KeyValueStore& Store();
    QuorviGameService& Quorvi() { return *quorvi_; }
    MatchRealtimeService& Realtime() { return *realtime_; }
    PushRegistrationService& Push() { return *push_; }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }

    // Frames at the current instant until `done` holds; false after `wallSeconds`.
    bool PumpUntil(const std::function<bool()>& done, double wallSeconds = 10);
    // Frames for a short real while, letting in-flight messages arrive.
    void Settle(double wallSeconds = 0.2);
    // One frame `seconds` later on the manual clock.
    void Advance(double seconds);

    // Runs the task to its end (pumping frames) and returns its result or rethrows.
    template <class T>
    T Await(engine::Task<T> task, double wallSeconds = 10) {
        if (!PumpUntil([&] { return task.IsDone(); }, wallSeconds)) {
            throw std::runtime_error("the task did not finish in time");
        }
        return task.Result();
    }

  private:
    std::filesystem::path dataFolder_;
    bool ownsFolder_;
    std::unique_ptr<engine::HeadlessApp> app_;
    QuorviGameService* quorvi_ = nullptr;
    MatchRealtimeService* realtime_ = nullptr;
    PushRegistrationService* push_ = nullptr;
};

std::filesystem::path NewClientFolder();

}  // namespace velmora::networking::testing
