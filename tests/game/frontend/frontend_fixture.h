#pragma once
// The front end's fixture: a fresh runtime with every game component registered, a live
// progress record, a host that holds rewarded videos until the test says how they end, and
// empty stand-in scenes under a temporary folder, so that a scene load shows as the active
// scene's name without loading the real content.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/platform/host_activity.h"
#include "game/data/data_utility.h"
#include "tests/support/runtime_fixture.h"

namespace frontend_test {

// A host that records what the game told it and keeps videos pending.
class FakeHost final : public engine::HostActivity {
 public:
  std::string channel = "xiaomi";
  bool reward = true;
  int age = 18;
  std::vector<int> screens;
  std::vector<std::string> tips;
  int videos_opened = 0;

  int get_status() override { return 0; }
  bool get_ad_proj() override { return false; }
  bool get_reward() override { return reward; }
  std::string get_channel() override { return channel; }
  int get_age() override { return age; }
  int get_plan() override { return 0; }
  void exit() override {}
  void more_game() override {}
  void click_ys() override {}
  void change_state(int screen) override { screens.push_back(screen); }
  void show_tip(std::string_view text) override { tips.emplace_back(text); }
  void wuchu() override {}
  void open_native_icon() override {}
  void close_native_icon() override {}
  void open_video() override { ++videos_opened; }
};

class FrontendTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The host of this test (attached in SetUp).
  FakeHost& host() { return *host_; }
  // The pending video was watched to the end: its reward runs.
  void finish_video();
  game::data_utility& record() { return *game::data_utility::instance; }
  // An object at the root, or under `parent`.
  engine::GameObject* object(const std::string& name, engine::GameObject* parent = nullptr,
                             bool active = true);
  // The active scene's name (the stand-in scenes are empty).
  std::string scene() const;
  // Frames of 1/60 s covering `seconds` of game time, and one more.
  void wait(float seconds);
  int pref(std::string_view key, int fallback = 0) const;
  void set_pref(std::string_view key, int value);
  static int count_log(std::string_view text);

 private:
  FakeHost* host_ = nullptr;
};

}  // namespace frontend_test
