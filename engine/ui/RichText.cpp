#include "engine/ui/RichText.h"

#include <cmath>
#include <optional>

namespace engine::ui {

namespace {

enum class TagKind { Color, Size };

struct Token {
  enum class Type { Text, Open, Close } type = Type::Text;
  std::string_view raw;  // the text, or the whole tag with its brackets
  TagKind kind = TagKind::Color;
  engine::Color color;
  float size = 0.f;
  bool matched = false;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<engine::Color> ParseColor(std::string_view v) {
  if (v.size() != 7 && v.size() != 9) return std::nullopt;
  if (v[0] != '#') return std::nullopt;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 1, c = 0; i < v.size(); i += 2, ++c) {
    int hi = HexDigit(v[i]), lo = HexDigit(v[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    ch[c] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  return engine::Color{ch[0], ch[1], ch[2], ch[3]};
}

std::optional<float> ParseSize(std::string_view v) {
  if (v.empty()) return std::nullopt;
  float whole = 0.f, frac = 0.f, scale = 1.f;
  bool dot = false, digits = false;
  for (char c : v) {
    if (c == '.' && !dot) {
      dot = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (dot) {
        scale *= 0.1f;
        frac += static_cast<float>(c - '0') * scale;
      } else {
        whole = whole * 10.f + static_cast<float>(c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  float size = whole + frac;
  if (!digits || !std::isfinite(size) || size <= 0.f) return std::nullopt;
  return size;
}

// A tag body (between the brackets) as an opening or closing tag we understand.
std::optional<Token> ParseTag(std::string_view body, std::string_view raw) {
  Token t;
  t.raw = raw;
  if (body == "/color" || body == "/size") {
    t.type = Token::Type::Close;
    t.kind = body == "/color" ? TagKind::Color : TagKind::Size;
    return t;
  }
  constexpr std::string_view kColor = "color=", kSize = "size=";
  if (body.substr(0, kColor.size()) == kColor) {
    auto c = ParseColor(body.substr(kColor.size()));
    if (!c) return std::nullopt;
    t.type = Token::Type::Open;
    t.kind = TagKind::Color;
    t.color = *c;
    return t;
  }
  if (body.substr(0, kSize.size()) == kSize) {
    auto s = ParseSize(body.substr(kSize.size()));
    if (!s) return std::nullopt;
    t.type = Token::Type::Open;
    t.kind = TagKind::Size;
    t.size = *s;
    return t;
  }
  return std::nullopt;
}

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  size_t textStart = 0, i = 0;
  auto flushText = [&](size_t end) {
    if (end <= textStart) return;
    Token t;
    t.raw = s.substr(textStart, end - textStart);
    out.push_back(t);
  };
  // The first '>' after the current '<', kept between brackets: searching afresh from every '<' would make a text
  // full of '<' and no '>' quadratic. Scanning only ever moves forward, so the whole text is read a bounded number of
  // times.
  size_t close = 0;
  bool closeKnown = false;
  while (i < s.size()) {
    if (s[i] != '<') {
      ++i;
      continue;
    }
    if (!closeKnown || (close != std::string_view::npos && close <= i)) {
      close = s.find('>', i + 1);
      closeKnown = true;
    }
    size_t nextOpen = s.find('<', i + 1);
    if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close)) {
      if (auto tag = ParseTag(s.substr(i + 1, close - i - 1), s.substr(i, close - i + 1))) {
        flushText(i);
        out.push_back(*tag);
        i = close + 1;
        textStart = i;
        continue;
      }
    }
    ++i;  // not a tag we know: the '<' is text, and scanning goes on right after it
  }
  flushText(s.size());
  return out;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view markup, engine::Color baseColor, float baseSize) {
  std::vector<Token> tokens = Tokenize(markup);
  // Pair each closing tag with the innermost unpaired opening tag of its kind; what stays unpaired is text.
  std::vector<size_t> open[2];
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    auto& stack = open[static_cast<int>(t.kind)];
    if (t.type == Token::Type::Open) {
      stack.push_back(i);
    } else if (t.type == Token::Type::Close && !stack.empty()) {
      tokens[stack.back()].matched = true;
      t.matched = true;
      stack.pop_back();
    }
  }

  std::vector<TextRun> runs;
  std::vector<engine::Color> colors{baseColor};
  std::vector<float> sizes{baseSize};
  auto append = [&](std::string_view text) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().Color == colors.back() && runs.back().Size == sizes.back()) {
      runs.back().Text.append(text);
    } else {
      runs.push_back({std::string(text), colors.back(), sizes.back()});
    }
  };
  for (const Token& t : tokens) {
    if (t.type == Token::Type::Text || !t.matched) {
      append(t.raw);
    } else if (t.type == Token::Type::Open) {
      if (t.kind == TagKind::Color) {
        colors.push_back(t.color);
      } else {
        sizes.push_back(t.size);
      }
    } else if (t.kind == TagKind::Color) {
      colors.pop_back();
    } else {
      sizes.pop_back();
    }
  }
  return runs;
}

}  // namespace engine::ui
