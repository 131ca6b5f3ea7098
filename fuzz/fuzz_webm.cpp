// WebM movies: the demuxer over the whole input, and every video packet
// through the VP8 decoder the movie player uses, behind the player's check
// of a key frame's size.
#include "fuzz/FuzzResources.h"
#include "pellix/base/PellixLog.h"
#include "pellix/movie/CResWebm.h"
#include "pellix/movie/WebmDemuxer.h"

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PellixLogSetEcho(false);
    CWebmDemuxer demuxer;
    if (!demuxer.Open(data, size))
        return 0;
    vpx_codec_ctx_t codec;
    const bool video = demuxer.Video().number != 0
        && vpx_codec_dec_init(&codec, vpx_codec_vp8_dx(), nullptr, 0) == VPX_CODEC_OK;
    CWebmDemuxer::Packet packet;
    for (int n = 0; n < 4096 && demuxer.ReadPacket(&packet) == 1; ++n) {
        for (const CWebmDemuxer::Chunk& chunk : packet.chunks)
            if (chunk.size > 0)
                (void)chunk.data[chunk.size - 1];
        if (!video || packet.track != demuxer.Video().number)
            continue;
        for (const CWebmDemuxer::Chunk& chunk : packet.chunks) {
            // The player's own guard: a key frame claiming another size
            // would make the decoder allocate for that size.
            if (!CResWebm::ChunkFitsTrack(chunk.data, chunk.size, demuxer.Video().width, demuxer.Video().height))
                continue;
            if (vpx_codec_decode(&codec, chunk.data, unsigned(chunk.size), nullptr, 0) != VPX_CODEC_OK)
                continue;
            vpx_codec_iter_t iter = nullptr;
            while (vpx_image_t* img = vpx_codec_get_frame(&codec, &iter))
                (void)img->planes[0][0];
        }
    }
    if (video)
        vpx_codec_destroy(&codec);
    return 0;
}
