#pragma once
// The garage, controller of the scene "Store". Every garage bike stands in the scene at once;
// browsing moves the garage camera to the shown bike and shows whether it is owned, its price
// and its three rating bars. The player buys bikes with cash, earns cash for rewarded videos,
// and starts the chosen level with the shown bike.
//
// Its two statics are the hand-over between the level list, the garage and the level: which
// level the player chose and which bike the garage showed when Start was pressed. They are
// references into LevelHandover, which lives below both sides.
//
// Ownership, cash and the current bike live in the progress record (data_utility); bikes 1 and
// 2 also have their preference keys "car1" and "car2", which the garage trusts every frame.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/data/level_handover.h"
#include "game/riding/smooth_camera_2d.h"

namespace game {

// One garage bike: its three ratings, 0 … 1, as the rating bars show them.
struct BikeRating {
  float speed;
  float brake;
  float engine_torque;
};

class Store_Manager : public engine::Behaviour {
 public:
  // The garage knows ten bikes; index 0 is free and always owned.
  static constexpr int kBikeCount = 10;
  static constexpr std::array<BikeRating, kBikeCount> kRatings = {{{0.4f, 0.35f, 0.5f},
                                                                   {0.5f, 0.4f, 0.6f},
                                                                   {0.6f, 0.5f, 0.65f},
                                                                   {0.65f, 0.6f, 0.7f},
                                                                   {0.7f, 0.7f, 0.75f},
                                                                   {0.75f, 0.7f, 0.78f},
                                                                   {0.78f, 0.75f, 0.8f},
                                                                   {0.8f, 0.8f, 0.87f},
                                                                   {0.85f, 0.85f, 0.9f},
                                                                   {0.9f, 0.95f, 0.97f}}};
  // Cash paid for a rewarded video from the cash button, and from the rewarded dialogue.
  static constexpr int kVideoCash = 3000;
  static constexpr int kDialogueCash = 1000;
  // Seconds of game time between Start (or Back to Level) and the scene load, while the
  // loading panel shows; and before the cash label first shows the balance.
  static constexpr float kLoadDelay = 3.0f;
  static constexpr float kShowCashDelay = 0.2f;
  // The scene loaded by Start when no level was chosen.
  static constexpr std::string_view kDefaultLevel = "Level1";
  // Scene-list positions of Level1 … Level8, the levels the garage can return to.
  static constexpr int kFirstLevelIndex = 4;
  static constexpr int kLastLevelIndex = 11;

  // The running store; set when the store starts.
  static engine::Handle<Store_Manager> st_manager;
  // The shown bike's index in the garage's list (0 at start).
  static inline int& current_vehicle_no = LevelHandover::current_vehicle_no;
  // The scene name of the chosen level ("" none).
  static inline std::string& selected_level = LevelHandover::selected_level;

  std::vector<engine::Handle<engine::GameObject>> all_vehicles;  // in bike-index order
  engine::Handle<engine::GameObject> current_vehicle;            // the bike shown at start
  engine::Handle<engine::GameObject> next;
  engine::Handle<engine::GameObject> previous;
  engine::Handle<engine::GameObject> buy;
  engine::Handle<engine::GameObject> start_;  // "start": the button that starts the level
  engine::Handle<engine::GameObject> rewarded_dialogue;
  engine::Handle<engine::GameObject> notEnough_cashPanel;
  engine::Handle<engine::GameObject> loading_panel;
  engine::Handle<engine::ui::Text> total_cash;
  // The price of the shown bike; its parent is the price badge, shown and hidden with it.
  engine::Handle<engine::ui::Text> vehicle_price;
  engine::Handle<SmoothCamera2D> sc2D;
  int total_vehicles = 0;
  int current_Cash = 0;  // the cash as it was when Buy was pressed
  // Prices of bikes 1 … 9 in cash.
  int yellowCar_price = 1;
  int greenCar_price = 1;
  int blueCar_price = 1;
  int hammerGrey_price = 1;
  int hammerGreen_price = 1;
  int goldenCar_price = 1;
  int whiteCar_price = 1;
  int RedCarNew_price = 1;
  int BlueCarNew_price = 1;
  engine::Handle<engine::ui::Slider> speed_slider;
  engine::Handle<engine::ui::Slider> brake_slider;
  engine::Handle<engine::ui::Slider> engine_torque;
  // The two places the video-loading text can appear; loading_text is the one in use.
  engine::Handle<engine::ui::Text> loading_text_1;
  engine::Handle<engine::ui::Text> loading_text_2;
  engine::Handle<engine::ui::Text> loading_text;
  // Back to the level the garage was opened from; shown only when it was.
  engine::Handle<engine::GameObject> backLevel;

  template <class F>
  void fields(F& f) {
    f("all_vehicles", all_vehicles);
    f("current_vehicle", current_vehicle);
    f("next", next);
    f("previous", previous);
    f("buy", buy);
    f("start", start_);
    f("rewarded_dialogue", rewarded_dialogue);
    f("notEnough_cashPanel", notEnough_cashPanel);
    f("loading_panel", loading_panel);
    f("total_cash", total_cash);
    f("vehicle_price", vehicle_price);
    f("sc2D", sc2D);
    f("total_vehicles", total_vehicles);
    f("current_Cash", current_Cash);
    f("yellowCar_price", yellowCar_price);
    f("greenCar_price", greenCar_price);
    f("blueCar_price", blueCar_price);
    f("hammerGrey_price", hammerGrey_price);
    f("hammerGreen_price", hammerGreen_price);
    f("goldenCar_price", goldenCar_price);
    f("whiteCar_price", whiteCar_price);
    f("RedCarNew_price", RedCarNew_price);
    f("BlueCarNew_price", BlueCarNew_price);
    f("speed_slider", speed_slider);
    f("brake_slider", brake_slider);
    f("engine_torque", engine_torque);
    f("loading_text_1", loading_text_1);
    f("loading_text_2", loading_text_2);
    f("loading_text", loading_text);
    f("backLevel", backLevel);
  }

  // The price of bike i (1 … 9), or 0 for the free bike and indices the garage does not know.
  int price_of(int i) const;

  // Shows the shown bike's owned state, price and ratings.
  void check_Available_Car();
  // check_Available_Car, then the garage camera glides to the shown bike.
  void switch_vehicle();
  // Shows or hides `obj`; a missing one is reported as `what` + " Not Found!".
  void button_status(const engine::Handle<engine::GameObject>& obj, bool status,
                     std::string_view what = {});
  static void statistics_val(const engine::Handle<engine::ui::Slider>& sld, float val);

  // Buttons.
  void next_button();
  void previous_button();
  void purchase_car();
  void show_cash();
  void add_cash();
  void watch_rewardedVideo_forcash();
  // The rewarded dialogue's video: asks the host for a video that pays through grant_reward.
  void rewarded_video_forcash();
  void grant_reward();
  void close_rewarded_dialogue();
  void set_loading_text();
  void close_notEnough_cashPanel();
  void Start_level();
  void Start_levels();
  void start_loading();
  void show_admob_int();
  void back();

  // Scene-bound calls by operation name (the buttons above).
  void on_message(std::string_view method, std::string_view argument) override;

 protected:
  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;
  void on_destroy() override;

 private:
  // The owned flag of bike i in the progress record, or null.
  static int* owned_flag(int i);
  // The common end of a purchase paid in cash, and of bikes 1 and 2 won by video.
  void grant_bike(int i);
  void hide_price_badge();
  engine::Routine loading_text_routine();
};

}  // namespace game
