#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/backend.hpp"
#include "engine/event.hpp"
#include "engine/scene/layout_direction.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/time/game_time.hpp"

namespace velmora::engine {

class Audio;
class Canvas;
class KeyValueStore;
class Localization;
class Platform;
class PointerInput;
class Renderer;

struct EngineOptions {
    // Folder of the persisted store's file; empty keeps the store in memory only.
    std::filesystem::path dataFolder;
    // Folder holding fonts/, sounds/, locales/ and pictures.
    std::filesystem::path assetsFolder;
    int targetFrameRate = 60;
    int vsyncInterval = 1;
    // The longest a loop at rest sleeps without an event or a due wait, so that components
    // polling the clock in Update (a turn timer's label) still see it move.
    double maxRestSeconds = 0.1;
};

// Builds a scene's objects when the scene is loaded.
using SceneBuilder = std::function<void(Engine&)>;

// The main loop and the owner of everything it runs. One frame (RunFrame) is:
//   input (pointer and keyboard events, hit-tested and delivered),
//   each live component's Start (first frame only) and Update,
//   the coroutines that are due (posted completions, frames, game and real seconds, conditions),
//   the destroy step (nodes and components destroyed during the frame),
//   a requested scene load,
//   drawing the canvases by sort order, then presenting.
// A frame in which nothing happened (no input, no posted work, no coroutine resumed, no
// object made or destroyed, nothing drawn) puts the loop at rest: it waits for the next
// event, post or due wait, at most EngineOptions::maxRestSeconds, instead of pacing.
// Everything runs on the thread that created the engine; other threads use Post.
class Engine {
  public:
    Engine(std::unique_ptr<Backend> backend, EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this thread: the one bound, else the one most recently created.
    static Engine& Current();
    static Engine* CurrentOrNull();

    // Values kept per engine by EngineLocal (engine/engine_local.hpp), by their key.
    void*& LocalSlot(const void* key) { return locals_[key]; }
    void* FindLocal(const void* key) const;

    // Makes an engine the one of this thread (for Current and for the task awaitables)
    // until the guard ends. Every frame binds its engine, so several engines, such as two
    // headless clients of one test, can take turns on one thread.
    class Binding {
      public:
        explicit Binding(Engine& engine);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

      private:
        Engine* previous_;
        Scheduler::Binding scheduler_;
    };

    // --- loop
    void RunFrame();
    // Runs frames until Quit; returns 0.
    int Run();
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // The app went to the background (true) or came back (false): a phone's app switch, a
    // minimised window. Raised on the main loop, once per change.
    Event<bool>& ApplicationPaused() { return applicationPaused_; }
    // The platform's back key (Escape on a desktop) while no text is being edited: the open
    // panel that listens closes.
    Event<>& BackPressed() { return backPressed_; }
    bool IsApplicationPaused() const { return paused_; }
    void SetApplicationPaused(bool paused);
    void SetTargetFrameRate(int framesPerSecond) { options_.targetFrameRate = framesPerSecond; }
    int TargetFrameRate() const { return options_.targetFrameRate; }
    // 0 switches vertical sync off; 1 waits for every refresh.
    void SetVSyncInterval(int interval) { options_.vsyncInterval = interval; }
    int VSyncInterval() const { return options_.vsyncInterval; }

    // --- objects
    // A new active node under `parent`, or a root of the active scene.
    Node& CreateNode(std::string name, Node* parent = nullptr);
    // Destroyed in this frame's destroy step (with OnDisable and OnDestroy); from now on
    // finds skip it. Destroying a node destroys its children.
    void Destroy(Node& node);
    void Destroy(Component& component);
    // A copy of `original` and its subtree under `parent` (or a scene root): names, active
    // flags, layouts and every component that can be cloned, with references inside the
    // subtree pointing at the copies. The copy wakes up after it is complete.
    Node& Instantiate(const Node& original, Node* parent);
    // The node's root survives every later scene load.
    void MarkSurvivor(Node& node);
    // The first active node of that name, in the survivors and then the active scene.
    Node* FindNode(std::string_view name) const;
    // The first component of type T on an active node (enabled or not), oldest first.
    template <class T>
    T* FindComponent() const {
        for (Component* component : live_) {
            if (!component || component->IsPendingDestroy() ||
                !component->GetNode().ActiveInHierarchy())
                continue;
            if (auto* found = dynamic_cast<T*>(component)) return found;
        }
        return nullptr;
    }

    // --- scenes
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return scenes_.contains(name); }
    // Replaces the active scene at the end of this frame: its objects are destroyed, the
    // survivors stay, and the builder makes the new scene's objects. Throws
    // std::invalid_argument for a name that was never registered.
    void LoadScene(const std::string& name);
    // LoadScene, finishing when the new scene has been built.
    Task<> LoadSceneAsync(std::string name);
    const std::string& ActiveSceneName() const { return activeScene_->Name(); }
    Scene& ActiveScene() { return *activeScene_; }
    Scene& Survivors() { return *survivors_; }

    // --- tasks
    // Lets a task run on without an owner; the engine destroys it at shutdown.
    template <class T>
    void Spawn(Task<T>&& task) {
        scheduler_.Spawn(std::move(task));
    }
    // Thread-safe: runs `work` on the main loop during the coroutine step.
    bool Post(std::function<void()> work) { return scheduler_.Post(std::move(work)); }

    // --- services
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Scheduler& GetScheduler() { return scheduler_; }
    PointerInput& GetInput() { return *input_; }
    InputQueue& GetInputQueue() { return inputQueue_; }
    KeyValueStore& GetStore();
    // The user's data folder of this run; empty when the run keeps nothing on disk.
    const std::filesystem::path& DataFolder() const { return options_.dataFolder; }
    Platform& GetPlatform() { return *platform_; }
    // The string tables of assets/locales and the selected locale.
    Localization& GetLocalization() { return *localization_; }
    Audio& GetAudio() { return *audio_; }
    VoiceAudioDevices& GetVoiceAudio() { return *voiceAudio_; }
    // The scripted devices of the headless backend; null on real devices.
    ScriptedVoiceAudio* GetScriptedVoiceAudio() {
        return dynamic_cast<ScriptedVoiceAudio*>(voiceAudio_.get());
    }
    Renderer& GetRenderer() { return *renderer_; }
    Backend& GetBackend() { return *backend_; }
    const EngineOptions& Options() const { return options_; }
    ScreenSize Screen() const { return backend_->Screen(); }

    // --- drawing
    // Lays out every canvas for the current screen (done before input and drawing).
    void UpdateLayout();
    // Mirrors the screens from the next layout on (which every frame does before its input
    // and drawing) and redraws them whole.
    void SetLayoutDirection(LayoutDirection direction);
    LayoutDirection GetLayoutDirection() const { return layoutDirection_; }
    // Every text label is drawn this many times its font size (1 by default; the players'
    // large text), as far as its box has room.
    void SetTextScale(float scale) { textScale_ = scale; }
    float TextScale() const { return textScale_; }
    // Root canvases in drawing order (sort order, then creation).
    const std::vector<Canvas*>& CanvasesInOrder();
    // Saves the next drawn frame to a PNG file.
    void RequestScreenshot(std::filesystem::path file) { screenshotFile_ = std::move(file); }
    // Off: frames skip drawing (except one with a screenshot requested), for scripted runs
    // that only need the logic to go as fast as it can.
    void SetDrawEnabled(bool enabled) { drawEnabled_ = enabled; }
    bool DrawEnabled() const { return drawEnabled_; }
    // Saves what was drawn last; false on failure (logged). Reliable on the headless
    // backend; a window's frame is gone once presented, so use RequestScreenshot there.
    bool SaveScreenshot(const std::filesystem::path& file);
    // Draws the frame now (without presenting): used by tests and screenshots. True when
    // anything was drawn (an unchanged frame draws nothing).
    bool Draw();
    // Whether the last frame put the loop at rest.
    bool AtRest() const { return atRest_; }

  private:
    friend class Node;
    friend class Component;
    friend class Canvas;
    void Register(Component& component);
    void Unregister(Component& component);
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void UpdateComponents();
    void RunDestroyStep();
    bool ApplySceneLoad();
    void Rest();
    void DestroyScene(Scene& scene);
    void ForgetDestroyed(Node& node);

    std::unique_ptr<Backend> backend_;
    EngineOptions options_;
    Engine* previous_;
    Time time_;
    Scheduler scheduler_;
    InputQueue inputQueue_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PointerInput> input_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Localization> localization_;
    EventSubscription<> localizationChanged_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<VoiceAudioDevices> voiceAudio_;
    std::unique_ptr<KeyValueStore> store_;

    std::unique_ptr<Scene> survivors_;
    std::unique_ptr<Scene> activeScene_;
    std::unordered_map<std::string, SceneBuilder> scenes_;
    std::string pendingScene_;
    std::uint64_t loadsRequested_ = 0;
    std::uint64_t loadsDone_ = 0;

    std::vector<Component*> live_;
    bool liveHasGaps_ = false;
    std::vector<Node*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> canvasOrder_;
    bool canvasOrderDirty_ = true;
    std::filesystem::path screenshotFile_;
    bool quitRequested_ = false;
    bool drawEnabled_ = true;
    bool atRest_ = false;
    LayoutDirection layoutDirection_ = LayoutDirection::LeftToRight;
    float textScale_ = 1;
    std::unordered_map<const void*, void*> locals_;
    bool paused_ = false;
    Event<bool> applicationPaused_;
    Event<> backPressed_;
};

}  // namespace velmora::engine
