/*
 * Turns the text of an input script into a list of commands, and a single command back into a line
 * of text. Load reads a whole file and hands it to Parse, which goes line by line and stops at the
 * first one that breaks a rule, with an error that names the file and line. Settings have to come
 * before timed commands, and commands keep the order of their lines. Format spells commands with
 * the same words Parse looks for, so a new word has to be added on both sides.
 */
#include "game/app/InputScript.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tolvek {

namespace {
using Key = engine::KeyboardStick::Key;

// Takes the word only if all of it is a finite number. std::stod throws on text that is no number
// or is out of range, but stops quietly at trailing text: for "2.5x" it uses 3 of 4 characters,
// which the length check refuses. It also reads "inf" and "nan", hence the isfinite test.
std::optional<double> Number(const std::string& word) {
  if (word.empty()) return std::nullopt;
  size_t used = 0;
  double v = 0.0;
  try {
    v = std::stod(word, &used);
  } catch (...) {
    return std::nullopt;
  }
  if (used != word.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Goes through Number, so "2.0" and "1e3" count as whole numbers (2 and 1000). The limit of 1e9
// keeps the cast within the range of a 32-bit int.
std::optional<int> WholeNumber(const std::string& word) {
  std::optional<double> v = Number(word);
  if (!v || *v != std::floor(*v) || *v < 0 || *v > 1e9) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<Key> KeyNamed(const std::string& word) {
  if (word == "up") return Key::Up;
  if (word == "down") return Key::Down;
  if (word == "left") return Key::Left;
  if (word == "right") return Key::Right;
  if (word == "sprint") return Key::Sprint;
  if (word == "back") return Key::Back;
  return std::nullopt;
}

// Format runs this lookup backwards to find the word for an event, so a word added here must join
// the list there too.
std::optional<engine::AppEvent> AppEventNamed(const std::string& word) {
  using engine::AppEvent;
  if (word == "focus-lost") return AppEvent::FocusLost;
  if (word == "minimised") return AppEvent::Minimised;
  if (word == "background") return AppEvent::WillEnterBackground;
  if (word == "focus-gained") return AppEvent::FocusGained;
  if (word == "restored") return AppEvent::Restored;
  if (word == "foreground") return AppEvent::EnteredForeground;
  if (word == "quit") return AppEvent::QuitRequested;
  return std::nullopt;
}
}  // namespace

// Fills a local script that is returned only once every line has passed, so a caller never gets
// the commands from before a bad line. `error` is written only on failure.
std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& fileName, std::string& error) {
  InputScript script;
  std::istringstream in{std::string(text)};
  std::string raw;
  int line = 0;
  double lastSeconds = 0.0;
  int64_t lastFrame = 0;
  // Returns nullopt so that "return fail(...)" sets the message and leaves Parse in one step.
  // `line` is captured by reference, so the message carries the number of the line being read.
  auto fail = [&](const std::string& what) {
    error = fileName + ":" + std::to_string(line) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++line;
    if (size_t hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    // Splits on any whitespace, which also drops the carriage return that a file with Windows line
    // ends leaves at the end of each line. No argument can therefore contain a space.
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;

    if (w[0] == "seed" || w[0] == "dt" || w[0] == "version" || w[0] == "start") {
      // One timed command closes the settings block. Within the block the order is free, and a
      // setting given twice keeps its last value.
      if (!script._commands.empty()) return fail("\"" + w[0] + "\" belongs before the first timed line");
      if (w.size() != 2) return fail(w[0] + " needs one value");
      if (w[0] == "version") {
        script._version = w[1];
      } else if (w[0] == "start") {
        std::string why;
        script._start = StartPlace::Parse(w[1], why);
        if (!script._start) return fail("start: " + why);
      } else if (w[0] == "seed") {
        size_t used = 0;
        uint64_t seed = 0;
        try {
          seed = std::stoull(w[1], &used);
        } catch (...) {
          used = 0;
        }
        // std::stoull accepts a minus sign and wraps the value, so "-1" would become the largest
        // 64-bit number; the first character is checked for that. "7x" fails because only 1 of its
        // 2 characters is used.
        if (used == 0 || used != w[1].size() || w[1][0] == '-')
          return fail("seed: \"" + w[1] + "\" is not a whole number");
        script._seed = seed;
      } else {
        std::optional<double> dt = Number(w[1]);
        if (!dt || *dt < 0.0001 || *dt > 1.0)
          return fail("dt: \"" + w[1] + "\" is not a frame time in seconds (0.0001 to 1)");
        script._frameDt = static_cast<float>(*dt);
      }
      continue;
    }
    Command c;
    c.Line = line;
    std::string when = w[0];
    // The last letter alone decides the clock: "2.5s" is read as 2.5 seconds, "60" as frame 60. A
    // lone "s" leaves an empty number and is refused.
    if (!when.empty() && when.back() == 's') {
      std::optional<double> s = Number(when.substr(0, when.size() - 1));
      if (!s || *s < 0) return fail("\"" + when + "\" is not a time in seconds (such as 2.5s)");
      // Equal times pass, so several commands can share a moment. Seconds and frames are each
      // compared with the last time of their own kind: after "60" and "1s", a line at frame 59
      // fails, but 1s is not checked against frame 60.
      if (*s < lastSeconds) return fail("time " + when + " is earlier than the line before");
      c.AtSeconds = true;
      c.Seconds = lastSeconds = *s;
    } else {
      std::optional<int> f = WholeNumber(when);
      if (!f || *f < 1) return fail("\"" + when + "\" is neither a frame number (from 1) nor a time such as 2.5s");
      if (*f < lastFrame) return fail("frame " + when + " is earlier than the line before");
      c.Frame = lastFrame = *f;
    }
    if (w.size() < 2) return fail("a time without a command");
    const std::string& cmd = w[1];
    const size_t args = w.size() - 2;
    if (cmd == "down" || cmd == "move") {
      if (args != 2 && args != 3) return fail(cmd + " needs X Y and an optional pointer id");
      std::optional<double> x = Number(w[2]), y = Number(w[3]);
      if (!x || !y) return fail(cmd + ": X and Y must be numbers (screen pixels)");
      c.What = cmd == "down" ? Kind::Down : Kind::Move;
      c.Position = {static_cast<float>(*x), static_cast<float>(*y)};
      if (args == 3) {
        std::optional<int> id = WholeNumber(w[4]);
        if (!id) return fail(cmd + ": the pointer id must be a whole number");
        c.PointerId = *id;
      }
    } else if (cmd == "up") {
      if (args > 3) return fail("up takes an optional X Y and an optional pointer id");
      c.What = Kind::Up;
      // The number of arguments tells the four forms apart: none, an id, a spot, or a spot and an
      // id. "9 up 2" lifts pointer 2 and takes the id from w[2]; "9 up 540 500 2" takes it from
      // w[4], behind the spot.
      if (args >= 2) {
        std::optional<double> x = Number(w[2]), y = Number(w[3]);
        if (!x || !y) return fail("up: X and Y must be numbers (screen pixels)");
        c.Position = {static_cast<float>(*x), static_cast<float>(*y)};
        c.HasPosition = true;
      }
      if (args == 1 || args == 3) {
        std::optional<int> id = WholeNumber(w[args == 1 ? 2 : 4]);
        if (!id) return fail("up: the pointer id must be a whole number");
        c.PointerId = *id;
      }
    } else if (cmd == "tap") {
      if (args != 1) return fail("tap needs the name or path of one UI object");
      c.What = Kind::Tap;
      c.Target = w[2];
    } else if (cmd == "key") {
      if (args != 2) return fail("key needs a key (up, down, left, right, sprint, back) and down or up");
      std::optional<Key> k = KeyNamed(w[2]);
      if (!k) return fail("key: \"" + w[2] + "\" is not up, down, left, right, sprint or back");
      if (w[3] != "down" && w[3] != "up") return fail("key: \"" + w[3] + "\" is neither down nor up");
      c.What = Kind::Key;
      c.KeyName = *k;
      c.KeyDown = w[3] == "down";
    } else if (cmd == "ad") {
      if (args != 1) return fail("ad needs one outcome: completed, skipped or failed");
      std::optional<engine::AdShowResult> r = engine::ParseAdShowResult(w[2]);
      if (!r) return fail("ad: \"" + w[2] + "\" is not completed, skipped or failed");
      c.What = Kind::Ad;
      c.Outcome = *r;
    } else if (cmd == "app") {
      constexpr const char* kEvents = "focus-lost, minimised, background, focus-gained, restored, foreground or quit";
      if (args != 1) return fail(std::string("app needs one event: ") + kEvents);
      std::optional<engine::AppEvent> e = AppEventNamed(w[2]);
      if (!e) return fail("app: \"" + w[2] + "\" is not " + kEvents);
      c.What = Kind::App;
      c.Event = *e;
    } else {
      return fail("unknown command \"" + cmd + "\" (expected down, move, up, tap, key, ad or app)");
    }
    script._commands.push_back(std::move(c));
  }
  return script;
}

std::string InputScript::Format(const Command& c) {
  auto number = [](float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));  // 9 digits bring every float back exactly
    return std::string(buf);
  };
  std::string when;
  if (c.AtSeconds) {
    char buf[32];
    // 17 significant digits bring a double back exactly, where floats need only 9.
    std::snprintf(buf, sizeof buf, "%.17gs", c.Seconds);
    when = buf;
  } else {
    when = std::to_string(c.Frame);
  }
  auto at = [&] { return " " + number(c.Position.x) + " " + number(c.Position.y); };
  // Pointer 0 is left out because Parse assumes it when no id is given.
  auto pointer = [&] { return c.PointerId != 0 ? " " + std::to_string(c.PointerId) : std::string(); };
  switch (c.What) {
    case Kind::Down:
      return when + " down" + at() + pointer();
    case Kind::Move:
      return when + " move" + at() + pointer();
    case Kind::Up:
      return when + " up" + (c.HasPosition ? at() : std::string()) + pointer();
    case Kind::Tap:
      return when + " tap " + c.Target;
    case Kind::Key: {
      // Indexed by the numeric value of Key, so the words must stand in the order of that enum,
      // and a new key needs its word here and in KeyNamed.
      static constexpr const char* kNames[] = {"up", "down", "left", "right", "sprint", "back"};
      return when + " key " + kNames[static_cast<size_t>(c.KeyName)] + (c.KeyDown ? " down" : " up");
    }
    case Kind::Ad:
      return when + " ad " + std::string(engine::ToString(c.Outcome));
    case Kind::App:
      for (const char* name :
           {"focus-lost", "minimised", "background", "focus-gained", "restored", "foreground", "quit"}) {
        if (AppEventNamed(name) == c.Event) return when + " app " + name;
      }
      break;
  }
  return when;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  // An empty file gives an empty string, which Parse accepts as a script without commands.
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path, error);
}

}  // namespace tolvek
