// Lifecycle order, activation, handles, finding and destruction.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "tests/support/runtime_fixture.h"

namespace {

using namespace engine;
using testing_support::RuntimeTest;

// Shared by all recorders, so the order between callbacks of different objects is kept too. The
// fixture empties it before each test.
std::vector<std::string> g_events;

// Writes each callback it receives as "<name>.<callback>".
class Recorder : public Behaviour {
 public:
  std::string label = "r";
  // Switched off by tests that step frames but want only the events of waking, enabling and
  // destruction in the list.
  bool record_frames = true;
  void awake() override { g_events.push_back(label + ".awake"); }
  void on_enable() override { g_events.push_back(label + ".on_enable"); }
  void start() override { g_events.push_back(label + ".start"); }
  void fixed_update() override {
    if (record_frames) g_events.push_back(label + ".fixed_update");
  }
  void update() override {
    if (record_frames) g_events.push_back(label + ".update");
  }
  void late_update() override {
    if (record_frames) g_events.push_back(label + ".late_update");
  }
  void on_disable() override { g_events.push_back(label + ".on_disable"); }
  void on_destroy() override { g_events.push_back(label + ".on_destroy"); }
};

class Lifecycle : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    g_events.clear();
  }
  // Adds a recorder with its label set before it can wake.
  Recorder* make(const std::string& label, GameObject* o = nullptr) {
    if (!o) o = GameObject::create(label);
    // The earlier state is restored at the end, so an object passed in inactive stays asleep and
    // the caller decides when it wakes.
    const bool was_active = o->active_self();
    // Adding a component to an active object wakes it at once, which would log the default label
    // "r" before the real one is set.
    o->set_active(false);
    auto* r = o->add_component<Recorder>();
    r->label = label;
    // For an object that was active, this call is what fires awake and on_enable, before make
    // returns.
    o->set_active(was_active);
    return r;
  }
};

TEST_F(Lifecycle, OneFrameRunsCallbacksInTheFixedOrder) {
  // Awake and on_enable come at once with the component; the rest wait for the frame.
  make("a");
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.awake", "a.on_enable"}));
  g_events.clear();
  // 0.02 s into the game the first physics step is due: a frame of 0.02 s runs exactly one.
  runtime->step_frame(0.02f);
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"a.start", "a.fixed_update", "a.update", "a.late_update"}));
}

TEST_F(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
  GameObject* o = GameObject::create("o");
  o->set_active(false);
  Recorder* r = make("a", o);
  // Two whole frames leave no event at all: start and the frame callbacks are held back along with
  // awake.
  step(2);
  EXPECT_TRUE(g_events.empty());
  o->set_active(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.awake", "a.on_enable"}));
  g_events.clear();
  // No frame runs between the two calls, yet both callbacks arrive at once. Awake is not repeated,
  // as it belongs to the first activation only.
  o->set_active(false);
  o->set_active(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"a.on_disable", "a.on_enable"}));
  g_events.clear();
  // Start has been due since the activation above; with the frame callbacks silenced it is the
  // only event left for this step to log.
  r->record_frames = false;
  step();
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"a.start"}));  // start once, before the first update
}

TEST_F(Lifecycle, ParentActivityGovernsChildren) {
  GameObject* parent = GameObject::create("parent");
  GameObject* child = GameObject::create("child");
  child->transform().set_parent(&parent->transform());
  Recorder* r = make("c", child);
  r->record_frames = false;
  g_events.clear();
  parent->set_active(false);
  EXPECT_FALSE(child->active_in_hierarchy());
  // The child's own flag is untouched by the parent. Only the combined state changes, so the child
  // can come back when its parent does.
  EXPECT_TRUE(child->active_self());
  EXPECT_EQ(g_events, (std::vector<std::string>{"c.on_disable"}));
  // A disabled behaviour still wakes with its object but is never enabled.
  GameObject* other = GameObject::create("other");
  other->set_active(false);
  Recorder* d = make("d", other);
  // Set while the object is still inactive; on an active object on_enable would already have run.
  d->set_enabled(false);
  g_events.clear();
  other->set_active(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"d.awake"}));
}

TEST_F(Lifecycle, HandlesTestFalseOnceTheTargetIsDestroyed) {
  GameObject* o = GameObject::create("bike");
  Recorder* r = make("r", o);
  r->record_frames = false;
  Handle<GameObject> ho(o);
  Handle<Recorder> hr(r);
  // The handle converted to the base type must follow the same target, so it has to turn false
  // together with the other two.
  Handle<Behaviour> hb = hr;
  destroy(o);
  EXPECT_TRUE(ho) << "destruction waits for the end of the frame";
  step();
  EXPECT_FALSE(ho);
  EXPECT_FALSE(hr);
  EXPECT_FALSE(hb);
  // A stale handle gives a null pointer, so get() can be tested in place of the handle itself.
  EXPECT_EQ(hr.get(), nullptr);
  // A new object reusing the slot is not mistaken for the old one.
  GameObject* fresh = GameObject::create("fresh");
  EXPECT_FALSE(ho);
  EXPECT_TRUE(Handle<GameObject>(fresh));
  // The new object has no recorder and adds no event, so the last entry still belongs to the
  // destroyed one.
  EXPECT_EQ(g_events.back(), "r.on_destroy");
}

TEST_F(Lifecycle, DelayedDestructionWaitsForGameTime) {
  GameObject* o = GameObject::create("spark");
  Handle<GameObject> h(o);
  // At 60 frames a second the delay ends around frame 30. The checks stand on either side of it,
  // at 29 frames (0.483 s) and 31 frames (0.517 s), so rounding in the summed time cannot decide
  // the result.
  destroy(o, 0.5f);
  step(29);  // 0.483 s
  EXPECT_TRUE(h);
  step(2);
  EXPECT_FALSE(h);
}

TEST_F(Lifecycle, FindSeesOnlyActiveObjects) {
  GameObject* a = GameObject::create("Game_Manager");
  a->set_tag("Player");
  GameObject* child = GameObject::create("timer_text");
  child->transform().set_parent(&a->transform());
  EXPECT_EQ(GameObject::find("Game_Manager"), a);
  // A name with a slash is a path from parent to child; a plain name, as used for timer_text
  // below, is looked for at any depth.
  EXPECT_EQ(GameObject::find("Game_Manager/timer_text"), child);
  EXPECT_EQ(GameObject::find_with_tag("Player"), a);
  a->set_active(false);
  EXPECT_EQ(GameObject::find("Game_Manager"), nullptr);
  EXPECT_EQ(GameObject::find("timer_text"), nullptr) << "inactive parent hides its children";
  EXPECT_EQ(GameObject::find_with_tag("Player"), nullptr);
  // A field may still point at an inactive object, and the transform finds inactive children.
  EXPECT_EQ(a->transform().find("timer_text"), &child->transform());
}

// A lookup by tag asked again and again (the chase camera asks for its bike every frame) sees
// every change that could alter its answer.
TEST_F(Lifecycle, FindByTagSeesEveryChangeBetweenTwoLookups) {
  // Creation order matters here: with two active objects of the same tag the one created earlier
  // is found, so tagging this one later must displace the answer already given.
  GameObject* first = GameObject::create("first");
  GameObject* second = GameObject::create("second");
  second->set_tag("Player");
  GameObject* holder = GameObject::create("holder");
  EXPECT_EQ(GameObject::find_with_tag("Player"), second);
  EXPECT_EQ(GameObject::find_with_tag("Player"), second) << "asked again";
  EXPECT_EQ(GameObject::find_with_tag("MainCamera"), nullptr) << "another tag";
  first->set_tag("Player");
  EXPECT_EQ(GameObject::find_with_tag("Player"), first) << "an earlier object tagged";
  holder->set_active(false);
  EXPECT_EQ(GameObject::find_with_tag("Player"), first) << "another object switched off";
  // Neither the tag nor the object's own active flag changes here. Only the new parent makes it
  // inactive, so a remembered answer must also be dropped on reparenting.
  first->transform().set_parent(&holder->transform());
  EXPECT_EQ(GameObject::find_with_tag("Player"), second) << "moved under an inactive parent";
  second->set_active(false);
  EXPECT_EQ(GameObject::find_with_tag("Player"), nullptr) << "switched off";
  // The copy takes over both the tag and the inactive state, so it becomes a candidate only once
  // it is switched on.
  GameObject* copy = instantiate(*second);
  EXPECT_EQ(GameObject::find_with_tag("Player"), nullptr) << "an inactive copy";
  copy->set_active(true);
  EXPECT_EQ(GameObject::find_with_tag("Player"), copy) << "the copy switched on";
  // The object still exists until the frame ends, and a handle to it would still test true, but
  // lookups skip it from this moment.
  destroy(copy);
  EXPECT_EQ(GameObject::find_with_tag("Player"), nullptr) << "going at the end of the frame";
  step(1);
  GameObject* late = GameObject::create("late");
  late->set_tag("Player");
  EXPECT_EQ(GameObject::find_with_tag("Player"), late) << "made and tagged after";
}

TEST_F(Lifecycle, DestroyingAParentTakesItsChildren) {
  GameObject* parent = GameObject::create("p");
  GameObject* child = GameObject::create("c");
  child->transform().set_parent(&parent->transform());
  make("c", child)->record_frames = false;
  Handle<GameObject> hc(child);
  // Works without a frame: the child's handle is already false on the next line, where destroy
  // would have waited for the end of the frame.
  destroy_immediate(parent);
  EXPECT_FALSE(hc);
  EXPECT_EQ(g_events.back(), "c.on_destroy");
}

TEST_F(Lifecycle, MessagesPostedFromOutsideArriveAtTheNextFrame) {
  struct Receiver : Behaviour {
    std::vector<std::string> got;
    void on_message(std::string_view method, std::string_view) override {
      // The view is turned into an owned string, since nothing here guarantees that its text
      // outlives the call.
      got.emplace_back(method);
    }
  };
  GameObject* o = GameObject::create("RewardNode");
  auto* r = o->add_component<Receiver>();
  // Joining first means the message has certainly been posted when the list is checked. It is
  // still empty because delivery waits for the next frame, which also keeps the callback off the
  // posting thread.
  std::thread([&] { runtime->post_message("RewardNode", "RewardSuccess"); }).join();
  EXPECT_TRUE(r->got.empty());
  step();
  EXPECT_EQ(r->got, std::vector<std::string>{"RewardSuccess"});
}

}  // namespace
