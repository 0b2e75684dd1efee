// The film opener and decoder on real films made at test time, and on the files it must refuse.
#include "platform/media/VideoFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "support/TestFilms.h"

namespace rs {
namespace {

using rs::test::FilmFolder;
using rs::test::FilmSpec;

// Returns the whole file as raw bytes. A path that cannot be opened gives an empty string and no
// failure here, so a wrong name shows up only in the checks that use the bytes.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The folder and the thirty-frame film are static and made once for the suite, so the tests share
// them. A test may read thirty.mp4 but must write its own files under other names, or the tests
// after it would see a changed film.
class VideoFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<FilmFolder>();
    FilmSpec spec;
    spec.frames = 30;
    film = folder->makeFilm("thirty.mp4", spec);
  }
  static void TearDownTestSuite() { folder.reset(); }

  /// The frame number each decoded frame shows, in display order, with its time.
  static std::vector<std::pair<double, int>> decodeAll(VideoFile& f) {
    std::vector<std::pair<double, int>> frames;
    std::vector<std::uint8_t> rgba;
    double time = 0.0;
    std::string error;
    while (f.decodeNext(&time, &error)) {
      // Each frame is converted before the next decodeNext(), because convert() takes no frame
      // argument and works on the one decoded last.
      EXPECT_TRUE(f.convert(false, rgba));
      frames.emplace_back(time, rs::test::frameOfPixel(rgba.data()));
    }
    // decodeNext() returns false both at the end of the film and on a failure. Only the error text
    // tells them apart, and it stays empty at a plain end.
    EXPECT_EQ(error, "");
    return frames;
  }

  static inline std::unique_ptr<FilmFolder> folder;
  static inline std::filesystem::path film;
};

TEST_F(VideoFileTest, OpeningReadsLengthSizeAndFrameRateFromTheContainerAndDecodesNothing) {
  std::string error;
  const auto f = VideoFile::open(film.string(), &error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->info().width, 64);
  EXPECT_EQ(f->info().height, 36);
  EXPECT_DOUBLE_EQ(f->info().frameRate, 10.0);
  // 30 frames at 10 a second make 3.0 s.
  EXPECT_NEAR(f->info().length, 3.0, 1e-6);
  EXPECT_EQ(f->info().frameCount, 30);
  EXPECT_EQ(f->framesDecoded(), 0);
}

TEST_F(VideoFileTest, FramesComeInDisplayOrderWithTheirTimesAndColours) {
  const auto f = VideoFile::open(film.string(), nullptr);
  ASSERT_TRUE(f);
  const auto frames = decodeAll(*f);
  ASSERT_EQ(frames.size(), 30u);
  for (int k = 0; k < 30; ++k) {
    // Frame k starts at k / 10 s, so frame 17 must carry 1.7 s and show the number 17 in its
    // pixels. A frame handed out in decoding order would break one of the two.
    EXPECT_NEAR(frames[k].first, k * 0.1, 1e-6) << k;
    EXPECT_EQ(frames[k].second, k) << k;
  }
  std::vector<std::uint8_t> rgba;
  // decodeAll() has already run into the end of the film, and convert() must still succeed then.
  // The buffer holds 64 x 36 pixels of 4 bytes, 9216 in all.
  EXPECT_TRUE(f->convert(true, rgba));
  EXPECT_EQ(rgba.size(), 64u * 36u * 4u);
  EXPECT_EQ(rs::test::frameOfPixel(rgba.data() + rgba.size() - 4), 28);
}

TEST_F(VideoFileTest, SeekingLandsOnTheKeyFrameAtOrBefore) {
  const auto f = VideoFile::open(film.string(), nullptr);
  ASSERT_TRUE(f);
  EXPECT_NEAR(f->keyFrameBefore(1.75), 1.0, 1e-6);
  std::string error;
  // A seek only positions the decoder on a key frame, because the frames after it build on it.
  // Asked for 1.75 s, it resumes at 1.0 s with frame 10, so a caller that wants frame 17 must
  // decode seven more.
  ASSERT_TRUE(f->seek(1.75, &error)) << error;
  double time = 0.0;
  ASSERT_TRUE(f->decodeNext(&time, &error)) << error;
  EXPECT_NEAR(time, 1.0, 1e-6);
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(f->convert(false, rgba));
  EXPECT_EQ(rs::test::frameOfPixel(rgba.data()), 10);
}

TEST_F(VideoFileTest, OneFrameIsAFilm) {
  FilmSpec spec;
  spec.frames = 1;
  const auto path = folder->makeFilm("one.mp4", spec);
  std::string error;
  const auto f = VideoFile::open(path.string(), &error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(f->info().frameCount, 1);
  EXPECT_EQ(decodeAll(*f).size(), 1u);
}

TEST_F(VideoFileTest, OddCharactersInThePathAreJustAPath) {
  const std::string bytes = readFile(film);
  // Read as a URL or a protocol, these names would mean something else: %20 becomes a space, # and
  // ? cut the name short, and "concat:" makes FFmpeg join the parts between the bars.
  for (const char* name : {"with space.mp4", "per%20cent.mp4", "hash#and?query.mp4", "concat:a|b.mp4", "路线.mp4"}) {
    const auto path = folder->write(name, bytes);
    std::string error;
    EXPECT_TRUE(VideoFile::open(path.string(), &error)) << name << ": " << error;
  }
}

// A file and the reason expected for its refusal. The reason is searched for inside the message,
// so the rest of the wording may change freely.
struct RefusedFile {
  const char* name;
  const char* why;  // a part of the error
};

TEST_F(VideoFileTest, FilesThatAreNoPlayableFilmAreRefusedWithTheReason) {
  // Made once per case below: each is a real file of its kind.
  folder->ffmpeg("-f lavfi -i sine=duration=1 sound.m4a");
  // A still picture also opens as a video stream with a size, so it has to be refused by its
  // container.
  folder->ffmpeg("-f lavfi -i color=c=red:size=16x16 -frames:v 1 picture.png");
  // A pipe cannot be rewound, so the Matroska writer has no way to go back and fill in the length
  // once it is known.
  folder->ffmpeg("-f lavfi -i testsrc=size=64x36:rate=10:duration=2 -c:v libx264 -preset ultrafast -f matroska "
                 "pipe:1 > nolength.mkv");
  // With faststart the index stands before the frames. Cutting the end off then leaves a film that
  // opens and states its full length but lacks frames.
  folder->ffmpeg("-f lavfi -i testsrc=size=64x36:rate=10:duration=2 -c:v libx264 -preset ultrafast "
                 "-movflags +faststart front.mp4");
  // The bare H.264 stream keeps the pictures but has no container around them, so nothing states
  // times or a length.
  folder->ffmpeg("-i thirty.mp4 -c:v copy -bsf:v h264_mp4toannexb raw.h264");
  folder->truncated(folder->file("front.mp4"), "cut.mp4", 0.6);
  folder->truncated(film, "headless.mp4", 0.3);
  // A Matroska file cut in its first cluster's header: a video track, a stated length, and not one frame.
  folder->ffmpeg("-f lavfi -i testsrc=size=64x36:rate=10:duration=3 -c:v libx264 -preset ultrafast whole.mkv");
  const std::string mkv = readFile(folder->file("whole.mkv"));
  // The cut keeps the 4-byte cluster marker and 4 bytes after it, so the file ends before any
  // frame data.
  folder->write("header.mkv", mkv.substr(0, mkv.find("\x1f\x43\xb6\x75") + 8));
  folder->write("empty.mp4", "");
  folder->write("notes.mp4", "just some text, not a film\n");
  std::string noise(5000, '\0');
  // A fixed formula gives the same bytes on each run: 13, 151, 38 and so on.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  folder->write("noise.mp4", noise);
  // The playlist names a film that does exist beside it, so the refusal cannot come from a missing
  // entry.
  folder->write("playlist.m3u8", "#EXTM3U\n#EXTINF:1,\nthirty.mp4\n");
  // A Matroska film cut in half: its header states 30 s, its cues went with its end, its frames stop half way.
  folder->ffmpeg("-f lavfi -i testsrc=size=64x36:rate=10:duration=30 -c:v libx264 -preset ultrafast long.mkv");
  folder->truncated(folder->file("long.mkv"), "half.mkv", 0.5);
  // An AVI of 3 s whose headers claim 4,294,967,295 frames (429,496,729.5 s); its index holds the 30 real ones.
  folder->ffmpeg("-f lavfi -i testsrc=size=64x36:rate=10:duration=3 -c:v mpeg4 short.avi");
  std::string avi = readFile(folder->file("short.avi"));
  // An AVI chunk starts with a 4-byte tag and a 4-byte size, hence the 8: `at` counts from the
  // chunk's contents. Four bytes of 0xff read as 4,294,967,295. The lambda changes `avi` in place,
  // so both claims end up in the same file.
  const auto claim = [&avi](const char* chunk, std::size_t at) {
    const std::size_t field = avi.find(chunk) + 8 + at;
    for (std::size_t k = 0; k < 4; ++k) avi[field + k] = '\xff';
  };
  claim("avih", 16);  // total frames
  claim("strh", 32);  // the stream's length
  folder->write("lying.avi", avi);

  const RefusedFile cases[] = {
      {"missing.mp4", "No such file"},
      {"empty.mp4", "cannot open the film"},
      {"notes.mp4", "cannot open the film"},
      {"noise.mp4", "cannot open the film"},
      {"playlist.m3u8", "cannot open the film"},
      {"picture.png", "not in a film container"},
      {"raw.h264", "not in a film container"},
      {"sound.m4a", "no video stream"},
      {"nolength.mkv", "does not state its length"},
      {"cut.mp4", "cut short"},
      {"headless.mp4", "cannot open the film"},
      {"header.mkv", "holds no frame"},
      {"half.mkv", "cut short: its frames end at"},
      {"lying.avi", "cut short: its frames end at"},
  };
  for (const RefusedFile& c : cases) {
    // A fresh string per case, so that a message left by the previous file cannot satisfy this
    // one.
    std::string error;
    const auto f = VideoFile::open(folder->file(c.name).string(), &error);
    EXPECT_FALSE(f) << c.name;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
  }
}

TEST_F(VideoFileTest, PathsThatAreNoRegularFileAreRefusedWithoutWaitingOnThem) {
  // A FIFO nobody writes to would block an open for good.
  const std::filesystem::path fifo = folder->file("film.fifo");
  // Mode 0600 lets the test's own user open the FIFO, so the refusal must come from its kind and
  // not from its permissions.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const RefusedFile cases[] = {
      {"film.fifo", "it is a FIFO"},
      {"/dev/zero", "it is a device"},
      {".", "it is a folder"},
  };
  for (const RefusedFile& c : cases) {
    // Absolute names are used as they stand; the others are looked up in the test folder, where
    // "." is the folder itself.
    const std::filesystem::path path = c.name[0] == '/' ? std::filesystem::path(c.name) : folder->file(c.name);
    std::string error;
    EXPECT_FALSE(VideoFile::open(path.string(), &error)) << c.name;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
  }
}

TEST_F(VideoFileTest, AnInterruptedOpenGivesUp) {
  std::string error;
  // This film opens in the other tests, so only the callback, which asks to stop whenever it is
  // called, can make the open fail.
  EXPECT_FALSE(VideoFile::open(film.string(), &error, [] { return true; }));
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace rs
