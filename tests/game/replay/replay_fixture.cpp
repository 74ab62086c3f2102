/*
 * Runs a ride of the small level under a script, then plays a recorded run back, each in a runtime
 * begun with start(). ride() lets the script set the input before each frame, steps until the
 * finish flag or the frame limit, and collects what the recorder wrote and how the ghost moved.
 * replay() hands the run to a RunPlayer, which supplies the frame times until it has none left,
 * and returns its verdict. Clicks pass through a queue that Clicker empties at the start of a
 * frame.
 */
#include "tests/game/replay/replay_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_loader.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui_event.h"
#include "engine/ui/ui_system.h"
#include "game/data/data_utility.h"
#include "game/level/game_manager.h"
#include "game/replay/run_recorder.h"

namespace replay_test {

namespace {

const std::string kSmallLevel = std::string(STUNTBIKE_TEST_DATA) + "/level/small_level.json";

// Delivers queued level controls at the start of a frame, as a button of the level's interface
// does when it is clicked.
class Clicker final : public engine::System {
 public:
  std::vector<std::pair<std::string, std::string>> pending;  // object, method
  void begin_frame() override {
    std::vector<std::pair<std::string, std::string>> now;
    // Emptying the queue before delivery keeps the loop valid if a call queues another click; that
    // one waits for the next frame.
    now.swap(pending);
    for (const auto& [object, method] : now) {
      engine::ui::EventCall call;
      call.object = engine::GameObject::find(object);
      call.method = method;
      engine::ui::detail::deliver_call(call, {});
    }
  }
};

void add_interface(engine::Runtime& runtime) {
  runtime.system<engine::ui::UiSystem>().set_headless_screen_size(1280, 720);
  runtime.system<Clicker>();
}

}  // namespace

RideScript ReplayTest::throttle(int coast) {
  return [coast](int frame) {
    // With coast = 30 the throttle is full from frame 1, released at 200 and full again at 230;
    // with 0 it stays on throughout.
    if (frame == 1) engine::Input::set_axis_override("Vertical", 1.0f);
    if (coast > 0 && frame == 200) engine::Input::set_axis_override("Vertical", 0.0f);
    if (coast > 0 && frame == 200 + coast) engine::Input::set_axis_override("Vertical", 1.0f);
  };
}

void ReplayTest::click_next_frame(const std::string& method, const std::string& object) {
  // The script runs before step_frame, so a click queued in its frame 50 is delivered within frame
  // 50. The runtime must already exist.
  runtime->system<Clicker>().pending.emplace_back(object, method);
}

Ride ReplayTest::ride(const RideScript& script, int max_frames) {
  start();
  add_interface(*runtime);
  auto& recorder = runtime->system<game::RunRecorder>();
  // Some frames before the level, as the menu and garage would run: the run must start from the
  // clock the level found.
  step(7);
  load_level();
  Ride r;
  engine::Vec3 ghost_start{0.0f};
  // Counting starts at 1, so a limit of 600 allows at most 599 frames.
  for (int frame = 1; frame < max_frames && !game::Game_Manager::isLoadingADShow; ++frame) {
    script(frame);
    runtime->step_frame(frame_time ? frame_time(frame) : 1.0f / 60.0f);
    if (frame == 1)
      if (engine::GameObject* g = engine::GameObject::find("Ghost")) {
        r.ghost = true;
        ghost_start = g->transform().children().front()->position();
      }
  }
  r.finished = game::Game_Manager::isLoadingADShow;
  r.written = recorder.last_written();
  r.checks = recorder.run().checks;
  r.ghost_at_finish = engine::GameObject::find("Ghost") != nullptr;
  if (engine::GameObject* g = engine::GameObject::find("Ghost"))
    r.ghost_moved = g->transform().children().front()->position() - ghost_start;
  return r;
}

game::ReplayVerdict ReplayTest::replay(const game::RunFile& run) {
  start();
  add_interface(*runtime);
  auto& player = runtime->add_system(std::make_unique<game::RunPlayer>(run));
  const bool started = player.start([this](const std::string& level) {
    // The run's level name labels the scene, but the content is always the small level.
    runtime->world().reset_active_scene(level, 4);
    return engine::load_scene_file(kSmallLevel).ok;
  });
  // A failed start is reported without leaving the function, since ASSERT_TRUE cannot be used
  // where a value is returned.
  EXPECT_TRUE(started) << player.verdict().summary;
  auto cash = [] {
    return game::data_utility::instance ? game::data_utility::instance->total_cash : 0;
  };
  const int before = cash();
  while (player.has_next_frame()) runtime->step_frame(player.next_frame_time());
  replay_paid = cash() - before;
  return player.verdict();
}

}  // namespace replay_test
