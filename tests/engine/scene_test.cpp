/*
 * Checks the life cycle of nodes and components on an engine in a 64 by 64 headless app. Probes
 * write their steps into the fixture's journal, and a test compares that list with the expected
 * order. AddComponent and SetActive act at once on the steps they cause, while Start, Update,
 * scene loads and the end of a destroyed node are looked for after a frame. Further tests cover
 * lookup, tasks, failing updates, app pause and weak references.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/headless/headless_app.hpp"
#include "engine/log_capture.hpp"
#include "engine/tasks/awaitables.hpp"

namespace velmora::engine {
namespace {

// Records its steps into a shared journal.
class Probe : public Component {
  public:
    explicit Probe(std::vector<std::string>& journal, std::string tag = "")
        : journal_(journal), tag_(std::move(tag)) {}
    int updates = 0;

  protected:
    void Awake() override { journal_.push_back(tag_ + "Awake"); }
    void OnEnable() override { journal_.push_back(tag_ + "OnEnable"); }
    void Start() override { journal_.push_back(tag_ + "Start"); }
    // Counted rather than journalled, so the expected lists don't depend on how many frames a test
    // runs.
    void Update() override { ++updates; }
    void OnDisable() override { journal_.push_back(tag_ + "OnDisable"); }
    void OnDestroy() override { journal_.push_back(tag_ + "OnDestroy"); }

  private:
    std::vector<std::string>& journal_;
    std::string tag_;
};

// The pattern of the long-lived services: the first instance survives scene loads, a
// second one destroys its own node at creation.
class SingletonService : public Component {
  public:
    static SingletonService* Instance;
    static int Starts;

  protected:
    void Awake() override {
        // A duplicate returns before MarkSurvivor and leaves Instance alone. Destroy only marks
        // the node at this point; the object lives on until a later frame removes it.
        if (Instance && Instance != this) {
            GetEngine().Destroy(GetNode());
            return;
        }
        Instance = this;
        GetEngine().MarkSurvivor(GetNode());
    }
    void Start() override { ++Starts; }
    void OnDestroy() override {
        // The duplicate gets this call too, and without the condition it would clear the pointer
        // to the living first instance.
        if (Instance == this) Instance = nullptr;
    }
};
SingletonService* SingletonService::Instance = nullptr;
int SingletonService::Starts = 0;

class SceneTest : public ::testing::Test {
  protected:
    std::vector<std::string> journal;  // outlives the engine, whose shutdown still writes to it
    HeadlessApp app{64, 64};
    Engine& engine = app.GetEngine();
};

// Switching the node off and on repeats OnDisable and OnEnable but neither Awake nor Start. The
// component is already disabled when its node is destroyed, so OnDestroy follows with no further
// OnDisable. FindNode stops returning the node at once, before the frame that ends it.
TEST_F(SceneTest, ComponentStepsRunInLifecycleOrder) {
    Node& node = engine.CreateNode("Thing");
    auto& probe = node.AddComponent<Probe>(journal);
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable"}));
    app.Frames(2);
    EXPECT_EQ(journal.back(), "Start");
    EXPECT_EQ(probe.updates, 2);

    node.SetActive(false);
    app.Frame();
    EXPECT_EQ(probe.updates, 2);
    node.SetActive(true);
    probe.SetEnabled(false);
    app.Frame();
    EXPECT_EQ(probe.updates, 2);
    engine.Destroy(node);
    EXPECT_EQ(engine.FindNode("Thing"), nullptr);
    app.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable", "Start", "OnDisable",
                                                 "OnEnable", "OnDisable", "OnDestroy"}));
}

TEST_F(SceneTest, AComponentOnAnInactiveNodeAwakesWhenTheNodeBecomesActive) {
    Node& parent = engine.CreateNode("Parent");
    Node& child = engine.CreateNode("Child", &parent);
    parent.SetActive(false);
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    child.AddComponent<Probe>(journal);
    EXPECT_TRUE(journal.empty());
    // Awake and OnEnable both run inside this call, with no frame in between.
    parent.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Awake", "OnEnable"}));
}

TEST_F(SceneTest, NodesAreFoundByNameAndPathAndComponentsByType) {
    Node& root = engine.CreateNode("Root");
    Node& panel = engine.CreateNode("Panel", &root);
    Node& title = engine.CreateNode("Title", &panel);
    title.AddComponent<Probe>(journal);
    EXPECT_EQ(root.Find("Panel/Title"), &title);
    EXPECT_EQ(root.FindChild("Title"), nullptr);
    EXPECT_EQ(root.FindDescendant("Title"), &title);
    EXPECT_EQ(engine.FindNode("Title"), &title);
    EXPECT_NE(engine.FindComponent<Probe>(), nullptr);
    EXPECT_EQ(title.GetComponentInParent<Probe>(), title.GetComponent<Probe>());
    EXPECT_EQ(root.GetComponent<Probe>(), nullptr);
    // A moved node goes to the end of its new parent's children: Panel keeps index 0 and Title
    // gets 1.
    title.SetParent(&root);
    EXPECT_EQ(root.FindChild("Title"), &title);
    EXPECT_EQ(title.SiblingIndex(), 1);
}

TEST_F(SceneTest, ASceneLoadDestroysTheScenesObjectsAndKeepsTheSurvivors) {
    engine.RegisterScene("Lobby", [&](Engine& e) {
        e.CreateNode("LobbyRoot").AddComponent<Probe>(journal, "lobby.");
    });
    engine.RegisterScene("Match", [&](Engine& e) { e.CreateNode("MatchRoot"); });
    Node& service = engine.CreateNode("[Service]");
    service.AddComponent<Probe>(journal, "service.");
    engine.MarkSurvivor(service);
    Node& child = engine.CreateNode("Child", &service);

    // The scene is in place after one frame, but the task is only required to be done after the
    // second.
    Task<> load = engine.LoadSceneAsync("Lobby");
    app.Frame();
    EXPECT_EQ(engine.ActiveSceneName(), "Lobby");
    app.Frame();
    EXPECT_TRUE(load.IsDone());
    ASSERT_NE(engine.FindNode("LobbyRoot"), nullptr);

    // Drops the steps from the probes' creation, so the list below holds only the unload. No
    // "service." entry in it means the survivor was neither disabled nor destroyed.
    journal.clear();
    engine.LoadScene("Match");
    app.Frame();
    EXPECT_EQ(engine.FindNode("LobbyRoot"), nullptr);
    EXPECT_NE(engine.FindNode("MatchRoot"), nullptr);
    EXPECT_EQ(engine.FindNode("[Service]"), &service);
    EXPECT_EQ(service.FindChild("Child"), &child);
    EXPECT_EQ(journal, (std::vector<std::string>{"lobby.OnDisable", "lobby.OnDestroy"}));
    EXPECT_THROW(engine.LoadScene("Nowhere"), std::invalid_argument);
}

TEST_F(SceneTest, ASecondServiceInstanceDestroysItselfAtCreation) {
    Node& first = engine.CreateNode("[First]");
    auto& service = first.AddComponent<SingletonService>();
    Node& second = engine.CreateNode("[Second]");
    second.AddComponent<SingletonService>();
    EXPECT_TRUE(second.IsPendingDestroy());
    // The counter is static, so it is reset before the frame in which Start runs.
    SingletonService::Starts = 0;
    app.Frame();
    EXPECT_EQ(SingletonService::Starts, 1);  // the duplicate never started
    EXPECT_EQ(engine.FindNode("[Second]"), nullptr);
    EXPECT_EQ(SingletonService::Instance, &service);
    EXPECT_EQ(engine.FindComponent<SingletonService>(), &service);
    // Being a survivor protects a node from scene loads, not from an explicit Destroy. Clearing
    // Instance here also leaves no stale pointer for a later test.
    engine.Destroy(first);
    app.Frame();
    EXPECT_EQ(SingletonService::Instance, nullptr);
}

class Ticker : public Component {
  public:
    int* ticks = nullptr;

  protected:
    void Start() override {
        // The counter is passed as a parameter, which the coroutine keeps in its own frame. A
        // capture would live in the lambda object, which is gone after this statement while the
        // task still runs.
        StartTask([](int* counter) -> Task<> {
            while (true) {
                co_await NextFrame();
                ++*counter;
            }
        }(ticks));
    }
};

// Frame 1 runs Start, which reaches the first wait, and frames 2 and 3 add one each, giving 2.
// After Destroy the next frame resumes the task once more, giving 3, and the two after it add
// nothing.
TEST_F(SceneTest, AComponentsTasksEndWithTheComponent) {
    int ticks = 0;
    Node& node = engine.CreateNode("Ticker");
    // Must be set before the first frame, because Start reads the pointer then.
    node.AddComponent<Ticker>().ticks = &ticks;
    app.Frames(3);
    EXPECT_EQ(ticks, 2);
    engine.Destroy(node);
    app.Frames(3);
    EXPECT_EQ(ticks, 3);  // the frame that destroyed it still ran its wait
}

class Throwing : public Component {
  protected:
    void Update() override { throw std::runtime_error("broken update"); }
};

TEST_F(SceneTest, AFailingStepIsLoggedAndTheLoopGoesOn) {
    LogCapture log;
    engine.CreateNode("Bad").AddComponent<Throwing>();
    auto& probe = engine.CreateNode("Good").AddComponent<Probe>(journal);
    app.Frames(2);
    EXPECT_EQ(probe.updates, 2);
    EXPECT_TRUE(log.Contains(spdlog::level::err, "broken update"));
}

// Of Pause, Pause, Resume only the changes are raised: true, nothing, false.
TEST_F(SceneTest, PauseAndResumeOfTheAppAreRaisedOncePerChange) {
    std::vector<bool> seen;
    engine.ApplicationPaused().Subscribe([&](bool paused) { seen.push_back(paused); });
    for (RawInput::Kind kind :
         {RawInput::Kind::Pause, RawInput::Kind::Pause, RawInput::Kind::Resume}) {
        RawInput change;
        change.kind = kind;
        engine.GetInputQueue().Push(change);
    }
    app.Frame();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(engine.IsApplicationPaused());
}

TEST_F(SceneTest, WeakRefsReadNullOnceTheTargetIsDestroyed) {
    Node& node = engine.CreateNode("Gone");
    WeakRef<Node> ref(&node);
    EXPECT_EQ(ref.Get(), &node);
    engine.Destroy(node);
    app.Frame();
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
}  // namespace velmora::engine
