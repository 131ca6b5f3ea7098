#pragma once
// A WebM movie (VP8 video, Vorbis sound) that plays inside the engine: the
// owner calls DecodeNextFrame when the previous frame's delay has run out.
// Frames land in the frame buffer as I420 planes (when the draw layer can
// convert YUV itself) or as RGBA pixels; sound streams through one OpenAL
// source and a ring of 60 buffers.

#include "pellix/resman/CRes.h"

#include <cstddef>
#include <cstdint>

struct WebmPlayerState;

class CResWebm : public CRes {
public:
    static constexpr int kType = 1023;
    static constexpr int kAudioBuffers = 60;
    // The longest wait for one frame, in milliseconds.
    static constexpr int kMaxFrameDelayMs = 100;

    CResWebm();
    ~CResWebm() override;
    CResWebm(const CResWebm&) = delete;
    CResWebm& operator=(const CResWebm&) = delete;

    // Opens the movie over the resource's data (read in place, never
    // copied). Always succeeds once the player state exists.
    bool Parse(void* pData) override;
    void ReleaseParsedData() override;

    bool DecodeNextFrame();
    // Whether a VP8 chunk may go to the decoder for a track of this size: a
    // key frame whose own header claims another size is refused (false,
    // with a log line), as the decoder would size its buffers from that
    // claim (up to 16383 x 16383) before its picture could be refused.
    static bool ChunkFitsTrack(const uint8_t* data, size_t size, int width, int height);
    // Draws the latest frame into the screen rectangle (nothing before the
    // first frame).
    void Render();
    int GetFrameDelay() const { return m_frameDelay; }
    int GetFrameCount() const;
    bool IsFinished() const { return m_finished != 0; }
    void SetLooping(bool looping) { m_looping = looping; }
    void SetBlendMode(int mode) { m_blendMode = (mode >= 0 && mode <= 2) ? mode : 0; }
    void SetGreyscale(bool greyscale) { m_greyscale = greyscale; }
    bool IsGreyscale() const { return m_greyscale != 0; }
    // A scrolling movie shows its frames as a texture moved by these steps
    // (in texture widths and heights) at every decoded frame, wrapping.
    void SetScrolling(float stepX, float stepY)
    {
        m_scrolling = 1;
        m_scrollStepX = stepX;
        m_scrollStepY = stepY;
    }
    bool IsScrolling() const { return m_scrolling != 0; }
    int GetBlendMode() const { return m_blendMode; }
    void SetRect(int left, int top, int right, int bottom);
    void GetRect(int* left, int* top, int* right, int* bottom) const
    {
        *left = m_left, *top = m_top, *right = m_right, *bottom = m_bottom;
    }
    void SetVolume(float gain);
    void GetDisplaySize(int* width, int* height) const;

    void OpenStream();
    void CloseStream();

    // The latest decoded frame: I420 planes (Y, then U, then V, each chroma
    // plane half size) on the YUV path, else RGBA pixels in memory order.
    const uint8_t* GetFrameBuffer() const;
    size_t GetFrameBufferSize() const;
    bool IsGpuYuv() const { return m_gpuYuv != 0; }
    bool IsParsed() const { return m_player != nullptr; }
    int GetTextureSlot() const { return m_textureSlot; }

    // Whether the draw layer offers its YUV programs (asked at Parse).
    using YuvProbe = bool (*)();
    static void SetYuvProbe(YuvProbe probe);
    // Whether the display's textures are blue-first (frames then convert to
    // the blue-first byte order).
    static void SetBlueFirstTextures(bool blueFirst);
    static bool BlueFirstTextures();

private:
    bool HandlePacket();
    void HandleVideo();
    void HandleAudio();
    bool SetUpVorbis();
    void QueueSamples(int samples);
    void UploadFrame();

    WebmPlayerState* m_player = nullptr;
    uint32_t m_startTick = 0;
    int m_frameDelay = 0;
    uint8_t m_finished = 0;
    uint8_t m_looping = 0;
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    int m_textureSlot = 0;
    uint8_t m_greyscale = 0;
    uint8_t m_scrolling = 0;
    int m_blendMode = 0;
    uint8_t m_gpuYuv = 0;
    float m_scrollStepX = 0.0f, m_scrollStepY = 0.0f;
    float m_scrollX = 0.0f, m_scrollY = 0.0f;
};
