/*
 * Turns WebM data in memory into tracks and packets by driving libwebm's incremental parser. Open
 * checks the element sizes, then feeds the parser until the first cluster pauses it; by then the
 * track callbacks have filled the track records. Every ReadPacket call feeds the same parser
 * again, and the callbacks fill the caller's packet until the end of a block pauses it. Parser,
 * reader position and pause state live together in Impl, so reading resumes where it stopped. The
 * data must outlive both the demuxer's use of it and the packets, whose chunks point into it.
 */
#include "pellix/movie/WebmDemuxer.h"

#include "pellix/base/PellixLog.h"
#include "pellix/movie/WebmSizes.h"

#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/webm_parser.h>

#include <cstring>
#include <string>

namespace {

// A reader over the movie's bytes; reads past the end fail.
class MemoryReader : public webm::Reader {
public:
    MemoryReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    webm::Status Read(std::size_t n, std::uint8_t* buffer, std::uint64_t* got) override
    {
        *got = 0;
        // m_pos never passes m_size, because both Read and Skip advance by at most what is left,
        // so this subtraction cannot wrap.
        const size_t left = m_size - m_pos;
        if (left == 0)
            return webm::Status(webm::Status::kEndOfFile);
        // A short read succeeds in part: with 10 bytes left, a request for 16 delivers 10 and
        // reports kOkPartial, and the next call reports kEndOfFile.
        const size_t take = n < left ? n : left;
        memcpy(buffer, m_data + m_pos, take);
        m_pos += take;
        *got = take;
        return webm::Status(take == n ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
    }
    webm::Status Skip(std::uint64_t n, std::uint64_t* skipped) override
    {
        *skipped = 0;
        const uint64_t left = m_size - m_pos;
        if (left == 0)
            return webm::Status(webm::Status::kEndOfFile);
        const uint64_t take = n < left ? n : left;
        m_pos += size_t(take);
        *skipped = take;
        return webm::Status(take == n ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
    }
    std::uint64_t Position() const override { return m_pos; }
    // Does no bounds check; OnFrame compares the position and length with Size() before calling
    // it.
    const uint8_t* At(uint64_t pos) const { return m_data + pos; }
    size_t Size() const { return m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace

// Receives the parser's callbacks and holds all that must survive between two Feed calls. The
// parser keeps its place in the element tree, so it has to be fed this same object and reader
// until the stream ends.
struct CWebmDemuxer::Impl : public webm::Callback {
    Impl(const uint8_t* data, size_t size) : reader(data, size) {}

    MemoryReader reader;
    webm::WebmParser parser;
    CWebmDemuxer::VideoTrack video;
    CWebmDemuxer::AudioTrack audio;
    // Nanoseconds per timecode unit; this value, one millisecond, stands when the stream has no
    // Info element.
    uint64_t timecodeScale = 1000000;
    uint64_t clusterTimecode = 0;
    // The caller's packet, set only while ReadPacket is feeding the parser. While it is null,
    // blocks are passed over without being recorded.
    Packet* packet = nullptr;
    // Tells a pause at the end of a block from other reasons for Feed to return.
    bool blockReady = false;
    bool headersDone = false;
    // The element whose callback paused the parser: should the parser call it
    // again on resuming, it goes on this time.
    uint64_t pausedAt = UINT64_MAX;

    webm::Status Pause(uint64_t position)
    {
        // Example: a block at position 500 ends, 500 is stored and kWouldBlock stops Feed. If the
        // next Feed repeats the callback for 500, the match clears the mark and parsing goes on;
        // without this the same block would pause the parser forever.
        if (pausedAt == position) {
            pausedAt = UINT64_MAX;
            return webm::Status(webm::Status::kOkCompleted);
        }
        pausedAt = position;
        return webm::Status(webm::Status::kWouldBlock);
    }

    webm::Status OnInfo(const webm::ElementMetadata&, const webm::Info& info) override
    {
        timecodeScale = info.timecode_scale.value();
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnTrackEntry(const webm::ElementMetadata&, const webm::TrackEntry& t) override
    {
        // The last track of each type is the one played.
        if (t.track_type.value() == webm::TrackType::kVideo && t.codec_id.value() == "V_VP8") {
            const webm::Video& v = t.video.value();
            const uint64_t w = v.pixel_width.value(), h = v.pixel_height.value();
            // The limits are checked as 64-bit values before the casts to int. A skipped track
            // leaves the number at 0, which Open reads as no track of that kind.
            if (w == 0 || h == 0 || w > uint64_t(kMaxDimension) || h > uint64_t(kMaxDimension)) {
                PellixLog("CResWebm: video track of %llu x %llu skipped", (unsigned long long)w,
                          (unsigned long long)h);
            } else {
                video.number = t.track_number.value();
                video.width = int(w);
                video.height = int(h);
                video.alphaMode = v.alpha_mode.value();
            }
        } else if (t.track_type.value() == webm::TrackType::kAudio && t.codec_id.value() == "A_VORBIS") {
            const webm::Audio& a = t.audio.value();
            const uint64_t channels = a.channels.value();
            const double rate = a.sampling_frequency.value();
            // Written as a negated range so that a NaN rate, for which every comparison is false,
            // is rejected too.
            if ((channels != 1 && channels != 2) || !(rate >= 1000.0 && rate <= 192000.0)) {
                PellixLog("CResWebm: audio track (%llu channels) skipped", (unsigned long long)channels);
            } else {
                audio.number = t.track_number.value();
                audio.channels = int(channels);
                // Drops any fraction: 44100.5 becomes 44100.
                audio.rate = int(rate);
                // The Vorbis setup data is copied, unlike frame data, so it does not depend on the
                // parser's element.
                audio.codecPrivate = t.codec_private.value();
            }
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnClusterBegin(const webm::ElementMetadata& m, const webm::Cluster& c,
                                webm::Action* action) override
    {
        *action = webm::Action::kRead;
        clusterTimecode = c.timecode.value();
        // Only the first cluster pauses, which ends the Feed call in Open before any block is
        // read. The flag is set before pausing, so a repeated callback for this cluster goes
        // straight on.
        if (!headersDone) {
            headersDone = true;
            return Pause(m.position);
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

    void StartBlock(uint64_t track, int16_t timecode)
    {
        packet->track = track;
        // A block's timecode is signed and relative to its cluster: cluster 1000 and block -20
        // give 980, or 980000000 ns at the default scale. Sums below zero become 0 rather than
        // wrapping to a huge unsigned time.
        const int64_t t = int64_t(clusterTimecode) + timecode;
        packet->timestampNs = t > 0 ? uint64_t(t) * timecodeScale : 0;
        // A reused packet still holds the previous block's chunks.
        packet->chunks.clear();
    }

    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata&, const webm::SimpleBlock& b,
                                    webm::Action* action) override
    {
        *action = webm::Action::kRead;
        if (packet)
            StartBlock(b.track_number, b.timecode);
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnBlockBegin(const webm::ElementMetadata&, const webm::Block& b,
                              webm::Action* action) override
    {
        *action = webm::Action::kRead;
        if (packet)
            StartBlock(b.track_number, b.timecode);
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status OnFrame(const webm::FrameMetadata&, webm::Reader* r, std::uint64_t* remaining) override
    {
        const uint64_t pos = r->Position();
        // The position is tested first so that the subtraction cannot wrap. This check is what
        // lets At be used for the whole frame.
        if (pos > reader.Size() || *remaining > reader.Size() - pos)
            return webm::Status(webm::Status::kInvalidElementSize);
        // Runs once per frame, so a block holding several frames yields several chunks in stream
        // order.
        if (packet)
            packet->chunks.push_back({reader.At(pos), size_t(*remaining)});
        // The parser expects the callback to consume the frame; skipping moves the reader on
        // without copying the bytes.
        while (*remaining > 0) {
            uint64_t skipped = 0;
            const webm::Status s = r->Skip(*remaining, &skipped);
            *remaining -= skipped;
            if (!s.ok())
                return s;
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

    webm::Status BlockDone(uint64_t position)
    {
        const webm::Status s = Pause(position);
        // True only when Pause really stops the parser. A repeated callback for the block already
        // delivered gives false, so that block is not reported twice.
        blockReady = s.code == webm::Status::kWouldBlock;
        return s;
    }
    webm::Status OnSimpleBlockEnd(const webm::ElementMetadata& m, const webm::SimpleBlock&) override
    {
        return BlockDone(m.position);
    }
    webm::Status OnBlockEnd(const webm::ElementMetadata& m, const webm::Block&) override
    {
        return BlockDone(m.position);
    }
};

// Constructor and destructor are defined here because unique_ptr needs the complete Impl to
// destroy it, and the header only declares it.
CWebmDemuxer::CWebmDemuxer() = default;
CWebmDemuxer::~CWebmDemuxer() = default;

bool CWebmDemuxer::Open(const uint8_t* data, size_t size)
{
    Close();
    if (!data || size == 0)
        return false;
    std::string why;
    // Must come before the first Feed, since the parser allocates from the sizes the elements
    // state.
    if (!WebmElementSizesFit(data, size, &why)) {
        PellixLog("CResWebm: movie data refused: %s", why.c_str());
        return false;
    }
    m_impl = std::make_unique<Impl>(data, size);
    const webm::Status s = m_impl->parser.Feed(m_impl.get(), &m_impl->reader);
    m_video = m_impl->video;
    m_audio = m_impl->audio;
    // The pause at the first cluster and a plain end of data are not parsing errors, so both pass
    // here if a usable track was found.
    if (s.is_parsing_error() || (!m_video.number && !m_audio.number)) {
        PellixLog("CResWebm: not a playable WebM stream (%d)", int(s.code));
        m_impl.reset();
        return false;
    }
    return true;
}

void CWebmDemuxer::Close()
{
    m_impl.reset();
    m_video = VideoTrack();
    m_audio = AudioTrack();
}

int CWebmDemuxer::ReadPacket(Packet* packet)
{
    if (!m_impl)
        return 0;
    // The packet is lent to the callbacks for this one Feed and taken back right after, so no
    // pointer to the caller's object remains.
    m_impl->packet = packet;
    m_impl->blockReady = false;
    const webm::Status s = m_impl->parser.Feed(m_impl.get(), &m_impl->reader);
    m_impl->packet = nullptr;
    // Checked before the status, because a finished block also shows up as kWouldBlock. With a
    // result of 0 or -1 the packet may hold part of an unfinished block.
    if (m_impl->blockReady)
        return 1;
    if (s.completed_ok() || s.code == webm::Status::kEndOfFile)
        return 0;
    if (s.code == webm::Status::kWouldBlock)
        return ReadPacket(packet); // a pause that was not a block (never expected)
    PellixLog("CResWebm: damaged WebM stream (%d)", int(s.code));
    return -1;
}
