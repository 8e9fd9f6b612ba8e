#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A text laid out in the object's rectangle. With SupportRichText the string's markup is parsed into styled runs
// (see ParseRichText); drawing lays the runs out and wraps them at the rectangle's width.
class Text : public Graphic {
 public:
  const std::string& GetText() const { return _text; }
  void SetText(std::string text);

  int FontSize = 14;  // canvas units
  TextAnchor Alignment = TextAnchor::UpperLeft;
  bool SupportRichText = true;
  std::string Font;  // asset key of the font; empty for the default font
  float LineSpacing = 1.f;

  // The styled runs, with the text's colour (at full alpha) and font size where the markup sets none; the whole
  // text as one run without rich text.
  std::vector<TextRun> Runs() const;
  // The colour a run is drawn in: its colour × the tint, its alpha × the text's alpha and the canvas groups', so a
  // fade of the text fades coloured runs too.
  engine::Color RunDrawColor(const TextRun& run) const;
  // The text with the markup taken out, as it reads on screen.
  std::string PlainText() const;

 private:
  std::string _text;
};

}  // namespace engine::ui
