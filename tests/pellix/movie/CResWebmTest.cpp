#include "pellix/base/PellixClock.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/movie/WebmDemuxer.h"
#include "pellix/movie/WebmSizes.h"
#include "pellix/video/DrawInspect.h"
#include "pellix/video/DrawLayer.h"
#include "tests/support/FakeAL.h"
#include "tests/support/FakeGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/SoundFiles.h"
#include "tools/datakit/WebmWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// These two answer the question CResWebm puts to its probe, so a test picks packed pixels or YUV
// planes without depending on the GL in use.
bool NoYuvPrograms() { return false; }
bool YuvPrograms() { return true; }

// Gives the movie its bytes as the resource manager would, then parses.
bool Load(CResWebm& movie, const std::string& bytes)
{
    // The cast only satisfies the signature, as data() of a const string is const. A true result
    // does not promise a playable movie: damaged and even empty bytes load too, and show their
    // state later through IsFinished.
    movie.SetData(const_cast<char*>(bytes.data()), int(bytes.size()), false, true);
    return movie.Demand() != nullptr;
}

// Average difference per byte, used because lossy video never matches exactly. For {10, 20}
// against {13, 19} it is (3 + 1) / 2 = 2. n must not be 0, and both buffers must hold n bytes.
double MeanAbsDiff(const uint8_t* a, const uint8_t* b, size_t n)
{
    double sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(n);
}

// Holds the shared clips and gives each test fresh fakes. The fakes are fixture members, so they
// outlive the movies, which are locals of the test bodies.
class CResWebmTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TempDir dir;
        datakit::WebmClipSpec spec;
        s_video = new std::string(datakit::WebmMakeClip(spec, dir.Path()));
        spec.frames = 40;
        // 22050 * 8 / 5 is 35280, or 1.6 seconds at 22050 a second: as long as 40 frames of 40 ms.
        // The spec is reused, so only the frame count and the sound differ from the silent clip.
        spec.pcm = datakit::Sine(22050 * 8 / 5, 2, 22050, 330.0, 10000);
        s_audio = new std::string(datakit::WebmMakeClip(spec, dir.Path()));
        // The original samples are kept for comparison with what reaches the sound queue.
        s_pcm = new std::vector<int16_t>(spec.pcm);
    }
    static void TearDownTestSuite()
    {
        delete s_video;
        delete s_audio;
        delete s_pcm;
    }
    void SetUp() override
    {
        // The YUV path unless a test asks for packed pixels, whatever GL an
        // earlier test started.
        CResWebm::SetYuvProbe(YuvPrograms);
        // A clip that could not be made stops the test here, before its body runs; TearDown still
        // follows.
        ASSERT_FALSE(s_video->empty());
        ASSERT_FALSE(s_audio->empty());
        PellixFreezeTicks(5000);
    }
    void TearDown() override
    {
        // These settings are static and would otherwise carry over into later tests.
        CResWebm::SetYuvProbe(nullptr);
        CResWebm::SetBlueFirstTextures(false);
        PellixUnfreezeTicks();
    }
    // The first source's name, or 0 if there is none. It is meaningful only after Load, which
    // creates the source.
    ALuint Source() const { return m_al.sources.empty() ? 0 : m_al.sources.begin()->first; }

    static std::string* s_video;
    static std::string* s_audio;
    static std::vector<int16_t>* s_pcm;
    FakeAL m_al;
    FakeGL m_gl;
};
std::string* CResWebmTest::s_video = nullptr;
std::string* CResWebmTest::s_audio = nullptr;
std::vector<int16_t>* CResWebmTest::s_pcm = nullptr;

// Headers of a movie whose picture is far too large to allocate.
std::string HugePicture()
{
    using datakit::EbmlElement;
    using datakit::EbmlUint;
    // 70000 x 70000 is 4.9 billion pixels, more than 32 bits can count. The elements are built
    // from the inside out, each parent wrapping its finished content, and no frame data follows.
    const std::string video = EbmlElement(0xE0, EbmlUint(0xB0, 70000) + EbmlUint(0xBA, 70000));
    const std::string track = EbmlElement(0xAE, EbmlUint(0xD7, 1) + EbmlUint(0x83, 1) +
                                                    EbmlElement(0x86, "V_VP8") + video);
    return EbmlElement(0x1A45DFA3, EbmlElement(0x4282, "webm")) +
           EbmlElement(0x18538067, EbmlElement(0x1654AE6B, track));
}

} // namespace

TEST_F(CResWebmTest, SilentMovieDecodesEveryFrameToPlanesAndNeverTouchesTheSource)
{
    CResWebm movie;
    ASSERT_TRUE(Load(movie, *s_video));
    int w = 0, h = 0;
    movie.GetDisplaySize(&w, &h);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    ASSERT_TRUE(movie.IsGpuYuv());
    // 3072 bytes of luma and two chroma planes of 768 bytes each, 4608 in all.
    ASSERT_EQ(movie.GetFrameBufferSize(), size_t(64 * 48 * 3 / 2));

    int frames = 0;
    // The limit ends the loop even if the movie never reports its end; the check after the loop
    // then fails.
    for (int i = 0; i < 100 && !movie.IsFinished(); ++i) {
        if (movie.DecodeNextFrame()) {
            // The expected picture is picked by the number of frames decoded so far, so a skipped
            // or repeated frame shows up as a large difference.
            const std::vector<uint8_t> want = datakit::TestFrameI420(64, 48, frames);
            EXPECT_LT(MeanAbsDiff(movie.GetFrameBuffer(), want.data(), want.size()), 3.0) << frames;
            ++frames;
        }
    }
    EXPECT_TRUE(movie.IsFinished());
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(movie.GetFrameCount(), 10);
    EXPECT_FALSE(movie.DecodeNextFrame());

    ASSERT_EQ(m_al.sources.size(), 1u);
    // The source and its buffers exist even without sound, but nothing is queued or played.
    EXPECT_EQ(m_al.sources.begin()->second.state, AL_INITIAL);
    EXPECT_EQ(m_al.queueCalls, 0);
    EXPECT_EQ(m_al.buffers.size(), size_t(CResWebm::kAudioBuffers));
}

TEST_F(CResWebmTest, PackedPixelPathConvertsToRgbaInMemoryOrder)
{
    // Frame 0 at (32, 24): Y 120, U 100, V 160 -> about (172, 106, 65) in BT.601.
    for (bool blueFirst : {false, true}) {
        SCOPED_TRACE(blueFirst);
        CResWebm::SetYuvProbe(NoYuvPrograms);
        CResWebm::SetBlueFirstTextures(blueFirst);
        CResWebm movie;
        Load(movie, *s_video);
        ASSERT_FALSE(movie.IsGpuYuv());
        ASSERT_EQ(movie.GetFrameBufferSize(), size_t(64 * 48 * 4));
        ASSERT_TRUE(movie.DecodeNextFrame());
        // Row 24, column 32, four bytes a pixel: (24 * 64 + 32) * 4 = 6272.
        const uint8_t* px = movie.GetFrameBuffer() + (24 * 64 + 32) * 4;
        // Only red and blue trade places between the two orders; green and alpha stay at bytes 1
        // and 3.
        const int r = blueFirst ? px[2] : px[0], b = blueFirst ? px[0] : px[2];
        EXPECT_NEAR(r, 172, 8);
        EXPECT_NEAR(px[1], 106, 8);
        EXPECT_NEAR(b, 65, 8);
        EXPECT_EQ(px[3], 255);
    }
}

TEST_F(CResWebmTest, LoopingRestartsFromTheFirstPacketWithinTheSameCall)
{
    CResWebm movie;
    Load(movie, *s_video);
    movie.SetLooping(true);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(movie.DecodeNextFrame());
    // The clip has ten frames, so the eleventh call meets the end. It returns false although it
    // has already rewound and decoded the first frame, which is why the count reads 1 and not 11.
    EXPECT_FALSE(movie.DecodeNextFrame()) << "the call that meets the end";
    EXPECT_FALSE(movie.IsFinished());
    EXPECT_EQ(movie.GetFrameCount(), 1) << "the first frame was decoded again";
    EXPECT_TRUE(movie.DecodeNextFrame());
    EXPECT_EQ(movie.GetFrameCount(), 2);
}

TEST_F(CResWebmTest, DelayCountsFromTheFirstPacketAndNeverGoesNegative)
{
    CResWebm movie;
    Load(movie, *s_video);
    ASSERT_TRUE(movie.DecodeNextFrame());
    // The first packet fixes the start time, so its own frame is due at once.
    EXPECT_EQ(movie.GetFrameDelay(), 0);
    ASSERT_TRUE(movie.DecodeNextFrame()); // due at 40 ms
    EXPECT_EQ(movie.GetFrameDelay(), 40);
    PellixAdvanceTicks(30);
    ASSERT_TRUE(movie.DecodeNextFrame()); // due at 80 ms
    // Due at 80 ms with 30 ms gone leaves 50.
    EXPECT_EQ(movie.GetFrameDelay(), 50);
    PellixAdvanceTicks(500);
    ASSERT_TRUE(movie.DecodeNextFrame());
    // The fourth frame was due at 120 ms but 530 have passed; the difference of -410 is raised to
    // 0.
    EXPECT_EQ(movie.GetFrameDelay(), 0);

    // A frame a whole second ahead waits no longer than the cap.
    TempDir dir;
    datakit::WebmClipSpec slow;
    slow.frames = 2;
    slow.fps = 1;
    const std::string bytes = datakit::WebmMakeClip(slow, dir.Path());
    ASSERT_FALSE(bytes.empty());
    CResWebm late;
    Load(late, bytes);
    ASSERT_TRUE(late.DecodeNextFrame());
    ASSERT_TRUE(late.DecodeNextFrame()); // due at 1000 ms
    EXPECT_EQ(late.GetFrameDelay(), CResWebm::kMaxFrameDelayMs);
}

TEST_F(CResWebmTest, SoundGoesThroughTheSixtyBufferRing)
{
    CResWebm movie;
    Load(movie, *s_audio);
    const ALuint src = Source();
    // The clip starts with an audio packet: it sets the decoder up, silently.
    EXPECT_FALSE(movie.DecodeNextFrame());
    EXPECT_EQ(m_al.queueCalls, 0);
    EXPECT_EQ(m_al.sources.at(src).state, AL_INITIAL);

    int frames = 0;
    size_t maxQueued = 0;
    for (int i = 0; i < 1000 && !movie.IsFinished(); ++i) {
        frames += movie.DecodeNextFrame();
        // Taken after each call to catch the fullest the queue gets, not just its length at the
        // end.
        maxQueued = std::max(maxQueued, m_al.sources.at(src).queue.size());
        if (i == 50)
            m_al.Play(src, 10); // OpenAL plays some; they are taken back
    }
    EXPECT_EQ(frames, 40);
    // More queue calls than there are buffers means that some buffer was taken back from the
    // source and filled again.
    EXPECT_GT(m_al.queueCalls, CResWebm::kAudioBuffers) << "the ring wrapped";
    EXPECT_LT(maxQueued, size_t(CResWebm::kAudioBuffers));
    EXPECT_EQ(m_al.sources.at(src).state, AL_PLAYING);
    for (const auto& [id, buffer] : m_al.buffers)
        if (!buffer.data.empty()) {
            EXPECT_EQ(buffer.format, AL_FORMAT_STEREO16);
            EXPECT_EQ(buffer.rate, 22050);
        }

    // The queued sound is the clip's sound, less what the encoder's priming
    // and the first (set-up) packet take: find it in the original.
    const std::string& bytes = m_al.QueuedBytes();
    std::vector<int16_t> got(bytes.size() / 2);
    memcpy(got.data(), bytes.data(), got.size() * 2);
    // Also guarantees that the search below has the 2000 samples it reads from the front of the
    // queued sound.
    ASSERT_GT(got.size(), s_pcm->size() / 2);
    double best = 1e300;
    // The samples are stereo pairs, so the lag moves by 2 to keep left compared with left.
    for (size_t lag = 0; lag < 8192 && lag + 2000 < s_pcm->size(); lag += 2) {
        double err = 0, sig = 0;
        for (size_t i = 0; i < 2000; ++i) {
            err += std::pow(double(got[i]) - (*s_pcm)[lag + i], 2);
            sig += std::pow(double((*s_pcm)[lag + i]), 2);
        }
        // Error energy relative to signal energy: 0 for a perfect match and 1 if the queued sound
        // were silence. The limit of 0.02 allows an error of about 14 percent in amplitude.
        best = std::min(best, err / sig);
    }
    EXPECT_LT(best, 0.02);
}

TEST_F(CResWebmTest, ReleaseFreesSourceBuffersAndState)
{
    CResWebm movie;
    Load(movie, *s_audio);
    for (int i = 0; i < 20; ++i)
        movie.DecodeNextFrame();
    movie.ReleaseParsedData();
    EXPECT_TRUE(m_al.sources.empty());
    EXPECT_TRUE(m_al.buffers.empty());
    EXPECT_FALSE(movie.IsParsed());
    EXPECT_EQ(movie.GetFrameCount(), 0);
    EXPECT_FALSE(movie.DecodeNextFrame());
    // Starting from -1 shows that the call writes zeros rather than leaving the variables alone.
    int w = -1, h = -1;
    movie.GetDisplaySize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST_F(CResWebmTest, DamagedMoviesEndWithoutOverrun)
{
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"not webm", std::string(300, 'x')},
        {"huge picture", HugePicture()},
    };
    // One cut falls near the start, one a third of the way in, and one takes just the last 7
    // bytes.
    for (size_t cut : {size_t(40), s_audio->size() / 3, s_audio->size() - 7})
        cases.push_back({"cut at " + std::to_string(cut), s_audio->substr(0, cut)});
    // A fixed seed gives the same damage in each run, so a failure can be repeated.
    uint32_t seed = 7;
    for (int n = 0; n < 6; ++n) {
        std::string bad = *s_audio;
        for (int k = 0; k < 8; ++k) {
            seed = seed * 1103515245u + 12345u;
            // The mask lies between 1 and 128, never 0, so each step really changes a byte. The
            // first step from seed 7 gives 3429651764, whose low seven bits are 52, so the mask is
            // 53.
            bad[size_t(seed >> 8) % bad.size()] ^= char(1 + (seed & 0x7F));
        }
        cases.push_back({"flipped bytes " + std::to_string(n), bad});
    }
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        LogCapture log;
        CResWebm movie;
        ASSERT_TRUE(Load(movie, bytes));
        int guard = 0;
        // The guard bounds a movie that never ends; the check below then reports it.
        while (!movie.IsFinished() && ++guard < 2000)
            movie.DecodeNextFrame();
        EXPECT_TRUE(movie.IsFinished());
        EXPECT_LE(movie.GetFrameCount(), 40);
    }
}

// A key frame whose own header claims a picture of another size than its
// track's (here 16160 x 16347 in a 64 x 48 track) never reaches the decoder,
// which would size its buffers from the claim (some 400 MB) before the
// picture could be refused: one line names it and the movie still ends.
TEST_F(CResWebmTest, AKeyFrameClaimingAnotherSizeIsRefusedBeforeDecoding)
{
    std::string bad = *s_video;
    // In a VP8 key frame these three bytes follow a 3-byte frame tag and precede the picture size,
    // hence start - 3 for the frame and start + 3 for the size.
    const size_t start = bad.find("\x9d\x01\x2a");
    ASSERT_NE(start, std::string::npos) << "no key frame start code";
    // Width and height are little-endian 16-bit values here: 20 3F is 0x3F20 = 16160 and DB 3F is
    // 0x3FDB = 16347.
    const std::string claim = "\x20\x3f\xdb\x3f";
    const std::string own = bad.substr(start + 3, 4);
    bad.replace(start + 3, 4, claim);
    const auto* frame = reinterpret_cast<const uint8_t*>(bad.data()) + start - 3;
    {
        LogCapture log;
        EXPECT_FALSE(CResWebm::ChunkFitsTrack(frame, 64, 64, 48));
        EXPECT_EQ(log.Count("key frame of 16160 x 16347 in a 64 x 48 track; skipped"), 1u);
    }
    // A separate copy, so the pointer into the altered bytes stays valid.
    std::string good = bad;
    good.replace(start + 3, 4, own);
    const auto* goodFrame = reinterpret_cast<const uint8_t*>(good.data()) + start - 3;
    EXPECT_TRUE(CResWebm::ChunkFitsTrack(goodFrame, 64, 64, 48));
    // The same untouched frame is refused once the track's width no longer agrees with it.
    EXPECT_FALSE(CResWebm::ChunkFitsTrack(goodFrame, 64, 32, 48));
    EXPECT_TRUE(CResWebm::ChunkFitsTrack(goodFrame, 0, 64, 48)) << "nothing to peek at: the decoder refuses it";

    LogCapture log;
    CResWebm movie;
    ASSERT_TRUE(Load(movie, bad));
    int guard = 0;
    while (!movie.IsFinished() && ++guard < 2000)
        movie.DecodeNextFrame();
    EXPECT_TRUE(movie.IsFinished());
    EXPECT_GE(log.Count("key frame of 16160 x 16347 in a 64 x 48 track; skipped"), 1u);
    // That message would mean the decoder had produced a picture of the wrong size, so the refusal
    // came too late.
    EXPECT_EQ(log.Count("does not match the track"), 0u) << "no picture of the claimed size";
}

// Each case must fail twice with the same reason: in the size check itself, and in the demuxer's
// Open, whose log line repeats the text. The gigabyte comes from an eight-byte size field holding
// 0x40000000 = 1073741824; that string needs an explicit length because it contains zero bytes.
TEST(WebmElementSizesFitTest, ElementsClaimingMoreThanTheirParentAreRefusedBeforeParsing)
{
    auto CutLast = [](std::string bytes) {
        bytes.pop_back();
        return bytes;
    };
    // A document-type text claiming a gigabyte inside a header of a few bytes:
    // the parser would allocate it whole.
    const std::string hugeText = std::string("\x42\x82\x01\x00\x00\x00\x40\x00\x00\x00", 10) + "webm";
    // In EBML a size byte of FF means the size is unknown, which leaves no bound to check against
    // the parent.
    const std::string unknownText = std::string("\x42\x82\xFF", 3) + "webm";
    const struct Case {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"text past its parent", datakit::EbmlElement(0x1A45DFA3, datakit::EbmlUint(0x4286, 1) + hugeText),
         "element 4282 of 1073741824 bytes past its parent"},
        {"header past the data", CutLast(datakit::EbmlElement(0x1A45DFA3, datakit::EbmlUint(0x4286, 1))),
         "element 1A45DFA3 of"},
        {"header cut inside its size", datakit::EbmlElement(0x1A45DFA3, datakit::EbmlUint(0x4286, 1)).substr(0, 5),
         "element header cut short"},
        {"text of unknown size", datakit::EbmlElement(0x1A45DFA3, unknownText), "element of unknown size"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(WebmElementSizesFit(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), &why))
            << c.what;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
        LogCapture log;
        CWebmDemuxer demuxer;
        EXPECT_FALSE(demuxer.Open(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size())) << c.what;
        EXPECT_TRUE(log.Contains("CResWebm: movie data refused: " + why)) << c.what;
    }
}

TEST_F(CResWebmTest, FramesUploadAsStackedPlanesAndRenderQueuesOneQuad)
{
    CResWebm movie;
    ASSERT_TRUE(Load(movie, *s_video));
    const int slot = movie.GetTextureSlot();
    ASSERT_GT(slot, 0);
    // Luma 64 x 48 with the two chroma planes below: 64 x 72 luminance.
    auto images = m_gl.Named("TexImage2D");
    ASSERT_EQ(images.size(), 1u);
    // 48 luma rows plus 24 chroma rows make 72. The texture is created by loading, before a frame
    // has been decoded.
    EXPECT_EQ(images[0].args, (std::vector<long long>{GL_LUMINANCE, 64, 72, GL_LUMINANCE, GL_UNSIGNED_BYTE, 0}));
    EXPECT_EQ(DrawGetTextureInfo(slot).filter, GL_LINEAR);

    movie.SetRect(10, 20, 74, 68);
    const int before = DrawGetListLength();
    movie.Render();
    EXPECT_EQ(DrawGetListLength(), before) << "nothing before the first frame";

    ASSERT_TRUE(movie.DecodeNextFrame());
    std::vector<std::vector<long long>> planes;
    // The first five arguments are x, y, width, height and format. The chroma planes sit side by
    // side under the luma, at x 0 and x 32.
    for (const FakeGLCall& call : m_gl.Named("TexSubImage2D"))
        planes.push_back(std::vector<long long>(call.args.begin(), call.args.begin() + 5));
    EXPECT_EQ(planes, (std::vector<std::vector<long long>>{{0, 0, 64, 48, GL_LUMINANCE},
                                                           {0, 48, 32, 24, GL_LUMINANCE},
                                                           {32, 48, 32, 24, GL_LUMINANCE}}));

    const struct {
        int mode;
        bool grey;
        int program, src, dst; // src -1: blending off
    } cases[] = {{0, false, 3, -1, 0},
                 {1, false, 3, DRAW_ONE_MINUS_DST_COLOR, DRAW_ONE},
                 {2, true, 4, DRAW_SRC_COLOR, DRAW_ONE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        movie.SetBlendMode(c.mode);
        movie.SetGreyscale(c.grey);
        const uint32_t state = DrawGetStateWord();
        movie.Render();
        // Render sets its own program, texture and blending, and must leave the caller's state
        // word as it was.
        EXPECT_EQ(DrawGetStateWord(), state);
        const DrawListEntry e = DrawGetListEntry(DrawGetListLength() - 1);
        EXPECT_EQ(int(e.state & DRAW_PROGRAM_MASK), c.program);
        EXPECT_EQ(int((e.state & DRAW_TEX_MASK) >> DRAW_TEX_SHIFT), slot);
        EXPECT_EQ((e.state & DRAW_BLEND_BIT) != 0, c.src >= 0);
        if (c.src >= 0) {
            EXPECT_EQ(int((e.state >> DRAW_SRC_SHIFT) & 15), c.src);
            EXPECT_EQ(int((e.state >> DRAW_DST_SHIFT) & 15), c.dst);
        }
        // The rectangle, textured one texel in from the picture's edges.
        const DrawVertexData* v = DrawGetVertices() + DrawGetVertexTotal() - 6;
        // The quad is six vertices, so v[0] and v[5] are opposite corners. Texture coordinates
        // count texels, and stopping at v 47 keeps linear filtering away from the chroma rows that
        // begin at 48.
        EXPECT_EQ(v[0].x, 10);
        EXPECT_EQ(v[0].y, 20);
        EXPECT_EQ(v[0].u, 0);
        EXPECT_EQ(v[0].v, 1);
        EXPECT_EQ(v[5].x, 74);
        EXPECT_EQ(v[5].y, 68);
        EXPECT_EQ(v[5].u, 63);
        EXPECT_EQ(v[5].v, 47);
        EXPECT_EQ(v[5].color, 0xFFFFFFFFu);
    }

    movie.DropData();
    EXPECT_TRUE(DrawGetTextureInfo(slot).release);
}

TEST_F(CResWebmTest, PackedPixelFramesUploadWhole)
{
    CResWebm::SetYuvProbe(NoYuvPrograms);
    CResWebm movie;
    ASSERT_TRUE(Load(movie, *s_video));
    ASSERT_TRUE(movie.DecodeNextFrame());
    const auto images = m_gl.Named("TexImage2D");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].args[0], GL_RGBA);
    const auto uploads = m_gl.Named("TexSubImage2D");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(std::vector<long long>(uploads[0].args.begin(), uploads[0].args.begin() + 5),
              (std::vector<long long>{0, 0, 64, 48, GL_RGBA}));
    movie.SetRect(0, 0, 64, 48);
    const int before = DrawGetListLength();
    movie.Render();
    ASSERT_GT(DrawGetListLength(), before);
    // Packed pixels need no conversion when drawn, so the program field is 0 where the YUV path
    // has 3 or 4.
    EXPECT_EQ(int(DrawGetListEntry(DrawGetListLength() - 1).state & DRAW_PROGRAM_MASK), 0);
}
