#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A decoded sound: 16-bit PCM samples, interleaved by channel. Clips are shared between the game's clip table and
// the voices playing them, and never change after loading.
class AudioClip {
 public:
  // Reads a RIFF/WAVE file (PCM, 8 or 16 bits, mono or stereo). On bad bytes returns null and sets `error` to a
  // message naming `source` (the file or asset the bytes came from) and what is wrong.
  static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const uint8_t> bytes, const std::string& source,
                                            std::string* error);
  // A clip made in code (tests, generated sounds).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int sampleRate, int channels,
                                                std::vector<int16_t> samples);

  const std::string& Name() const { return _name; }
  int SampleRate() const { return _sampleRate; }
  int Channels() const { return _channels; }
  int64_t FrameCount() const { return static_cast<int64_t>(_samples.size()) / _channels; }
  // Seconds one play of the clip lasts.
  double Duration() const { return static_cast<double>(FrameCount()) / _sampleRate; }
  const std::vector<int16_t>& Samples() const { return _samples; }

 private:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
      : _name(std::move(name)), _sampleRate(sampleRate), _channels(channels), _samples(std::move(samples)) {}
  std::string _name;
  int _sampleRate;
  int _channels;
  std::vector<int16_t> _samples;
};

}  // namespace engine
