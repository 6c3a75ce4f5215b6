/*
 * Runs the main loop and owns the scenes, nodes and services it works on. A frame takes in time
 * and events, updates components, runs due tasks, frees what was destroyed, switches scenes, then
 * draws and either rests or paces itself. Destroy and LoadScene only mark and queue;
 * RunDestroyStep and ApplySceneLoad do the work later, so the raw pointers in the lists hold while
 * components update. Nodes belong to the active scene or to the survivors, which a scene change
 * leaves alone. A thread-local pointer tells code which engine it runs under.
 */
#include "engine/engine.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/audio.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/localization/localization.hpp"
#include "engine/log.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/clone_map.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/tasks/awaitables.hpp"
#include "engine/ui/canvas.hpp"

namespace velmora::engine {

namespace {
thread_local Engine* current = nullptr;
constexpr const char* survivorsName = "Survivors";
constexpr const char* storeFileName = "store.json";
}  // namespace

Engine::Engine(std::unique_ptr<Backend> backend, EngineOptions options)
    : backend_(std::move(backend)),
      options_(std::move(options)),
      previous_(current),
      scheduler_(time_) {
    // Set before the services are built, so that Engine::Current already answers while they are.
    current = this;
    if (options_.assetsFolder.empty()) options_.assetsFolder = VELMORA_DEFAULT_ASSETS_DIR;
    renderer_ = std::make_unique<Renderer>(backend_->Renderer(), options_.assetsFolder);
    input_ = std::make_unique<PointerInput>(*this);
    platform_ = std::make_unique<Platform>(*backend_);
    localization_ = std::make_unique<Localization>(options_.assetsFolder / "locales");
    // The screens read in the direction of the selected locale's script.
    localizationChanged_ = EventSubscription<>(localization_->Changed(), [this] {
        SetLayoutDirection(localization_->IsRightToLeft() ? LayoutDirection::RightToLeft
                                                          : LayoutDirection::LeftToRight);
    });
    audio_ = std::make_unique<Audio>(options_.assetsFolder);
    voiceAudio_ = backend_->CreateVoiceAudio();
    platform_->SetMicrophoneSource(
        [devices = voiceAudio_.get()] { return devices->Microphones(); });
    survivors_ = std::make_unique<Scene>(survivorsName);
    activeScene_ = std::make_unique<Scene>("");
    time_.BeginFrame(backend_->GetClock().Now());
    // Lets the task queue end a WaitForEvents when the loop is resting.
    scheduler_.Queue()->SetWakeUp([backend = backend_.get()] { backend->Wake(); });
}

Engine::~Engine() {
    {
        // Components torn down here see this engine as the current one.
        Binding binding(*this);
        // The survivors go last, so callbacks of the active scene can still find them.
        DestroyScene(*activeScene_);
        DestroyScene(*survivors_);
        RunDestroyStep();
        scheduler_.Shutdown();
        activeScene_.reset();
        survivors_.reset();
        renderer_.reset();
    }
    current = previous_;
}

Engine& Engine::Current() {
    if (!current) throw std::logic_error("no engine is running on this thread");
    return *current;
}

Engine* Engine::CurrentOrNull() {
    return current;
}

void* Engine::FindLocal(const void* key) const {
    const auto found = locals_.find(key);
    return found == locals_.end() ? nullptr : found->second;
}

Engine::Binding::Binding(Engine& engine) : previous_(current), scheduler_(engine.scheduler_) {
    current = &engine;
}

Engine::Binding::~Binding() {
    // Bindings nest, each putting back the engine it found, so they must end in reverse order.
    current = previous_;
}

void Engine::RunFrame() {
    Binding binding(*this);
    time_.BeginFrame(backend_->GetClock().Now());
    backend_->PollEvents(inputQueue_);
    bool busy = !inputQueue_.Empty();
    input_->ProcessQueue(inputQueue_);
    const std::size_t components = live_.size();
    UpdateComponents();
    // The call stands first so that it runs even when busy is already true; the same holds for
    // ApplySceneLoad below.
    busy = scheduler_.RunDue() || busy;
    // Read before the destroy step empties both queues.
    busy = !destroyQueue_.empty() || !componentDestroyQueue_.empty() || busy;
    RunDestroyStep();
    busy = ApplySceneLoad() || live_.size() != components || busy;
    if (drawEnabled_ || !screenshotFile_.empty()) {
        if (Draw()) {
            backend_->Present();
            busy = true;
        }
    } else {
        // Without drawing nothing tells whether the frame changed anything.
        busy = true;
    }
    // The loop rests only after a frame that changed nothing and with no task due now.
    atRest_ = !busy && scheduler_.SecondsUntilDue() > 0;
    if (atRest_) {
        Rest();
    } else {
        backend_->PaceFrame(options_.targetFrameRate, options_.vsyncInterval);
    }
}

void Engine::Rest() {
    const double now = backend_->GetClock().Now();
    const double frameStart = time_.RealTime();
    double seconds = std::min(scheduler_.SecondsUntilDue(), options_.maxRestSeconds);
    // The time already spent in this frame comes off: with a task due in 0.100 s and 0.004 s used,
    // the wait is 0.096 s.
    seconds -= now - frameStart;
    if (seconds <= 0) return;
    backend_->WaitForEvents(seconds, inputQueue_);
}

int Engine::Run() {
    while (!quitRequested_) RunFrame();
    return 0;
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    applicationPaused_.Raise(paused);
}

Node& Engine::CreateNode(std::string name, Node* parent) {
    Scene& scene = parent ? parent->GetScene() : *activeScene_;
    std::unique_ptr<Node> node(new Node(*this, scene, std::move(name)));
    Node& made = *node;
    if (parent) {
        made.parent_ = parent;
        parent->children_.push_back(std::move(node));
    } else {
        scene.roots_.push_back(std::move(node));
    }
    made.RefreshActive();
    return made;
}

namespace {
// Copies layout, components and children depth first and records each original with its copy in
// the map. What is marked for destruction is left out. The active flag of the top node is left to
// Instantiate; the children get theirs here.
void CopySubtree(Engine& engine, const Node& original, Node& copy, CloneMap& map) {
    map.Add(&original, &copy);
    copy.Rect() = original.Rect();
    copy.SetMirroring(original.Mirroring());
    for (std::size_t i = 0; i < original.ComponentCount(); ++i) {
        const Component& component = original.ComponentAt(i);
        if (component.IsPendingDestroy()) continue;
        std::unique_ptr<Component> clone = component.Clone();
        if (!clone) {
            Log().warn("A component of '{}' cannot be copied and was left out", original.Name());
            continue;
        }
        map.Add(&component, &copy.AttachComponent(std::move(clone)));
    }
    for (std::size_t i = 0; i < original.ChildCount(); ++i) {
        const Node& child = *original.Child(i);
        if (child.IsPendingDestroy()) continue;
        Node& childCopy = engine.CreateNode(child.Name(), &copy);
        childCopy.SetActive(child.ActiveSelf());
        CopySubtree(engine, child, childCopy, map);
    }
}

// A second pass over the finished copy, because a component may refer to a node or component that
// was copied after it.
void RemapSubtree(Node& copy, const CloneMap& map) {
    for (std::size_t i = 0; i < copy.ComponentCount(); ++i)
        copy.ComponentAt(i).RemapReferences(map);
    for (std::size_t i = 0; i < copy.ChildCount(); ++i) RemapSubtree(*copy.Child(i), map);
}
}  // namespace

Node& Engine::Instantiate(const Node& original, Node* parent) {
    // Built asleep, so that no Awake sees a half-made copy.
    Node& copy = CreateNode(original.Name(), parent);
    // The node has no components yet, so it falls asleep before there is anything to wake.
    copy.SetActive(false);
    CloneMap map;
    CopySubtree(*this, original, copy, map);
    RemapSubtree(copy, map);
    // Waking comes last, and only if the original was active itself.
    copy.SetActive(original.ActiveSelf());
    return copy;
}

void Engine::Destroy(Node& node) {
    if (node.pendingDestroy_) return;
    node.MarkPendingDestroy();
    // The node stays allocated until RunDestroyStep; a second Destroy on it returns above.
    destroyQueue_.push_back(&node);
}

void Engine::Destroy(Component& component) {
    if (component.pendingDestroy_) return;
    component.pendingDestroy_ = true;
    componentDestroyQueue_.push_back(&component);
}

// The whole tree moves, starting from its topmost ancestor, since a scene's list holds root nodes
// only. Between leaving one owner and joining the survivors, the tree belongs to the local owned.
void Engine::MarkSurvivor(Node& node) {
    Node* root = &node;
    while (root->parent_) root = root->parent_;
    if (&root->GetScene() == survivors_.get()) return;
    std::unique_ptr<Node> owned = root->DetachFromOwner();
    root->MoveToScene(*survivors_);
    survivors_->roots_.push_back(std::move(owned));
}

namespace {
Node* FindIn(const Scene& scene, std::string_view name) {
    for (std::size_t i = 0; i < scene.RootCount(); ++i) {
        Node* root = scene.Root(i);
        // An inactive root hides everything below it from the search.
        if (!root->ActiveInHierarchy() || root->IsPendingDestroy()) continue;
        if (root->Name() == name) return root;
        if (Node* found = root->FindDescendant(name); found && found->ActiveInHierarchy())
            return found;
    }
    return nullptr;
}
}  // namespace

Node* Engine::FindNode(std::string_view name) const {
    // Survivors win when both scenes hold the name.
    if (Node* found = FindIn(*survivors_, name)) return found;
    return FindIn(*activeScene_, name);
}

void Engine::RegisterScene(std::string name, SceneBuilder builder) {
    scenes_[std::move(name)] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    if (!scenes_.contains(name)) throw std::invalid_argument("unknown scene: " + name);
    // A later request before the switch replaces this one; the count still goes up.
    pendingScene_ = name;
    ++loadsRequested_;
}

Task<> Engine::LoadSceneAsync(std::string name) {
    LoadScene(name);
    // Two loads asked for in one frame get, say, tickets 1 and 2. ApplySceneLoad then sets
    // loadsDone_ to 2 and both waits end, though only the second scene was built.
    std::uint64_t ticket = loadsRequested_;
    auto loaded = WaitUntil([this, ticket] { return loadsDone_ >= ticket; });
    co_await loaded;
}

KeyValueStore& Engine::GetStore() {
    if (!store_) {
        store_ = options_.dataFolder.empty()
                     ? std::make_unique<KeyValueStore>()
                     : std::make_unique<KeyValueStore>(options_.dataFolder / storeFileName);
    }
    return *store_;
}

void Engine::Register(Component& component) {
    live_.push_back(&component);
}

void Engine::Unregister(Component& component) {
    // Only blanked, not erased: UpdateComponents may be walking live_ by index, and erasing would
    // shift the rest and skip one. RunDestroyStep closes the gaps.
    auto it = std::find(live_.begin(), live_.end(), &component);
    if (it != live_.end()) {
        *it = nullptr;
        liveHasGaps_ = true;
    }
    std::erase(componentDestroyQueue_, &component);
}

void Engine::AddCanvas(Canvas& canvas) {
    canvases_.push_back(&canvas);
    canvasOrderDirty_ = true;
}

void Engine::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    // Taken from the sorted copy as well, which would otherwise keep the removed pointer until the
    // next sort.
    std::erase(canvasOrder_, &canvas);
    canvasOrderDirty_ = true;
}

void Engine::UpdateComponents() {
    // Components added during the pass wait for the next frame; none is freed before the
    // destroy step, so the pointers stay valid.
    std::size_t count = live_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index, as a component added during the pass may reallocate live_.
        Component* component = live_[i];
        // A component destroyed this frame (a second service instance) neither starts nor ticks.
        if (component && component->IsActiveAndEnabled() && !component->IsPendingDestroy()) {
            component->RunStartAndUpdate();
        }
    }
}

void Engine::ForgetDestroyed(Node& node) {
    std::erase(destroyQueue_, &node);
}

void Engine::RunDestroyStep() {
    // Repeats until both queues are empty, since destroy callbacks can queue more. Queued
    // components go before a node, as their node_ must still be valid here.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        while (!componentDestroyQueue_.empty()) {
            Component* component = componentDestroyQueue_.back();
            componentDestroyQueue_.pop_back();
            component->RunDestroy();
            auto& owned = component->node_->components_;
            auto it = std::find_if(owned.begin(), owned.end(),
                                   [&](const auto& c) { return c.get() == component; });
            if (it != owned.end()) owned.erase(it);
        }
        if (!destroyQueue_.empty()) {
            Node* node = destroyQueue_.back();
            node->RunDestroyCallbacks();
            // Erased by value, not popped: the callbacks may have queued others behind this node.
            std::erase(destroyQueue_, node);
            node->DetachFromOwner().reset();
        }
    }
    if (liveHasGaps_) {
        std::erase(live_, nullptr);
        liveHasGaps_ = false;
    }
}

void Engine::DestroyScene(Scene& scene) {
    for (std::size_t i = scene.roots_.size(); i-- > 0;) {
        // A callback may have removed roots, so the index is checked again.
        if (i < scene.roots_.size()) scene.roots_[i]->RunDestroyCallbacks();
    }
    // The remaining roots are freed only after the callbacks have run, so a callback can still
    // reach the other roots.
    scene.roots_.clear();
}

bool Engine::ApplySceneLoad() {
    if (pendingScene_.empty()) return false;
    std::string name = std::move(pendingScene_);
    // Cleared before the builder runs, so a LoadScene inside it stays pending for the next frame.
    pendingScene_.clear();
    std::unique_ptr<Scene> previous = std::move(activeScene_);
    // The new scene is in place before the old one is torn down, so a parentless node made by a
    // teardown callback goes into the new scene.
    activeScene_ = std::make_unique<Scene>(name);
    DestroyScene(*previous);
    RunDestroyStep();
    previous.reset();
    try {
        scenes_.at(name)(*this);
    } catch (const std::exception& e) {
        // The error ends here: what was built so far stays as the active scene, and waiting loads
        // still complete.
        Log().error("Building scene '{}' failed: {}", name, e.what());
    }
    RunDestroyStep();
    loadsDone_ = loadsRequested_;
    return true;
}

const std::vector<Canvas*>& Engine::CanvasesInOrder() {
    if (canvasOrderDirty_) {
        canvasOrder_ = canvases_;
        // Stable, so canvases of equal order keep the order they were added in.
        std::stable_sort(
            canvasOrder_.begin(), canvasOrder_.end(),
            [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
        canvasOrderDirty_ = false;
    }
    return canvasOrder_;
}

void Engine::SetLayoutDirection(LayoutDirection direction) {
    if (direction == layoutDirection_) return;
    layoutDirection_ = direction;
    renderer_->RedrawAll();
}

void Engine::UpdateLayout() {
    ScreenSize screen = backend_->Screen();
    for (Canvas* canvas : CanvasesInOrder()) {
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) canvas->Layout(screen);
    }
}

bool Engine::Draw() {
    const bool targetKept = backend_->TargetKept();
    renderer_->BeginFrame(targetKept, backend_->ShownFrameKept());
    // A screenshot reads the target, which must then hold the whole frame.
    if (!screenshotFile_.empty() && !targetKept) renderer_->RedrawAll();
    UpdateLayout();
    for (Canvas* canvas : CanvasesInOrder()) {
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) canvas->Draw(*renderer_);
    }
    const bool drew = renderer_->EndFrame();
    if (!screenshotFile_.empty()) {
        // Taken after EndFrame and before RunFrame presents; clearing the name limits it to one
        // frame.
        SaveScreenshot(screenshotFile_);
        screenshotFile_.clear();
    }
    return drew;
}

bool Engine::SaveScreenshot(const std::filesystem::path& file) {
    return renderer_->SavePng(file);
}

}  // namespace velmora::engine
