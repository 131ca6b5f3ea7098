#include "tests/e2e/SampleStoreChecks.h"

#include "tests/e2e/SampleScreenshot.h"
#include "tests/e2e/SampleStoreFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using sample_store_files::Bytes;
using sample_store_files::U16;
using sample_store_files::U32;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}


// One logged trade: "store <what> <item> for <price>: gold <before> -> <after>".
struct LoggedTrade {
    int price = -1, before = -1, after = -1;
};

LoggedTrade Trade(const GameProcess& game, const std::string& what, const std::string& item)
{
    LoggedTrade trade;
    const std::string head = "SCENARIO: store " + what + " " + item + " for ";
    const auto lines = game.LinesWith(head);
    if (lines.size() == 1)
        std::sscanf(lines[0].c_str() + lines[0].find(head) + head.size(), "%d: gold %d -> %d", &trade.price,
                    &trade.before, &trade.after);
    return trade;
}

// The count logged for the item's row after a trade, -1 when not listed.
int LoggedCount(const GameProcess& game, const std::string& when, const std::string& side, const std::string& item)
{
    for (const std::string& line : game.LinesWith("SCENARIO: store " + when + ": " + side + " row ")) {
        char res[16] = {};
        int row = 0, count = 0;
        const char* at = line.c_str() + line.find(side + " row ");
        if (std::sscanf(at + side.size(), " row %d %15s count %d", &row, res, &count) == 3 && Lower(res) == Lower(item))
            return count;
    }
    return -1;
}

// The charm bought at the marked-up price, identified for the store's
// identify price and sold back at the buying markup: the gold moves by
// exactly those prices, the charm passes from the stock to the pack and
// back.
void ExpectStoreTrades(const GameProcess& game, const std::string& store, const std::string& installRoot)
{
    const std::string charm = Bytes(installRoot + "/override/charm01.itm");
    ASSERT_FALSE(charm.empty());
    const uint32_t price = U32(charm, 0x34);
    const uint32_t sellMarkup = U32(store, 0x14), buyMarkup = U32(store, 0x18), identify = U32(store, 0x40);
    int stock = -1;
    for (uint32_t i = 0, at = U32(store, 0x34); i < U32(store, 0x38); ++i, at += 28)
        if (Lower(std::string(store.data() + at, strnlen(store.data() + at, 8))) == "charm01")
            stock = int(U32(store, at + 20));
    ASSERT_GT(stock, 0) << "the stall stocks the charm";

    const LoggedTrade bought = Trade(game, "bought", "CHARM01");
    EXPECT_EQ(bought.price, int(std::max(1u, sellMarkup * price / 100))) << game.Log();
    EXPECT_EQ(bought.after, bought.before - bought.price);
    EXPECT_EQ(LoggedCount(game, "after buying", "stock", "CHARM01"), stock - 1);
    EXPECT_EQ(LoggedCount(game, "after buying", "pack", "CHARM01"), 1);

    const LoggedTrade known = Trade(game, "identified", "CHARM01");
    EXPECT_EQ(known.price, int(identify));
    EXPECT_EQ(known.before, bought.after);
    EXPECT_EQ(known.after, known.before - int(identify));
    EXPECT_EQ(game.LinesWith("SCENARIO: store identified: Ford-warden's charm known 1").size(), 1u) << game.Log();

    const LoggedTrade sold = Trade(game, "sold", "CHARM01");
    EXPECT_EQ(sold.price, int(buyMarkup * price / 100));
    EXPECT_EQ(sold.before, known.after);
    EXPECT_EQ(sold.after, sold.before + sold.price);
    EXPECT_EQ(LoggedCount(game, "after selling", "stock", "CHARM01"), stock);
    EXPECT_EQ(LoggedCount(game, "after selling", "pack", "CHARM01"), -1);
}

} // namespace

void ExpectStoreStep(const GameProcess& game, const std::string& installRoot, const std::string& home)
{
    const std::string store = Bytes(installRoot + "/override/merch01.sto");
    ASSERT_EQ(store.compare(0, 8, "STORV1.0"), 0);
    const uint32_t sellMarkup = U32(store, 0x14);
    const uint32_t itemsAt = U32(store, 0x34), items = U32(store, 0x38);
    const auto rows = game.LinesWith("SCENARIO: store stock row ");
    ASSERT_EQ(rows.size(), items) << game.Log();
    for (uint32_t i = 0; i < items; ++i) {
        const size_t entry = itemsAt + size_t(i) * 28;
        ASSERT_LE(entry + 28, store.size());
        const std::string item(store.data() + entry, strnlen(store.data() + entry, 8));
        const uint16_t stack = U16(store, entry + 10);
        const uint32_t stock = U32(store, entry + 20), endless = U32(store, entry + 24) & 1;
        char res[16] = {}, label[64] = {};
        int row = 0, count = 0, value = 0, valid = 0;
        const char* line = rows[i].c_str() + rows[i].find("store stock row ");
        ASSERT_EQ(std::sscanf(line, "store stock row %d: %15s count %d value %d valid %d \"%63[^\"]", &row, res, &count,
                              &value, &valid, label),
                  6)
            << rows[i];
        SCOPED_TRACE(rows[i]);
        EXPECT_EQ(row, int(i + 1));
        EXPECT_EQ(Lower(res), Lower(item));
        EXPECT_EQ(count, endless ? 0xFFFF : int(stock));
        // The label carries the stock unless it is endless.
        EXPECT_EQ(std::string(label).find('(') != std::string::npos, !endless);
        EXPECT_EQ(valid, 1);
        const std::string file = Bytes(installRoot + "/override/" + Lower(item) + ".itm");
        ASSERT_FALSE(file.empty()) << item;
        // Items with charges are priced by their charges; the others by
        // the stack when they stack.
        const uint32_t abilities = U16(file, 0x68);
        const uint16_t charges = abilities > 0 ? U16(file, U32(file, 0x64) + 0x22) : 0;
        if (charges == 0) {
            const uint32_t price = U32(file, 0x34) * (U16(file, 0x38) >= 2 ? stack : 1);
            EXPECT_EQ(uint32_t(value), std::max(1u, sellMarkup * price / 100));
        } else {
            EXPECT_GE(value, 1);
        }
    }
    EXPECT_FALSE(game.LinesWith("SCENARIO: store pack row 1: ").empty()) << game.Log();
    ExpectStoreTrades(game, store, installRoot);
    EXPECT_EQ(game.LinesWith("SCENARIO: store left for the world").size(), 1u) << game.Log();

    SampleScreenshot bought;
    EXPECT_TRUE(bought.Load(SampleScreenshotFor(game, home, "the store purchase"))) << game.Log();
    SampleScreenshot shot;
    ASSERT_TRUE(shot.Load(SampleScreenshotFor(game, home, "the store"))) << game.Log();
    ASSERT_EQ(shot.width, 1024);
    // The stall's icon (STORSTOR, a brown tile) left of its name at the top
    // of the chooser.
    const unsigned char* icon = shot.At(184, 32);
    EXPECT_EQ((int(icon[0]) << 16) | (int(icon[1]) << 8) | icon[2], 0x966428);
    // The riverbank's sand between the menus, under the dark veil: some
    // 200 red when the world is shown, under 80 here, and not black.
    const unsigned char* sand = shot.At(400, 140);
    EXPECT_GT(sand[0], 30);
    EXPECT_LT(sand[0], 80);
    EXPECT_GT(sand[0], sand[2]);
}
