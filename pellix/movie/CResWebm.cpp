/*
 * Plays a WebM movie packet by packet. Parse opens the stream and sizes the frame buffer, texture
 * and OpenAL objects from it; DecodeNextFrame then reads one packet and routes it by track number.
 * Video is decoded, converted into the frame buffer and uploaded for Render, while audio is
 * decoded to 16-bit samples and queued on the source. Both paths share WebmPlayerState, which
 * exists from Parse until ReleaseParsedData. A loop reopens the demuxer and the video decoder but
 * keeps the texture, the sound objects and the Vorbis state.
 */
#include "pellix/movie/CResWebm.h"

#include "pellix/audio/audioAL.h"
#include "pellix/base/PellixClock.h"
#include "pellix/base/PellixLog.h"
#include "pellix/movie/WebmDemuxer.h"
#include "pellix/video/DrawLayer.h"
#include "pellix/video/DrawQuads.h"

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from.h>
#include <libyuv/video_common.h>
#include <tremor/ivorbiscodec.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kDecodeDeadline = 200;
// Largest Vorbis block (per channel) handed over at once.
constexpr int kPcmChunkFrames = 8192;

// The YUV programs, unless GL is drawn by the processor: there each window
// pixel the program shades costs far more than converting the movie's own
// pixels once a frame.
bool DefaultYuvProbe() { return DrawShadersAvailable() && !DrawIsSoftwareRenderer(); }

// Program selections of the draw layer for the movie planes.
constexpr int kProgramYuv = 3;
constexpr int kProgramYuvGrey = 4;
// Shared by all movies. The probe's answer is stored at Parse, so a new probe affects later parses
// only, while g_blueFirst is read again for every converted picture.
CResWebm::YuvProbe g_yuvProbe = DefaultYuvProbe;
bool g_blueFirst = false;

} // namespace

// The movie bytes behind data are borrowed and must outlive this state. videoReady and vorbisReady
// record which decoders were really set up, so that closing clears only those.
struct WebmPlayerState {
    const uint8_t* data = nullptr;
    size_t position = 0;
    size_t size = 0;
    CWebmDemuxer demuxer;
    int width = 0, height = 0;
    uint64_t alphaMode = 0;
    int rate = 0, channels = 0;
    vpx_codec_ctx_t video{};
    bool videoReady = false;
    std::vector<uint8_t> frame;
    uint64_t videoTrack = 0, audioTrack = 0;
    int framesDecoded = 0;
    bool hasFrame = false; // a frame reached the texture (kept across loops)
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    bool vorbisReady = false;
    // Set once when the headers cannot be used; later audio packets are then dropped without
    // another attempt or log line.
    bool vorbisBroken = false;
    int64_t packetCount = 0;
    ALuint source = 0;
    ALuint buffers[CResWebm::kAudioBuffers] = {};
    int nextBuffer = 0;
    std::vector<int16_t> pcm;
    CWebmDemuxer::Packet packet;
};

void CResWebm::SetYuvProbe(YuvProbe probe) { g_yuvProbe = probe ? probe : DefaultYuvProbe; }
void CResWebm::SetBlueFirstTextures(bool blueFirst) { g_blueFirst = blueFirst; }
bool CResWebm::BlueFirstTextures() { return g_blueFirst; }

CResWebm::CResWebm() { m_nType = kType; }

// Drops the data too (with the parsed state): resources own their data.
CResWebm::~CResWebm() { DropData(); ReleaseParsedData(); }

bool CResWebm::Parse(void* data)
{
    const size_t size = m_nSize > 0 ? size_t(m_nSize) : 0;
    // A second call while a player exists changes nothing, even with other data.
    if (m_player)
        return true;
    m_startTick = 0;
    m_player = new WebmPlayerState();
    // Done for silent movies too, because ReleaseParsedData clears both structures without asking
    // whether Vorbis was set up.
    vorbis_info_init(&m_player->info);
    vorbis_comment_init(&m_player->comment);
    m_player->data = static_cast<const uint8_t*>(data);
    m_player->size = data ? size : 0;
    OpenStream();
    m_gpuYuv = g_yuvProbe() ? 1 : 0;
    // Needs OpenStream to have run, as that supplies the size. For 5 x 3 the I420 planes take 15 +
    // 2 * 3 * 2 = 27 bytes and RGBA takes 60. If the stream did not open, both sides are 0 and the
    // frame buffer stays empty.
    const size_t w = size_t(m_player->width), h = size_t(m_player->height);
    const size_t frameBytes = m_gpuYuv ? w * h + 2 * ((w + 1) / 2) * ((h + 1) / 2) : w * h * 4;
    m_player->frame.assign(frameBytes, 0);
    // Luminance on the YUV path: the chroma planes sit below the luma plane.
    m_textureSlot = DrawCreateTexture(GL_LINEAR, m_gpuYuv != 0, 0, false);
    DrawPushState();
    DrawBindTexture(m_textureSlot);
    DrawTexImage(int(w), int(m_gpuYuv ? h + h / 2 : h), nullptr, 0);
    DrawPopState();
    m_player->pcm.resize(size_t(kPcmChunkFrames) * 2);
    const AudioALTable& al = audioAL();
    al.genBuffers(kAudioBuffers, m_player->buffers);
    al.genSources(1, &m_player->source);
    al.sourcef(m_player->source, AL_PITCH, 1.0f);
    al.sourcei(m_player->source, AL_LOOPING, AL_FALSE);
    return true;
}

void CResWebm::OpenStream()
{
    if (!m_player)
        return;
    WebmPlayerState& p = *m_player;
    p.position = 0;
    if (p.demuxer.Open(p.data, p.size)) {
        const CWebmDemuxer::VideoTrack& v = p.demuxer.Video();
        const CWebmDemuxer::AudioTrack& a = p.demuxer.Audio();
        p.videoTrack = v.number;
        p.audioTrack = a.number;
        p.alphaMode = v.alphaMode;
        p.rate = a.rate;
        p.channels = a.channels;
        // The picture size is fixed at the first open: the frame buffer is
        // sized from it.
        if (p.width == 0 && p.height == 0) {
            p.width = v.width;
            p.height = v.height;
        }
        // CloseStream destroys the decoder, so each reopening starts with a fresh one. Without a
        // video track none is created and HandleVideo returns at once.
        if (p.videoTrack && !p.videoReady)
            p.videoReady = vpx_codec_dec_init(&p.video, vpx_codec_vp8_dx(), nullptr, 0) == VPX_CODEC_OK;
    }
    p.packetCount = 0;
    p.nextBuffer = 0;
    // The frame count covers the current pass only. hasFrame is left alone, so Render keeps
    // showing the last picture while a loop restarts.
    p.framesDecoded = 0;
}

void CResWebm::CloseStream()
{
    if (!m_player)
        return;
    m_player->demuxer.Close();
    if (m_player->videoReady) {
        vpx_codec_destroy(&m_player->video);
        m_player->videoReady = false;
    }
}

int CResWebm::GetFrameCount() const { return m_player ? m_player->framesDecoded : 0; }

void CResWebm::GetDisplaySize(int* width, int* height) const
{
    if (width) *width = m_player ? m_player->width : 0;
    if (height) *height = m_player ? m_player->height : 0;
}

void CResWebm::SetRect(int left, int top, int right, int bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

// A gain given before Parse is not kept, as there is no source yet to take it.
void CResWebm::SetVolume(float gain)
{
    if (m_player)
        audioAL().sourcef(m_player->source, AL_GAIN, gain);
}

const uint8_t* CResWebm::GetFrameBuffer() const
{
    return m_player && !m_player->frame.empty() ? m_player->frame.data() : nullptr;
}

size_t CResWebm::GetFrameBufferSize() const { return m_player ? m_player->frame.size() : 0; }

// Handles at most one packet, or the first one again after a loop. False does not mean the end: an
// audio packet or a refused picture gives it too, so callers ask IsFinished.
bool CResWebm::DecodeNextFrame()
{
    if (!m_player)
        return false;
    int got = m_player->demuxer.ReadPacket(&m_player->packet);
    // A read error and the end of the file are treated alike.
    if (got <= 0) {
        if (!m_looping) {
            m_finished = 1;
            return false;
        }
        // Back to the first packet within this call; the start tick is kept.
        m_finished = 0;
        CloseStream();
        OpenStream();
        if (m_player->demuxer.ReadPacket(&m_player->packet) > 0)
            HandlePacket();
        return false;
    }
    return HandlePacket();
}

bool CResWebm::HandlePacket()
{
    WebmPlayerState& p = *m_player;
    bool frame = false;
    // Track number 0 stands for "no such track", hence the second test.
    if (p.packet.track == p.videoTrack && p.videoTrack) {
        // HandleVideo returns nothing, so a new picture is noticed by the count having moved.
        const int before = p.framesDecoded;
        HandleVideo();
        frame = p.framesDecoded != before;
    } else if (p.packet.track == p.audioTrack && p.audioTrack) {
        HandleAudio();
    }
    const uint32_t now = PellixGetTicks();
    // The first packet sets the time base; 0 means that none is set yet. With a start at 1000, a
    // packet stamped 40 ms is due at 1040, so at tick 1010 the delay is 30. One stamped 500 ms
    // would wait 490 and is cut to 100.
    if (m_startTick == 0) {
        m_startTick = now;
        m_frameDelay = 0;
    } else {
        // The file's timestamps are not trusted: a frame claimed far ahead
        // waits no longer than a slow movie's frame would.
        const int64_t due = int64_t(m_startTick) + int64_t(p.packet.timestampNs / 1000000);
        const int64_t wait = due - int64_t(now);
        m_frameDelay = wait <= 0 ? 0 : wait >= kMaxFrameDelayMs ? kMaxFrameDelayMs : int(wait);
    }
    return frame;
}

// Only peeks at the header, so it needs no decoder and no player. Frames between key frames pass,
// since VP8 states the picture size in key frames alone.
bool CResWebm::ChunkFitsTrack(const uint8_t* data, size_t size, int width, int height)
{
    vpx_codec_stream_info_t info{};
    info.sz = sizeof info;
    // A chunk the decoder cannot even peek at is its own to refuse; only
    // a readable key frame header carries a size.
    if (size == 0 || size > 0xFFFFFFFFu
        || vpx_codec_peek_stream_info(vpx_codec_vp8_dx(), data, unsigned(size), &info) != VPX_CODEC_OK
        || !info.is_kf)
        return true;
    if (int(info.w) == width && int(info.h) == height)
        return true;
    PellixLog("CResWebm: key frame of %u x %u in a %d x %d track; skipped", info.w, info.h, width, height);
    return false;
}

void CResWebm::HandleVideo()
{
    WebmPlayerState& p = *m_player;
    if (!p.videoReady)
        return;
    // Each chunk stands alone: a refused or damaged one is skipped and the rest of the packet is
    // still decoded.
    for (const CWebmDemuxer::Chunk& chunk : p.packet.chunks) {
        if (!ChunkFitsTrack(chunk.data, chunk.size, p.width, p.height))
            continue;
        if (vpx_codec_decode(&p.video, chunk.data, unsigned(chunk.size), nullptr, kDecodeDeadline) != VPX_CODEC_OK)
            continue; // no image from a damaged chunk
        // The iterator must start at null for each decoded chunk; the loop then takes pictures
        // until the decoder has no more.
        vpx_codec_iter_t iter = nullptr;
        while (vpx_image_t* img = vpx_codec_get_frame(&p.video, &iter)) {
            // The conversion below writes a picture of the track's size into a buffer sized for
            // exactly that, and reads three I420 planes, so anything else must stop here.
            if (int(img->d_w) != p.width || int(img->d_h) != p.height || img->fmt != VPX_IMG_FMT_I420) {
                PellixLog("CResWebm: frame of %u x %u does not match the track's %d x %d", img->d_w,
                          img->d_h, p.width, p.height);
                continue;
            }
            uint32_t fourcc = libyuv::FOURCC_I420;
            // For I420 output, stride 0 makes libyuv pack the planes back to back with chroma rows
            // of (width + 1) / 2 bytes, the layout UploadFrame reads.
            int stride = 0;
            // libyuv names a format from the high byte of the 32-bit word down, so on a
            // little-endian machine ABGR lies in memory as R, G, B, A.
            if (!m_gpuYuv) {
                // Bytes in memory order: R, G, B, A (or B, G, R, A blue-first).
                fourcc = g_blueFirst ? libyuv::FOURCC_ARGB : libyuv::FOURCC_ABGR;
                stride = p.width * 4;
            }
            // Red, green and blue come out equal here, so the blue-first setting makes no
            // difference to this branch.
            if (!m_gpuYuv && m_greyscale)
                // The grey picture is the luma alone, as the grey program shows it.
                libyuv::I400ToARGB(img->planes[0], img->stride[0], p.frame.data(), stride, p.width, p.height);
            else
                libyuv::ConvertFromI420(img->planes[0], img->stride[0], img->planes[1], img->stride[1],
                                        img->planes[2], img->stride[2], p.frame.data(), stride, p.width,
                                        p.height, fourcc);
            UploadFrame();
            ++p.framesDecoded;
            m_scrollX += m_scrollStepX;
            m_scrollY += m_scrollStepY;
            // One correction per axis is enough for steps between -1 and 1: 0.9 + 0.25 = 1.15
            // becomes 0.15, and 0.0 - 0.1 becomes 0.9.
            if (m_scrollX > 1.0f) m_scrollX -= 1.0f;
            if (m_scrollX < 0.0f) m_scrollX += 1.0f;
            if (m_scrollY > 1.0f) m_scrollY -= 1.0f;
            if (m_scrollY < 0.0f) m_scrollY += 1.0f;
        }
    }
}

// The three Vorbis headers come Xiph-laced in the track's codec data.
bool CResWebm::SetUpVorbis()
{
    WebmPlayerState& p = *m_player;
    const std::vector<uint8_t>& cp = p.demuxer.Audio().codecPrivate;
    // The first byte is the number of packets minus one, so three headers give 2.
    if (cp.size() < 3 || cp[0] != 2)
        return false;
    size_t at = 1, sizes[3] = {};
    for (int i = 0; i < 2; ++i) {
        // A length is a run of 255 bytes closed by a smaller one: 255, 45 means 300.
        while (at < cp.size() && cp[at] == 255) {
            sizes[i] += 255;
            ++at;
        }
        if (at >= cp.size())
            return false;
        sizes[i] += cp[at++];
    }
    // The third length is not stored; it is whatever remains. The check comes first because the
    // unsigned subtraction below would wrap. With 4000 bytes, lengths 30 and 300 and 4 bytes read
    // so far, the third header has 3666.
    if (sizes[0] + sizes[1] > cp.size() - at)
        return false;
    sizes[2] = cp.size() - at - sizes[0] - sizes[1];
    for (int i = 0; i < 3; ++i) {
        ogg_packet op{};
        op.packet = const_cast<unsigned char*>(cp.data() + at);
        op.bytes = long(sizes[i]);
        // The decoder accepts the identification header only from a packet marked as the beginning
        // of the stream.
        op.b_o_s = i == 0;
        op.packetno = i;
        if (vorbis_synthesis_headerin(&p.info, &p.comment, &op) != 0)
            return false;
        at += sizes[i];
    }
    // HandleAudio walks the decoder's channel arrays by the track's count, so the two counts must
    // agree.
    if (p.info.channels != p.channels)
        return false;
    if (vorbis_synthesis_init(&p.dsp, &p.info) != 0)
        return false;
    vorbis_block_init(&p.dsp, &p.block);
    return true;
}

void CResWebm::HandleAudio()
{
    WebmPlayerState& p = *m_player;
    if (p.vorbisBroken)
        return;
    if (!p.vorbisReady) {
        if (SetUpVorbis()) {
            p.vorbisReady = true;
        } else {
            PellixLog("CResWebm: Vorbis headers unusable, the movie plays silent");
            p.vorbisBroken = true;
        }
        return; // the set-up packet plays nothing
    }
    const AudioALTable& al = audioAL();
    for (const CWebmDemuxer::Chunk& chunk : p.packet.chunks) {
        ogg_packet op{};
        op.packet = const_cast<unsigned char*>(chunk.data);
        op.bytes = long(chunk.size);
        op.granulepos = -1;
        op.packetno = p.packetCount++;
        // A packet that does not decode adds no samples, but its number is used up all the same.
        if (vorbis_synthesis(&p.block, &op) == 0)
            vorbis_synthesis_blockin(&p.dsp, &p.block);
        ogg_int32_t** pcm = nullptr;
        int samples;
        // Samples are counted per channel. When more than kPcmChunkFrames are ready, the rest
        // comes in the next round, because vorbis_synthesis_read gives up only what was queued.
        while ((samples = vorbis_synthesis_pcmout(&p.dsp, &pcm)) > 0) {
            if (samples > kPcmChunkFrames)
                samples = kPcmChunkFrames;
            int16_t* out = p.pcm.data();
            for (int i = 0; i < samples; ++i)
                for (int c = 0; c < p.channels; ++c) {
                    // Tremor's samples are fixed point with 24 fraction bits. Half scale, 8388608,
                    // becomes 16384; full scale, 16777216, becomes 32768 and is clipped to 32767.
                    int v = pcm[c][i] >> 9;
                    *out++ = int16_t(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
                }
            QueueSamples(samples);
            vorbis_synthesis_read(&p.dsp, samples);
        }
    }
    ALint state = AL_STOPPED, queued = 0;
    al.getSourcei(p.source, AL_SOURCE_STATE, &state);
    // Starts the sound the first time and also restarts it after the source has run dry, which
    // OpenAL reports as stopped.
    if (state != AL_PLAYING)
        al.sourcePlay(p.source);
    al.getSourcei(p.source, AL_BUFFERS_QUEUED, &queued);
    // Stopping marks every queued buffer as processed, and only processed buffers can be unqueued.
    // The sound they still held is dropped, and the next audio packet starts the source again.
    if (queued >= kAudioBuffers) {
        // The ring caught up with the buffers OpenAL still holds: start over.
        al.sourceStop(p.source);
        ALuint drained[kAudioBuffers];
        al.sourceUnqueueBuffers(p.source, queued, drained);
        p.nextBuffer = 0;
    }
}

void CResWebm::UploadFrame()
{
    WebmPlayerState& p = *m_player;
    const int w = p.width, h = p.height;
    DrawPushState();
    DrawBindTexture(m_textureSlot);
    if (!m_gpuYuv) {
        DrawTexSubImage(0, 0, w, h, p.frame.data(), 0);
    } else {
        // The frame buffer holds I420 planes: chroma rows are (w + 1) / 2
        // bytes apart, the texture keeps w / 2 of them side by side.
        const int pitch = (w + 1) / 2, chromaWidth = w / 2, chromaHeight = h / 2;
        // For 5 x 4 the U plane starts at byte 20 and the V plane at 20 + 3 * 2 = 26.
        const uint8_t* u = p.frame.data() + size_t(w) * h;
        const uint8_t* v = u + size_t(pitch) * ((h + 1) / 2);
        DrawTexSubImage(0, 0, w, h, p.frame.data(), 0);
        // With an even width the rows are contiguous and go up in one call. With an odd width each
        // row ends in a byte the texture has no room for, so rows go up singly to step over it.
        if (pitch == chromaWidth) {
            DrawTexSubImage(0, h, chromaWidth, chromaHeight, u, 0);
            DrawTexSubImage(chromaWidth, h, chromaWidth, chromaHeight, v, 0);
        } else {
            for (int row = 0; row < chromaHeight; ++row) {
                DrawTexSubImage(0, h + row, chromaWidth, 1, u + size_t(row) * pitch, 0);
                DrawTexSubImage(chromaWidth, h + row, chromaWidth, 1, v + size_t(row) * pitch, 0);
            }
        }
    }
    DrawPopState();
    p.hasFrame = true;
}

void CResWebm::Render()
{
    if (!m_player || !m_player->hasFrame)
        return;
    const int w = m_player->width, h = m_player->height;
    DrawPushState();
    DrawBindTexture(m_textureSlot);
    // The returned colour is handed back at the end, so the white set here does not tint later
    // drawing.
    const uint32_t colour = DrawColor(0xFFFFFFFFu);
    DrawEnable(GL_BLEND);
    // On the RGBA path no program is chosen: the conversion has already produced the final
    // colours, grey included.
    if (m_gpuYuv)
        DrawSetProgram(m_greyscale ? kProgramYuvGrey : kProgramYuv);
    // For a source of 0.5 over 0.2, mode 2 gives 0.5 * 0.5 + 0.2 = 0.45 and mode 1 gives 0.5 * 0.8
    // + 0.2 = 0.6. Mode 0 replaces what is there.
    if (m_blendMode == 2)
        DrawBlendFunc(DRAW_SRC_COLOR, DRAW_ONE);
    else if (m_blendMode == 1)
        DrawBlendFunc(DRAW_ONE_MINUS_DST_COLOR, DRAW_ONE);
    else
        DrawDisable(GL_BLEND);
    const CRect screen(m_left, m_top, m_right, m_bottom);
    if (m_scrolling) {
        // The offset is scaled by the screen rectangle: a scroll of 0.25 at width 800 takes the
        // source from 200 to 1000.
        const int sw = screen.Width(), sh = screen.Height();
        const int sx = int(m_scrollX * float(sw)), sy = int(m_scrollY * float(sh));
        DrawTexturedQuad(screen, CRect(sx, sy, sx + sw, sy + sh));
    } else {
        // One texel in from the edges: linear filtering would otherwise pull
        // in the chroma rows under the picture.
        DrawTexturedQuad(screen, CRect(0, 1, w - 1, h - 1));
    }
    DrawColor(colour);
    DrawPopState();
}

void CResWebm::QueueSamples(int samples)
{
    WebmPlayerState& p = *m_player;
    const AudioALTable& al = audioAL();
    ALint processed = 0;
    // Played buffers leave the queue before one is refilled, as OpenAL refuses new data for a
    // buffer that is still queued. Their names are not needed, because the ring index picks the
    // next one.
    al.getSourcei(p.source, AL_BUFFERS_PROCESSED, &processed);
    ALuint done[kAudioBuffers];
    if (processed > kAudioBuffers)
        processed = kAudioBuffers;
    if (processed > 0)
        al.sourceUnqueueBuffers(p.source, processed, done);
    ALuint buffer = p.buffers[p.nextBuffer];
    p.nextBuffer = (p.nextBuffer + 1) % kAudioBuffers;
    // The size is in bytes: 1024 samples in stereo make 1024 * 2 * 2 = 4096.
    al.bufferData(buffer, p.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, p.pcm.data(),
                  ALsizei(samples * p.channels * 2), p.rate);
    al.sourceQueueBuffers(p.source, 1, &buffer);
}

void CResWebm::ReleaseParsedData()
{
    if (m_player) {
        WebmPlayerState& p = *m_player;
        const AudioALTable& al = audioAL();
        // The source goes before the buffers, since OpenAL does not delete a buffer that a source
        // still holds.
        al.sourceStop(p.source);
        al.sourcei(p.source, AL_BUFFER, 0);
        ALint processed = 0;
        al.getSourcei(p.source, AL_BUFFERS_PROCESSED, &processed);
        if (processed > 0) {
            ALuint done[kAudioBuffers];
            al.sourceUnqueueBuffers(p.source, processed > kAudioBuffers ? kAudioBuffers : processed, done);
        }
        al.deleteSources(1, &p.source);
        al.deleteBuffers(kAudioBuffers, p.buffers);
        if (p.vorbisReady) {
            // Block and decoder state are cleared before the info structure below, which the
            // decoder state refers to.
            vorbis_block_clear(&p.block);
            vorbis_dsp_clear(&p.dsp);
        }
        vorbis_comment_clear(&p.comment);
        vorbis_info_clear(&p.info);
        // Needs m_player, so it runs before the delete.
        CloseStream();
        DrawReleaseTexture(m_textureSlot);
        m_textureSlot = 0;
        delete m_player;
        m_player = nullptr;
    }
    m_finished = 0;
    m_bParsed = 0;
}
