#pragma once
// The progress record: cash, bikes owned, levels opened in this run, the sound, music and quality
// switches and two hand-over flags. One record is live for the whole run (`instance`); it lives
// on the object of the first scene that holds it and survives every later scene load, and a
// record met in a later scene destroys its object and leaves the live one alone.
//
// What outlives a launch: save_data writes the record's playerData mirror to its own file beside
// the preference file (atomic replace), and the live record reads it back when it is created. On
// becoming live the record still switches sound and music on and closes levels 2 … 12 for this
// run, so what carries over is the cash, the bikes owned, the current bike and the quality;
// levels stay open for good only through the "unlock" preference keys.
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/data/player_data.h"

namespace game {

class data_utility : public engine::Behaviour {
 public:
  // The live record, or none before the first scene has created it.
  static engine::Handle<data_utility> instance;

  int redCarChange = 1;     // scene-list position of the level the garage was opened from
  int redCar = 1;           // bike 0 owned
  int yellowCar = 0;        // bike 1 owned (in this run; "car1" keeps it for good)
  int greenCar = 0;         // bike 2 owned (in this run; "car2" keeps it for good)
  int blueCar = 0;          // bike 3 owned
  int hammerGrey = 0;       // bike 4 owned
  int hammerGreen = 0;      // bike 5 owned
  int goldenCar = 0;        // bike 6 owned
  int whiteCar = 0;         // bike 7 owned
  int RedCarNew = 0;        // bike 8 owned
  int OrangeCar = 0;        // an owned flag no bike maps to
  int BlueCarNew = 0;       // bike 9 owned
  int current_vehicle = 0;  // the bike the garage starts on
  int total_cash = 0;
  int level1 = 1;  // Level1 is always open
  int level2 = 0, level3 = 0, level4 = 0, level5 = 0, level6 = 0, level7 = 0;
  int level8 = 0, level9 = 0, level10 = 0, level11 = 0, level12 = 0;
  int sound = 0;          // effects on; set to 1 when the record becomes live
  int music = 1;          // background music on
  int quality_value = 1;  // graphics quality level chosen in the menu (0 … 5)
  bool istiemr = false;   // the next restart asks for a video that adds a minute
  bool isChange = false;  // the garage was opened from inside a level

  // The `level` field of level n (1 … 12), or null for any other n.
  int* level(int n);

  // Opens the level after `level_name` for this run and names it in LevelHandover::next_level:
  // "Level1" … "Level11" open level2 … level12. Any other name ("Level12", "Menu", "") changes
  // nothing. Saves the live record in every case.
  void Unlock_Nextlevel(std::string_view level_name);

  // Writes the playerData mirror of this record to player_data_path(), atomically. Unchanged
  // contents are not written again. A failed write is logged and retried at the next save.
  void save_data();
  // Reads the mirror back into this record. An absent file changes nothing (a first launch).
  // A damaged file is moved aside and reported, and the record keeps its values. While a save
  // has failed, the file is older than the record and is not read.
  void load_file();

  // Reads a progress file's text into `d` (fields absent from the file keep their values).
  // A field that is not a whole number in range makes the whole file damaged: false, `d`
  // unchanged and `error` naming `label` and the field.
  static bool read_player_data(std::string_view text, const std::string& label, playerData& d,
                               std::string& error);

  playerData to_player_data() const;
  void apply(const playerData& d);

  // The mirror's file: the preference file's path with ".json" (or its extension) replaced by
  // ".player.json", so two preference files never share one record.
  static std::string player_data_path();
  // Removes the mirror's file (the erase-everything key uses it with the preference store).
  // What the file carries to the next launch (cash, bikes owned, current bike, quality) also
  // goes back to its creation defaults in the live record, so that a save later in this run
  // cannot bring the erased progress back; levels, sound and music are not carried by the file
  // and stay as they are for this run.
  static void erase_saved_file();

  template <class F>
  void fields(F& f) {
    f("redCarChange", redCarChange);
    f("redCar", redCar);
    f("yellowCar", yellowCar);
    f("greenCar", greenCar);
    f("blueCar", blueCar);
    f("hammerGrey", hammerGrey);
    f("hammerGreen", hammerGreen);
    f("goldenCar", goldenCar);
    f("whiteCar", whiteCar);
    f("RedCarNew", RedCarNew);
    f("OrangeCar", OrangeCar);
    f("BlueCarNew", BlueCarNew);
    f("current_vehicle", current_vehicle);
    f("total_cash", total_cash);
    f("level1", level1);
    f("level2", level2);
    f("level3", level3);
    f("level4", level4);
    f("level5", level5);
    f("level6", level6);
    f("level7", level7);
    f("level8", level8);
    f("level9", level9);
    f("level10", level10);
    f("level11", level11);
    f("level12", level12);
    f("sound", sound);
    f("music", music);
    f("quality_value", quality_value);
    f("istiemr", istiemr);
    f("isChange", isChange);
  }

 protected:
  void awake() override;
  void on_destroy() override;

 private:
  std::string last_saved_;    // the file's contents as this record last wrote or read them
  bool save_failed_ = false;  // the last write failed: the file is older than the record
};

}  // namespace game
