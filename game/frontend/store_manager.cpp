/*
 * Runs the garage: awake settles which bike is shown, start sets up the buttons, and the browse
 * buttons move the index and go through switch_vehicle, which refreshes the panel and then the
 * camera. The index and the chosen level are references into LevelHandover, so browsing here
 * changes what the level later reads. Purchases and video rewards write the progress record, save
 * it and then refresh the labels from it. Video callbacks hold a handle to the store, since the
 * player may leave before the video ends. Scene loads wait behind the loading panel, and update
 * handles the back key.
 */
#include "game/frontend/store_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/preferences.h"
#include "game/data/data_utility.h"
#include "game/data/pref_keys.h"
#include "game/frontend/frontend_util.h"
#include "game/host/constant.h"
#include "game/riding/smooth_camera_2d.h"

namespace game {

engine::Handle<Store_Manager> Store_Manager::st_manager;

namespace {

const engine::StaticReset kReset([] { Store_Manager::st_manager.reset(); });

// The screen code the host is told while the garage shows.
constexpr int kStoreScreen = 3;

// The video-loading text, by the routine's step counter: a dotted "Loading" three times over,
// then the notice that no video came, then nothing.
constexpr int kLoadingTextSteps = 50;
// Null means "leave the label as it is", so a text stays until the next listed step: the notice
// set at step 37 shows until step 50. The empty string at 50 is a real text that blanks the label.
const char* loading_text_at(int counter) {
  switch (counter) {
    case 1:
    case 13:
    case 25: return "Loading";
    case 4:
    case 16:
    case 28: return "Loading.";
    case 7:
    case 19:
    case 31: return "Loading..";
    case 10:
    case 22:
    case 34: return "Loading...";
    case 37: return "Video Not Found!";
    case 50: return "";
    default: return nullptr;
  }
}

// Saving, as the garage does it: the record's save hook, then its load hook.
void save(data_utility& d) {
  d.save_data();
  d.load_file();
}

}  // namespace

// The pointer leads into the live record, so a write through it changes the record at once but
// lasts only after a save. The index order must stay the same here, in price_of, in kRatings and
// in all_vehicles.
int* Store_Manager::owned_flag(int i) {
  data_utility* d = data_utility::instance.get();
  if (!d) return nullptr;
  switch (i) {
    case 0: return &d->redCar;
    case 1: return &d->yellowCar;
    case 2: return &d->greenCar;
    case 3: return &d->blueCar;
    case 4: return &d->hammerGrey;
    case 5: return &d->hammerGreen;
    case 6: return &d->goldenCar;
    case 7: return &d->whiteCar;
    case 8: return &d->RedCarNew;
    case 9: return &d->BlueCarNew;
    default: return nullptr;
  }
}

int Store_Manager::price_of(int i) const {
  switch (i) {
    case 1: return yellowCar_price;
    case 2: return greenCar_price;
    case 3: return blueCar_price;
    case 4: return hammerGrey_price;
    case 5: return hammerGreen_price;
    case 6: return goldenCar_price;
    case 7: return whiteCar_price;
    case 8: return RedCarNew_price;
    case 9: return BlueCarNew_price;
    default: return 0;
  }
}

// The index is taken from the record and checked here because start and the browse buttons rely on
// it. total_vehicles always follows the list, whatever value the scene file gave it.
void Store_Manager::awake() {
  data_utility* d = data_utility::instance.get();
  current_vehicle_no = d ? d->current_vehicle : 0;
  total_vehicles = int(all_vehicles.size());
  // A current bike the garage does not hold (a record from another version of the garage)
  // would leave nothing to show: start on the free bike instead.
  if (total_vehicles > 0 && (current_vehicle_no < 0 || current_vehicle_no >= total_vehicles)) {
    engine::log::error("Store: current bike " + std::to_string(current_vehicle_no) +
                       " is not in the garage of " + std::to_string(total_vehicles) +
                       " bikes; showing bike 0");
    current_vehicle_no = 0;
  }
  engine::Application::set_keep_screen_awake(true);
}

void Store_Manager::on_enable() { Constant::instance().changeState(kStoreScreen); }

void Store_Manager::on_destroy() {
  // Clears the handle only if it still points here, so a store that has started since keeps its
  // own registration.
  if (st_manager.get() == this) st_manager.reset();
}

void Store_Manager::start() {
  // isChange is a one-time signal: it is cleared once read, so the back-to-level button stays away
  // on the next visit unless the flag is set again.
  if (data_utility* d = data_utility::instance.get(); d && d->isChange) {
    button_status(backLevel, true, "backLevel");
    d->isChange = false;
  }
  st_manager = this;
  if (current_vehicle_no >= 0 && current_vehicle_no < int(all_vehicles.size())) {
    current_vehicle = all_vehicles[size_t(current_vehicle_no)];
    if (engine::GameObject* bike = current_vehicle.get()) bike->set_active(true);
  }
  check_Available_Car();
  invoke("show_cash", kShowCashDelay, [this] { show_cash(); });
  loading_text = loading_text_1;
  switch_vehicle();
  if (current_vehicle_no >= 1) button_status(previous, true, "previous");
  // Opened on the last bike, Next would leave the garage's range: it goes.
  if (total_vehicles > 0 && current_vehicle_no >= total_vehicles - 1)
    button_status(next, false, "next");
}

// Has a lasting effect beyond the display: merely showing an owned bike makes it the current one
// and saves that. With bikes 0 and 2 owned, browsing 0, 1, 2 records 0, then leaves the record
// alone at 1, then records 2.
void Store_Manager::check_Available_Car() {
  const int i = current_vehicle_no;
  if (i < 0 || i >= kBikeCount) return;
  int* owned = owned_flag(i);
  if (owned && *owned == 1) {
    button_status(buy, false, "buy");
    button_status(start_, true, "start");
    hide_price_badge();
    // Needs no null check: owned_flag returned a pointer, which it does only when the record
    // exists.
    data_utility* d = data_utility::instance.get();
    d->current_vehicle = i;
    save(*d);
  } else if (i >= 1) {
    // Bike 0 never reaches this branch, so it is never offered for sale. The current bike in the
    // record stays the last owned one shown.
    button_status(buy, true, "buy");
    button_status(start_, false, "start");
    if (engine::ui::Text* price = vehicle_price.get()) {
      price->text = std::to_string(price_of(i));
      set_shown(parent_of(price->game_object()), true);
    }
  }
  const BikeRating& r = kRatings[size_t(i)];
  statistics_val(speed_slider, r.speed);
  statistics_val(brake_slider, r.brake);
  statistics_val(engine_torque, r.engine_torque);
}

void Store_Manager::switch_vehicle() {
  // Comes before the camera checks so that buttons, price and ratings follow the index even when
  // there is no camera or the bike is missing from the list.
  check_Available_Car();
  SmoothCamera2D* camera = sc2D.get();
  if (!camera || current_vehicle_no < 0 || current_vehicle_no >= int(all_vehicles.size())) return;
  if (engine::GameObject* bike = all_vehicles[size_t(current_vehicle_no)].get())
    camera->target = &bike->transform();
}

void Store_Manager::button_status(const engine::Handle<engine::GameObject>& obj, bool status,
                                  std::string_view what) {
  engine::GameObject* o = obj.get();
  if (!o) {
    engine::log::error(std::string(what) + " Not Found!");
    return;
  }
  o->set_active(status);
}

void Store_Manager::statistics_val(const engine::Handle<engine::ui::Slider>& sld, float val) {
  if (engine::ui::Slider* s = sld.get()) s->set_value(val);
}

// Clears the number as well as hiding the badge; check_Available_Car writes both again when a bike
// that is not owned comes up.
void Store_Manager::hide_price_badge() {
  if (engine::ui::Text* price = vehicle_price.get()) {
    price->text.clear();
    set_shown(parent_of(price->game_object()), false);
  }
}

void Store_Manager::next_button() {
  // The button hides at the last bike; a press that would leave the garage is ignored.
  if (current_vehicle_no + 1 >= total_vehicles) return;
  current_vehicle_no += 1;
  // With ten bikes, stepping from 8 to 9 hides Next. Previous can be shown without a test, as the
  // index is now at least 1.
  if (current_vehicle_no >= total_vehicles - 1) button_status(next, false, "next");
  button_status(previous, true, "previous");
  switch_vehicle();
  click();
}

void Store_Manager::previous_button() {
  if (current_vehicle_no <= 0) return;
  current_vehicle_no -= 1;
  if (current_vehicle_no <= 0) button_status(previous, false, "previous");
  button_status(next, true, "next");
  switch_vehicle();
  click();
}

// Expects current_Cash to hold the balance after the purchase, which purchase_car prepares:
// reduced by the price when paid in cash, unchanged for a video. The record must be filled in
// before save, which reads the file back, and show_cash comes later because it reads the record.
void Store_Manager::grant_bike(int i) {
  data_utility* d = data_utility::instance.get();
  if (!d) return;
  d->total_cash = current_Cash;
  if (int* owned = owned_flag(i)) *owned = 1;
  d->current_vehicle = i;
  save(*d);
  button_status(buy, false, "buy");
  button_status(start_, true, "start");
  show_cash();
  hide_price_badge();
}

// Ends in one of three ways: paid in cash, a video offered instead, or the not-enough-cash panel.
// A balance equal to the price is enough: 500 cash buys a bike at 500 and leaves 0.
void Store_Manager::purchase_car() {
  const int i = current_vehicle_no;
  data_utility* d = data_utility::instance.get();
  current_Cash = d ? d->total_cash : 0;
  // Bike 0 has to be turned away here, since price_of gives it 0 and it would otherwise count as
  // affordable.
  if (!d || i < 1 || i >= kBikeCount) {
    click();
    return;
  }
  const int price = price_of(i);
  const std::string_view key = prefs::car_key(i);
  if (current_Cash >= price) {
    current_Cash -= price;
    // The key is set along with the record's flag because update looks at the key, not the flag,
    // when it decides whether bike 1 or 2 shows Start.
    if (!key.empty()) engine::PreferenceStore::get().set_int(key, 1);
    grant_bike(i);
    click();
    return;
  }
  if (!key.empty()) {
    // Bikes 1 and 2 can be won with a video in place of the cash they lack; the cash stays as
    // it was when Buy was pressed.
    engine::Handle<Store_Manager> self(this);
    // The callback can run much later, so it takes its own copies of the index and the key: the
    // player may have browsed on, and a view or a plain this pointer might no longer be valid.
    Constant::instance().openVideo([self, i, key = std::string(key)] {
      engine::PreferenceStore::get().set_int(key, 1);
      if (Store_Manager* store = self.get()) {
        store->grant_bike(i);
        return;
      }
      // The garage was left before the video ended: the bike is still won.
      if (int* owned = owned_flag(i)) *owned = 1;
    });
    click();
    return;
  }
  // Reached only for a bike that is too dear and has no preference key, so no video can win it.
  button_status(notEnough_cashPanel, true, "notEnough_cashPanel");
  click();
}

void Store_Manager::show_cash() {
  engine::ui::Text* label = total_cash.get();
  if (!label) {
    engine::log::error("total_cash Not Found");
    return;
  }
  data_utility* d = data_utility::instance.get();
  label->text = std::to_string(d ? d->total_cash : 0);
}

void Store_Manager::add_cash() {
  engine::Handle<Store_Manager> self(this);
  // The cash goes to the record whether or not the garage is still open; only the label depends on
  // the store. A balance of 500 becomes 3500.
  Constant::instance().openVideo([self] {
    data_utility* d = data_utility::instance.get();
    if (!d) return;
    d->total_cash += kVideoCash;
    d->save_data();
    if (Store_Manager* store = self.get())
      if (engine::ui::Text* label = store->total_cash.get())
        label->text = std::to_string(d->total_cash);
  });
}

void Store_Manager::watch_rewardedVideo_forcash() {
  // Stops a text routine that is already running, so a second press restarts the sequence and two
  // routines never write to the same label.
  set_loading_text();
  start_routine(loading_text_routine());
}

void Store_Manager::rewarded_video_forcash() {
  engine::Handle<Store_Manager> self(this);
  Constant::instance().openVideo([self] {
    // Both branches pay the same kDialogueCash. The first also refreshes the label and closes the
    // dialogue, which makes sense only while the store exists.
    if (Store_Manager* store = self.get()) {
      store->grant_reward();
    } else if (data_utility* d = data_utility::instance.get()) {
      d->total_cash += kDialogueCash;
      d->save_data();
    }
  });
}

void Store_Manager::grant_reward() {
  if (data_utility* d = data_utility::instance.get()) {
    d->total_cash += kDialogueCash;
    save(*d);
  }
  show_cash();
  close_rewarded_dialogue();
}

void Store_Manager::close_rewarded_dialogue() {
  // Ends the loading text along with the dialogue, so it does not go on counting behind a closed
  // panel.
  stop_all_routines();
  set_shown(rewarded_dialogue, false);
  click();
}

void Store_Manager::set_loading_text() {
  stop_all_routines();
  if (engine::ui::Text* label = loading_text.get()) label->text.clear();
}

engine::Routine Store_Manager::loading_text_routine() {
  engine::ui::Text* first = loading_text_1.get();
  // The label is chosen once, when the routine starts: the first if it is visible at that moment,
  // otherwise the second. Later changes of visibility do not move the text.
  loading_text =
      first && first->game_object().active_in_hierarchy() ? loading_text_1 : loading_text_2;
  int counter = 0;
  for (;;) {
    ++counter;
    if (const char* text = loading_text_at(counter))
      if (engine::ui::Text* label = loading_text.get()) label->text = text;
    co_await engine::wait_seconds(0.0f);
    // True at step 51, one step after the text was blanked. set_loading_text stops all routines,
    // this one included, so nothing may follow it but the return.
    if (counter > kLoadingTextSteps) {
      set_loading_text();
      co_return;
    }
  }
}

void Store_Manager::close_notEnough_cashPanel() {
  set_shown(notEnough_cashPanel, false);
  click();
}

void Store_Manager::Start_level() {
  // The panel also locks the back key: update ignores Cancel while it shows, so the player cannot
  // leave during the three seconds before the load.
  set_shown(loading_panel, true);
  invoke("start_loading", kLoadDelay, [this] { start_loading(); });
  click();
  engine::log::info("banner 开始游戏");
}

void Store_Manager::start_loading() {
  // selected_level is a reference, so the default is written to the hand-over too and the level
  // scene finds the name that was really loaded.
  if (selected_level.empty()) selected_level = std::string(kDefaultLevel);
  engine::SceneManager::load_scene(selected_level);
}

void Store_Manager::Start_levels() {
  set_shown(loading_panel, true);
  invoke("show_admob_int", kLoadDelay, [this] { show_admob_int(); });
  click();
  engine::log::info("banner 返回游戏");
}

void Store_Manager::show_admob_int() {
  data_utility* d = data_utility::instance.get();
  // Despite its name, redCarChange is used here as the scene-list position of the level to return
  // to. Without a record it counts as 0, which lies outside 4 … 11, so nothing is loaded.
  const int b = d ? d->redCarChange : 0;
  if (b >= kFirstLevelIndex && b <= kLastLevelIndex) engine::SceneManager::load_scene_async(b);
}

void Store_Manager::back() {
  engine::SceneManager::load_scene("Menu");
  click();
}

void Store_Manager::update() {
  engine::PreferenceStore& store = engine::PreferenceStore::get();
  // Runs every frame and overrides what check_Available_Car showed: once the key of the shown bike
  // is 1, Buy and the price badge go and Start appears.
  const bool won_by_key = (store.get_int(prefs::kCar1) == 1 && current_vehicle_no == 1) ||
                          (store.get_int(prefs::kCar2) == 1 && current_vehicle_no == 2);
  if (won_by_key) {
    set_shown(buy, false);
    set_shown(start_, true);
    if (engine::ui::Text* price = vehicle_price.get())
      set_shown(parent_of(price->game_object()), false);
  }

  // Escape (the phone's back key) or the pad's B.
  if (!engine::Input::get_button_down("Cancel")) return;
  if (is_shown_in_scene(loading_panel)) return;
  // One press closes one layer: the rewarded dialogue first, then the cash panel, and only with
  // both closed does it leave for the menu.
  if (is_shown_in_scene(rewarded_dialogue))
    close_rewarded_dialogue();
  else if (engine::GameObject* panel = notEnough_cashPanel.get(); panel && panel->active_self())
    close_notEnough_cashPanel();
  else
    back();
}

void Store_Manager::on_message(std::string_view method, std::string_view) {
  // Built once and shared by all calls. start_loading and show_admob_int are not listed, as they
  // are reached through the delayed calls in Start_level and Start_levels.
  static const Dispatch<Store_Manager> table = {
      {"next_button", &Store_Manager::next_button},
      {"previous_button", &Store_Manager::previous_button},
      {"purchase_car", &Store_Manager::purchase_car},
      {"show_cash", &Store_Manager::show_cash},
      {"add_cash", &Store_Manager::add_cash},
      {"watch_rewardedVideo_forcash", &Store_Manager::watch_rewardedVideo_forcash},
      {"rewarded_video_forcash", &Store_Manager::rewarded_video_forcash},
      {"grant_reward", &Store_Manager::grant_reward},
      {"close_rewarded_dialogue", &Store_Manager::close_rewarded_dialogue},
      {"set_loading_text", &Store_Manager::set_loading_text},
      {"close_notEnough_cashPanel", &Store_Manager::close_notEnough_cashPanel},
      {"Start_level", &Store_Manager::Start_level},
      {"Start_levels", &Store_Manager::Start_levels},
      {"back", &Store_Manager::back},
  };
  dispatch(table, *this, method);
}

}  // namespace game
