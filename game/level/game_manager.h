#pragma once
// The controller of one level scene, on the object named "Game_Manager". It switches on the bike
// chosen in the garage at the start marker, keeps the level state, answers the pause, resume,
// menu and restart controls and the Escape key (the phone's back key), and turns a failure or a
// completion into its dialogue with a short slow motion before the world freezes. The respawn,
// reposition and revive flow and the completion rewards run on its fields and dialogues too.
//
// Its statics outlive the level: the menu and the level list read isLevelShow, isLoadingADShow
// and next_level after the level has been left.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/data/level_handover.h"

namespace engine {
class GameObject;
class Texture;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class BikeControl;
class Timer;

enum class GameStatus : int32_t {
  Game_Play = 0,      // riding
  Game_Pause = 1,     // paused by the player
  Game_Failed = 2,    // failure reported; handled on the next frame
  Game_Complete = 3,  // finish reached; handled on the next frame
  Game_Revive = 4,    // the respawn dialogue is open
  Halt = 5,           // waiting: failure or completion handled, or a respawn under way
};

class Game_Manager : public engine::Behaviour {
 public:
  static engine::Handle<Game_Manager> instance;  // the controller of the current level
  static bool isPause;                           // the pause dialogue is up
  static bool isLevelShow;      // left through Menu or Next: the menu opens on the level list
  static bool isLoadingADShow;  // a level was completed: the list scrolls to next_level
  static inline std::string& next_level = LevelHandover::next_level;  // "" none

  GameStatus current_Status = GameStatus::Game_Play;
  std::string menuLevelName = "menu";  // the scene loaded when the level is left
  engine::Handle<engine::GameObject> gamePlayDialogue;
  engine::Handle<engine::GameObject> pauseDialogue;
  engine::Handle<engine::GameObject> completeDialogue;
  engine::Handle<engine::GameObject> failedDialogue;
  engine::Handle<engine::GameObject> respawnDialogue;
  engine::Handle<engine::GameObject> respawn_Button;
  engine::Handle<engine::GameObject> watchVideo_Button;
  engine::Handle<engine::ui::Text> watch_video_text;   // optional
  engine::Handle<engine::GameObject> button_bg_image;  // shown only in control mode 0
  engine::Handle<engine::ui::Image> control_switch_Button;
  std::vector<std::shared_ptr<engine::Texture>> control_switch_sprites;  // modes 0, 1, 2
  engine::Handle<engine::GameObject> loading_panel;                      // optional
  engine::Handle<engine::GameObject> current_car;
  std::vector<engine::Handle<engine::GameObject>> all_vehicles;  // in garage order
  engine::Handle<engine::GameObject> repositionDialogue;         // optional
  int vehicle_control_number = 1;  // the next mode of the control-mode switch
  int reset_chance = 1;            // 1 before the first respawn, 0 after it
  bool isRespawn = true;           // a respawn request is accepted
  int repositionChance = 3;        // repositions left before the next one fails the level
  bool isTimeBased = false;        // the level has a countdown (set by its Timer)
  bool isCount_Down = false;       // the countdown is running
  float start_min = 0.0f;          // countdown start, captured at the hand-over (minutes)
  float start_Sec = 0.0f;          // and seconds
  engine::Handle<engine::ui::Text> loading_text;       // waiting caption, respawn dialogue
  engine::Handle<engine::ui::Text> loading_text_repo;  // waiting caption, reposition dialogue
  engine::Handle<engine::ui::Text> loading_;           // the caption being animated
  bool isRespawnCheckPoint = false;  // the awaited video reward is a revive (else a reposition)
  engine::Handle<Timer> timer;
  // The complete dialogue's labels for this run's time and the best time (optional).
  engine::Handle<engine::ui::Text> run_time_text;
  engine::Handle<engine::ui::Text> best_time_text;

  template <class F>
  void fields(F& f) {
    f("current_Status", current_Status);
    f("menuLevelName", menuLevelName);
    f("gamePlayDialogue", gamePlayDialogue);
    f("pauseDialogue", pauseDialogue);
    f("completeDialogue", completeDialogue);
    f("failedDialogue", failedDialogue);
    f("respawnDialogue", respawnDialogue);
    f("respawn_Button", respawn_Button);
    f("watchVideo_Button", watchVideo_Button);
    f("watch_video_text", watch_video_text);
    f("button_bg_image", button_bg_image);
    f("control_switch_Button", control_switch_Button);
    f("control_switch_sprites", control_switch_sprites);
    f("loading_panel", loading_panel);
    f("current_car", current_car);
    f("all_vehicles", all_vehicles);
    f("repositionDialogue", repositionDialogue);
    f("vehicle_control_number", vehicle_control_number);
    f("reset_chance", reset_chance);
    f("isRespawn", isRespawn);
    f("repositionChance", repositionChance);
    f("isTimeBased", isTimeBased);
    f("isCount_Down", isCount_Down);
    f("start_min", start_min);
    f("start_Sec", start_Sec);
    f("loading_text", loading_text);
    f("loading_text_repo", loading_text_repo);
    f("loading_", loading_);
    f("isRespawnCheckPoint", isRespawnCheckPoint);
    f("timer", timer);
    f("run_time_text", run_time_text);
    f("best_time_text", best_time_text);
  }

  // Controls of the level.
  void onPauseClick();
  void onResumeClick();
  void onMenuClick();
  void onRestartClick();
  void onRestartClicks();  // restart with a video that adds a minute
  void switch_control();
  void switch_Camera();
  void start_loading();  // loads menuLevelName now
  void reset_all();

  // Respawn, reposition and revive.
  void respawn_vehicle();
  void Respawn_dialogue(bool status);
  void Revive_chance();
  void Reposition_Vehicle();
  void hide_RepositionDialogue();
  bool isReposition_dialogue() const;
  void watch_videoTo_Revice();
  void watch_videoTo_Reposition();
  // The two watch-video controls of the dialogues: prepare, then open the host's video with
  // grant_Reward_InGamePlay as its completion action.
  void watch_video_revive();
  void watch_video_reposition();
  void grant_Reward_InGamePlay();
  void grant_revive_reward();
  void granted_reposition();
  static void set_loading_text(engine::ui::Text* label, const std::string& text);

  // The countdown's start values back (time-based levels only).
  void reset_time();

  // Completion and rewards.
  void level_completed();
  void level_reward();
  void onNextClick();
  void onNextClicks();  // Next after a video that pays 5000 more

  // Hooks the phone build fills with adverts and sharing; here each does nothing.
  void fbShare() {}
  void hide_allAds() {}
  void hide_LargeBanner() {}
  void Hide_smallBanner() {}
  void show_smallBanner() {}
  void show_LargeBanner() {}
  void popUpAd_pause() {}
  void popUpAd_complete() {}
  void boost_counter() {}
  void boost_fill_amount() {}

 protected:
  void awake() override;
  void on_enable() override;
  void start() override;
  void update() override;
  // The level's buttons name these operations in the scene files.
  void on_message(std::string_view method, std::string_view argument) override;

 private:
  // Shows or hides a dialogue the scene may leave out.
  static void set_shown(const engine::Handle<engine::GameObject>& dialogue, bool shown);
  static void button_sound();
  // The loading panel up, the scene named menuLevelName 3 s later: the way out by Menu and Next.
  void leave_for_menu();
  // The in-level video; when watched, the reward prepared for it is granted.
  void open_in_level_video();
  Timer* level_timer() const;  // `timer`, or the level's timer when the scene names none
  void activate_vehicle();
  void hand_over();
  void show_play_screen();  // riding controls up, pause, complete and failed dialogues down
  engine::Routine freeze();
  engine::Routine respawn_delay();
  engine::Routine waiting_caption();
  BikeControl* bike() const;  // the BikeControl of current_car
  // Every falling platform of the level back where it hangs (each reset_rigid_positions of the
  // scene), so that a bike put back before a fallen row can cross it again.
  static void hang_platforms_back();

  // Keeps this run's time against the best time of the level and bike, and shows both.
  void record_run_time();

  engine::RoutineId caption_routine_ = 0;  // the waiting caption, stopped on its own
  float run_started_ = 0.0f;               // game time of the hand-over or the last restart
};

}  // namespace game

ENGINE_ENUM_NAMES(game::GameStatus, {game::GameStatus::Game_Play, "Game_Play"},
                  {game::GameStatus::Game_Pause, "Game_Pause"},
                  {game::GameStatus::Game_Failed, "Game_Failed"},
                  {game::GameStatus::Game_Complete, "Game_Complete"},
                  {game::GameStatus::Game_Revive, "Game_Revive"}, {game::GameStatus::Halt, "Halt"});
