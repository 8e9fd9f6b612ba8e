/*
 * Splits a text into styled runs and works out the colour each run is drawn in.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

void Text::SetText(std::string text) { _text = std::move(text); }

std::vector<TextRun> Text::Runs() const {
  float size = static_cast<float>(FontSize);
  engine::Color base = GetColor();
  // RunDrawColor multiplies by the text's alpha later; keeping it here would count it twice,
  // turning 0.5 into 0.25.
  base.a = 1.f;
  if (!SupportRichText) {
    if (_text.empty()) return {};
    return {TextRun{_text, base, size}};
  }
  return ParseRichText(_text, base, size);
}

engine::Color Text::RunDrawColor(const TextRun& run) const {
  float alpha = GetColor().a * Tint.a * CanvasGroup::AlphaOf(GetGameObject());
  return {run.Color.r * Tint.r, run.Color.g * Tint.g, run.Color.b * Tint.b, run.Color.a * alpha};
}

std::string Text::PlainText() const {
  std::string out;
  for (const TextRun& r : Runs()) out += r.Text;
  return out;
}

}  // namespace engine::ui
