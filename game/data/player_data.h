#pragma once
// The progress record's mirror on disk: the fields of data_utility under short names, in the
// record's order. data_utility writes it to its own file beside the preference file whenever it
// saves and reads it back when it is created.
#include <cstdint>

namespace game {

struct playerData {
  int32_t rC_U = 1;                                           // redCar
  int32_t yC_U = 0;                                           // yellowCar
  int32_t gC_U = 0;                                           // greenCar
  int32_t bC_U = 0;                                           // blueCar
  int32_t hGy_U = 0;                                          // hammerGrey
  int32_t hGr_U = 0;                                          // hammerGreen
  int32_t goC_U = 0;                                          // goldenCar
  int32_t wtC_U = 0;                                          // whiteCar
  int32_t rCN_U = 0;                                          // RedCarNew
  int32_t oC_U = 0;                                           // OrangeCar
  int32_t bCN_U = 0;                                          // BlueCarNew
  int32_t c_car = 0;                                          // current_vehicle
  int32_t t_C = 0;                                            // total_cash
  int32_t l1 = 1, l2 = 0, l3 = 0, l4 = 0, l5 = 0, l6 = 0;     // level1 … level6
  int32_t l7 = 0, l8 = 0, l9 = 0, l10 = 0, l11 = 0, l12 = 0;  // level7 … level12
  int32_t sou = 0;                                            // sound
  int32_t mus = 1;                                            // music
  int32_t qs = 1;                                             // quality_value

  // The one list of fields, in file order, for writing and reading.
  template <class F>
  void fields(F& f) {
    f("rC_U", rC_U);
    f("yC_U", yC_U);
    f("gC_U", gC_U);
    f("bC_U", bC_U);
    f("hGy_U", hGy_U);
    f("hGr_U", hGr_U);
    f("goC_U", goC_U);
    f("wtC_U", wtC_U);
    f("rCN_U", rCN_U);
    f("oC_U", oC_U);
    f("bCN_U", bCN_U);
    f("c_car", c_car);
    f("t_C", t_C);
    f("l1", l1);
    f("l2", l2);
    f("l3", l3);
    f("l4", l4);
    f("l5", l5);
    f("l6", l6);
    f("l7", l7);
    f("l8", l8);
    f("l9", l9);
    f("l10", l10);
    f("l11", l11);
    f("l12", l12);
    f("sou", sou);
    f("mus", mus);
    f("qs", qs);
  }
};

}  // namespace game
