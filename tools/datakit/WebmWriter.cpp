/*
 * Builds a WebM clip in memory from the inside out: an EBML element is a string of id, size and
 * payload, so children are finished before the parent that states their length. WebmMakeClip has
 * EncodeVp8 produce the video frames, sends PCM through an Ogg file that OggPackets cuts back into
 * packets, and interleaves both as SimpleBlock elements. When either encoder fails the result is
 * an empty string, not a partial clip.
 */
#include "tools/datakit/WebmWriter.h"

#include "tools/datakit/SoundFiles.h"

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace datakit {

namespace {

// Leading zero bytes are dropped and later ones kept, so 0xA3 gives one byte and 0x4286 two. The
// id already contains its EBML length marker, so nothing is added.
std::string IdBytes(uint32_t id)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) || !out.empty())
            out.push_back(char(id >> shift));
    return out;
}

// Sizes always take eight bytes: simple, and valid EBML.
std::string SizeBytes(uint64_t size)
{
    // The 0x01 marks an eight-byte size with 56 value bits: 5 becomes 01 00 00 00 00 00 00 05.
    std::string out(1, '\x01');
    for (int shift = 48; shift >= 0; shift -= 8)
        out.push_back(char(size >> shift));
    return out;
}

std::string EbmlString(uint32_t id, const std::string& s) { return EbmlElement(id, s); }

std::string EbmlFloat(uint32_t id, double v)
{
    // Shifting an integer copy of the double gives the big-endian order EBML wants on any host.
    uint64_t bits;
    memcpy(&bits, &v, 8);
    std::string payload;
    for (int shift = 56; shift >= 0; shift -= 8)
        payload.push_back(char(bits >> shift));
    return EbmlElement(id, payload);
}

// Joins packets as one count byte (packets minus one), the lengths of all but the last, then the
// data. A reader gets the last length from what remains. A length is a run of 255s and a smaller
// byte: 300 is 255, 45 and 255 is 255, 0. At least one packet is required.
std::string XiphLace(const std::vector<std::string>& packets)
{
    std::string out(1, char(packets.size() - 1));
    for (size_t i = 0; i + 1 < packets.size(); ++i) {
        size_t n = packets[i].size();
        while (n >= 255) {
            out.push_back('\xff');
            n -= 255;
        }
        out.push_back(char(n));
    }
    for (const std::string& p : packets)
        out += p;
    return out;
}

// The track number must fit the seven bits beside the 0x80 marker. The timecode is a signed 16-bit
// offset from the cluster's, so it must not exceed 32767.
std::string SimpleBlock(int track, int timecode, bool key, const std::string& data)
{
    std::string body;
    body.push_back(char(0x80 | track));
    body.push_back(char(timecode >> 8));
    body.push_back(char(timecode));
    body.push_back(char(key ? 0x80 : 0x00));
    return EbmlElement(0xA3, body + data);
}

bool EncodeVp8(const WebmClipSpec& spec, std::vector<std::string>* frames)
{
    vpx_codec_enc_cfg_t cfg;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        return false;
    cfg.g_w = unsigned(spec.width);
    cfg.g_h = unsigned(spec.height);
    cfg.g_timebase.num = 1;
    cfg.g_timebase.den = spec.fps;
    cfg.rc_target_bitrate = 2000;
    // Without lag the encoder holds no frames back to look ahead.
    cfg.g_lag_in_frames = 0;
    cfg.kf_max_dist = 5;
    vpx_codec_ctx_t codec;
    if (vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        return false;
    bool ok = true;
    // One pass more than there are frames: the last hands the encoder a null image, which flushes
    // it.
    for (int i = 0; i <= spec.frames && ok; ++i) {
        std::vector<uint8_t> pixels;
        vpx_image_t img;
        vpx_image_t* in = nullptr;
        if (i < spec.frames) {
            pixels = (spec.picture ? spec.picture : &TestFrameI420)(spec.width, spec.height, i);
            const size_t luma = size_t(spec.width) * size_t(spec.height);
            const size_t chroma = size_t((spec.width + 1) / 2) * size_t((spec.height + 1) / 2);
            // A custom picture function may return too few bytes. Chroma sides round up, so 63x47
            // needs 2961 + 2 * 768 = 4497. The break still reaches vpx_codec_destroy.
            if (pixels.size() < luma + 2 * chroma) {
                ok = false;
                break;
            }
            // The fill replaces whatever picture was produced; fillU and fillV count only when
            // fillY is not negative.
            if (spec.fillY >= 0) {
                std::fill(pixels.begin(), pixels.begin() + std::ptrdiff_t(luma), uint8_t(spec.fillY));
                std::fill(pixels.begin() + std::ptrdiff_t(luma), pixels.begin() + std::ptrdiff_t(luma + chroma),
                          uint8_t(spec.fillU));
                std::fill(pixels.begin() + std::ptrdiff_t(luma + chroma), pixels.begin() + std::ptrdiff_t(luma + 2 * chroma),
                          uint8_t(spec.fillV));
            }
            // The image only points into pixels, so that vector has to live until the encode call
            // returns.
            vpx_img_wrap(&img, VPX_IMG_FMT_I420, unsigned(spec.width), unsigned(spec.height), 1, pixels.data());
            in = &img;
        }
        ok = vpx_codec_encode(&codec, in, i, 1, 0, VPX_DL_GOOD_QUALITY) == VPX_CODEC_OK;
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&codec, &iter))
            if (pkt->kind == VPX_CODEC_CX_FRAME_PKT)
                frames->emplace_back(static_cast<const char*>(pkt->data.frame.buf), pkt->data.frame.sz);
    }
    vpx_codec_destroy(&codec);
    // The caller indexes the list by frame number, so a dropped frame counts as failure. The list
    // must come in empty.
    return ok && int(frames->size()) == spec.frames;
}

} // namespace

std::string EbmlElement(uint32_t id, const std::string& payload)
{
    return IdBytes(id) + SizeBytes(payload.size()) + payload;
}

// Writes the fewest big-endian bytes that hold the value: 1000000 takes three (0F 42 40), and 0
// still takes one because of the shift == 0 case.
std::string EbmlUint(uint32_t id, uint64_t value)
{
    std::string payload;
    for (int shift = 56; shift >= 0; shift -= 8)
        if ((value >> shift) || !payload.empty() || shift == 0)
            payload.push_back(char(value >> shift));
    return EbmlElement(id, payload);
}

std::vector<uint8_t> TestFrameI420(int width, int height, int index)
{
    // Odd sizes round up, matching the plane sizes EncodeVp8 checks for.
    const int cw = (width + 1) / 2, ch = (height + 1) / 2;
    std::vector<uint8_t> out(size_t(width * height + 2 * cw * ch));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[size_t(y * width + x)] = uint8_t(40 + (x * 160) / width + index * 3);
    uint8_t* u = out.data() + width * height;
    uint8_t* v = u + cw * ch;
    for (int i = 0; i < cw * ch; ++i) {
        u[i] = uint8_t(100 + index * 4);
        v[i] = uint8_t(160 - index * 4);
    }
    return out;
}

// Walks the pages and joins their segments into packets. A segment of 255 bytes means the packet
// goes on, possibly on the next page, which is why pending outlives the page loop. Damaged or cut
// input ends the walk with the packets completed so far; an unfinished one is dropped.
std::vector<std::string> OggPackets(const std::string& ogg)
{
    std::vector<std::string> packets;
    std::string pending;
    size_t at = 0;
    uint32_t serial = 0;
    bool first = true;
    while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
        const size_t segments = uint8_t(ogg[at + 26]);
        if (at + 27 + segments > ogg.size())
            break;
        uint32_t pageSerial;
        // The serial is only compared for equality, so its byte order does not matter.
        memcpy(&pageSerial, ogg.data() + at + 14, 4);
        if (first) {
            serial = pageSerial;
            first = false;
        }
        size_t data = at + 27 + segments;
        for (size_t s = 0; s < segments; ++s) {
            const size_t n = uint8_t(ogg[at + 27 + s]);
            if (data + n > ogg.size())
                return packets;
            if (pageSerial == serial)
                pending.append(ogg, data, n);
            // Segments of other streams are stepped over too, or the next page would not be found.
            data += n;
            if (n < 255 && pageSerial == serial) {
                packets.push_back(pending);
                pending.clear();
            }
        }
        at = data;
    }
    return packets;
}

std::string WebmMakeClip(const WebmClipSpec& spec, const std::string& workDir)
{
    std::vector<std::string> video;
    if (!EncodeVp8(spec, &video))
        return {};
    std::vector<std::string> audio;
    if (!spec.pcm.empty()) {
        // The file name is fixed, so clips made at the same time need separate work directories.
        const std::string oggPath = workDir + "/clip-audio.ogg";
        if (!OggEncode(spec.pcm, spec.channels, spec.rate, oggPath))
            return {};
        std::ifstream f(oggPath, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        audio = OggPackets(ss.str());
        remove(oggPath.c_str());
        // The first three packets are the Vorbis headers, which go into the track entry below;
        // sound starts at index 3.
        if (audio.size() < 3)
            return {};
    }

    const std::string ebml = EbmlElement(0x1A45DFA3,
        EbmlUint(0x4286, 1) + EbmlUint(0x42F7, 1) + EbmlUint(0x42F2, 4) + EbmlUint(0x42F3, 8) +
        EbmlString(0x4282, "webm") + EbmlUint(0x4287, 2) + EbmlUint(0x4285, 2));
    // A timecode scale of 1000000 ns makes one tick a millisecond, the unit of the block times
    // below.
    const std::string info = EbmlElement(0x1549A966,
        EbmlUint(0x2AD7B1, 1000000) + EbmlString(0x4D80, "datakit") + EbmlString(0x5741, "datakit"));
    std::string tracks = EbmlElement(0xAE,
        EbmlUint(0xD7, 1) + EbmlUint(0x73C5, 1) + EbmlUint(0x83, 1) + EbmlString(0x86, "V_VP8") +
        EbmlElement(0xE0, EbmlUint(0xB0, uint64_t(spec.width)) + EbmlUint(0xBA, uint64_t(spec.height))));
    if (!audio.empty())
        tracks += EbmlElement(0xAE,
            EbmlUint(0xD7, 2) + EbmlUint(0x73C5, 2) + EbmlUint(0x83, 2) + EbmlString(0x86, "A_VORBIS") +
            EbmlElement(0x63A2, XiphLace({audio[0], audio[1], audio[2]})) +
            EbmlElement(0xE1, EbmlFloat(0xB5, spec.rate) + EbmlUint(0x9F, uint64_t(spec.channels))));

    // Blocks in time order: the audio packets spread evenly over the clip.
    const int durationMs = spec.frames * 1000 / spec.fps;
    const size_t audioPackets = audio.size() > 3 ? audio.size() - 3 : 0;
    std::string cluster = EbmlUint(0xE7, 0);
    size_t a = 0;
    for (int i = 0; i < spec.frames; ++i) {
        const int t = i * 1000 / spec.fps;
        // Audio due at or before a frame goes ahead of it. With 10 frames at 25 fps (400 ms) and
        // 40 packets, packet a is due at 10 * a ms, so packets 1 to 4 precede frame 1 at 40 ms.
        while (a < audioPackets && int(a * size_t(durationMs) / audioPackets) <= t) {
            cluster += SimpleBlock(2, int(a * size_t(durationMs) / audioPackets), true, audio[3 + a]);
            ++a;
        }
        // In VP8 a clear lowest bit in the first byte marks a key frame.
        const bool key = (uint8_t(video[size_t(i)][0]) & 1) == 0;
        cluster += SimpleBlock(1, t, key, video[size_t(i)]);
    }
    // Packets due after the last frame's start all get the clip's end time: in that example 37 to
    // 39, at 400 ms.
    for (; a < audioPackets; ++a)
        cluster += SimpleBlock(2, durationMs, true, audio[3 + a]);

    return ebml + EbmlElement(0x18538067, info + EbmlElement(0x1654AE6B, tracks) + EbmlElement(0x1F43B675, cluster));
}

} // namespace datakit
