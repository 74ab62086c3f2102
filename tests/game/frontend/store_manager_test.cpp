// The garage: what it shows for the shown bike, browsing, buying with cash and by video, the
// cash offers, the back key, and leaving for a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/data/pref_keys.h"
#include "game/frontend/store_manager.h"
#include "game/riding/smooth_camera_2d.h"
#include "tests/game/frontend/frontend_fixture.h"

namespace {

using engine::GameObject;
using game::Store_Manager;

// Each test calls open() or builds a store of its own, then presses buttons through the store's
// methods and reads the panels, the record and the scene. The shown bike is the static
// current_vehicle_no, which is why it is read through the class.
class Garage : public frontend_test::FrontendTest {
 protected:
  // The garage with its ten bikes, its buttons and panels, as the scene lays them out: Next
  // shown, Previous hidden, the dialogues hidden. Prices are 100 × the bike's index.
  Store_Manager& open(bool with_cash_label = true) {
    // Inactive until the references and prices are set, because the start already shows a bike and
    // needs them.
    GameObject* root = object("Store", nullptr, false);
    store = root->add_component<Store_Manager>();
    for (int i = 0; i < 10; ++i) {
      bikes.push_back(object("Bike" + std::to_string(i)));
      // Both lists get the bikes in the same order, so bikes[i] in a test is the store's bike i.
      store->all_vehicles.push_back(bikes.back());
    }
    next = object("Next");
    previous = object("Previous", nullptr, false);
    buy = object("Buy");
    start_button = object("Start");
    rewarded = object("Rewarded", nullptr, false);
    not_enough = object("NotEnough", nullptr, false);
    loading = object("Loading", nullptr, false);
    badge = object("Badge");
    price = object("Price", badge)->add_component<engine::ui::Text>();
    // Without the label `cash` stays null and is passed on as null, which is how a test gets the
    // store to report it.
    if (with_cash_label) cash = object("Cash")->add_component<engine::ui::Text>();
    // The first label hangs under the rewarded dialogue and the second does not, so the first can
    // be seen only while that dialogue is open. The loading text goes by this.
    loading_text_1 = object("LoadingText1", rewarded)->add_component<engine::ui::Text>();
    loading_text_2 = object("LoadingText2")->add_component<engine::ui::Text>();
    for (auto* s : {&speed, &brake, &torque})
      *s = object("Bar")->add_component<engine::ui::Slider>();
    camera = object("Camera")->add_component<game::SmoothCamera2D>();
    store->next = next;
    store->previous = previous;
    store->buy = buy;
    store->start_ = start_button;
    store->rewarded_dialogue = rewarded;
    store->notEnough_cashPanel = not_enough;
    store->loading_panel = loading;
    store->vehicle_price = price;
    store->total_cash = cash;
    store->loading_text_1 = loading_text_1;
    store->loading_text_2 = loading_text_2;
    store->speed_slider = speed;
    store->brake_slider = brake;
    store->engine_torque = torque;
    store->sc2D = camera;
    // The order has to follow bikes 1 to 9, because entry i prices bike i + 1: entry 2,
    // blueCar_price, gets 300 and belongs to bike 3. Bike 0 is free and has no entry.
    int* prices[] = {&store->yellowCar_price,  &store->greenCar_price,    &store->blueCar_price,
                     &store->hammerGrey_price, &store->hammerGreen_price, &store->goldenCar_price,
                     &store->whiteCar_price,   &store->RedCarNew_price,   &store->BlueCarNew_price};
    for (int i = 0; i < 9; ++i) *prices[i] = 100 * (i + 1);
    root->set_active(true);
    step();
    return *store;
  }
  // Goes through the real buttons, so each step also updates price, ratings and camera. `bike`
  // must be from 0 to 9: a press past the end is ignored, so a target of 10 would keep the loop
  // running for ever.
  void browse_to(int bike) {
    while (Store_Manager::current_vehicle_no < bike) store->next_button();
    while (Store_Manager::current_vehicle_no > bike) store->previous_button();
  }
  // The key is down for one frame and up for the next, so that a second call counts as a new
  // press.
  void press_back() {
    engine::Input::press_key("escape");
    step();
    engine::Input::release_key("escape");
    step();
  }

  Store_Manager* store = nullptr;
  std::vector<GameObject*> bikes;
  GameObject *next = nullptr, *previous = nullptr, *buy = nullptr, *start_button = nullptr;
  GameObject *rewarded = nullptr, *not_enough = nullptr, *loading = nullptr, *badge = nullptr;
  engine::ui::Text *price = nullptr, *cash = nullptr, *loading_text_1 = nullptr,
                   *loading_text_2 = nullptr;
  engine::ui::Slider *speed = nullptr, *brake = nullptr, *torque = nullptr;
  game::SmoothCamera2D* camera = nullptr;
};

TEST_F(Garage, FirstStartShowsTheFreeBikeOwnedWithItsRatings) {
  open();
  EXPECT_EQ(Store_Manager::current_vehicle_no, 0);
  EXPECT_FALSE(buy->active_self());
  EXPECT_TRUE(start_button->active_self());
  EXPECT_FALSE(badge->active_self());
  EXPECT_FALSE(previous->active_self());
  EXPECT_TRUE(next->active_self());
  EXPECT_FLOAT_EQ(speed->value(), 0.4f);
  EXPECT_FLOAT_EQ(brake->value(), 0.35f);
  EXPECT_FLOAT_EQ(torque->value(), 0.5f);
  EXPECT_EQ(camera->target.get(), &bikes[0]->transform());
  // The cash label is filled after a delay, so it is read after the wait.
  wait(Store_Manager::kShowCashDelay);
  EXPECT_EQ(cash->text, "0");
  // Many frames have passed by now, so a list with one entry shows that the screen is reported
  // once and not on each frame.
  EXPECT_EQ(host().screens, std::vector<int>{3});
}

TEST_F(Garage, BrowsingStopsAtBothEndsAndFollowsWithTheCamera) {
  open();
  // One bike short of the last, where Next must still show.
  browse_to(8);
  EXPECT_TRUE(next->active_self());
  store->next_button();
  EXPECT_EQ(Store_Manager::current_vehicle_no, 9);
  EXPECT_FALSE(next->active_self()) << "Next hides on the last bike";
  store->next_button();
  EXPECT_EQ(Store_Manager::current_vehicle_no, 9) << "a press past the end is ignored";
  // The ignored press also leaves the camera and the ratings on bike 9.
  EXPECT_EQ(camera->target.get(), &bikes[9]->transform());
  EXPECT_FLOAT_EQ(brake->value(), 0.95f);

  browse_to(1);
  EXPECT_TRUE(previous->active_self());
  store->previous_button();
  EXPECT_FALSE(previous->active_self()) << "Previous hides on the first bike";
  EXPECT_TRUE(next->active_self());
  store->previous_button();
  EXPECT_EQ(Store_Manager::current_vehicle_no, 0);
}

TEST_F(Garage, BikeNotOwnedShowsItsPriceAndBuyingNeedsTheCash) {
  open();
  browse_to(3);
  EXPECT_TRUE(buy->active_self());
  EXPECT_FALSE(start_button->active_self());
  EXPECT_TRUE(badge->active_self());
  EXPECT_EQ(price->text, "300");
  EXPECT_EQ(record().current_vehicle, 0) << "a bike not owned does not become the current one";

  // The record starts with no cash and bike 3 costs 300, so the purchase is refused. For this bike
  // that means the panel and no video.
  store->purchase_car();
  EXPECT_TRUE(not_enough->active_self());
  EXPECT_EQ(record().blueCar, 0);
  EXPECT_EQ(host().videos_opened, 0);

  // The back key closes the panel first, then leaves for the menu.
  press_back();
  // One press does one thing: the panel takes the first, so the scene has not changed until the
  // second.
  EXPECT_FALSE(not_enough->active_self());
  EXPECT_EQ(scene(), "");
  press_back();
  EXPECT_EQ(scene(), "Menu");
}

TEST_F(Garage, ExactlyEnoughCashBuysTheBikeAndLeavesNothing) {
  open();
  // Set after open(), since the purchase reads the record at the press. The amount equals the
  // price, so the test fails if the purchase asks for more cash than the price; 300 - 300 leaves
  // 0.
  record().total_cash = 300;
  browse_to(3);
  store->purchase_car();
  EXPECT_EQ(record().total_cash, 0);
  EXPECT_EQ(record().blueCar, 1);
  EXPECT_EQ(record().current_vehicle, 3);
  EXPECT_FALSE(buy->active_self());
  EXPECT_TRUE(start_button->active_self());
  EXPECT_FALSE(badge->active_self());
  // The label follows the purchase at once, with no wait for kShowCashDelay.
  EXPECT_EQ(cash->text, "0");
  EXPECT_FALSE(not_enough->active_self());
  // Cash-bought bikes beyond the first two have no key of their own.
  EXPECT_EQ(pref("car1") + pref("car2"), 0);
}

TEST_F(Garage, BikeOneWithTooLittleCashIsWonByAWatchedVideo) {
  open();
  // Bike 1 costs 100, so 50 is too little.
  record().total_cash = 50;
  browse_to(1);
  store->purchase_car();
  EXPECT_EQ(host().videos_opened, 1);
  EXPECT_FALSE(not_enough->active_self()) << "bikes 1 and 2 offer a video, not the panel";
  step(5);
  EXPECT_EQ(record().yellowCar, 0) << "nothing before the video is watched";
  EXPECT_EQ(pref("car1"), 0);

  finish_video();
  EXPECT_EQ(record().yellowCar, 1);
  // A bike won by video is stored twice, in the record and under its own key, while a purchase
  // with cash leaves the key alone.
  EXPECT_EQ(pref("car1"), 1);
  EXPECT_EQ(record().total_cash, 50) << "the bike is free: the cash stays";
  EXPECT_EQ(record().current_vehicle, 1);
  EXPECT_FALSE(buy->active_self());
  EXPECT_TRUE(start_button->active_self());
  // The success can arrive again, and by then nothing may be pending that would pay out or take
  // cash.
  finish_video();
  EXPECT_EQ(record().total_cash, 50) << "a repeated success grants nothing more";
}

TEST_F(Garage, KeyCarTwoMakesBikeTwoStartableOnTheNextFrame) {
  set_pref(game::prefs::kCar2, 1);
  open();
  store->next_button();
  store->next_button();
  EXPECT_TRUE(buy->active_self()) << "the record does not own it: the price shows first";
  EXPECT_TRUE(badge->active_self());
  // next_button() goes by the record and offers the bike for sale. The frame update then finds the
  // key and swaps Buy and the badge for Start, which is why one step lies between the two groups
  // of checks.
  step();
  EXPECT_FALSE(buy->active_self());
  EXPECT_TRUE(start_button->active_self());
  EXPECT_FALSE(badge->active_self());
  EXPECT_EQ(record().current_vehicle, 0) << "the key alone does not make it the current bike";
}

TEST_F(Garage, StartWithoutAChosenLevelLoadsLevelOneAfterThreeSeconds) {
  open();
  store->Start_level();
  EXPECT_TRUE(loading->active_self());
  EXPECT_TRUE(engine::log::contains("banner 开始游戏"));
  press_back();  // ignored while the loading panel shows
  // The two waits close in on the moment of loading: nothing 0.2 s before the end of the delay,
  // the level once it is over. The two frames of press_back() fit within that margin.
  wait(Store_Manager::kLoadDelay - 0.2f);
  EXPECT_EQ(scene(), "");
  wait(0.2f);
  EXPECT_EQ(scene(), "Level1");
  EXPECT_EQ(Store_Manager::selected_level, "Level1");
}

TEST_F(Garage, BackToTheLevelGoesByListPositionOnlyForLevels) {
  struct Case {
    int redCarChange;
    const char* scene;  // where the garage is 3 s and a few frames later
  };
  // The level is the list position minus 3: 5 gives Level2 and 11 gives Level8. Positions 1 and 12
  // fall outside the levels, so the loading panel shows but no scene follows.
  for (const Case c : {Case{1, ""}, Case{5, "Level2"}, Case{11, "Level8"}, Case{12, ""}}) {
    SCOPED_TRACE(c.redCarChange);
    // Called by hand to give each case a fresh runtime and record. GoogleTest calls its own pair
    // around the whole test as well, so the fixture must bear SetUp and TearDown twice in a row.
    SetUp();
    record().isChange = true;
    record().redCarChange = c.redCarChange;
    GameObject* back_level = object("BackLevel", nullptr, false);
    // open() appends to this list, so without the clear bikes[0] would still be an object of the
    // previous case.
    bikes.clear();
    open();
    EXPECT_FALSE(back_level->active_self()) << "not referenced: stays as it is";
    store->backLevel = back_level;
    store->Start_levels();
    EXPECT_TRUE(loading->active_self());
    wait(Store_Manager::kLoadDelay);
    step(3);  // a background load reads the file on a later frame and switches after it
    EXPECT_EQ(scene(), c.scene);
    TearDown();
  }
}

TEST_F(Garage, EnteredFromALevelShowsBackToLevelOnce) {
  record().isChange = true;
  GameObject* back_level = object("BackLevel", nullptr, false);
  // The reference is set before the store starts, as the scene gives it.
  GameObject* store_object = object("Store2", nullptr, false);
  auto* s = store_object->add_component<Store_Manager>();
  // The one reference this store has; its start must manage with the others null.
  s->backLevel = back_level;
  store_object->set_active(true);
  step();
  EXPECT_TRUE(back_level->active_self());
  // The start clears the flag after using it, so the next visit to the garage does not show the
  // button again.
  EXPECT_FALSE(record().isChange);
}

TEST_F(Garage, CashForVideosAndTheRewardedDialogue) {
  open();
  store->add_cash();
  finish_video();
  // This offer adds 3000 to an empty purse. The dialogue's offer below adds 1000, which makes
  // 4000, and closes the dialogue too.
  EXPECT_EQ(record().total_cash, 3000);
  EXPECT_EQ(cash->text, "3000");

  rewarded->set_active(true);
  store->rewarded_video_forcash();
  finish_video();
  EXPECT_EQ(record().total_cash, 4000);
  EXPECT_FALSE(rewarded->active_self());

  // The back key closes the rewarded dialogue before anything else.
  rewarded->set_active(true);
  press_back();
  EXPECT_FALSE(rewarded->active_self());
  EXPECT_EQ(scene(), "");
}

TEST_F(Garage, LoadingTextRunsItsFramesAndEndsEmpty) {
  open();
  rewarded->set_active(true);
  store->watch_rewardedVideo_forcash();
  EXPECT_EQ(loading_text_1->text, "Loading") << "the first step runs at once";
  // seen[0] is the text of the step that ran inside the call, and seen[n] the text after n more
  // frames. The loop adds 51 entries, up to seen[51].
  std::vector<std::string> seen{loading_text_1->text};
  for (int frame = 2; frame <= 52; ++frame) {
    step();
    seen.push_back(loading_text_1->text);
  }
  EXPECT_EQ(seen[3], "Loading.");
  EXPECT_EQ(seen[9], "Loading...");
  EXPECT_EQ(seen[35], "Loading...");
  // The pairs 35/36 and 48/49 pin both edges of the message, which stays for 13 frames before the
  // label is emptied.
  EXPECT_EQ(seen[36], "Video Not Found!");
  EXPECT_EQ(seen[48], "Video Not Found!");
  EXPECT_EQ(seen[49], "");
  EXPECT_EQ(loading_text_2->text, "") << "the label in use was the visible one";

  // With the first label hidden the text goes to the second one.
  loading_text_1->game_object().set_active(false);
  store->watch_rewardedVideo_forcash();
  EXPECT_EQ(loading_text_2->text, "Loading");
  store->close_rewarded_dialogue();
  // A routine still running would have moved on to its dots and then to the message within 40
  // frames, so the unchanged text means it was stopped.
  step(40);
  EXPECT_EQ(loading_text_2->text, "Loading") << "closing the dialogue stopped the routine";
}

TEST_F(Garage, MissingPartsAreReportedByName) {
  open(/*with_cash_label=*/false);
  wait(Store_Manager::kShowCashDelay);
  EXPECT_TRUE(engine::log::contains("total_cash Not Found"));
  store->buy = nullptr;
  // The step updates the button, the badge and the ratings in one go. A null part is logged and
  // passed over, so the parts after it are still updated.
  store->next_button();
  EXPECT_TRUE(engine::log::contains("buy Not Found!"));
  // Bike 1 is not owned, so Start has to be hidden although Buy could not be shown.
  EXPECT_TRUE(start_button->active_self() == false) << "the rest of the step still ran";
}

TEST_F(Garage, CurrentBikeOutsideTheGarageStartsOnTheFreeBike) {
  // The garage has the indices 0 to 9. The value must be in the record before open(), because the
  // start picks the bike to show from it.
  record().current_vehicle = 14;
  open();
  EXPECT_EQ(Store_Manager::current_vehicle_no, 0);
  EXPECT_TRUE(engine::log::contains(
      "Store: current bike 14 is not in the garage of 10 bikes; showing bike 0"));
}

}  // namespace
