/*
 * Adds the interface component types to the component registry by name, after the render
 * components they rely on, and does nothing when an earlier call has already done so.
 */
#include "engine/ui/register.h"

#include "engine/core/reflect_impl.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dial.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

#include "engine/render/register.h"
#include "engine/render/texture.h"

namespace engine {

void register_ui_components() {
  // Canvas stands for the whole set: the types are registered together, so one lookup tells
  // whether this has run. A type added below needs no check of its own, but Canvas must stay in
  // the list or repeated calls would register everything again.
  if (find_component_type("Canvas")) return;
  register_render_components();  // the Texture loader that images name pictures through
  register_component<ui::Canvas>("Canvas");
  register_component<ui::UiRect>("UiRect");
  register_component<ui::RectMask>("RectMask");
  register_component<ui::Text>("Text");
  register_component<ui::Image>("Image");
  register_component<ui::Button>("Button");
  register_component<ui::Slider>("Slider");
  register_component<ui::Scrollbar>("Scrollbar");
  register_component<ui::ScrollRect>("ScrollRect");
  register_component<ui::Dropdown>("Dropdown");
  register_component<ui::FocusNavigator>("FocusNavigator");
  register_component<ui::Dial>("Dial");
}

}  // namespace engine
