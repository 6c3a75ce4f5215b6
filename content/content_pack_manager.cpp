/*
 * Keeps downloaded content packs in line with a catalogue from the server and serves pictures out
 * of them. A download passes through FetchAsync, which collects the archive in pieces, and
 * InstallAsync, which checks, extracts and installs it; the address index is then rebuilt for
 * LoadAssetAsync. Configure has to run before InitializeAsync, because it creates the folder and
 * the HTTP client. The catalogue decides which version of a pack is wanted, and activeDownloads_
 * keeps a label from being downloaded twice at once.
 */
#include "content/content_pack_manager.hpp"

#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "content/format/sha256.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tasks/completion.hpp"
#include "settings/settings_service.hpp"

namespace velmora::content {
namespace {

namespace fs = std::filesystem;
using networking::ContentPackEntry;

// HTTP entity tags are quoted strings. The same text is kept beside a partial file and sent as
// If-Range, so resuming works only if the server uses the hash as its tag.
std::string QuotedTag(const ContentPackEntry& entry) {
    return "\"" + entry.sha256 + "\"";
}

// The checked, extracted pack in a staging folder, or why it was refused.
struct StagedPack {
    bool ok = false;
    fs::path folder;
    std::string error;
};

// The hash is compared before extraction, so an archive that differs from the catalogue never
// reaches ExtractPack. This runs on a worker thread and therefore uses only its arguments.
StagedPack VerifyAndExtract(const fs::path& archive, const fs::path& stagingRoot,
                            const ContentPackEntry& entry, const ExtractLimits& limits) {
    StagedPack staged;
    if (Sha256OfFile(archive) != entry.sha256) {
        staged.error = "SHA-256 differs from the catalogue";
        return staged;
    }
    std::random_device random;
    // The random suffix keeps this attempt apart from folders left by earlier ones.
    staged.folder =
        stagingRoot / (entry.label + "-" + std::to_string(random()) + std::to_string(random()));
    const ExtractOutcome outcome = ExtractPack(archive, staged.folder, entry.label, limits);
    staged.ok = outcome.ok;
    staged.error = outcome.error;
    return staged;
}

bool AppendOrReplace(const fs::path& file, const std::string& bytes, bool replace) {
    std::ofstream out(file, std::ios::binary | (replace ? std::ios::trunc : std::ios::app));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed before the state is tested, because a full disk may show only when the buffered
    // bytes are written. A file that could not be opened gives false too.
    return static_cast<bool>(out.flush());
}

std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

}  // namespace

engine::EngineLocal<ContentPackManager> ContentPackManager::instance_;

// Clears only pointers that lead to this object: destroying a surplus manager must not unplug the
// one in use.
ContentPackManager::~ContentPackManager() {
    if (instance_ == this) instance_ = nullptr;
    if (ContentPackAccess::Current() == this) ContentPackAccess::Use(nullptr);
}

void ContentPackManager::Awake() {
    // The first manager stays. A later one removes its own node before it registers anything.
    if (instance_ && instance_ != this) {
        GetEngine().Destroy(GetNode());
        return;
    }
    instance_ = this;
    GetEngine().MarkSurvivor(GetNode());
    ContentPackAccess::Use(this);
    FollowSettings();
}

// Copies the two network settings now and again on each change, so CanDownloadOptionalContent can
// read plain flags. Without a settings service the flags stay as they are.
void ContentPackManager::FollowSettings() {
    settings::SettingsService* settings = settings::SettingsService::Instance();
    if (!settings) return;
    const auto copy = [this, settings] {
        dataSaver_ = settings->DataSaver();
        wifiOnly_ = settings->WifiOnly();
    };
    copy();
    // The callback captures this, so the subscription is held in a member and ends with the
    // manager.
    settingsChanged_ = engine::EventSubscription<>(settings->Changed, copy);
}

void ContentPackManager::Configure(ContentPackOptions options) {
    options_ = std::move(options);
    // Reads options_ because the parameter has been moved from.
    folder_.emplace(options_.folder);
    http_ = std::make_unique<engine::HttpClient>(
        engine::HttpClientOptions{options_.trustAnchorFile, "Velmora"});
}

engine::Task<> ContentPackManager::InitializeAsync() {
    // A manager that was never configured has nothing to prepare and finishes without an error.
    if (!folder_) co_return;
    if (!folder_->Prepare()) {
        throw std::runtime_error("The content system's initialization failed: cannot create " +
                                 folder_->Root().string() + ".");
    }
    // The kept catalogue is loaded before the request, so the known packs stay available when the
    // check below throws, for example without a network.
    if (auto kept = folder_->ReadCatalog()) catalog_ = std::move(*kept);
    IndexInstalledAssets();
    engine::HttpRequest request;
    request.url = options_.baseUrl + "/v1/content/catalog";
    request.timeout = options_.timeout;
    const engine::HttpResponse response = co_await http_->SendAsync(std::move(request));
    if (!response.Succeeded()) {
        throw std::runtime_error("Content catalogue check failed: " +
                                 (response.error.empty()
                                      ? "status " + std::to_string(response.status)
                                      : response.error));
    }
    auto fetched = networking::ParseBody<networking::ContentCatalogSnapshot>(response.body);
    // With version 7 kept, a fetched 7 or 6 is ignored and 8 replaces it. An empty catalogue
    // accepts whatever was fetched.
    if (fetched.version > catalog_.version || catalog_.packs.empty()) {
        catalog_ = std::move(fetched);
        folder_->WriteCatalog(catalog_);
    }
}

// The result points into catalog_.packs and is valid only until the catalogue is replaced; null
// when the label is unknown.
const ContentPackEntry* ContentPackManager::FindEntry(const std::string& label) const {
    for (const auto& entry : catalog_.packs) {
        if (entry.label == label) return &entry;
    }
    return nullptr;
}

std::optional<int> ContentPackManager::InstalledVersion(const std::string& label) const {
    // The label is checked before it is used to look into the folder.
    if (!folder_ || !IsValidPackLabel(label)) return std::nullopt;
    const auto manifest = folder_->InstalledManifest(label);
    if (!manifest) return std::nullopt;
    return manifest->version;
}

engine::Task<ContentPackState> ContentPackManager::GetStateAsync(std::string label) {
    ContentPackState state{label, 0, true};
    const ContentPackEntry* entry = FindEntry(label);
    if (entry && folder_ && folder_->InstalledSha(label) != entry->sha256) {
        // What a partial file of the same version already holds is subtracted: 10 MB with 4 MB
        // kept leaves 6 MB. The floor of 0 covers a part larger than the entry.
        state.downloadBytes = std::max<std::int64_t>(
            entry->size - folder_->ResumableBytes(label, QuotedTag(*entry)), 0);
        state.installed = state.downloadBytes == 0;
    }
    co_return state;
}

// Wi-Fi only and data saver matter on a carrier connection alone, where either one blocks.
// DownloadAsync asks this only for downloads the user did not start.
bool ContentPackManager::CanDownloadOptionalContent() const {
    switch (GetEngine().GetPlatform().NetworkReachability()) {
        case engine::Reachability::NotReachable:
            return false;
        case engine::Reachability::ViaCarrier:
            return !wifiOnly_ && !dataSaver_;
        case engine::Reachability::ViaLocalArea:
            return true;
    }
    return false;
}

// A blank label, or one already being downloaded, returns false with no event. Every other call
// ends with either PackReady or PackFailed, whose reason is network_policy or download_failed.
engine::Task<bool> ContentPackManager::DownloadAsync(std::string label, bool userInitiated) {
    if (label.find_first_not_of(" \t\r\n") == std::string::npos) co_return false;
    if (activeDownloads_.contains(label)) co_return false;
    if (!userInitiated && !CanDownloadOptionalContent()) {
        PackFailed.Raise(label, std::string("network_policy"));
        co_return false;
    }
    activeDownloads_.insert(label);
    bool ok = false;
    const ContentPackEntry* entry = FindEntry(label);
    try {
        // The && chain runs left to right: the entry is tested before it is dereferenced, and
        // installing starts only after a complete fetch.
        ok =
            entry && folder_ && IsValidPackLabel(label) &&
            GetEngine().GetPlatform().NetworkReachability() != engine::Reachability::NotReachable &&
            co_await FetchAsync(*entry) && co_await InstallAsync(*entry);
    } catch (const std::exception& error) {
        engine::Log().warn("Content pack {} download failed: {}", label, error.what());
        ok = false;
    }
    // Exceptions are caught above, so the label is released on success and failure alike. That
    // happens before the events, so a listener may start the same label again.
    activeDownloads_.erase(label);
    if (ok) {
        PackReady.Raise(label);
    } else {
        PackFailed.Raise(label, std::string("download_failed"));
    }
    co_return ok;
}

// Brings the archive into downloads/<label>.zip in ranged pieces, continuing a part of the
// same version left by an earlier attempt.
engine::Task<bool> ContentPackManager::FetchAsync(ContentPackEntry entry) {
    const std::string label = entry.label;
    // This version is already installed, so full progress is reported without a request.
    if (folder_->InstalledSha(label) == entry.sha256) {
        ProgressChanged.Raise(label, 1.0f);
        co_return true;
    }
    const std::string tag = QuotedTag(entry);
    std::int64_t have = folder_->ResumableBytes(label, tag);
    // When starting from nothing, the tag is written before the first bytes, so that a later
    // attempt can tell which version the part belongs to.
    if (have == 0 && !AppendOrReplace(folder_->PartTagPath(label), tag, true)) co_return false;
    const auto fraction = [&] {
        // An entry of size 0 counts as complete, which also avoids dividing by zero.
        return entry.size > 0 ? std::min(1.0f, static_cast<float>(have) / entry.size) : 1.0f;
    };
    ProgressChanged.Raise(label, fraction());
    while (have < entry.size) {
        engine::HttpRequest request;
        request.url = options_.baseUrl + entry.path;
        request.timeout = options_.timeout;
        // Ranges include both ends, hence the -1: a size of 2500 in chunks of 1000 asks for 0-999,
        // 1000-1999 and 2000-2499. If-Range makes the server send the whole file when the tag no
        // longer matches.
        const std::int64_t last = std::min(entry.size, have + options_.chunkBytes) - 1;
        request.headers = {{"Range", "bytes=" + std::to_string(have) + "-" + std::to_string(last)},
                           {"If-Range", tag}};
        const engine::HttpResponse response = co_await http_->SendAsync(std::move(request));
        // A piece is appended only if it starts at the byte asked for; elsewhere it would shift
        // the rest of the archive. An empty body is refused because `have` would not grow and the
        // loop would repeat the same request.
        if (response.error.empty() && response.status == 206 && !response.body.empty() &&
            response.Header("Content-Range").starts_with("bytes " + std::to_string(have) + "-")) {
            if (!AppendOrReplace(folder_->PartPath(label), response.body, false)) co_return false;
            have += static_cast<std::int64_t>(response.body.size());
        } else if (response.error.empty() && response.status == 200) {
            // The whole file instead of a piece: what was kept belongs to nothing.
            if (!AppendOrReplace(folder_->PartPath(label), response.body, true)) co_return false;
            have = static_cast<std::int64_t>(response.body.size());
            // A whole file that is too short fails here instead of being continued by ranges.
            if (have < entry.size) co_return false;
        } else {
            // The part and its tag stay on disk, so the next attempt can continue from there.
            co_return false;
        }
        ProgressChanged.Raise(label, fraction());
    }
    co_return true;
}

// Verifies and extracts off the main thread, then renames the pack into place.
engine::Task<bool> ContentPackManager::InstallAsync(ContentPackEntry entry) {
    const std::string label = entry.label;
    if (folder_->InstalledSha(label) == entry.sha256) co_return true;
    engine::Completion<StagedPack> done;
    // The thread is detached, so it captures copies and not this; the manager may be gone before
    // it finishes. The result comes back through the completer that `done` waits for.
    std::thread([archive = folder_->PartPath(label), staging = folder_->StagingRoot(), entry,
                 limits = options_.limits, completer = done.GetCompleter()] {
        completer.SetValue(VerifyAndExtract(archive, staging, entry, limits));
    }).detach();
    const StagedPack staged = co_await done;
    // Dropped whatever the outcome: an installed pack no longer needs its archive, and a refused
    // one would fail again if it were kept.
    folder_->DropPart(label);
    if (!staged.ok) {
        engine::Log().warn("Content pack {} refused: {}", label, staged.error);
        co_return false;
    }
    folder_->Install(label, staged.folder, entry.sha256);
    IndexInstalledAssets();
    co_return true;
}

// Rebuilds the map from file path to pack label out of the installed manifests, so it must run
// after each change to the packs. If two packs list the same path, emplace keeps the first one
// met. A packs folder that cannot be opened leaves the map empty.
void ContentPackManager::IndexInstalledAssets() {
    assetPacks_.clear();
    if (!folder_) return;
    std::error_code error;
    for (const auto& item : fs::directory_iterator(folder_->Root() / "packs", error)) {
        const std::string label = item.path().filename().string();
        if (const auto manifest = folder_->InstalledManifest(label)) {
            for (const auto& file : manifest->files) assetPacks_.emplace(file.path, label);
        }
    }
}

engine::Task<std::shared_ptr<engine::Texture>> ContentPackManager::LoadAssetAsync(
    std::string address) {
    if (address.find_first_not_of(" \t\r\n") == std::string::npos) co_return nullptr;
    // The cache is asked before the index, so a loaded picture is still served after its pack is
    // removed, until ReleaseLoadedAssets runs.
    if (const auto loaded = loadedAssets_.find(address); loaded != loadedAssets_.end()) {
        co_return loaded->second;
    }
    const auto pack = assetPacks_.find(address);
    // The address becomes part of a file path, so it must be both indexed and a safe entry name.
    if (pack == assetPacks_.end() || !IsSafeEntryName(address)) co_return nullptr;
    const auto bytes = ReadFile(folder_->PackPath(pack->second) / address);
    if (!bytes) co_return nullptr;
    auto texture = GetEngine().GetRenderer().Textures().FromEncoded(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!texture) co_return nullptr;
    // Only successes are remembered; a picture that failed to load is tried again on the next
    // call.
    loadedAssets_[address] = texture;
    loadedHandles_[address] = pack->second;
    co_return texture;
}

// Drops only the manager's own references. A texture that is still held elsewhere lives on through
// its shared_ptr.
void ContentPackManager::ReleaseLoadedAssets() {
    loadedAssets_.clear();
    loadedHandles_.clear();
}

engine::Task<> ContentPackManager::ClearPackAsync(std::string label) {
    // A pack being downloaded is left alone, because the fetch and install are working with its
    // files. The caller is not told that nothing was removed.
    if (folder_ && IsValidPackLabel(label) && !activeDownloads_.contains(label)) {
        folder_->RemovePack(label);
        IndexInstalledAssets();
    }
    co_return;
}

void ContentPackManager::ClearAllDownloadCache() {
    ReleaseLoadedAssets();
    if (!folder_) return;
    folder_->RemoveAll();
    // Indexed again after the removal, so that no address leads to a deleted file.
    IndexInstalledAssets();
}

}  // namespace velmora::content
