/*
 * Lays a VvcFileData out as a binary image, writing its fields through a ByteWriter strictly in
 * file order, so moving one line shifts the fields after it.
 */
#include "tools/datakit/VvcWriter.h"

#include "tools/datakit/ByteWriter.h"

namespace datakit {

std::string WriteVvcFile(const VvcFileData& d)
{
    ByteWriter w;
    w.Fixed(d.signature, 8);
    w.Fixed(d.animation, 8);
    w.Fixed(d.underlayAnimation, 8);
    w.U32(d.displayFlags);
    w.U32(0);
    w.U32(d.sequenceFlags);
    w.U32(0);
    w.I32(d.offsetX);
    w.I32(d.offsetY);
    w.U32(d.offsetFlags);
    w.I32(d.frameRate);
    w.I32(d.directionCount);
    w.I32(d.direction);
    w.U32(d.facingFlags);
    w.Fixed(d.paletteBitmap, 8);
    w.I32(d.height);
    w.I32(d.lightWidth);
    w.I32(d.lightHeight);
    w.I32(d.lightIntensity);
    w.I32(d.duration);
    w.Fixed("", 8);
    w.I32(d.firstSequence);
    w.I32(d.secondSequence);
    w.I32(d.currentSequence);
    w.U32(0);
    w.Fixed(d.startSound, 8);
    w.Fixed(d.loopSound, 8);
    w.Fixed(d.overlayAnimation, 8);
    w.I32(d.endingSequence);
    w.Fixed(d.endSound, 8);
    // The fields above take 156 bytes, so 336 are filled here to reach kVvcImageSize.
    w.Fixed("", kVvcImageSize - w.Size());
    std::string bytes = w.Str();
    // Cutting or padding comes last, so field offsets stay the same for each length.
    if (d.length != 0)
        bytes.resize(d.length, '\0');
    return bytes;
}

} // namespace datakit
