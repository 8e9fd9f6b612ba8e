#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr Color kBase{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kHalfBlue{0, 0, 1, 128.f / 255.f};

std::string Describe(const std::vector<TextRun>& runs) {
  std::string s;
  for (auto& r : runs) {
    s += "[" + r.Text + " " + std::to_string(r.Size) + " " + std::to_string(r.Color.r) + "," +
         std::to_string(r.Color.g) + "," + std::to_string(r.Color.b) + "," + std::to_string(r.Color.a) + "]";
  }
  return s;
}

}  // namespace

TEST(RichText, ParsesTagsIntoStyledRunsAndShowsWhatItCannotReadAsText) {
  struct Case {
    const char* markup;
    std::vector<TextRun> runs;
  };
  const Case cases[] = {
      {"plain", {{"plain", kBase, 20}}},
      {"", {}},
      {"a<color=#ff0000>b</color>c", {{"a", kBase, 20}, {"b", kRed, 20}, {"c", kBase, 20}}},
      {"<color=#0000ff80>x</color>", {{"x", kHalfBlue, 20}}},
      {"<color=#FF0000>up</color>", {{"up", kRed, 20}}},
      // The innate level label: two colours, a size nested in the second.
      {"<color=#ff0000>Level</color>\n<color=#00ff00><size=26>3</size></color>",
       {{"Level", kRed, 20}, {"\n", kBase, 20}, {"3", kGreen, 26}}},
      {"<size=30>a<size=10>b</size>c</size>", {{"a", kBase, 30}, {"b", kBase, 10}, {"c", kBase, 30}}},
      {"<color=#ff0000>a<color=#00ff00>b</color>c</color>", {{"a", kRed, 20}, {"b", kGreen, 20}, {"c", kRed, 20}}},
      {"<size=12.5>s</size>", {{"s", kBase, 12.5f}}},
      // Crossed tags: each closing tag ends the innermost open tag of its own kind.
      {"<color=#ff0000>a<size=30>b</color>c</size>", {{"a", kRed, 20}, {"b", kRed, 30}, {"c", kBase, 30}}},
      // Tags that are unknown, malformed, unclosed or unopened stay as text, styling nothing.
      {"<b>bold</b>", {{"<b>bold</b>", kBase, 20}}},
      {"<color=red>x</color>", {{"<color=red>x</color>", kBase, 20}}},
      {"<color=#ff00>x</color>", {{"<color=#ff00>x</color>", kBase, 20}}},
      {"<color=#gg0000>x</color>", {{"<color=#gg0000>x</color>", kBase, 20}}},
      {"<size=0>x</size>", {{"<size=0>x</size>", kBase, 20}}},
      {"<size=-3>x</size>", {{"<size=-3>x</size>", kBase, 20}}},
      {"<size=>x</size>", {{"<size=>x</size>", kBase, 20}}},
      {"<color=#ff0000>never closed", {{"<color=#ff0000>never closed", kBase, 20}}},
      {"closed</color> twice</size>", {{"closed</color> twice</size>", kBase, 20}}},
      {"<color=#ff0000>a</color></color>", {{"a", kRed, 20}, {"</color>", kBase, 20}}},
      {"<size=30><color=#ff0000>a</size>", {{"<color=#ff0000>a", kBase, 30}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", kBase, 20}}},
      {"<<color=#ff0000>x</color>", {{"<", kBase, 20}, {"x", kRed, 20}}},
      {"<color=#ff0000", {{"<color=#ff0000", kBase, 20}}},
      {"第 <color=#fee300>2</color> 周目",
       {{"第 ", kBase, 20}, {"2", Color{254.f / 255.f, 227.f / 255.f, 0, 1}, 20}, {" 周目", kBase, 20}}},
  };
  for (const Case& c : cases) {
    auto runs = ParseRichText(c.markup, kBase, 20);
    EXPECT_EQ(runs, c.runs) << "markup: " << c.markup << "\n got: " << Describe(runs);
  }
}

// A text of nothing but '<' once took time quadratic in their number (each one searched to the end for a '>'). At
// this size that would run for hours, far past the test's time limit; read once, it is a fraction of a second.
TEST(RichText, TextsFullOfOpeningBracketsAreReadInOnePass) {
  constexpr size_t kBrackets = 50'000'000;
  std::string markup(kBrackets, '<');
  markup += "<color=#ff0000>x</color><";
  auto runs = ParseRichText(markup, kBase, 20);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].Text, std::string(kBrackets, '<'));
  EXPECT_EQ(runs[1], (TextRun{"x", kRed, 20}));
  EXPECT_EQ(runs[2], (TextRun{"<", kBase, 20}));

  // Brackets that each open a tag closed much later: every one of them looks ahead to the same '>'.
  std::string later(kBrackets / 10, '<');
  later += "size=5>";
  runs = ParseRichText(later, kBase, 20);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Text, later);
}

TEST(RichText, TextRunsCarryTheTextStyleAndFadeWithIt) {
  Engine engine(EngineConfig{1, "content", "data", 1.f / 60.f});
  auto* text = GameObject::Create("Label")->AddComponent<Text>();
  text->FontSize = 40;
  text->SetColor({0.5f, 0.5f, 0.5f, 0.5f});
  text->SetText("hp <color=#ff0000>12</color>");
  auto runs = text->Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Color, (Color{0.5f, 0.5f, 0.5f, 1.f}));
  EXPECT_EQ(runs[0].Size, 40.f);
  EXPECT_EQ(text->PlainText(), "hp 12");
  // Fading the text (its alpha) fades the coloured run as well.
  EXPECT_FLOAT_EQ(text->RunDrawColor(runs[1]).a, 0.5f);
  EXPECT_FLOAT_EQ(text->RunDrawColor(runs[0]).a, 0.5f);

  text->SupportRichText = false;
  ASSERT_EQ(text->Runs().size(), 1u);
  EXPECT_EQ(text->Runs()[0].Text, "hp <color=#ff0000>12</color>");
}
