#pragma once
// Reads a WebM movie packet by packet straight from its bytes in memory
// (nothing is copied: packet chunks point into the data). Wraps libwebm's
// callback parser, pausing it after every block.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CWebmDemuxer {
public:
    struct Chunk {
        const uint8_t* data;
        size_t size;
    };
    struct Packet {
        uint64_t track = 0;
        uint64_t timestampNs = 0;
        std::vector<Chunk> chunks;
    };
    struct VideoTrack {
        uint64_t number = 0;
        int width = 0;
        int height = 0;
        uint64_t alphaMode = 0;
    };
    struct AudioTrack {
        uint64_t number = 0;
        int rate = 0;
        int channels = 0;
        std::vector<uint8_t> codecPrivate;
    };

    CWebmDemuxer();
    ~CWebmDemuxer();
    CWebmDemuxer(const CWebmDemuxer&) = delete;
    CWebmDemuxer& operator=(const CWebmDemuxer&) = delete;

    // Parses the headers up to the first cluster. False when the data is not
    // a WebM stream with at least one track.
    bool Open(const uint8_t* data, size_t size);
    void Close();
    // 1 with the next block's packet, 0 at the end, -1 on a damaged stream.
    int ReadPacket(Packet* packet);

    const VideoTrack& Video() const { return m_video; }
    const AudioTrack& Audio() const { return m_audio; }

    // Largest picture accepted from a track header.
    static constexpr int kMaxDimension = 4096;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    VideoTrack m_video;
    AudioTrack m_audio;
};
