// Synthesises every sound the game plays and writes them as WAV files with their manifest. The output is committed;
// running this again rewrites it byte for byte (seeded noise, fixed sample rate, no clock or system state).
//
//   gen_audio [--out DIR]     (default: content/audio)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Renders each sound as a vector of double samples, which main passes to WriteWav to be levelled,
// faded, turned into 16-bit samples and saved. The sound functions mix and shape freely with the
// helpers above them and may exceed 1 in amplitude, because the level is set once at the end. Each
// one that needs noise seeds its own generator, so clips don't affect one another, but inside a
// clip the number and order of Next calls decide the result. A failed write ends the run, so the
// manifest is written only after the clips have been saved.
constexpr int kRate = 22050;
constexpr double kTau = 6.283185307179586;

// A small seeded generator so the noise is the same on every run and every machine.
struct Noise {
  uint32_t state;
  // A zero state would stay zero through the shifts and XORs for ever, so seed 0 is replaced by 1.
  explicit Noise(uint32_t seed) : state(seed ? seed : 1) {}
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The state is never 0, so the result lies strictly between -1 and 1.
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

using Buffer = std::vector<double>;

// The fraction of a sample is dropped: 0.35 s is 7717.5 samples and gives 7717.
Buffer Make(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0); }
double T(size_t i) { return static_cast<double>(i) / kRate; }

// Attack-decay envelope: linear rise over `attack` seconds, then exponential fall with time constant `decay`.
double Env(double t, double attack, double decay) {
  // At t = attack the rise has reached 1 and the fall starts from 1, so the two halves join
  // without a step; one `decay` later the level is about 0.37. A negative t would give a negative
  // gain, so callers start at 0.
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Equal temperament: 12 semitones double the frequency, so 3 gives about 523 Hz and -9 about 262
// Hz.
double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// One-pole low-pass over a buffer; `cutoff` in Hz may change along the buffer.
void LowPass(Buffer& b, const std::function<double(double)>& cutoff) {
  double y = 0.0;
  for (size_t i = 0; i < b.size(); ++i) {
    // The share of the gap to the input that is closed in one sample. A cutoff of 900 Hz gives
    // about 0.226; a higher one brings it nearer to 1 and lets more treble through.
    double a = 1.0 - std::exp(-kTau * cutoff(T(i)) / kRate);
    y += a * (b[i] - y);
    b[i] = y;
  }
}

// Adds to what the buffer already holds, so tones can overlap. Samples past the end of the buffer
// are dropped, and harmonic h has 1/h of the fundamental's strength.
void AddTone(Buffer& b, double start, double length, double freq, double gain, double decay, int harmonics = 1) {
  size_t from = static_cast<size_t>(start * kRate);
  size_t to = std::min(b.size(), static_cast<size_t>((start + length) * kRate));
  for (size_t i = from; i < to; ++i) {
    double t = T(i - from);
    double s = 0.0;
    for (int h = 1; h <= harmonics; ++h) s += std::sin(kTau * freq * h * t) / h;
    double tail = std::min(1.0, (length - t) / 0.01);  // no click at the cut
    b[i] += gain * s * Env(t, 0.005, decay) * tail;
  }
}

void Normalize(Buffer& b, double peak) {
  // The tiny floor keeps a silent buffer from dividing by zero; it simply stays silent.
  double m = 1e-9;
  for (double v : b) m = std::max(m, std::fabs(v));
  for (double& v : b) v *= peak / m;
}

// ---- the sounds ----

Buffer Swish(double seconds, double from, double to, uint32_t seed) {
  Buffer b = Make(seconds);
  Noise n(seed);
  for (size_t i = 0; i < b.size(); ++i) b[i] = n.Next();
  // The cutoff slides in a straight line over the clip: Attack goes from 1500 to 5000 Hz and is at
  // 3250 halfway.
  LowPass(b, [&](double t) { return from + (to - from) * (t / seconds); });
  for (size_t i = 0; i < b.size(); ++i) {
    double x = T(i) / seconds;
    // The squared sine starts and ends at zero and peaks in the middle, so a swish can be mixed
    // into another clip without a click.
    b[i] *= std::sin(3.14159265 * x) * std::sin(3.14159265 * x);
  }
  return b;
}

Buffer Backstab() {
  Buffer b = Swish(0.35, 6000, 1500, 11);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = T(i);
    if (t > 0.12) b[i] += 0.8 * std::sin(kTau * (1800 - 2500 * (t - 0.12)) * t) * Env(t - 0.12, 0.002, 0.05);
  }
  return b;
}

Buffer Poison() {
  Buffer b = Make(0.7);
  Noise n(23);
  for (int k = 0; k < 9; ++k) {
    // Starts fall between 0.03 s and 0.63 s, so the cast to size_t never sees a negative value and
    // even the ninth bubble begins inside the 0.7 s buffer. The start is drawn before the pitch;
    // swapping the draws would change the clip.
    double start = 0.05 + 0.07 * k + 0.02 * n.Next();
    double f = 300 + 200 * (n.Next() + 1);
    size_t from = static_cast<size_t>(start * kRate);
    for (size_t i = from; i < b.size(); ++i) {
      double t = T(i - from);
      b[i] += 0.5 * std::sin(kTau * f * (1 + 2 * t) * t) * Env(t, 0.003, 0.04);
    }
  }
  return b;
}

Buffer Ambush() {
  Buffer b = Swish(0.3, 800, 4000, 31);
  // Lengthens the 0.3 s swish with silence to make room for the low thump, which enters at 0.25 s
  // and overlaps the swish's last 0.05 s.
  b.resize(static_cast<size_t>(0.6 * kRate), 0.0);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = T(i) - 0.25;
    // Env would turn a time before the thump into a huge negative gain: -0.25 / 0.002 is -125.
    if (t < 0) continue;
    b[i] += 1.2 * std::sin(kTau * (90 - 40 * t) * t) * Env(t, 0.002, 0.12);
  }
  return b;
}

Buffer Lightning() {
  Buffer b = Make(0.8);
  Noise n(41);
  double phase = 0.0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = T(i);
    // The first draw passes 0.7 about 15 times in 100, and a second draw then sets the strength,
    // which leaves scattered spikes instead of steady hiss.
    double crackle = n.Next() > 0.7 ? n.Next() : 0.0;
    // Phase is summed sample by sample because the frequency keeps falling, from 1260 Hz towards
    // 60 Hz; the sawtooth then uses only its fractional part.
    phase += (1200 * std::exp(-t * 4) + 60) / kRate;
    double saw = 2.0 * (phase - std::floor(phase)) - 1.0;
    b[i] = (0.6 * crackle + 0.5 * saw) * Env(t, 0.002, 0.25);
  }
  LowPass(b, [](double t) { return 7000 - 5000 * t; });
  return b;
}

Buffer Attack() { return Swish(0.2, 1500, 5000, 53); }

Buffer Sneak() {
  Buffer b = Make(0.7);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = T(i);
    // As f is itself multiplied by t in the sine, the pitch heard climbs twice as fast as f, from
    // 500 to 1200 Hz over the clip.
    double f = 500 + 500 * t;
    double amp = std::sin(3.14159265 * t / 0.7);
    b[i] = amp * (std::sin(kTau * f * t) + 0.5 * std::sin(kTau * f * 1.5 * t) * std::sin(kTau * 6 * t));
  }
  return b;
}

Buffer Shadowstep() { return Swish(0.35, 500, 7000, 67); }

Buffer Arrow() {
  // A plucked string (delay line with averaging) for the bow's twang, then the arrow's hiss.
  Buffer b = Make(0.45);
  Noise n(71);
  // The delay line's length sets the pitch: 22050 / 196 is cut to 112 samples.
  size_t period = static_cast<size_t>(kRate / 196.0);
  std::vector<double> line(period);
  for (double& v : line) v = n.Next();
  for (size_t i = 0; i < b.size(); ++i) {
    size_t k = i % period;
    double next = line[(k + 1) % period];
    b[i] = line[k];
    // Averaging neighbours wears the treble away first, and 0.497 instead of 0.5 takes a further
    // 0.6% on each pass, so the string dies out.
    line[k] = 0.497 * (line[k] + next);
  }
  Buffer hiss = Swish(0.3, 3000, 6000, 73);
  // Lines the hiss up with the end of the clip, starting near 0.15 s. Adding before subtracting
  // keeps the unsigned index from wrapping.
  for (size_t i = 0; i < hiss.size(); ++i) b[i + b.size() - hiss.size()] += 0.3 * hiss[i];
  return b;
}

Buffer FireLaunch() {
  Buffer b = Make(0.55);
  Noise n(83);
  for (size_t i = 0; i < b.size(); ++i) b[i] = n.Next();
  LowPass(b, [](double t) { return 300 + 2500 * t; });
  for (size_t i = 0; i < b.size(); ++i) {
    double t = T(i);
    // Rises for 0.1 s, holds until 0.25 s, then dies away with a 0.1 s time constant.
    b[i] *= std::min(1.0, t / 0.1) * std::exp(-std::max(0.0, t - 0.25) / 0.1);
  }
  return b;
}

Buffer FireHit() {
  Buffer b = Make(0.7);
  Noise n(89);
  for (size_t i = 0; i < b.size(); ++i) b[i] = n.Next() * Env(T(i), 0.003, 0.18);
  LowPass(b, [](double t) { return 3000 * std::exp(-t * 5) + 150; });
  // The 55 Hz thump is added after the filter, so the falling cutoff dulls only the noise.
  for (size_t i = 0; i < b.size(); ++i) b[i] += 0.8 * std::sin(kTau * 55 * T(i)) * Env(T(i), 0.003, 0.15);
  return b;
}

Buffer Clang() {
  Buffer b = Make(0.45);
  const double partials[] = {523, 1307, 2013, 2791, 3607};
  // Higher partials are weaker and shorter: the first has gain 0.5 and decay 0.12 s, the fifth 0.1
  // and 0.06 s.
  for (int k = 0; k < 5; ++k) AddTone(b, 0, 0.45, partials[k], 0.5 / (k + 1), 0.12 - 0.015 * k);
  Buffer hit = Swish(0.05, 8000, 3000, 97);
  for (size_t i = 0; i < hit.size(); ++i) b[i] += hit[i];
  return b;
}

Buffer Footstep() {
  Buffer b = Make(0.14);
  Noise n(101);
  for (size_t i = 0; i < b.size(); ++i) {
    double t = T(i);
    b[i] = (0.5 * n.Next() + std::sin(kTau * 80 * t)) * Env(t, 0.003, 0.03);
  }
  LowPass(b, [](double) { return 900; });
  return b;
}

Buffer Arpeggio(const std::vector<int>& notes, double step, double tail, double decay, int harmonics) {
  Buffer b = Make(step * notes.size() + tail);
  for (size_t k = 0; k < notes.size(); ++k) {
    // Notes ring on under the ones that follow. The last starts one step before the tail begins,
    // so it ends 0.01 s before the buffer does.
    AddTone(b, step * k, step + tail - 0.01, Note(notes[k]), 0.6, decay, harmonics);
  }
  return b;
}

Buffer Revive() { return Arpeggio({-9, -5, -2, 3, 7, 10, 15}, 0.11, 0.35, 0.2, 3); }
Buffer LevelUp() { return Arpeggio({3, 7, 10, 15}, 0.09, 0.45, 0.25, 2); }
Buffer NewLevel() {
  Buffer b = Arpeggio({-2, 3, 7, 10, 7, 10, 15}, 0.14, 0.6, 0.3, 4);
  // The low closing note enters at 7 × 0.14 = 0.98 s, one step after the last melody note, and
  // fills the remaining 0.6 s.
  AddTone(b, 0.98, 0.6, Note(-14), 0.5, 0.4, 3);
  return b;
}
Buffer GameOver() { return Arpeggio({10, 6, 3, -2, -6, -9}, 0.22, 0.7, 0.35, 3); }

Buffer Chest() {
  Buffer b = Make(0.9);
  Noise n(131);
  for (int k = 0; k < 8; ++k) {
    double start = 0.06 * k;
    AddTone(b, start, 0.9 - start - 0.01, Note(15 + (k * 5) % 12 + 12 * (k % 2)), 0.35, 0.15, 1);
  }
  Buffer creak = Swish(0.12, 400, 1200, 137);
  for (size_t i = 0; i < creak.size(); ++i) b[i] += 0.6 * creak[i];
  return b;
}

// A looping track: melody over a bass line; every note is shaped inside its own beat so the end meets the start.
Buffer Music(const std::vector<int>& melody, const std::vector<int>& bass, double beat, bool drums, uint32_t seed) {
  Buffer b = Make(beat * melody.size());
  for (size_t k = 0; k < melody.size(); ++k) {
    // 99 marks a rest: its beat passes without a melody note.
    if (melody[k] != 99) AddTone(b, beat * k, beat - 0.005, Note(melody[k]), 0.35, beat * 0.6, 3);
  }
  // Whole melody steps per bass note: 32 over 8 gives 4. `bass` must not be empty, and its length
  // should divide the melody's, or the end of the loop has no bass.
  size_t bassStep = melody.size() / bass.size();
  for (size_t k = 0; k < bass.size(); ++k) {
    AddTone(b, beat * bassStep * k, beat * bassStep - 0.005, Note(bass[k]), 0.45, beat * bassStep * 0.7, 2);
  }
  if (drums) {
    Noise n(seed);
    for (size_t k = 0; k < melody.size(); ++k) {
      size_t from = static_cast<size_t>(beat * k * kRate);
      size_t len = static_cast<size_t>(std::min(0.08, beat - 0.005) * kRate);
      for (size_t i = 0; i < len && from + i < b.size(); ++i) {
        double t = T(i);
        // The kick sounds on even steps, while the noise tick sounds on each step.
        double kick = (k % 2 == 0) ? std::sin(kTau * (120 - 600 * t) * t) : 0.0;
        b[from + i] += (0.5 * kick + 0.15 * n.Next()) * Env(t, 0.001, 0.02);
      }
    }
  }
  return b;
}

Buffer NormalMusic() {
  // Pentatonic, calm, 16 beats at 90 per minute, twice.
  std::vector<int> m = {3, 5, 8, 10, 8,  5, 3, 99, 0, 3, 5, 8, 5,  3, 0, 99,
                        3, 5, 8, 12, 10, 8, 5, 99, 8, 5, 3, 0, -2, 0, 3, 99};
  std::vector<int> bass = {-21, -16, -19, -14, -21, -16, -14, -21};
  // The step works out at 0.667 s, so 32 entries last about 21.3 s. With drums off the seed is not
  // used.
  return Music(m, bass, 60.0 / 90.0 / 2.0 * 2.0, false, 0);
}

Buffer BossMusic() {
  std::vector<int> m = {0, 3, 7, 3, 8, 7, 3, 0, 0,  3, 7, 10, 8, 7, 3,  2,
                        0, 3, 7, 3, 8, 7, 3, 0, -2, 2, 5, 2,  3, 2, -2, -5};
  std::vector<int> bass = {-24, -24, -20, -20, -24, -24, -22, -26};
  return Music(m, bass, 60.0 / 140.0, true, 151);
}

void WriteWav(const std::filesystem::path& path, Buffer b) {
  Normalize(b, 0.8);
  // Short fades at both ends: a clip that starts or stops away from zero clicks.
  const size_t fade = std::min(b.size() / 2, static_cast<size_t>(0.005 * kRate));
  for (size_t i = 0; i < fade; ++i) {
    double g = static_cast<double>(i) / fade;
    b[i] *= g;
    b[b.size() - 1 - i] *= g;
  }
  std::vector<uint8_t> out;
  // Shifting the bytes out low end first gives the little-endian order WAV needs on any machine.
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
  tag("RIFF");
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
  // data header make 36.
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  // Format 1 is plain PCM, and the next 1 is the channel count; at two bytes a sample, the byte
  // rate is therefore twice the sample rate.
  put16(1);
  put16(1);
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  tag("data");
  put32(dataBytes);
  for (double v : b) {
    long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
    put16(static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  f.close();
  // Tested after close, so a failed open, write or final flush is caught in one place.
  if (!f) {
    std::fprintf(stderr, "gen_audio: cannot write %s\n", path.string().c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = "content/audio";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::fprintf(stderr, "usage: gen_audio [--out DIR]\n");
      return 2;
    }
  }
  std::filesystem::create_directories(out);
  struct Clip {
    const char* name;
    Buffer (*make)();
  };
  const Clip clips[] = {
      {"beici", Backstab},      {"duyao", Poison},           {"fuji", Ambush},        {"leitingyiji", Lightning},
      {"putonggongji", Attack}, {"yinshen", Sneak},          {"fenshen", Shadowstep}, {"gongjian", Arrow},
      {"huoqiu", FireLaunch},   {"huoqiu_jizhong", FireHit}, {"tieqi", Clang},        {"jiaobu", Footstep},
      {"fuhuo", Revive},        {"shengji", LevelUp},        {"xinyouxi", NewLevel},  {"youxijieshu", GameOver},
      {"baoxiang", Chest},      {"putong", NormalMusic},     {"boss", BossMusic},
  };
  std::string manifest = "[\n";
  bool first = true;
  for (const Clip& c : clips) {
    WriteWav(out / (std::string(c.name) + ".wav"), c.make());
    // Names go into the JSON unescaped, so a clip name must not contain quotes or backslashes.
    manifest += std::string(first ? "" : ",\n") + "  {\"key\": \"" + c.name + "\", \"kind\": \"audio\", \"path\": \"" +
                c.name + ".wav\", \"labels\": [\"audio\"]}";
    first = false;
  }
  manifest += "\n]\n";
  // Binary mode stops newline translation, which would make the manifest differ between platforms.
  std::ofstream mf(out / "manifest.json", std::ios::binary);
  mf << manifest;
  mf.close();
  if (!mf) {
    std::fprintf(stderr, "gen_audio: cannot write %s\n", (out / "manifest.json").string().c_str());
    return 1;
  }
  std::printf("gen_audio: wrote %zu clips to %s\n", std::size(clips), out.string().c_str());
  return 0;
}
