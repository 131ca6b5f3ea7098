// The sequencer: playlists, section order, transitions, tags and tails,
// starting, queueing and where the music is heard.

#include "pellix/sound/musPlaylist.h"
#include "pellix/sound/yfSectionSizeManager.h"
#include "tests/pellix/sound/MusicFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Tests the sequencer in layers: the playlist parser, the map from stream bytes to sections, and
// then whole songs played into the fake OpenAL. Parsed reads two playlists into a pair of songs,
// frees them at the end and renders the first as short strings for the tables. In the playing
// tests each section file is filled with its own letter, so Runs, which shrinks a stretch of equal
// bytes to one letter, shows the order in which sections were queued. A start fills the queue;
// further data follows when a buffer has been played.
struct Parsed {
    MusSong songs[2] = {};
    Parsed(const std::string& first, const std::string& second)
    {
        musParseSections(first.data(), first.size(), &songs[0]);
        musParseSections(second.data(), second.size(), &songs[1]);
        // Transitions name sections of either song, so the section lists of both must be read
        // before the first transition is looked up.
        musParseTransitions(first.data(), first.size(), songs, 2, 0);
        musParseTransitions(second.data(), second.size(), songs, 2, 1);
    }
    ~Parsed()
    {
        musFreeSong(&songs[0]);
        musFreeSong(&songs[1]);
    }
    // Lists the first song's sections, each with its tag after an @ if it has one: a section with
    // tail tl and a plain one give "a@tl,b,".
    std::string Names() const
    {
        std::string out;
        for (int s = 0; s < songs[0].sectionCount; ++s)
            out += std::string(songs[0].names[s]) + (songs[0].tags[s][0] ? "@" + std::string(songs[0].tags[s]) : "") + ",";
        return out;
    }
    // Own-song and other-song entries of every section ("-" for none).
    std::string Table() const
    {
        std::string out;
        for (int s = 0; s < songs[0].sectionCount; ++s)
            for (int k = 0; k < 2; ++k) {
                // Gives two characters per section, first the follower within the own song, then
                // the entry point into the other. A plain three-section song gives "1-2-0-": each
                // section leads to the next, the last wraps to 0, and nothing leads into the other
                // song. A single digit is enough for the short lists used here.
                const uint8_t t = musTransition(songs, 2, 0, s, k);
                out += t == kMusNoSection ? '-' : char('0' + t);
            }
        return out;
    }
};

} // namespace

TEST(MusPlaylistTest, ParsesSectionsTagsAndPairs)
{
    const std::string other = "other\n2\nx\ny\n";
    // Folder and section names are cut to seven characters and lowered in case, and comment lines
    // and leading spaces are skipped. A tag of end leaves a section without a follower. In the
    // fifth row, "10--" means that a goes on to b, or to x, section 0 of the other song, while b
    // leads nowhere. When the list breaks off at an empty line, the announced count of three still
    // stands, with empty names.
    struct Case {
        const char* text;
        const char* folder;
        const char* names;
        const char* table;
    } cases[] = {
        {"Song\n3\na\nb\nc\n", "song", "a,b,c,", "1-2-0-"},
        {"# head\r\n  song\r\n3\r\n# skip\r\n A\r\nb\r\nc\r\n", "song", "a,b,c,", "1-2-0-"},
        {"song\n3\na\n\nc\n", "song", "a,,,", "1-2-0-"},                       // an empty line ends the list
        {"longfoldername\n1\nsectionname other y\n", "longfol", "section,", "01"},
        {"song\n2\na @TAG tl other x\nb @tag end\n", "song", "a@tl,b@end,", "10--"},
        {"song\n2\na nobody x other\nb other none\n", "song", "a,b,", "1-0-"},  // unknown folder, lone word
        {"song\n2\na song a\nb other zzz\n", "song", "a,b,", "0-0-"},           // own pair sets the successor
        {"song\n2\na song end\nb\n", "song", "a,b,", "--0-"},
        {"song\n0\n", "song", "", ""},
    };
    for (const Case& c : cases) {
        Parsed p(c.text, other);
        EXPECT_STREQ(p.songs[0].folder, c.folder) << c.text;
        EXPECT_EQ(p.Names(), c.names) << c.text;
        EXPECT_EQ(p.Table(), c.table) << c.text;
    }
    // Lines are read up to 254 characters; the rest of a longer line is lost.
    Parsed cut("song\n1\na " + std::string(250, ' ') + "other y\n", other);
    // The letter, a space and 250 spaces fill 252 characters, so just "ot" of the pair is still
    // read and the pair is lost. The next line is 209 characters long and keeps it.
    EXPECT_EQ(cut.Table(), "0-");
    Parsed kept("song\n1\na " + std::string(200, ' ') + "other y\n", other);
    EXPECT_EQ(kept.Table(), "01");
}

TEST(yfSectionSizeManagerTest, NewRangesCutSplitAndReplaceOlderOnes)
{
    // Writes each range as section:start+length@offset, where the offset is the place within the
    // section at which the range begins.
    auto dump = [](const yfSectionSizeManager& m) {
        std::string out;
        for (const auto* e = m.First(); e; e = e->next)
            out += std::to_string(e->section) + ":" + std::to_string(e->start) + "+" + std::to_string(e->length) + "@" +
                   std::to_string(e->offset) + " ";
        return out;
    };
    yfSectionSizeManager m;
    m.Add(0, 1, 0, 100, 0);
    m.Add(0, 2, 100, 100, 0);
    EXPECT_EQ(dump(m), "1:0+100@0 2:100+100@0 ");
    // The piece behind the cut must carry on where its section would have been: stream position 70
    // is 70 bytes into section 1, so its offset becomes 70.
    m.Add(0, 3, 50, 20, 7);  // inside 1: split
    EXPECT_EQ(dump(m), "1:0+50@0 3:50+20@7 1:70+30@70 2:100+100@0 ");
    // The new range covers 60 to 119. Range 3 shrinks to 50 to 59, the tail of 1 disappears, and 2
    // begins at 120, 20 bytes into its section.
    m.Add(0, 4, 60, 60, 0);  // cuts 3's back, covers 1's tail, cuts 2's front
    EXPECT_EQ(dump(m), "1:0+50@0 3:50+10@7 4:60+60@0 2:120+80@20 ");
    EXPECT_EQ(m.SectionAt(119), 4);
    EXPECT_EQ(m.SectionAt(120), 2);
    EXPECT_EQ(m.OffsetAt(120), 20);
    // Position 55 is 5 bytes into a range that begins at offset 7, hence 12.
    EXPECT_EQ(m.OffsetAt(55), 12);
    EXPECT_EQ(m.SectionAt(200), -1);
    EXPECT_EQ(m.OffsetAt(-1), -1);
    // Range 3 ends exactly where 60 begins, so it is dropped as well. Ranges that reach beyond the
    // mark stay.
    m.DropBefore(60);
    EXPECT_EQ(dump(m), "4:60+60@0 2:120+80@20 ");
    m.Clear();
    EXPECT_EQ(m.SectionAt(0), -1);
}

TEST_F(MusicTest, SongLoopsThroughItsSections)
{
    WriteList("one.mus", "one\n3\na\nb\nc\n");
    for (char c : {'a', 'b', 'c'})
        WriteSection("one", std::string(1, c), c);
    Load({"one.mus"});
    ASSERT_EQ(forceSong(0, 0, 0), 0);
    // The sections are far shorter than the queue, so the song wraps around many times within the
    // first fill. The beginning is enough to check the order.
    EXPECT_EQ(Runs(m_al.QueuedBytes()).substr(0, 10), "abcabcabca");
    ASSERT_FALSE(s_log.empty());
    EXPECT_EQ(s_log[0], "forceSong(0, 0, 0)\n");
    EXPECT_EQ(musGetCurrentSong(), 0);
}

TEST_F(MusicTest, EndTagEndsTheMusicAndTheStream)
{
    WriteList("one.mus", "one\n3\na\nb\nc @tag end\n");
    for (char c : {'a', 'b', 'c'})
        WriteSection("one", std::string(1, c), c);
    Load({"one.mus"});
    ASSERT_EQ(forceSong(0, 0, 0), 0);
    EXPECT_EQ(Runs(m_al.QueuedBytes()), "abc");
    // The sequencer has run out of sections although the queued sound has not been heard yet; -2
    // marks this state, and the stream must stay open until it has played.
    EXPECT_EQ(musGetCurrentSection(), -2);
    yfStream* stream = musGetStream();
    // After all four buffers have been played, the refill finds nothing left to queue, and that is
    // what closes the stream.
    m_al.Play(streamGetSource(stream), 4);
    streamRefill(stream);
    EXPECT_EQ(musGetStream(), nullptr);
    EXPECT_EQ(musGetCurrentSong(), -1);
}

TEST_F(MusicTest, QueuedSongFollowsAPairOrLeavesThroughATail)
{
    // The pair "two x" on section a gives a direct way into x of the other song. The tag on b
    // offers a way out through the tail tl instead.
    WriteList("one.mus", "one\n3\na two x\nb @tag tl\nc\n");
    WriteList("two.mus", "two\n2\nw\nx\n");
    for (char c : {'a', 'b', 'c'})
        WriteSection("one", std::string(1, c), c);
    WriteSection("one", "tl", 't', 500);
    WriteSection("two", "w", 'w');
    WriteSection("two", "x", 'x');
    Load({"one.mus", "two.mus"});

    // 4 x 128 KB fill: the stream stands 288 bytes into a section c.
    ASSERT_EQ(forceSong(0, 0, 0), 0);
    // Remembers how much was queued before the request, so that the comparison sees just the bytes
    // added afterwards.
    size_t mark = m_al.QueuedBytes().size();
    ASSERT_EQ(musQueueSong(1, 1, -1), 0);
    EXPECT_EQ(musGetNextSong(), 1);
    // Playing one buffer makes room for another, and it is in this new data that the queued song
    // first shows.
    PlayOneBuffer();
    EXPECT_EQ(Runs(Since(mark)).substr(0, 3), "cax");  // a pairs two with x: no tail

    // The same songs without the pair: the sequencer now has to carry on through a to the tagged
    // section b before it can leave.
    WriteList("one.mus", "one\n3\na\nb @tag tl\nc\n");
    Load({"one.mus", "two.mus"});
    ASSERT_EQ(forceSong(0, 0, 0), 0);
    mark = m_al.QueuedBytes().size();
    ASSERT_EQ(musQueueSong(1, 1, -1), 0);
    PlayOneBuffer();
    EXPECT_EQ(Runs(Since(mark)).substr(0, 7), "cabtxwx");  // on to the tag, the tail, the queued section
}

TEST_F(MusicTest, SilenceTagsAreSharedFilesOfTheMusicFolder)
{
    WriteList("one.mus", "one\n1\na @tag SPCq\n");
    WriteList("two.mus", "two\n1\nw\n");
    WriteSection("one", "a", 'a');
    WriteSection("two", "w", 'w');
    // A tag that begins with SPC is looked up in the music folder itself, not in the folder of the
    // song, so several songs can use the same file.
    m_install.WriteFile("music/SPCq.raw", std::string(300, 's'));
    Load({"one.mus", "two.mus"});
    ASSERT_EQ(forceSong(0, 0, 0), 0);
    EXPECT_EQ(Runs(m_al.QueuedBytes()), "a");  // while it stays the next song, a loops
    const size_t mark = m_al.QueuedBytes().size();
    ASSERT_EQ(musQueueSong(1, 0, -1), 0);
    PlayOneBuffer();
    // The rest of a, then the silence, then w. The second song has one section, so its repeats
    // shrink to a single letter.
    EXPECT_EQ(Runs(Since(mark)), "asw");
}

TEST_F(MusicTest, StartsCheckTheSongAndItsFile)
{
    // Section b is listed but gets no file, and missing.mus is not written at all.
    WriteList("one.mus", "one\n2\na\nb\n");
    WriteSection("one", "a", 'a');
    Load({"one.mus", "missing.mus"});
    struct Case {
        // The refused rows are a section without a file, a section past the list, a song without a
        // playlist, and song numbers on either side of the list.
        int song, section, exists;
    } cases[] = {{0, 0, 1}, {0, 1, 0}, {0, 2, 0}, {1, 0, 0}, {2, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(musSongExists(c.song, c.section), c.exists) << c.song << "," << c.section;
    EXPECT_EQ(forceSong(1, 0, 0), 5);
    EXPECT_EQ(forceSong(0, 1, 0), 5);
    EXPECT_EQ(forceSong(3, 0, 0), 5);
    EXPECT_EQ(musGetStream(), nullptr);
    // A refused start is logged like any other, so a log line alone does not prove that music
    // began.
    EXPECT_EQ(s_log.back(), "forceSong(3, 0, 0)\n");
    // Stopping with no music playing gives 3, while a stop that ends a stream gives 0.
    EXPECT_EQ(musStopNow(), 3);
}

TEST_F(MusicTest, PlaylistsAndFoldersLeavingTheMusicFolderAreRefused)
{
    // Files a crafted playlist could reach outside the music folder.
    m_install.WriteFile("..a.raw", std::string(1000, 'x'));
    m_install.WriteFile("escape.mus", "one\n1\na\n");
    // A proper section for the folder named in escape.mus, so that this playlist is refused for
    // its path and not because a section is missing.
    WriteSection("one", "a", 'a');
    // Parent folders, both kinds of slash, a drive prefix and the music folder itself; each must
    // be refused as a song folder.
    const std::vector<std::string> folders = {"..", "../", "a/b", "c:x", "\\x", "."};
    for (size_t i = 0; i < folders.size(); ++i)
        WriteList("bad" + std::to_string(i) + ".mus", folders[i] + "\n1\na\n");
    // The capture has to exist before Load, because the refusals are logged while the playlists
    // are read.
    LogCapture log;
    std::vector<std::string> names = {"../escape.mus", "/etc/escape.mus"};
    for (size_t i = 0; i < folders.size(); ++i)
        names.push_back("bad" + std::to_string(i) + ".mus");
    // The pointers are taken after names is complete, since a growing vector moves its strings and
    // would leave earlier pointers dangling.
    std::vector<const char*> pointers;
    for (const std::string& n : names)
        pointers.push_back(n.c_str());
    Load(pointers);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(musSongExists(int(i), 0), 0) << names[i];
    EXPECT_TRUE(log.Contains("MUS playlist \"../escape.mus\" leaves the music folder, refused"));
    EXPECT_TRUE(log.Contains("MUS playlist \"/etc/escape.mus\" leaves the music folder, refused"));
    for (size_t i = 0; i < folders.size(); ++i)
        EXPECT_TRUE(log.Contains("bad" + std::to_string(i) + ".mus: folder \"" + folders[i]
                                 + "\" leaves the music folder, refused"))
            << folders[i];
}

TEST_F(MusicTest, SectionAndTailNamesLeavingTheFolderAreLoggedAndNeverOpened)
{
    // Covers a bad tail on a good section, a bad section name and, with spcq, a silence tag that
    // must pass without a message.
    WriteList("one.mus", "one\n4\na @tag ../tl\n../up\nc @tag a/b\nd @tag spcq\n");
    WriteSection("one", "a", 'a');
    WriteSection("one", "c", 'c');
    WriteSection("one", "d", 'd');
    LogCapture log;
    Load({"one.mus"});
    std::string all;
    for (const std::string& line : log.Lines())
        all += line;
    // Two tails and one section make three messages; a fourth would mean that spcq was refused
    // too.
    EXPECT_EQ(log.Count("would leave the music folder; it is not opened"), 3u) << all;
    EXPECT_TRUE(log.Contains("one.mus: section 1 \"../up\" would leave the music folder; it is not opened")) << all;
    EXPECT_TRUE(log.Contains("one.mus: tail \"../tl\" of section 0 would leave the music folder")) << all;
    EXPECT_TRUE(log.Contains("one.mus: tail \"a/b\" of section 2 would leave the music folder")) << all;
    // A refused tail does not cost the section itself: a and c can still be played. The dropped
    // section also keeps its number, so c is still section 2.
    EXPECT_EQ(musSongExists(0, 0), 1);
    EXPECT_EQ(musSongExists(0, 1), 0);   // dropped: plays silence
    EXPECT_EQ(musSongExists(0, 2), 1);
    EXPECT_EQ(forceSong(0, 1, 0), 5);
}

TEST_F(MusicTest, HeardSectionAndOffsetFollowWhatOpenALPlays)
{
    WriteList("one.mus", "one\n3\na\nb\nc\n");
    for (char c : {'a', 'b', 'c'})
        WriteSection("one", std::string(1, c), c);
    Load({"one.mus"});
    // Play begins with section 1, so stream byte 0 belongs to b and the heard positions below
    // count from there.
    ASSERT_EQ(forceSong(0, 1, 0), 0);
    yfStream* stream = musGetStream();
    EXPECT_EQ(musGetHeardSection(), 1);
    EXPECT_EQ(musGetHeardOffset(), 0);
    m_al.sources.at(streamGetSource(stream)).byteOffset = 1500;
    // With 1000 bytes per section, b covers bytes 0 to 999 and c the next 1000, so byte 1500 is
    // 500 bytes into c.
    EXPECT_EQ(musGetHeardSection(), 2);
    EXPECT_EQ(musGetHeardOffset(), 500);
    // One 128 KB buffer played, 200 bytes into the next: 131272 = 43 x 3000
    // + 2272 bytes after the start of b.
    m_al.sources.at(streamGetSource(stream)).byteOffset = 200;
    // The source's own offset begins again with each buffer taken off the queue, so the sequencer
    // has to add the 131072 bytes already played.
    PlayOneBuffer();
    EXPECT_EQ(musGetHeardSection(), 0);
    // The 2272 bytes left over pass b and c, 2000 together, and end 272 bytes into a.
    EXPECT_EQ(musGetHeardOffset(), 272);
    EXPECT_EQ(musStopNow(), 0);
    EXPECT_EQ(musGetHeardSection(), -1);
}
