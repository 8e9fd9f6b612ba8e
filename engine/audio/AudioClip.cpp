/*
 * Turns WAV bytes or ready-made samples into clips of interleaved 16-bit PCM. FromWav walks the
 * chunks, notes the format and where the sample data lies, converts the samples and ends in
 * FromSamples, which constructs the clip. Bad input gives null; only FromWav also says why.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>

namespace engine {
namespace {

// Assembles the bytes low first, as RIFF stores them, whatever the host's byte order or the
// pointer's alignment.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<int16_t> samples) {
  if (sampleRate <= 0 || channels < 1 || channels > 2) return nullptr;
  // Drops an incomplete last frame, so 7 stereo samples become 6 and the count divides evenly by
  // the channels.
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), sampleRate, channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const uint8_t> bytes,
                                              const std::string& source, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    if (error) *error = source + ": " + why;
    return nullptr;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return fail("not a RIFF/WAVE file");
  }
  int channels = 0, rate = 0, bits = 0;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  // Chunks are walked with explicit bounds: a size field is outside input and may point past the end.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    uint32_t size = U32(chunk + 4);
    size_t bodyEnd = pos + 8 + static_cast<size_t>(size);
    if (bodyEnd > bytes.size()) {
      if (std::memcmp(chunk, "data", 4) == 0) return fail("data chunk runs past the end of the file");
      return fail("chunk '" + std::string(reinterpret_cast<const char*>(chunk), 4) + "' runs past the end of the file");
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return fail("format chunk is too short");
      uint16_t format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = static_cast<int>(U32(chunk + 12));
      bits = U16(chunk + 22);
      if (format != 1) return fail("only PCM samples are supported (format " + std::to_string(format) + ")");
      if (channels < 1 || channels > 2)
        return fail("only mono or stereo is supported (" + std::to_string(channels) + " channels)");
      if (bits != 8 && bits != 16)
        return fail("only 8- or 16-bit samples are supported (" + std::to_string(bits) + " bits)");
      // A stored rate too big for int has turned negative in the cast above, so the lower bound
      // rejects it too.
      if (rate <= 0 || rate > 384000) return fail("bad sample rate " + std::to_string(rate));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = size;
    }
    // For example, a 5-byte body in a chunk at 12 ends at 25, and the next chunk starts at 26.
    pos = bodyEnd + (size & 1u);  // chunks are padded to even sizes
  }
  // Checked only after the walk, so the two chunks may come in either order; of repeated ones the
  // last counts. An empty data chunk passes and gives a clip of no frames.
  if (!haveFormat) return fail("no format chunk");
  if (!data) return fail("no data chunk");
  std::vector<int16_t> samples;
  if (bits == 16) {
    samples.resize(dataSize / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(U16(data + 2 * i));
  } else {
    samples.resize(dataSize);
    // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    for (size_t i = 0; i < dataSize; ++i) samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) << 8);
  }
  return FromSamples(std::move(name), rate, channels, std::move(samples));
}

}  // namespace engine
