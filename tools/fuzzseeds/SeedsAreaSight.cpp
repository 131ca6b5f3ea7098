// Seeds of the session-frame target: the messages on spawn points,
// statics, highlights, sight, exploring, clean air and stores, whole, with
// an overlong name and cut short.

#include "tools/datakit/AreaSightMessageWriter.h"
#include "tools/datakit/ItemMessageWriter.h"
#include "tools/fuzzseeds/FuzzSeeds.h"

namespace fuzzseeds {

Seeds AreaSightFrameSeeds()
{
    // Put in front of every seed below; the frame itself starts at the third byte.
    const std::string head("\x01\x02", 2); // slot 0, client, local slot 1
    // Serves both as the object most frames are addressed to and as the store's customer.
    const datakit::ObjectReference member{2, 0x20};
    datakit::ObjectSpecifierRecord merchant;
    // The merchant is given by name and the customer by instance, so one store message carries
    // both ways of naming an object.
    merchant.name = "Merchant";
    datakit::ObjectSpecifierRecord customer;
    customer.instance = member;
    // The length of 12 must be given: the literal starts with a zero byte, and without a count the
    // string would come out empty. Change the bytes and the count together.
    const std::string item = datakit::NameBytes("ARROW") + std::string("\0\0\x05\0\0\0\0\0\0\0\0\0", 12);
    // In the cut seeds substr belongs to the frame and not to the sum, as a member call binds
    // tighter than the plus sign. So substr(0, 14) keeps 14 bytes of the frame, and with the two
    // of head the seed has 16. Two frames pass {} for the object, a reference left at its
    // defaults. Message 79 comes both without and with a trailing number, so its payload is seen
    // at two lengths. One-byte payloads state their length because a lone zero byte would
    // otherwise be lost.
    return {
        head + datakit::MessageFrame(42, member, datakit::Int16Bytes({30})),
        head + datakit::MessageFrame(66, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(75, member, std::string("\x01", 1)),
        head + datakit::MessageFrame(76, member, datakit::Int32Bytes(400) + datakit::Int32Bytes(300)),
        head + datakit::MessageFrame(77, member, std::string("\x00", 1)),
        head + datakit::MessageFrame(110, member,
                                     datakit::Int32Bytes(40) + datakit::Int32Bytes(50) + datakit::Int32Bytes(90)),
        head + datakit::BareMessageFrame(111, datakit::ShortNameBytes("AR0100")),
        head + datakit::BareMessageFrame(111, datakit::ShortNameBytes("AR0100", 200)),
        head + datakit::BareMessageFrame(119, datakit::NameBytes("AR0100") + datakit::NameBytes("CLEARAIR")),
        head + datakit::MessageFrame(124, member, datakit::Int16Bytes({3})),
        head + datakit::MessageFrame(125, member, datakit::NameBytes("PALETTE")),
        head + datakit::MessageFrame(125, member, datakit::NameBytes("PALETTE")).substr(0, 14),
        head + datakit::MessageFrame(23, member, datakit::EnterStoreModePayloadRest("STO01", merchant, customer)),
        head + datakit::MessageFrame(23, {}, datakit::EnterStoreModePayloadRest("STO01", merchant, customer, 250)),
        head + datakit::MessageFrame(23, member, datakit::EnterStoreModePayloadRest("STO01", merchant, customer))
                   .substr(0, 30),
        head + datakit::MessageFrame(25, {}),
        head + datakit::MessageFrame(98, member, std::string("\x01", 1)),
        head + datakit::BareMessageFrame(78, datakit::NameBytes("STO01") + item + datakit::Int32Bytes(0)),
        head + datakit::BareMessageFrame(79, datakit::NameBytes("STO01") + datakit::NameBytes("ARROW")),
        head + datakit::BareMessageFrame(79, datakit::NameBytes("STO01") + datakit::NameBytes("ARROW")
                                                 + datakit::Int32Bytes(1)),
        head + datakit::BareMessageFrame(96, datakit::NameBytes("STO01")),
        head + datakit::BareMessageFrame(116, datakit::NameBytes("STO01")),
        head + datakit::BareMessageFrame(131, datakit::NameBytes("STO01") + datakit::NameBytes("ARROW")
                                                  + datakit::NameBytes("BOLT")),
        head + datakit::BareMessageFrame(134, datakit::NameBytes("STO01") + datakit::Int32Bytes(120)
                                                  + datakit::Int32Bytes(40)),
    };
}

} // namespace fuzzseeds
