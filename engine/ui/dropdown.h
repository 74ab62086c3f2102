#pragma once
// A drop-down list: it shows `options[value]`; a click opens the list of
// options over everything else, and a click on an entry chooses it and closes
// the list (a click anywhere else only closes it). Choosing another entry
// fires `on_value_changed` once with the new index; choosing the shown one
// fires nothing.
//
// The caption goes into `caption_text` when given, else the drop-down draws it
// itself; without a graphic of its own it also draws its box.
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine::ui {

class Dropdown final : public Selectable {
 public:
  std::vector<std::string> options;
  Handle<Text> caption_text;
  float font_size = 14.0f;  // canvas units, for the caption and the list
  Color text_color{0.1f, 0.1f, 0.1f, 1.0f};
  Color box_color{1.0f, 1.0f, 1.0f, 1.0f};
  Color list_color{0.97f, 0.97f, 0.97f, 1.0f};
  Color item_highlight_color{0.75f, 0.85f, 1.0f, 1.0f};
  UiEvent<int> on_value_changed;

  template <class F>
  void fields(F& f) {
    selectable_fields(f);
    f("options", options);
    f("value", value_);
    f("caption_text", caption_text);
    f("font_size", font_size);
    f("text_color", text_color);
    f("box_color", box_color);
    f("list_color", list_color);
    f("item_highlight_color", item_highlight_color);
    f("on_value_changed", on_value_changed.calls);
  }

  int value() const { return clamped(value_); }
  // Clamped to the options; a change fires on_value_changed.
  void set_value(int index);
  void set_value_without_notify(int index);
  // The caption's text for the current value (empty without options).
  std::string caption() const;

  bool is_open() const { return open_; }
  void show();
  void hide();

  void click(const PointerInfo&) override;

 protected:
  void on_disable() override;

 private:
  int clamped(int index) const;
  int value_ = 0;
  bool open_ = false;
};

}  // namespace engine::ui
