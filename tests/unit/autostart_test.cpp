#include "persist/autostart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "core/module_path.h"
#include "fake_os/fake_os.h"
#include "machine_test.h"
#include "os/win_constants.h"

namespace {

using os::RegRoot;
using persist::kRunKey;
using persist::kRunValue;

constexpr char16_t kExe[] = u"C:\\Program Files\\Duskveil\\Duskveil.exe";
constexpr char16_t kQuotedExe[] = u"\"C:\\Program Files\\Duskveil\\Duskveil.exe\"";

using testsupport::Utf16Bytes;

std::vector<fake::RegWriteRecord> RunValueWrites() {
    std::vector<fake::RegWriteRecord> writes;
    for (const fake::RegWriteRecord& w : fake::RegWrites())
        if (w.name == kRunValue) writes.push_back(w);
    return writes;
}

void PlantEntry(std::u16string_view text) { fake::SetRegString(RegRoot::CurrentUser, kRunKey, kRunValue, text); }

class AutostartTest : public testsupport::MachineTest {
protected:
    static void ExpectEntryIsOurQuotedPath() {
        const std::optional<fake::RegValueRecord> v = fake::RegValue(RegRoot::CurrentUser, kRunKey, kRunValue);
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->type, os::REG_SZ);
        EXPECT_EQ(v->bytes, Utf16Bytes(kQuotedExe)) << "quoted path with its terminating zero";
    }
};

TEST_F(AutostartTest, EnablingWritesTheQuotedPathAsAString) {
    persist::SetLaunchAtStartup(true);

    EXPECT_TRUE(core::State().launchAtStartup);
    ExpectEntryIsOurQuotedPath();
    const std::vector<fake::RegWriteRecord> writes = RunValueWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_FALSE(writes[0].deleted);
    EXPECT_EQ(writes[0].type, os::REG_SZ);
    EXPECT_EQ(writes[0].bytes.size(), (std::u16string_view(kQuotedExe).size() + 1) * 2);
}

TEST_F(AutostartTest, EnablingUsesThePathOfTheRunningCopy) {
    fake::SetExecutablePath(u"D:\\Apps\\My Tools\\Duskveil.exe");
    persist::SetLaunchAtStartup(true);
    EXPECT_EQ(fake::RegString(RegRoot::CurrentUser, kRunKey, kRunValue),
              std::u16string(u"\"D:\\Apps\\My Tools\\Duskveil.exe\""));
}

TEST_F(AutostartTest, DisablingDeletesTheValue) {
    persist::SetLaunchAtStartup(true);
    persist::SetLaunchAtStartup(false);

    EXPECT_FALSE(core::State().launchAtStartup);
    EXPECT_FALSE(fake::RegValue(RegRoot::CurrentUser, kRunKey, kRunValue).has_value());
    const std::vector<fake::RegWriteRecord> writes = RunValueWrites();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_TRUE(writes[1].deleted);
    EXPECT_TRUE(persist::QueryAutostartStatus().entry.empty());
}

TEST_F(AutostartTest, FlagChangesEvenWhenTheRunKeyCannotBeOpened) {
    fake::DenyKey(RegRoot::CurrentUser, kRunKey);
    persist::SetLaunchAtStartup(true);
    EXPECT_TRUE(core::State().launchAtStartup);
    persist::SetLaunchAtStartup(false);
    EXPECT_FALSE(core::State().launchAtStartup);
    EXPECT_TRUE(RunValueWrites().empty());
    EXPECT_TRUE(core::State().eventLog.lines.empty());
}

TEST_F(AutostartTest, ReadOnlyRunKeyLeavesTheEntryAlone) {
    PlantEntry(u"C:\\Old\\Duskveil.exe");
    fake::MakeKeyReadOnly(RegRoot::CurrentUser, kRunKey);
    persist::SetLaunchAtStartup(false);
    EXPECT_FALSE(core::State().launchAtStartup);
    EXPECT_EQ(persist::ReadAutostartEntry(), u"C:\\Old\\Duskveil.exe");
}

TEST_F(AutostartTest, ReadingAcceptsOnlyStringsThatFitTheBuffer) {
    struct Case {
        const char* name;
        std::optional<fake::RegValueRecord> stored;  // nothing: value absent
        std::u16string expected;
    };
    // The longest entry written is a quoted path of the longest length Windows hands out with its
    // zero: 32,770 characters, 65,540 bytes.
    const std::size_t longest = core::kLongestPathChars + 2;
    const std::u16string fitsWithZero(longest, u'x');         // 65,540 bytes with the zero
    const std::u16string tooLong(longest + 2, u'y');          // 65,542 bytes even without a zero
    const std::u16string longPath(1023, u'v');                // beyond the classic 2,048-byte buffer
    const Case cases[] = {
        {"plain string", fake::RegValueRecord{os::REG_SZ, Utf16Bytes(u"C:\\a.exe")}, u"C:\\a.exe"},
        {"expandable string is taken literally", fake::RegValueRecord{os::REG_EXPAND_SZ, Utf16Bytes(u"%ProgramFiles%\\x.exe")},
         u"%ProgramFiles%\\x.exe"},
        {"quoted entry is returned as stored", fake::RegValueRecord{os::REG_SZ, Utf16Bytes(kQuotedExe)}, kQuotedExe},
        {"number", fake::RegValueRecord{os::REG_DWORD, {1, 0, 0, 0}}, u""},
        {"binary holding text", fake::RegValueRecord{os::REG_BINARY, Utf16Bytes(u"C:\\a.exe")}, u""},
        {"multi-string", fake::RegValueRecord{os::REG_MULTI_SZ, Utf16Bytes(std::u16string(u"C:\\a.exe\0", 9))}, u""},
        {"no terminating zero", fake::RegValueRecord{os::REG_SZ, Utf16Bytes(u"C:\\x.exe", false)}, u"C:\\x.exe"},
        {"odd byte count drops the half character", fake::RegValueRecord{os::REG_SZ, {'a', 0, 'b', 0, 'c'}}, u"ab"},
        {"text after an inner zero is ignored",
         fake::RegValueRecord{os::REG_SZ, Utf16Bytes(std::u16string(u"C:\\a.exe\0junk", 13))}, u"C:\\a.exe"},
        {"empty string", fake::RegValueRecord{os::REG_SZ, {}}, u""},
        {"past 2,048 bytes", fake::RegValueRecord{os::REG_SZ, Utf16Bytes(longPath)}, longPath},
        {"the longest entry written, with its zero", fake::RegValueRecord{os::REG_SZ, Utf16Bytes(fitsWithZero)},
         fitsWithZero},
        {"the longest entry written, without a zero",
         fake::RegValueRecord{os::REG_SZ, Utf16Bytes(fitsWithZero, false)}, fitsWithZero},
        {"one character longer is too long", fake::RegValueRecord{os::REG_SZ, Utf16Bytes(tooLong, false)},
         u""},
        {"far too long", fake::RegValueRecord{os::REG_SZ, Utf16Bytes(std::u16string(50000, u'w'))}, u""},
        {"absent", std::nullopt, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::DeleteRegValue(RegRoot::CurrentUser, kRunKey, kRunValue);
        if (c.stored) fake::SetRegValue(RegRoot::CurrentUser, kRunKey, kRunValue, c.stored->type, c.stored->bytes);
        EXPECT_EQ(persist::ReadAutostartEntry(), c.expected);
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
    }
}

TEST_F(AutostartTest, ReadingWithoutTheRunKeyGivesEmpty) {
    fake::DeleteRegKey(RegRoot::CurrentUser, kRunKey);
    EXPECT_EQ(persist::ReadAutostartEntry(), u"");
    fake::SetRegString(RegRoot::CurrentUser, kRunKey, kRunValue, kExe);
    fake::DenyKey(RegRoot::CurrentUser, kRunKey);
    EXPECT_EQ(persist::ReadAutostartEntry(), u"");
}

TEST_F(AutostartTest, StatusComparesThePathInsideOneBarePairOfQuotes) {
    fake::WriteFile(u"D:\\Portable\\Duskveil.exe", "MZ");
    struct Case {
        const char* name;
        std::optional<std::u16string> entry;
        bool targetExists;
        bool isThisExecutable;
    };
    const Case cases[] = {
        {"not set", std::nullopt, false, false},
        {"stale path", u"C:\\Old\\Duskveil.exe", false, false},
        {"stale quoted path", u"\"C:\\Old\\Duskveil.exe\"", false, false},
        {"another existing copy", u"D:\\Portable\\Duskveil.exe", true, false},
        {"another existing copy quoted", u"\"D:\\Portable\\Duskveil.exe\"", true, false},
        {"this executable bare", kExe, true, true},
        {"this executable quoted", kQuotedExe, true, true},
        {"this executable in other letter case", u"\"c:\\program files\\DUSKVEIL\\duskveil.EXE\"", true, true},
        {"quoted with arguments is another copy", u"\"C:\\Program Files\\Duskveil\\Duskveil.exe\" --tray", false, false},
        {"only an opening quote", u"\"C:\\Program Files\\Duskveil\\Duskveil.exe", false, false},
        {"two pairs of quotes", u"\"\"C:\\Program Files\\Duskveil\\Duskveil.exe\"\"", false, false},
        {"a lone quote", u"\"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::DeleteRegValue(RegRoot::CurrentUser, kRunKey, kRunValue);
        if (c.entry) PlantEntry(*c.entry);
        const persist::AutostartStatus status = persist::QueryAutostartStatus();
        EXPECT_EQ(status.entry, c.entry.value_or(u"")) << "the entry is reported as stored";
        EXPECT_EQ(status.targetExists, c.targetExists);
        EXPECT_EQ(status.isThisExecutable, c.isThisExecutable);
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
    }
    EXPECT_TRUE(RunValueWrites().empty()) << "the status only reads";
}

TEST_F(AutostartTest, StatusOfADeletedTargetIsStale) {
    const std::u16string other = u"E:\\Gone\\Duskveil.exe";
    fake::WriteFile(other, "MZ");
    PlantEntry(other);
    EXPECT_TRUE(persist::QueryAutostartStatus().targetExists);
    fake::RemovePath(other);
    const persist::AutostartStatus status = persist::QueryAutostartStatus();
    EXPECT_EQ(status.entry, other);
    EXPECT_FALSE(status.targetExists);
    EXPECT_FALSE(status.isThisExecutable);
}

struct HealCase {
    const char* name;
    bool flagBefore;
    std::function<void()> plant;                 // the Run value before start-up
    std::vector<std::u16string> expectedLog;
    bool expectWrite;
    bool flagAfter;
};

TEST_F(AutostartTest, StartUpRepairTable) {
    const std::u16string wrongCase = u"\"c:\\program files\\duskveil\\DUSKVEIL.EXE\"";
    const std::u16string withArgs = u"\"C:\\Program Files\\Duskveil\\Duskveil.exe\" --tray";
    const std::vector<HealCase> cases = {
        {"flag on, no entry", true, [] {}, {u"Autostart entry missing (INI says ON) - restoring"}, true, true},
        {"flag on, executable moved", true, [] { PlantEntry(u"\"C:\\Old Place\\Duskveil.exe\""); },
         {u"Autostart entry pointed at '\"C:\\Old Place\\Duskveil.exe\"' - rewriting to current exe"}, true, true},
        {"flag on, old unquoted entry of another copy", true, [] { PlantEntry(u"C:\\Old\\Duskveil.exe"); },
         {u"Autostart entry pointed at 'C:\\Old\\Duskveil.exe' - rewriting to current exe"}, true, true},
        {"letter case differs only", true, [&] { PlantEntry(wrongCase); }, {}, true, true},
        {"bare path of this executable", true, [] { PlantEntry(kExe); }, {}, true, true},
        {"bare path in other letter case", false, [] { PlantEntry(u"C:\\PROGRAM FILES\\DUSKVEIL\\DUSKVEIL.EXE"); }, {},
         true, true},
        {"exactly our own entry, flag on", true, [] { PlantEntry(kQuotedExe); }, {}, false, true},
        {"exactly our own entry, flag off", false, [] { PlantEntry(kQuotedExe); }, {}, false, true},
        {"flag off, entry of another copy", false, [] { PlantEntry(u"D:\\Portable\\Duskveil.exe"); },
         {u"Autostart entry pointed at 'D:\\Portable\\Duskveil.exe' - rewriting to current exe"}, true, true},
        {"quoted path with arguments is another copy", true, [&] { PlantEntry(withArgs); },
         {u"Autostart entry pointed at '\"C:\\Program Files\\Duskveil\\Duskveil.exe\" --tray' - rewriting to current "
          u"exe"},
         true, true},
        {"flag off, no entry", false, [] {}, {}, false, false},
        {"flag off, no Run key at all", false, [] { fake::DeleteRegKey(RegRoot::CurrentUser, kRunKey); }, {}, false,
         false},
        {"entry of the wrong type", false,
         [] { fake::SetRegDword(RegRoot::CurrentUser, kRunKey, kRunValue, 1); },
         {u"Autostart entry missing (INI says ON) - restoring"}, true, true},
        {"binary entry", true,
         [] { fake::SetRegBinary(RegRoot::CurrentUser, kRunKey, kRunValue, Utf16Bytes(kQuotedExe)); },
         {u"Autostart entry missing (INI says ON) - restoring"}, true, true},
        {"entry too long to read", false, [] { PlantEntry(std::u16string(50000, u'q')); },
         {u"Autostart entry missing (INI says ON) - restoring"}, true, true},
        // Same text, and Windows runs an expandable string alike: nothing to repair.
        {"expandable string naming us exactly", false,
         [] { fake::SetRegExpandString(RegRoot::CurrentUser, kRunKey, kRunValue, kQuotedExe); }, {}, false, true},
    };
    for (const HealCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Reset();
        core::ResetState();
        c.plant();
        core::State().launchAtStartup = c.flagBefore;
        const std::size_t writesBefore = RunValueWrites().size();

        persist::HealAutostartEntry();

        EXPECT_EQ(testsupport::LoggedMessages(), c.expectedLog);
        EXPECT_EQ(core::State().launchAtStartup, c.flagAfter);
        const std::vector<fake::RegWriteRecord> writes = RunValueWrites();
        if (c.expectWrite) {
            ASSERT_EQ(writes.size(), writesBefore + 1);
            EXPECT_FALSE(writes.back().deleted);
            ExpectEntryIsOurQuotedPath();
        } else {
            EXPECT_EQ(writes.size(), writesBefore) << "no RegSetValueEx call";
        }
        EXPECT_EQ(fake::OpenHandleCount(), 0u) << fake::DescribeHandleErrors();
        EXPECT_TRUE(fake::DoubleReleases().empty()) << fake::DescribeHandleErrors();
    }
}

TEST_F(AutostartTest, RepairLeavesOurOwnEntryByteForByte) {
    PlantEntry(kQuotedExe);
    const std::optional<fake::RegValueRecord> before = fake::RegValue(RegRoot::CurrentUser, kRunKey, kRunValue);
    persist::HealAutostartEntry();
    const std::optional<fake::RegValueRecord> after = fake::RegValue(RegRoot::CurrentUser, kRunKey, kRunValue);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->type, before->type);
    EXPECT_EQ(after->bytes, before->bytes);
    EXPECT_TRUE(fake::RegWrites().empty());
}

TEST_F(AutostartTest, RepairWithAnUnopenableRunKeyOnlyLogsAndKeepsTheFlag) {
    core::State().launchAtStartup = true;
    fake::DenyKey(RegRoot::CurrentUser, kRunKey);
    persist::HealAutostartEntry();
    EXPECT_EQ(testsupport::LoggedMessages(), std::vector<std::u16string>{u"Autostart entry missing (INI says ON) - restoring"});
    EXPECT_TRUE(core::State().launchAtStartup);
    EXPECT_TRUE(fake::RegWrites().empty());
}

// A folder of 304 characters: the path no longer fits the classic 260.
const std::u16string kLongExe = u"C:\\" + std::u16string(300, u'l') + u"\\Duskveil.exe";

TEST_F(AutostartTest, ALongExecutablePathIsWrittenWholeAndKnownAgain) {
    // Past 260 characters; past the 1,021 that a 2,048-byte read-back holds; the longest Windows hands out.
    const std::u16string paths[] = {kLongExe, u"C:\\" + std::u16string(2000, u'm') + u"\\Duskveil.exe",
                                    u"C:\\" + std::u16string(core::kLongestPathChars - 16, u'n') + u"\\Duskveil.exe"};
    for (const std::u16string& exe : paths) {
        SCOPED_TRACE(exe.size());
        fake::Reset();
        core::ResetState();
        fake::SetExecutablePath(exe);
        persist::SetLaunchAtStartup(true);
        EXPECT_EQ(persist::ReadAutostartEntry(), persist::QuotedCommand(exe));
        const persist::AutostartStatus status = persist::QueryAutostartStatus();
        EXPECT_EQ(status.entry, persist::QuotedCommand(exe)) << "the report shows the entry, not \"not set\"";
        EXPECT_TRUE(status.isThisExecutable);

        // The next start finds its own entry and leaves it be.
        const std::size_t writes = RunValueWrites().size();
        persist::HealAutostartEntry();
        EXPECT_EQ(RunValueWrites().size(), writes);
        EXPECT_TRUE(testsupport::LoggedMessages().empty());
        ExpectNothingLeaked();
    }
}

TEST_F(AutostartTest, WithoutTheWholePathNothingIsWrittenOrRepaired) {
    for (const std::u16string& exe : {std::u16string(40000, u'x'), std::u16string()}) {
        SCOPED_TRACE(exe.size());
        fake::Reset();
        core::ResetState();
        fake::SetExecutablePath(exe);

        persist::SetLaunchAtStartup(true);
        EXPECT_TRUE(RunValueWrites().empty());
        EXPECT_TRUE(core::State().launchAtStartup) << "the choice is kept, as when the key cannot be opened";
        EXPECT_EQ(testsupport::LoggedMessages(),
                  std::vector<std::u16string>{
                      u"Autostart entry not written: the executable's path could not be read whole"});

        // Another copy's entry stays as it is, and so does the flag.
        core::ResetState();
        PlantEntry(u"\"D:\\Portable\\Duskveil.exe\"");
        persist::HealAutostartEntry();
        EXPECT_TRUE(RunValueWrites().empty());
        EXPECT_EQ(persist::ReadAutostartEntry(), u"\"D:\\Portable\\Duskveil.exe\"");
        EXPECT_FALSE(core::State().launchAtStartup);
        EXPECT_EQ(testsupport::LoggedMessages(),
                  std::vector<std::u16string>{
                      u"Autostart entry left alone: the executable's path could not be read whole"});
        EXPECT_FALSE(persist::QueryAutostartStatus().isThisExecutable);

        // Switching off still removes the entry.
        persist::SetLaunchAtStartup(false);
        EXPECT_EQ(persist::ReadAutostartEntry(), u"");
        ExpectNothingLeaked();
    }
}

TEST_F(AutostartTest, RepairedEntryReportsAsThisExecutable) {
    PlantEntry(u"C:\\Old\\Duskveil.exe");
    persist::HealAutostartEntry();
    const persist::AutostartStatus status = persist::QueryAutostartStatus();
    EXPECT_EQ(status.entry, kQuotedExe);
    EXPECT_TRUE(status.targetExists);
    EXPECT_TRUE(status.isThisExecutable);
}

}  // namespace
