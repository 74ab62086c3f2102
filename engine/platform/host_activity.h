#pragma once
// The publisher's host activity: the layer around the game on a phone that knows the store
// channel and age rating, plays rewarded videos and shows its own tip, exit, privacy, more-games
// and advert-icon screens. The game talks to it through one bridge; the bridge asks for the host
// afresh on every call, so a host may be attached, replaced or detached at any time.
//
// On Android the host is reached through JNI (an implementation behind __ANDROID__, later); on
// the desktop the game attaches its own stand-in. With no host attached the bridge gives its
// plain off-phone answers.
//
// Threads: every call comes from the main thread and must return quickly. A host reports a
// watched video later, from any thread, by posting the message "RewardSuccess" to the game's
// receiver object by name (Runtime::post_message), which delivers it on the main thread at the
// start of a frame. There is no failure report: a video that is not watched sends nothing.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class HostActivity {
 public:
  virtual ~HostActivity() = default;

  // Answers. Each names the publisher's method it stands for.
  virtual int get_status() = 0;           // getStatus
  virtual bool get_ad_proj() = 0;         // getAdProj: the channel runs adverts
  virtual bool get_reward() = 0;          // getReward: rewarded videos are offered
  virtual std::string get_channel() = 0;  // getChannel: "xiaomi", "oppo", "overseas", …
  virtual int get_age() = 0;              // getAge: age rating in years
  virtual int get_plan() = 0;             // getPlan

  // Screens and notices.
  virtual void exit() = 0;                           // exit: the host's exit screen
  virtual void more_game() = 0;                      // moreGame
  virtual void click_ys() = 0;                       // clickYS: the privacy page
  virtual void change_state(int screen) = 0;         // changeState: the screen the game now shows
  virtual void show_tip(std::string_view text) = 0;  // showTip
  virtual void wuchu() = 0;                          // wuchu
  virtual void open_native_icon() = 0;               // openNativeIcon: show the advert icon
  virtual void close_native_icon() = 0;              // closeNativeIcon

  // openVideo: starts a rewarded video. Its completion is the "RewardSuccess" message above.
  virtual void open_video() = 0;

  // The attached host, or null. The slot belongs to the process, not to a runtime: the
  // application attaches once at start and the host outlives runtime restarts.
  static HostActivity* current();
  // Replaces the attached host (null detaches); returns the one it replaced.
  static std::unique_ptr<HostActivity> attach(std::unique_ptr<HostActivity> host);
  static std::unique_ptr<HostActivity> detach() { return attach(nullptr); }
};

}  // namespace engine
