/*
 * Drives a client's pack manager against a live test server and checks what is raised and what
 * ends up on disk. The fixture writes a pack source, a test starts a server over it, and Manager()
 * then points the client at that server, directly or through a relay that can drop requests or
 * answer by itself. Events collect in `raised`, which a test clears before a later download so
 * that the last entry tells that download's outcome. A server has to outlive the Await calls that
 * need it.
 */
#include "content/content_pack_manager.hpp"

#include <gtest/gtest.h>

#include "engine/platform/platform.hpp"
#include "tests/content/test_packs.hpp"
#include "tests/networking/support/client_app.hpp"
#include "tests/networking/support/recording_relay.hpp"
#include "tests/networking/support/test_server.hpp"

namespace velmora::content {
namespace {

using networking::testing::ClientApp;
using networking::testing::RecordingRelay;
using networking::testing::TestServer;
using testing::TempFolder;

constexpr const char* kLabel = "skins-test";

// A test server whose packs are built from `sources`, with a catalogue of `version`.
TestServer::Tweak PacksFrom(const std::filesystem::path& sources, int version) {
    // The path and the version are captured by value, so the tweak stays valid after the arguments
    // of PacksFrom are gone.
    return [=](server::ServerConfig& config) {
        config.ContentPacksDir = sources;
        config.ContentCatalogVersion = version;
    };
}

// What the manager raised, in order: "progress" with its value, "ready", or the reason of
// PackFailed.
struct Raised {
    std::string kind;
    float value = 0;
};

class ContentPacks : public ::testing::Test {
  protected:
    // Four pictures of 20000 random bytes make a pack of at least 80000 bytes, enough to need
    // several chunks of 8192. The source must exist before a test builds its server from it.
    ContentPacks() { testing::WritePackSource(sources.Path(), kLabel, 1, 4, 20000); }

    ContentPackManager& Manager(const TestServer& server, std::string baseUrl = {},
                                std::int64_t chunkBytes = 8192) {
        // Client and manager are made on the first call and kept. A second call with another
        // server only configures the same manager again, so what was installed from the first
        // server is still there.
        if (!client) client = std::make_unique<ClientApp>(server, clientFolder.Path());
        if (!manager) {
            manager = &client->Engine()
                           .CreateNode("[Velmora Content]")
                           .AddComponent<ContentPackManager>();
            // Subscribing happens once, together with the creation. Doing it at each call would
            // record every event twice after the second one.
            manager->ProgressChanged.Subscribe([this](const std::string&, float value) {
                raised.push_back({"progress", value});
            });
            manager->PackReady.Subscribe(
                [this](const std::string&) { raised.push_back({"ready"}); });
            manager->PackFailed.Subscribe([this](const std::string&, const std::string& reason) {
                raised.push_back({reason});
            });
        }
        ContentPackOptions options;
        options.baseUrl =
            baseUrl.empty() ? "https://127.0.0.1:" + std::to_string(server.Port()) : baseUrl;
        options.trustAnchorFile = server.ClientSettings().trustAnchorFile;
        options.folder = clientFolder.Path() / "content";
        options.chunkBytes = chunkBytes;
        manager->Configure(options);
        client->Await(manager->InitializeAsync());
        return *manager;
    }

    bool Download(bool userInitiated = true) {
        return client->Await(manager->DownloadAsync(kLabel, userInitiated));
    }
    ContentPackState State() { return client->Await(manager->GetStateAsync(kLabel)); }
    // Holds for tests that serve the fixture's source, where the catalogue has a single pack. An
    // empty catalogue makes at(0) throw.
    const networking::ContentPackEntry& Entry() const { return manager->Catalog().packs.at(0); }

    std::vector<float> ProgressValues() const {
        std::vector<float> values;
        for (const Raised& r : raised) {
            if (r.kind == "progress") values.push_back(r.value);
        }
        return values;
    }

    TempFolder sources;
    // Declared before `client`, so the client is destroyed first and its folder is removed after
    // it.
    TempFolder clientFolder;
    std::unique_ptr<ClientApp> client;
    ContentPackManager* manager = nullptr;
    std::vector<Raised> raised;
};

TEST_F(ContentPacks, ProgressRisesToOneAndEndsInPackReady) {
    TestServer server(PacksFrom(sources.Path(), 1));
    ContentPackManager& packs = Manager(server);
    EXPECT_EQ(State().downloadBytes, Entry().size);
    EXPECT_FALSE(State().installed);

    ASSERT_TRUE(Download());
    const auto values = ProgressValues();
    // About ten chunks of 8192 bytes are needed here, so three values is a loose lower bound. The
    // sort check below lets equal neighbours pass.
    ASSERT_GE(values.size(), 3u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
    EXPECT_EQ(raised.back().kind, "ready");
    EXPECT_EQ(packs.InstalledVersion(kLabel), 1);
    EXPECT_TRUE(State().installed);
    // Nothing is left to fetch once the catalogue's version is installed; before the download the
    // same field held the whole size of the pack.
    EXPECT_EQ(State().downloadBytes, 0);
    EXPECT_TRUE(std::filesystem::exists(clientFolder.Path() / "content" / "catalog.json"));
}

TEST_F(ContentPacks, ASecondDownloadOfARunningLabelAnswersFalseAtOnce) {
    TestServer server(PacksFrom(sources.Path(), 1));
    ContentPackManager& packs = Manager(server);
    engine::Task<bool> first = packs.DownloadAsync(kLabel, true);
    engine::Task<bool> second = packs.DownloadAsync(kLabel, true);
    // No Await has run since the two calls, so the refusal has to be given inside DownloadAsync
    // itself. Awaiting the first task afterwards shows that the refusal did not disturb it.
    EXPECT_TRUE(second.IsDone());
    EXPECT_FALSE(second.Result());
    EXPECT_TRUE(client->Await(std::move(first)));
}

TEST_F(ContentPacks, ACorruptDownloadFailsAndLeavesTheOldVersionInUse) {
    {
        // The first server is gone at the end of this block, before the pack source is rewritten
        // as version 2.
        TestServer old(PacksFrom(sources.Path(), 1));
        Manager(old);
        ASSERT_TRUE(Download());
    }
    testing::WritePackSource(sources.Path(), kLabel, 2, 4, 20000);
    TestServer server(PacksFrom(sources.Path(), 2));
    RecordingRelay relay(server.Port());
    // A chunk of 1 MiB is larger than the pack, so the whole pack is asked for at once and one
    // prepared answer can stand for all of it.
    ContentPackManager& packs =
        Manager(server, "http://127.0.0.1:" + std::to_string(relay.Port()), 1 << 20);
    ASSERT_EQ(Entry().version, 2) << "the newer catalogue replaced the kept one";
    // Installed means installed in the catalogue's version: version 1 is on disk and still usable,
    // yet version 2 is what the state speaks of.
    EXPECT_FALSE(State().installed);
    // The answer has the right length and wrong bytes, so the length alone cannot give it away. It
    // is set after Manager() has loaded the catalogue, which must come from the server.
    relay.AnswerWith("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Entry().size) +
                     "\r\n\r\n" + std::string(static_cast<std::size_t>(Entry().size), 'x'));
    raised.clear();

    EXPECT_FALSE(Download());
    EXPECT_EQ(raised.back().kind, "download_failed");
    EXPECT_EQ(packs.InstalledVersion(kLabel), 1);
    // The last of the four pictures, numbered from 0, stands for the old version being whole.
    EXPECT_TRUE(std::filesystem::exists(clientFolder.Path() / "content" / "packs" / kLabel /
                                        "pawn" / "pawn_3.png"));
    // ListTree also gives an empty list for a folder that does not exist, so a removed staging
    // folder passes too.
    EXPECT_TRUE(testing::ListTree(clientFolder.Path() / "content" / "staging").empty());
}

TEST_F(ContentPacks, ADownloadCutHalfWayResumesFromWhereItStopped) {
    TestServer server(PacksFrom(sources.Path(), 1));
    RecordingRelay relay(server.Port());
    ContentPackManager& packs = Manager(server, "http://127.0.0.1:" + std::to_string(relay.Port()));
    // Rounds up: 8192 bytes are one chunk, 8193 are two.
    const std::int64_t chunks = (Entry().size + 8191) / 8192;
    // Counts the requests for the pack itself and leaves out others, such as those for the
    // catalogue.
    const auto packRequests = [&] {
        int count = 0;
        for (const auto& request : relay.Requests()) count += request.target == Entry().path;
        return count;
    };
    // The relay goes silent from the first report of at least one half, which leaves a partial
    // download behind.
    auto cut = packs.ProgressChanged.Subscribe([&](const std::string&, float value) {
        if (value >= 0.5f) relay.DropRequests(true);
    });

    EXPECT_FALSE(Download());
    // The second attempt starts at one half or more, so this handler would cut it again at once if
    // it stayed subscribed.
    packs.ProgressChanged.Unsubscribe(cut);
    const float reached = ProgressValues().back();
    EXPECT_GE(reached, 0.5f);
    EXPECT_LT(reached, 1.0f);
    EXPECT_GT(State().downloadBytes, 0);
    // At least half has arrived, so at most half is left; one chunk of slack is allowed.
    EXPECT_LT(State().downloadBytes, Entry().size / 2 + 8192);

    relay.DropRequests(false);
    relay.Clear();
    raised.clear();
    ASSERT_TRUE(Download());
    EXPECT_FLOAT_EQ(ProgressValues().front(), reached) << "the second attempt starts there";
    // With ten chunks the second attempt may send six requests at most. Starting over would take
    // ten.
    EXPECT_LE(packRequests(), chunks / 2 + 1);
    EXPECT_TRUE(State().installed);
}

TEST_F(ContentPacks, TheNetworkPolicyRefusesBackgroundDownloadsOnly) {
    using engine::Reachability;
    // On a carrier network either switch stops a background download, and a download the user
    // asked for goes ahead. Without a network the background one is refused by policy, while the
    // user's is tried and fails. On a local network neither switch matters.
    const struct {
        Reachability network;
        bool wifiOnly;
        bool dataSaver;
        bool userInitiated;
        const char* outcome;  // "ready", or the reason of PackFailed
    } cases[] = {
        {Reachability::ViaCarrier, true, false, false, "network_policy"},
        {Reachability::ViaCarrier, true, false, true, "ready"},
        {Reachability::ViaCarrier, false, true, false, "network_policy"},
        {Reachability::ViaCarrier, false, false, false, "ready"},
        {Reachability::NotReachable, false, false, false, "network_policy"},
        {Reachability::NotReachable, false, false, true, "download_failed"},
        {Reachability::ViaLocalArea, true, true, false, "ready"},
    };
    TestServer server(PacksFrom(sources.Path(), 1));
    ContentPackManager& packs = Manager(server);
    for (const auto& c : cases) {
        // A pack left installed by an earlier "ready" case would spoil the next one, so each case
        // starts without it.
        client->Await(packs.ClearPackAsync(kLabel));
        client->Engine().GetPlatform().SetNetworkReachability(c.network);
        packs.SetWifiOnly(c.wifiOnly);
        packs.SetDataSaver(c.dataSaver);
        raised.clear();
        const bool ok = Download(c.userInitiated);
        const std::string outcome = raised.back().kind;
        EXPECT_EQ(outcome, c.outcome)
            << static_cast<int>(c.network) << c.wifiOnly << c.dataSaver << c.userInitiated;
        EXPECT_EQ(ok, outcome == "ready");
        if (outcome == "network_policy") {
            // A single event means that no progress was raised before the refusal.
            EXPECT_EQ(raised.size(), 1u) << "refused before it began";
        }
    }
}

TEST_F(ContentPacks, PicturesLoadOnceByAddressUntilReleased) {
    TestServer server;  // the shipped packs
    ContentPackManager& packs = Manager(server, {}, 1 << 20);
    ASSERT_TRUE(client->Await(packs.DownloadAsync("skins-neon", true)));
    const auto first = client->Await(packs.LoadAssetAsync("pawn/pawn_neon_volt.png"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Width(), 128);
    // Compares addresses, not pixels: the same picture object has to come back until the loaded
    // ones are released.
    EXPECT_EQ(client->Await(packs.LoadAssetAsync("pawn/pawn_neon_volt.png")), first);
    packs.ReleaseLoadedAssets();
    const auto again = client->Await(packs.LoadAssetAsync("pawn/pawn_neon_volt.png"));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(client->Await(packs.LoadAssetAsync("pawn/none.png")), nullptr);
    EXPECT_EQ(client->Await(packs.LoadAssetAsync(" ")), nullptr);
    packs.ClearAllDownloadCache();
    // The picture was loaded a moment ago, so a null here shows that clearing drops loaded
    // pictures as well as the files.
    EXPECT_EQ(client->Await(packs.LoadAssetAsync("pawn/pawn_neon_volt.png")), nullptr);
    EXPECT_FALSE(client->Await(packs.GetStateAsync("skins-neon")).installed);
}

}  // namespace
}  // namespace velmora::content
