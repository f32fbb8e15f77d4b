#include "core/event_log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/app_state.h"
#include "fake_os/fake_diagnostics.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"

namespace {

constexpr char16_t kFolder[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2";
constexpr char16_t kLogPath[] = u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\events.log";
constexpr char kMarkerLine[] = "---------- session start ----------\r\n";

// Printable bytes that differ from position to position, so a cut in the wrong
// place shows.
std::string Pattern(std::size_t size) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('A' + (i * 7 + i / 26) % 26);
    return text;
}

// Line n of a planted file: "line 0042" padded with dots to `visible` characters.
std::string NumberedLine(int n, std::size_t visible) {
    std::string line = "line " + std::to_string(1000000 + n).substr(3);
    line.resize(visible, '.');
    return line;
}

std::string NumberedFile(int count, std::size_t visible) {
    std::string file;
    for (int n = 0; n < count; ++n) file += NumberedLine(n, visible) + "\r\n";
    return file;
}

class EventLogTest : public testsupport::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        fake::MakeDirectory(kFolder);
    }
};

TEST_F(EventLogTest, LinesCarryTheLocalTimeOfRecording) {
    fake::SetLocalTime(9, 5, 3, 7);
    core::LogEvent(u"first");
    fake::SetLocalTime(23, 59, 59, 999);
    core::LogEvent(u"rc=%d", -5);
    fake::SetLocalTime(0, 0, 0, 0);
    core::LogEvent(u"");
    EXPECT_EQ(core::SnapshotLog(),
              (std::vector<std::u16string>{u"[09:05:03.007] first", u"[23:59:59.999] rc=-5", u"[00:00:00.000] "}));
}

TEST_F(EventLogTest, The501stLineEvictsTheFirst) {
    for (int i = 1; i <= 501; ++i) core::LogEvent(u"event %d", i);
    const std::vector<std::u16string> lines = core::SnapshotLog();
    ASSERT_EQ(lines.size(), 500u);
    EXPECT_EQ(lines.front(), u"[12:00:00.000] event 2");
    EXPECT_EQ(lines.back(), u"[12:00:00.000] event 501");

    for (int i = 502; i <= 1200; ++i) core::LogEvent(u"event %d", i);
    const std::vector<std::u16string> later = core::SnapshotLog();
    ASSERT_EQ(later.size(), 500u);
    EXPECT_EQ(later.front(), u"[12:00:00.000] event 701");
}

TEST_F(EventLogTest, EarlyLinesFollowTheRunMarkerWithTheirOwnTimeStamps) {
    fake::WriteFile(kLogPath, "[07:00:00.000] from an earlier run\r\n");
    fake::SetLocalTime(21, 4, 7, 31);
    core::LogEvent(u"Duskveil Windows v%s starting", u"2.23");
    fake::SetLocalTime(21, 4, 7, 45);
    core::LogEvent(u"Loaded settings");
    fake::SetLocalTime(21, 5, 0, 0);
    core::OpenLogFile(kLogPath);
    core::LogEvent(u"after opening");

    EXPECT_EQ(fake::ReadFile(kLogPath),
              "[07:00:00.000] from an earlier run\r\n"
              "---------- session start ----------\r\n"
              "[21:04:07.031] Duskveil Windows v2.23 starting\r\n"
              "[21:04:07.045] Loaded settings\r\n"
              "[21:05:00.000] after opening\r\n");
    EXPECT_EQ(core::SnapshotLog().size(), 3u) << "the run marker is not an in-memory line";
}

TEST_F(EventLogTest, OpeningCreatesAMissingFileWithOnlyTheMarker) {
    core::OpenLogFile(kLogPath);
    EXPECT_EQ(fake::ReadFile(kLogPath), kMarkerLine);
}

TEST_F(EventLogTest, FileIsUtf8WithCrLfAndNoByteOrderMark) {
    const std::u16string message = u"Gr\u00fc\u00dfe \u2014 \U0001F600";
    core::OpenLogFile(kLogPath);
    core::LogEvent(u"%s", message);

    const std::string file = fake::ReadFile(kLogPath);
    EXPECT_EQ(file, std::string(kMarkerLine) + "[12:00:00.000] Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xF0\x9F\x98\x80\r\n");
    EXPECT_NE(file.substr(0, 3), "\xEF\xBB\xBF");

    const std::vector<std::u16string> tail = core::ReadPersistedLogTail(40);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[0], u"---------- session start ----------");
    EXPECT_EQ(tail[1], u"[12:00:00.000] " + message);
}

TEST_F(EventLogTest, TrimsOnlyFilesAbove256KiBToTheirLast64KiB) {
    struct Case {
        std::size_t size;
        bool trimmed;
    };
    const Case cases[] = {{65536, false}, {262143, false}, {262144, false}, {262145, true}, {1000000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        fake::Reset();
        core::ResetState();
        const std::string before = Pattern(c.size);
        fake::WriteFile(kLogPath, before);
        core::LogEvent(u"early");

        core::OpenLogFile(kLogPath);

        const std::string kept = c.trimmed ? before.substr(before.size() - 65536) : before;
        const std::string file = fake::ReadFile(kLogPath);
        EXPECT_EQ(file.size(), kept.size() + sizeof kMarkerLine - 1 + std::string("[12:00:00.000] early\r\n").size());
        EXPECT_TRUE(file == kept + kMarkerLine + "[12:00:00.000] early\r\n") << "content differs";
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::File), 0u) << fake::DescribeHandleErrors();
    }
}

TEST_F(EventLogTest, OversizedFileThatCannotBeRewrittenStaysWhole) {
    const std::string before = Pattern(300000);
    fake::WriteFile(kLogPath, before);
    fake::MakeUnwritable(kLogPath);
    core::LogEvent(u"early");
    core::OpenLogFile(kLogPath);
    core::LogEvent(u"later");

    EXPECT_TRUE(fake::ReadFile(kLogPath) == before) << "file changed";
    EXPECT_EQ(core::SnapshotLog(), (std::vector<std::u16string>{u"[12:00:00.000] early", u"[12:00:00.000] later"}));
}

TEST_F(EventLogTest, OversizedFileWhoseReadsComeBackShortIsStillTrimmedWhole) {
    // Rewriting the file from one short read would keep a fragment and lose the rest;
    // the trim reads on until it has the whole 64 KiB tail.
    const std::string before = Pattern(300000);
    fake::WriteFile(kLogPath, before);
    fake::ShortenReads(kLogPath, 4096);
    core::OpenLogFile(kLogPath);
    EXPECT_TRUE(fake::ReadFile(kLogPath) == before.substr(before.size() - 65536) + kMarkerLine)
        << "tail not kept whole";
}

TEST_F(EventLogTest, TrimThatCannotBeWrittenLeavesTheOldLogInPlace) {
    // A full disk: the kept tail goes to a file beside the log, and events.log is
    // replaced only once that file is complete.
    const std::u16string temp = std::u16string(kLogPath) + u".tmp";
    struct Case {
        const char* name;
        std::function<void()> fault;
    };
    const Case cases[] = {
        {"writes of the replacement fail", [&] { fake::FailFileWrites(temp); }},
        {"the replacement cannot be created", [&] { fake::RefuseFileOpen(temp); }},
        {"the replacement cannot be moved into place", [] { fake::FailFileMoves(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        const std::string before = Pattern(300000);
        fake::WriteFile(kLogPath, before);
        c.fault();
        core::LogEvent(u"early");
        core::OpenLogFile(kLogPath);

        EXPECT_TRUE(fake::ReadFile(kLogPath) == before + kMarkerLine + "[12:00:00.000] early\r\n") << "log lost";
        EXPECT_FALSE(fake::FileExists(temp)) << "replacement left behind";
        EXPECT_EQ(fake::OpenHandles(fake::HandleKind::File), 0u) << fake::DescribeHandleErrors();
    }
}

TEST_F(EventLogTest, TrimReplacesTheLogAndLeavesNoTemporaryFile) {
    const std::string before = Pattern(300000);
    fake::WriteFile(kLogPath, before);
    fake::WriteFile(std::u16string(kLogPath) + u".tmp", "stale");
    core::OpenLogFile(kLogPath);
    EXPECT_TRUE(fake::ReadFile(kLogPath) == before.substr(before.size() - 65536) + kMarkerLine);
    EXPECT_FALSE(fake::FileExists(std::u16string(kLogPath) + u".tmp"));
}

TEST_F(EventLogTest, TailReadThatComesBackShortStillHoldsTheNewestLines) {
    core::OpenLogFile(kLogPath);
    fake::WriteFile(kLogPath, NumberedFile(1000, 62));
    fake::ShortenReads(kLogPath, 1000);
    const std::vector<std::u16string> tail = core::ReadPersistedLogTail(40);
    ASSERT_EQ(tail.size(), 40u);
    EXPECT_EQ(fake::ToUtf8(tail.front()), NumberedLine(960, 62));
    EXPECT_EQ(fake::ToUtf8(tail.back()), NumberedLine(999, 62));
}

TEST_F(EventLogTest, TailLeavesOutZeroCharactersAndTheLinesMadeOfThem) {
    // An interrupted write leaves a zero-filled block where lines should be.
    core::OpenLogFile(kLogPath);
    std::string file = "before\r\n";
    file += std::string(4096, '\0');
    file += "\r\n" + std::string("ha\0lf", 5) + "\r\n";
    file += std::string(10, '\0') + "after\r\n" + std::string(3, '\0');
    fake::WriteFile(kLogPath, file);
    EXPECT_EQ(core::ReadPersistedLogTail(40), (std::vector<std::u16string>{u"before", u"half", u"after"}));
}

TEST_F(EventLogTest, FileThatCannotBeOpenedLeavesMemoryIntact) {
    fake::WriteFile(kLogPath, Pattern(300000));
    fake::RefuseFileOpen(kLogPath);
    core::LogEvent(u"one");
    core::OpenLogFile(kLogPath);
    core::LogEvent(u"two");

    EXPECT_EQ(core::SnapshotLog(), (std::vector<std::u16string>{u"[12:00:00.000] one", u"[12:00:00.000] two"}));
    EXPECT_EQ(fake::ReadFile(kLogPath).size(), 300000u);
    EXPECT_TRUE(core::ReadPersistedLogTail(40).empty());
}

TEST_F(EventLogTest, FullDiskLeavesMemoryIntact) {
    fake::FailFileWrites(kLogPath);
    core::OpenLogFile(kLogPath);
    core::LogEvent(u"one");
    EXPECT_EQ(core::SnapshotLog(), std::vector<std::u16string>{u"[12:00:00.000] one"});
    EXPECT_EQ(fake::ReadFile(kLogPath), "");
}

TEST_F(EventLogTest, NoTailWithoutAPathOrWithoutContent) {
    fake::WriteFile(kLogPath, "[12:00:00.000] something\r\n");
    EXPECT_TRUE(core::ReadPersistedLogTail(40).empty()) << "no path set yet";

    core::OpenLogFile(kLogPath);
    EXPECT_TRUE(core::ReadPersistedLogTail(0).empty()) << "nothing asked for";

    fake::RemovePath(kLogPath);
    EXPECT_TRUE(core::ReadPersistedLogTail(40).empty()) << "missing file";

    fake::WriteFile(kLogPath, "");
    EXPECT_TRUE(core::ReadPersistedLogTail(40).empty()) << "empty file";

    fake::WriteFile(kLogPath, "\r\n\r\n\n\r\r\n");
    EXPECT_TRUE(core::ReadPersistedLogTail(40).empty()) << "only terminators";
}

TEST_F(EventLogTest, TailSkipsBlankLinesAndKeepsAnUnterminatedLastLine) {
    core::OpenLogFile(kLogPath);
    fake::WriteFile(kLogPath, "a\r\n\r\n\r\r\nb\n\nmid\rdle\r\nc");
    EXPECT_EQ(core::ReadPersistedLogTail(40), (std::vector<std::u16string>{u"a", u"b", u"mid\rdle", u"c"}));
    EXPECT_EQ(core::ReadPersistedLogTail(2), (std::vector<std::u16string>{u"mid\rdle", u"c"}));
    EXPECT_EQ(core::ReadPersistedLogTail(1), std::vector<std::u16string>{u"c"});
}

TEST_F(EventLogTest, TailReadsOnlyTheLast16KiB) {
    core::OpenLogFile(kLogPath);

    // 64-byte lines: the last 16 KiB hold exactly the last 256 of them.
    fake::WriteFile(kLogPath, NumberedFile(1000, 62));
    std::vector<std::u16string> tail = core::ReadPersistedLogTail(300);
    ASSERT_EQ(tail.size(), 256u);
    EXPECT_EQ(fake::ToUtf8(tail.front()), NumberedLine(744, 62));
    EXPECT_EQ(fake::ToUtf8(tail.back()), NumberedLine(999, 62));

    // 100-byte lines: the read starts 16 bytes into line 836, whose rest comes first.
    fake::WriteFile(kLogPath, NumberedFile(1000, 98));
    tail = core::ReadPersistedLogTail(1000);
    ASSERT_EQ(tail.size(), 164u);
    EXPECT_EQ(fake::ToUtf8(tail[0]), NumberedLine(836, 98).substr(16));
    EXPECT_EQ(fake::ToUtf8(tail[1]), NumberedLine(837, 98));
    EXPECT_EQ(fake::ToUtf8(tail.back()), NumberedLine(999, 98));

    tail = core::ReadPersistedLogTail(40);
    ASSERT_EQ(tail.size(), 40u);
    EXPECT_EQ(fake::ToUtf8(tail.front()), NumberedLine(960, 98));
}

TEST_F(EventLogTest, TailThatStartsInsideACharacterBeginsWithOneReplacement) {
    core::OpenLogFile(kLogPath);
    // 16,386 bytes: the last 16,384 begin with the second byte of the e-acute.
    fake::WriteFile(kLogPath, "A\xC3\xA9" + std::string(16381, 'x') + "\r\n");
    const std::vector<std::u16string> tail = core::ReadPersistedLogTail(40);
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0], u"\uFFFD" + std::u16string(16381, u'x'));
}

TEST_F(EventLogTest, InvalidUtf8BecomesReplacementCharacters) {
    core::OpenLogFile(kLogPath);
    fake::WriteFile(kLogPath, "ok\r\n\xFF\xFE bad \xC3\r\n\x80" "abc\r\n\xF0\x9F\x98");
    EXPECT_EQ(core::ReadPersistedLogTail(40),
              (std::vector<std::u16string>{u"ok", u"\uFFFD\uFFFD bad \uFFFD", u"\uFFFDabc", u"\uFFFD"}));
}

TEST_F(EventLogTest, BinaryFileNeverBreaksTheTail) {
    core::OpenLogFile(kLogPath);
    std::vector<std::uint8_t> junk(20000);
    std::uint32_t x = 2463534242u;
    for (std::uint8_t& b : junk) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    fake::WriteFile(kLogPath, junk);
    const std::vector<std::u16string> tail = core::ReadPersistedLogTail(40);
    EXPECT_LE(tail.size(), 40u);
    for (const std::u16string& line : tail) {
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.find(u'\n'), std::u16string::npos);
        EXPECT_NE(line.back(), u'\r');
    }
}

TEST_F(EventLogTest, MessagesAreCutTo511Characters) {
    struct Case {
        std::size_t length;
        std::size_t kept;
    };
    const Case cases[] = {{510, 510}, {511, 511}, {512, 511}, {5000, 511}};
    core::OpenLogFile(kLogPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::u16string message(c.length, u'm');
        core::LogEvent(u"%s", message);
        EXPECT_EQ(core::SnapshotLog().back(), u"[12:00:00.000] " + std::u16string(c.kept, u'm'));
    }
    // A format that only expands past the limit is cut the same way.
    const std::u16string half(300, u'h');
    core::LogEvent(u"%s|%s", half, half);
    EXPECT_EQ(core::SnapshotLog().back(), u"[12:00:00.000] " + half + u"|" + std::u16string(210, u'h'));
    const std::vector<std::u16string> tail = core::ReadPersistedLogTail(1);
    ASSERT_EQ(tail.size(), 1u);
    EXPECT_EQ(tail[0], core::SnapshotLog().back()) << "the file line is cut alike";
}

TEST_F(EventLogTest, CutThroughASurrogatePairStillWritesValidUtf8) {
    core::OpenLogFile(kLogPath);
    core::LogEvent(u"%s", std::u16string(510, u'a') + u"\U0001F600");
    const std::u16string line = core::SnapshotLog().back();
    EXPECT_EQ(line.size(), 15u + 511u);
    const std::string file = fake::ReadFile(kLogPath);
    EXPECT_EQ(file.substr(file.size() - 6), "a\xEF\xBF\xBD\r\n");
}

TEST_F(EventLogTest, LinesFromSeveralThreadsReachListAndFileWholeAndInTheSameOrder) {
    core::OpenLogFile(kLogPath);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) core::LogEvent(u"thread %d line %d %s", t, i, std::u16string(40, u'z'));
        });
    for (std::thread& thread : threads) thread.join();

    const std::vector<std::u16string> memory = core::SnapshotLog();
    ASSERT_EQ(memory.size(), 400u);
    std::string expected = kMarkerLine;
    for (const std::u16string& line : memory) expected += fake::ToUtf8(line) + "\r\n";
    EXPECT_TRUE(fake::ReadFile(kLogPath) == expected) << "file and memory disagree";
}

TEST_F(EventLogTest, LogPathSitsBesideTheSettingsFile) {
    struct Case {
        std::u16string_view settings;
        std::u16string_view log;
    };
    const Case cases[] = {
        {u"C:\\Users\\tester\\AppData\\Roaming\\Duskveil2\\settings.ini", kLogPath},
        {u"D:\\a\\b.ini", u"D:\\a\\events.log"},
        {u"C:\\folder\\", u"C:\\folder\\events.log"},
        {u"settings.ini", u"events.log"},
        {u"", u"events.log"},
        {u"C:/forward/slashes.ini", u"events.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fake::ToUtf8(c.settings));
        EXPECT_EQ(core::LogPathFromSettingsPath(c.settings), c.log);
    }
}

}  // namespace
