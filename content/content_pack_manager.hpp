#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "content/content_pack_access.hpp"
#include "content/content_pack_state.hpp"
#include "content/format/pack_extractor.hpp"
#include "content/pack_folder.hpp"
#include "engine/engine_local.hpp"
#include "engine/event.hpp"
#include "engine/http/http_client.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "protocol/content_records.hpp"

namespace velmora::content {

struct ContentPackOptions {
    std::string baseUrl;  // the game server, "https://host:port"
    std::filesystem::path trustAnchorFile;
    std::filesystem::path folder;              // the content folder in the user's data folder
    std::int64_t chunkBytes = 1 << 20;         // bytes asked for in one ranged request
    std::chrono::milliseconds timeout{15000};  // of one request
    ExtractLimits limits;
};

// The downloadable content packs: the content catalogue kept in the user's data folder,
// the packs' missing bytes, resumable downloads on the engine's HTTP client verified by
// SHA-256 and installed whole (or not at all), the background network policy, and the
// pictures of the installed packs by address ("pawn/pawn_ember.png") with a cache.
// Without Configure there is no content server: no catalogue and nothing to download.
// When it starts it becomes the app's ContentPackAccess, and it follows the settings
// service's data saver and wifi-only switches (read at start and after every save).
class ContentPackManager : public engine::Component, public ContentPackAccess {
  public:
    static ContentPackManager* Instance() { return instance_; }
    ~ContentPackManager() override;

    void Configure(ContentPackOptions options);

    bool DataSaver() const { return dataSaver_; }
    void SetDataSaver(bool value) { dataSaver_ = value; }
    bool WifiOnly() const { return wifiOnly_; }
    void SetWifiOnly(bool value) { wifiOnly_ = value; }

    engine::Event<const std::string&> PackReady;
    engine::Event<const std::string&, const std::string&> PackFailed;

    // Reads the kept catalogue, fetches the server's and keeps it when its version is
    // newer. Throws when the content folder cannot be made, or when the fetch fails (the
    // kept catalogue stays in use).
    engine::Task<> InitializeAsync();
    engine::Task<ContentPackState> GetStateAsync(std::string label) override;
    engine::Task<bool> DownloadAsync(std::string label, bool userInitiated) override;
    engine::Task<std::shared_ptr<engine::Texture>> LoadAssetAsync(std::string address) override;
    void ReleaseLoadedAssets();
    engine::Task<> ClearPackAsync(std::string label);
    void ClearAllDownloadCache();

    // Background downloads: never without a network, not over mobile data when WifiOnly or
    // DataSaver is set.
    bool CanDownloadOptionalContent() const;

    const networking::ContentCatalogSnapshot& Catalog() const { return catalog_; }
    // The version of the installed pack of `label`, none when absent.
    std::optional<int> InstalledVersion(const std::string& label) const;
    bool IsDownloading(const std::string& label) const override {
        return activeDownloads_.contains(label);
    }

  protected:
    void Awake() override;

  private:
    const networking::ContentPackEntry* FindEntry(const std::string& label) const;
    engine::Task<bool> FetchAsync(networking::ContentPackEntry entry);
    engine::Task<bool> InstallAsync(networking::ContentPackEntry entry);
    void IndexInstalledAssets();
    void FollowSettings();

    static engine::EngineLocal<ContentPackManager> instance_;

    ContentPackOptions options_;
    std::optional<PackFolder> folder_;
    std::unique_ptr<engine::HttpClient> http_;
    networking::ContentCatalogSnapshot catalog_;
    bool dataSaver_ = false;
    bool wifiOnly_ = true;
    engine::EventSubscription<> settingsChanged_;
    std::set<std::string> activeDownloads_;
    std::map<std::string, std::shared_ptr<engine::Texture>> loadedAssets_;
    // What keeps a loaded asset: the pack (label) its picture was read from.
    std::map<std::string, std::string> loadedHandles_;
    std::map<std::string, std::string> assetPacks_;  // address to the installed pack holding it
};

}  // namespace velmora::content
