/*
 * Checks the WAV reader on bytes built in memory, with no files on disk. Build turns a Wav
 * description into a complete file image, and FromWav receives it with a path that serves for
 * messages. One test compares decoded samples; the other damages or alters a valid clip and checks
 * the refusal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

// Low byte first, as RIFF demands, whatever the host's order: 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
// Needs at least four characters in t; the space in "fmt " counts, and no terminator is written.
void Tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
}

// The defaults describe a valid mono clip, so a test sets only what it is about.
struct Wav {
  uint16_t format = 1, channels = 1, bits = 16;
  uint32_t rate = 8000;
  std::vector<uint8_t> data;
  bool extraOddChunk = false;
  int dataSizeDelta = 0;  // lie about the data size
};

std::vector<uint8_t> Build(const Wav& w) {
  std::vector<uint8_t> b;
  Tag(b, "RIFF");
  // The total size is not known yet; it is patched in at offset 4 at the end.
  Put32(b, 0);
  Tag(b, "WAVE");
  if (w.extraOddChunk) {
    Tag(b, "LIST");
    Put32(b, 3);
    // The size says 3, but chunks start at even offsets. A reader that skips only 3 bytes would
    // misread the next tag.
    b.insert(b.end(), {'a', 'b', 'c', 0});  // one pad byte
  }
  Tag(b, "fmt ");
  Put32(b, 16);
  Put16(b, w.format);
  Put16(b, w.channels);
  Put32(b, w.rate);
  Put32(b, w.rate * w.channels * w.bits / 8);
  Put16(b, static_cast<uint16_t>(w.channels * w.bits / 8));
  Put16(b, w.bits);
  Tag(b, "data");
  Put32(b, static_cast<uint32_t>(static_cast<int>(w.data.size()) + w.dataSizeDelta));
  b.insert(b.end(), w.data.begin(), w.data.end());
  // The RIFF size leaves out the first 8 bytes, its own tag and size.
  uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

TEST(AudioClipWav, ReadsSixteenAndEightBitSamplesAndSkipsPaddedChunks) {
  Wav w16;
  w16.channels = 2;
  w16.data = {0x01, 0x00, 0xff, 0x7f, 0x00, 0x80, 0xfe, 0xff};
  w16.extraOddChunk = true;
  std::string error;
  auto clip = AudioClip::FromWav("a", Build(w16), "a.wav", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->FrameCount(), 2);
  // Pairs are low byte first: ff 7f is 0x7fff, or 32767, and fe ff is -2. Eight bytes make four
  // samples, hence two stereo frames.
  EXPECT_EQ(clip->Samples(), (std::vector<int16_t>{1, 32767, -32768, -2}));
  EXPECT_DOUBLE_EQ(clip->Duration(), 2.0 / 8000);

  Wav w8;
  w8.bits = 8;
  w8.data = {128, 255, 0};
  clip = AudioClip::FromWav("b", Build(w8), "b.wav", &error);
  ASSERT_TRUE(clip) << error;
  // 8-bit samples are unsigned with silence at 128: (255 - 128) * 256 is 32512, and 0 gives
  // -32768.
  EXPECT_EQ(clip->Samples(), (std::vector<int16_t>{0, 127 << 8, -128 << 8}));
}

TEST(AudioClipWav, BadFilesAreRefusedWithTheFileAndTheFault) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expected;
  };
  Wav ok;
  ok.data = {0, 0, 1, 0};
  Wav adpcm = ok;
  adpcm.format = 2;
  Wav six = ok;
  six.channels = 6;
  Wav bits24 = ok;
  bits24.bits = 24;
  Wav tooLong = ok;
  tooLong.dataSizeDelta = 1000;
  std::vector<uint8_t> truncatedHeader = Build(ok);
  // The format fields fill bytes 20 to 35, so 30 cuts them short and 36 below keeps them whole.
  truncatedHeader.resize(30);  // inside the format chunk
  std::vector<uint8_t> noData = Build(ok);
  noData.resize(36);  // right after the format chunk
  std::vector<Case> cases = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE file"},
      {"compressed", Build(adpcm), "only PCM"},
      {"six channels", Build(six), "mono or stereo"},
      {"24 bits", Build(bits24), "8- or 16-bit"},
      {"data size past the end", Build(tooLong), "data chunk runs past the end"},
      {"cut in the format chunk", truncatedHeader, "runs past the end"},
      {"no data chunk", noData, "no data chunk"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::FromWav("x", c.bytes, "audio/x.wav", &error)) << c.what;
    EXPECT_NE(error.find("audio/x.wav: "), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace engine
