/*
 * Keeps the chosen index and the list's open flag. Indices are clamped when stored and again when
 * read, since `options` is public and may shrink in between.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

namespace engine::ui {

int Dropdown::clamped(int index) const {
  if (options.empty()) return 0;
  return std::clamp(index, 0, int(options.size()) - 1);
}

void Dropdown::set_value_without_notify(int index) {
  value_ = clamped(index);
  if (Text* t = caption_text.get()) t->text = caption();
}

void Dropdown::set_value(int index) {
  // Both sides are clamped: with three options and index 2 chosen, set_value(7) stays at 2 and
  // fires nothing.
  const int before = value();
  set_value_without_notify(index);
  if (value_ != before) on_value_changed.invoke(value_);
}

std::string Dropdown::caption() const {
  if (options.empty()) return {};
  return options[size_t(clamped(value_))];
}

void Dropdown::show() {
  if (!options.empty() && is_interactable()) open_ = true;
}

void Dropdown::hide() { open_ = false; }

void Dropdown::click(const PointerInfo&) {
  if (open_)
    hide();
  else
    show();
}

void Dropdown::on_disable() {
  hide();
  Selectable::on_disable();
}

}  // namespace engine::ui
