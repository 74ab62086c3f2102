/*
 * Wraps Dear ImGui so that windows and labels take plain pixel rectangles. window() compares the
 * rectangle it is given with the one it last returned for that id, which decides whether the
 * caller or ImGui's own dragging places the window. label() draws relative to the current window,
 * so calls made from a window's `content` land inside it and take on its tint.
 */
#include "engine/ui/gui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <unordered_map>

#include "engine/ui/detail/draw.h"
#include "engine/ui/ui_system.h"

namespace engine::ui::gui {

namespace {

// What each window id returned last, to tell a caller that keeps the window
// where it is from one that moves it.
std::unordered_map<int, ScreenRect>& returned() {
  static std::unordered_map<int, ScreenRect> r;
  return r;
}

// Exact comparison is enough: a caller that keeps the window in place hands back the very floats
// it was given.
bool same(const ScreenRect& a, const ScreenRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

ImVec4 tinted(ImVec4 c, Color k) { return ImVec4(c.x * k.r, c.y * k.g, c.z * k.b, c.w * k.a); }

}  // namespace

LabelStyle default_label_style() { return {}; }

ScreenRect window(int id, const ScreenRect& rect, std::string_view title,
                  const std::function<void()>& content, bool draggable, Color color) {
  // Without an ImGui context `content` does not run and the caller gets its own rectangle back.
  if (!ImGui::GetCurrentContext()) return rect;
  auto& last = returned();
  const auto it = last.find(id);
  // If the last call returned x = 120, passing 120 again leaves the window to ImGui, while passing
  // 100 forces it to 100. An id's first call always forces, which uses up the Once condition for
  // later frames.
  const bool moved_by_caller = it == last.end() || !same(it->second, rect);
  const ImGuiCond cond = moved_by_caller ? ImGuiCond_Always : ImGuiCond_Once;
  ImGui::SetNextWindowPos(ImVec2(rect.x, rect.y), cond);
  ImGui::SetNextWindowSize(ImVec2(rect.width, rect.height), cond);
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                           ImGuiWindowFlags_NoScrollWithMouse;
  if (title.empty()) flags |= ImGuiWindowFlags_NoTitleBar;
  if (!draggable) flags |= ImGuiWindowFlags_NoMove;
  const ImGuiStyle& style = ImGui::GetStyle();
  // `style` refers to the live style, so each push reads its entry before changing it, and a
  // window opened inside `content` multiplies its tint with this one.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, tinted(style.Colors[ImGuiCol_WindowBg], color));
  ImGui::PushStyleColor(ImGuiCol_Text, tinted(style.Colors[ImGuiCol_Text], color));
  ImGui::PushStyleColor(ImGuiCol_Border, tinted(style.Colors[ImGuiCol_Border], color));
  ImGui::PushStyleColor(ImGuiCol_TitleBg, tinted(style.Colors[ImGuiCol_TitleBg], color));
  ImGui::PushStyleColor(ImGuiCol_TitleBgActive,
                        tinted(style.Colors[ImGuiCol_TitleBgActive], color));
  // Ids keep windows apart even with equal titles.
  const std::string name = std::string(title) + "##gui_window_" + std::to_string(id);
  ImGui::Begin(name.c_str(), nullptr, flags);
  if (content) content();
  // Position and size belong to the current window, so they must be read before End().
  const ImVec2 pos = ImGui::GetWindowPos();
  const ImVec2 size = ImGui::GetWindowSize();
  ImGui::End();
  ImGui::PopStyleColor(5);
  const ScreenRect now{pos.x, pos.y, size.x, size.y};
  last[id] = now;
  return now;
}

void label(const ScreenRect& rect, std::string_view text, const LabelStyle& style) {
  if (!ImGui::GetCurrentContext()) return;
  if (UiSystem* ui = UiSystem::find()) ui->add_glyphs(text);
  // Outside every window ImGui keeps a hidden fallback window current.
  ImGuiWindow* w = ImGui::GetCurrentWindowRead();
  const bool in_window = w && !w->IsFallbackWindow;
  ImDrawList* dl = in_window ? w->DrawList : ImGui::GetForegroundDrawList();
  // In a window at (100, 50), a label at (10, 20) is drawn at (110, 70).
  const ImVec2 origin = in_window ? w->Pos : ImVec2(0.0f, 0.0f);
  const float px = style.font_size > 0.0f ? style.font_size : ImGui::GetFontSize();
  const ScreenRect at{origin.x + rect.x, origin.y + rect.y, rect.width, rect.height};
  // The window's tint (its text colour) tints the label too.
  const ImVec4 k = ImGui::GetStyleColorVec4(ImGuiCol_Text);
  detail::draw_text(*dl, ImGui::GetFont(), px, at, text, style.alignment, 1.0f, style.wrap,
                    detail::to_imgui(style.text_color * Color(k.x, k.y, k.z, k.w)));
}

}  // namespace engine::ui::gui
