/*
 * Exercises the engine runtime through small object trees: component lifecycle, activation,
 * deferred destruction, searches, transforms and scenes. Probe components append their callbacks
 * to a shared trace, which the fixture connects before each test and disconnects afterwards. Most
 * deferred work becomes visible only once the tests advance the fixture's runtime by a frame, so
 * the checks before and after a step are deliberately different.
 */
#include "engine/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Points at the running test's trace, and is null between tests; Note then records nothing.
std::vector<std::string>* g_trace = nullptr;

struct Probe : Component {
    std::string id;
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    void Note(const std::string& what) {
        if (g_trace) g_trace->push_back(id + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct Quiet : Component {};

// Members are destroyed in reverse order, so trace goes before rt. Clearing g_trace in TearDown
// keeps a Probe that is still alive at that point from writing into a destroyed vector.
class RuntimeTest : public ::testing::Test {
protected:
    Runtime rt;
    std::vector<std::string> trace;
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
};

TEST_F(RuntimeTest, LifecycleRunsInOrderAcrossFrames) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>("a");
    EXPECT_EQ(trace, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    rt.Step();
    rt.Step();
    // Start appears once, before the first Update; the second frame adds only Update and
    // LateUpdate.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate",
                                               "a:Update", "a:LateUpdate"}));
}

TEST_F(RuntimeTest, ConstructionScopeDefersAwakeUntilTheTemplateIsComplete) {
    GameObject* root = nullptr;
    {
        // The inner block matters: callbacks are held back while scope lives and run when it ends,
        // parent before child.
        Runtime::ConstructionScope scope(rt);
        root = GameObject::Create("root");
        root->AddComponent<Probe>("r");
        GameObject::Create("child", &root->transform())->AddComponent<Probe>("c");
        EXPECT_TRUE(trace.empty());
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"r:Awake", "r:OnEnable", "c:Awake", "c:OnEnable"}));
}

TEST_F(RuntimeTest, DeactivationPropagatesAndInactiveObjectsDoNotAwake) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", &parent->transform());
    parent->SetActive(false);
    // The child's own flag was never changed; it is inactive through its parent, so adding the
    // component triggers no callback until the parent is activated.
    child->AddComponent<Probe>("c");
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(trace.empty());
    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    trace.clear();
    parent->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"c:OnDisable"}));
    rt.Step();
    EXPECT_EQ(trace.size(), 1u) << "an inactive component gets no Update";
}

TEST_F(RuntimeTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoEmpty) {
    auto* go = GameObject::Create("doomed");
    auto* p = go->AddComponent<Probe>("d");
    Ref<GameObject> ref(go);
    Ref<Probe> pref(p);
    Destroy(go);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    rt.Step();
    EXPECT_FALSE(ref);
    // Destroying the object also empties handles to its components, not just the handle to the
    // object itself.
    EXPECT_FALSE(pref);
    EXPECT_EQ(trace.back(), "d:OnDestroy");
    EXPECT_EQ(rt.ObjectCount(), 0u);
}

TEST_F(RuntimeTest, AListOfHandlesWalksOnlyWhatIsStillAlive) {
    // Gone at the front, in the middle and at the end: each is skipped.
    std::vector<Ref<Probe>> list;
    std::vector<Probe*> kept;
    for (int i = 0; i < 6; ++i) {
        auto* p = GameObject::Create("p")->AddComponent<Probe>("p");
        list.emplace_back(p);
        if (i % 2 == 1) kept.push_back(p);
        else Destroy(&p->gameObject());
    }
    // Indices 0, 2 and 4 are already marked for destruction. Marking 5 as well puts a dead handle
    // at the end, leaving 1 and 3 as the expected walk.
    Destroy(&kept.back()->gameObject());
    kept.pop_back();
    rt.Step();
    std::vector<Probe*> walked;
    for (Probe* p : Live(list)) walked.push_back(p);
    EXPECT_EQ(walked, kept);
    EXPECT_EQ(list.size(), 6u) << "the walk leaves the list as it is";

    list.clear();
    // An empty list must give an empty range, so a loop over it ends at once.
    EXPECT_TRUE(Live(list).begin() == Live(list).end());
}

TEST_F(RuntimeTest, DestroyAfterDelayUsesScaledTime) {
    auto* go = GameObject::Create("later");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    Time::SetTimeScale(0.5f);
    rt.RunFrames(50);  // 50 frames at half speed: 0.416 s of game time
    EXPECT_TRUE(ref);
    // 65 frames in total give about 0.54 s of scaled time, past the 0.5 s delay.
    rt.RunFrames(15);
    EXPECT_FALSE(ref);
}

TEST_F(RuntimeTest, ComponentSearches) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", &root->transform());
    auto* leaf = GameObject::Create("leaf", &mid->transform());
    auto* leafProbe = leaf->AddComponent<Probe>("leaf");
    auto* rootQuiet = root->AddComponent<Quiet>();
    auto* midQuiet = mid->AddComponent<Quiet>();
    mid->SetActive(false);
    // The only Probe sits below the inactive mid, so the default search misses it and passing true
    // finds it.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), leafProbe);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 1u);
    EXPECT_EQ(leaf->GetComponentInParent<Quiet>(true), midQuiet);
    EXPECT_EQ(leaf->GetComponentInParent<Quiet>(false), rootQuiet) << "mid is inactive and skipped";
    mid->SetActive(true);
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(root->transform().Find("mid/leaf"), &leaf->transform());
}

TEST_F(RuntimeTest, ReparentingKeepsWorldPlacement) {
    auto* a = GameObject::Create("a");
    a->transform().SetPosition({10, 0, 0});
    a->transform().SetLocalScale({2, 2, 2});
    a->transform().SetEulerAngles({0, 0, 90});
    auto* b = GameObject::Create("b");
    b->transform().SetPosition({10, 4, 0});
    // Passing true keeps the world position and recomputes the local one. The offset (0, 4, 0),
    // turned back by 90 degrees and halved by the scale, becomes (2, 0, 0).
    b->transform().SetParent(&a->transform(), true);
    Vector3 p = b->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 4, 1e-4);
    Vector3 lp = b->transform().localPosition();
    EXPECT_NEAR(lp.x, 2, 1e-4);  // 4 up in the world is 2 along the parent's rotated, doubled x axis
    EXPECT_NEAR(lp.y, 0, 1e-4);
    // Passing false keeps the local values instead, so local x of 2 becomes world x of 2 and the
    // object moves.
    b->transform().SetParent(nullptr, false);
    EXPECT_NEAR(b->transform().position().x, 2, 1e-4);
}

TEST_F(RuntimeTest, EulerHelpersRoundTrip) {
    for (Vector3 e : {Vector3{0, 0, 45}, Vector3{30, 0, 0}, Vector3{10, 20, 30}, Vector3{0, 90, 0}}) {
        Vector3 back = Quaternion::Euler(e).EulerAngles();
        // Different angle triples can describe the same rotation, so the rotations are compared
        // rather than the angles.
        Quaternion q1 = Quaternion::Euler(e), q2 = Quaternion::Euler(back);
        EXPECT_LT(Quaternion::Angle(q1, q2), 0.05f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(RuntimeTest, ScenesLoadAndUnloadOnALaterFrameAndSurvivorsStay) {
    int built = 0;
    Ref<GameObject> keep, lose;
    rt.scenes().RegisterBuilder("game", [&](Scene&) {
        ++built;
        lose = Ref<GameObject>(GameObject::Create("board"));
        keep = Ref<GameObject>(GameObject::Create("runner"));
    });
    bool loaded = false;
    // Loading does not finish inside the call, which leaves time to attach the callback before the
    // next step completes it.
    rt.scenes().LoadSceneAsync("game")->OnCompleted([&] { loaded = true; });
    EXPECT_FALSE(loaded);
    rt.Step();
    ASSERT_TRUE(loaded);
    ASSERT_NE(rt.scenes().GetSceneByName("game"), nullptr);
    EXPECT_EQ(lose->scene()->name(), "game");
    // Must come before the unload: keep was created in the same scene as lose, and this is what
    // lets it survive.
    DontDestroyOnLoad(keep.get());
    bool unloaded = false;
    rt.scenes().UnloadSceneAsync("game")->OnCompleted([&] { unloaded = true; });
    EXPECT_TRUE(lose);
    rt.Step();
    EXPECT_TRUE(unloaded);
    EXPECT_FALSE(lose);
    EXPECT_TRUE(keep);
    EXPECT_EQ(rt.scenes().GetSceneByName("game"), nullptr);
    EXPECT_EQ(built, 1);
}

TEST_F(RuntimeTest, UnknownSceneCompletesWithNothingLoaded) {
    bool done = false;
    // An unregistered name still completes, so code waiting on the callback is not left hanging;
    // the scene lookup is what shows that nothing loaded.
    rt.scenes().LoadSceneAsync("nowhere")->OnCompleted([&] { done = true; });
    rt.Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(rt.scenes().GetSceneByName("nowhere"), nullptr);
}

TEST_F(RuntimeTest, ReleaseUnusedAssetsCallsEveryHook) {
    int calls = 0;
    rt.scenes().AddReleaseHook([&] { ++calls; });
    // The hook runs within this call, with no frame step needed.
    rt.scenes().ReleaseUnusedAssets();
    EXPECT_EQ(calls, 1);
}

}  // namespace
