// zabc info, extract, backups, restore and --dry-run on hand-built start-up images.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "support/ScopedEnvironment.h"
#include "support/StartupImageBuilder.h"
#include "support/TestFiles.h"

namespace zab {
namespace {

using namespace zab::test;

// Word 300 calls an area with a header (room 32) holding a conditional jump into its program and
// a call of a fixed position before it; word 23 calls the robot's own program at 0x31800 (13
// bytes up to its first return: 4 bytes of room measured); word 7 has a pattern but no call.
StartupImageBuilder Image() {
  // The image is 0x31900 bytes long, which is the 203008 that info reports as the length and that
  // the backup listing shows for a copy of this image.
  StartupImageBuilder b(0x31900);
  // The header at 0x31000 declares 32 bytes of room, so info reports word 300's size as 32 with
  // "(area header)" rather than a measured size, and a dry-run write puts a 6-byte program in
  // place at 0x31009.
  b.Pattern(0x28100, 300, 0x28200).Call(0x28200, 0x31000).Header(0x31000, 32);
  // The program starts 9 bytes into the area, behind the header. Its jump is absolute (0x31009 +
  // 10); extraction turns it into 10, relative to the program. The call's target 0x1000 lies
  // before the program, which extraction reports as [193] at offset 0x5.
  b.Put(0x31009, Concat({{0xE0}, LE32(0x31009 + 10), {0x82}, LE32(0x1000), {0x83}}));
  b.Pattern(0x28300, 23, 0x28400).Call(0x28400, 0x31800);
  // The second return, behind a jump back to 0x31800, lies beyond the first return, so the
  // measured area ends at the first 0x83.
  b.Put(0x31800, Concat({Bytes(12, 0xD0), {0x83}, {0xE0}, LE32(0x31800), {0x83}}));
  // With a pattern but no call, word 7 is left out of info's list of words with a program, and
  // extract fails with [106].
  b.Pattern(0x28500, 7, 0x28600);
  return b;
}

struct Tools {
  TempDir dir;
  // Points the data folder at the temporary folder, so every backup lands under
  // dir/data/ZabCompiler/backups (see Backups), and the dry-run test can check that no data folder
  // was made.
  ScopedEnv dataHome{test::kDataFolderVariable, dir.File("data")};
  // The image sits in a folder named "card"; that folder name is what backup names and the backups
  // listing carry.
  std::string startup = dir.File("card/STARTUP.BIN");
  // The constructor never creates this file, so commands run with --settings warn that it is
  // missing until a test writes it.
  std::string settings = dir.File("ZabCompiler.ini");
  std::string out, err;
  Tools() {
    std::filesystem::create_directories(dir.File("card"));
    Image().WriteTo(startup);
    // "ハロー" in code page 932 for 300.
    WriteFile(dir.File("Ninshiki.csv"), "heading\n32,\x83\x6E\x83\x8D\x81\x5B,r,k,300,g,n\n");
  }
  // Clears both captured streams first, so each assertion sees only the latest command's output.
  int Zabc(const std::string& arguments) {
    out.clear();
    err.clear();
    return RunCommand(std::string(ZABC_PATH) + " " + arguments, &out, &err);
  }
  std::string Backups() const { return dir.File("data/ZabCompiler/backups"); }
  // A 26-byte program written for word 23 (appended after 129, the image backed up first).
  std::string WriteProgramForWord23() {
    const std::string prog = dir.File("P23.BIN");
    // 1 + 4 + 20 + 1 = 26 bytes, more than word 23's measured room of 4. The write therefore asks
    // question 129, which --answer 129=ok accepts.
    WriteBytes(prog, Concat({{0x81}, LE32(0), Bytes(20, 0xD0), {0x83}}));
    EXPECT_EQ(Zabc("write " + ShellQuote(prog) + " " + ShellQuote(startup) +
                   " --word 23 --answer 129=ok --settings " + ShellQuote(settings)),
              0)
        << err;
    return prog;
  }
};

// Only words 23 and 300 appear. Word 23's word is null because Ninshiki.csv lists only 300, whose
// code page 932 text comes out as UTF-8 in the JSON.
TEST(InfoCommand, ListsTheWordsTheWriterFindsWithItsOffsetsAndRooms) {
  Tools t;
  ASSERT_EQ(
      t.Zabc("info " + ShellQuote(t.startup) + " --json --settings " + ShellQuote(t.settings)), 0)
      << t.err;
  // 203008 = 0x31900 is the image length, 202752 = 0x31800 and 200704 = 0x31000. The words are
  // listed in ascending number.
  EXPECT_EQ(nlohmann::json::parse(t.out), nlohmann::json::parse(R"({"length": 203008, "words": [
      {"number": 23, "word": null, "offset": 202752, "size": 4},
      {"number": 300, "word": "ハロー", "offset": 200704, "size": 32}]})"));

  // With a list of no words no word is known; the text form says the same.
  WriteFile(t.dir.File("none.csv"), "heading\n");
  ASSERT_EQ(
      t.Zabc("info " + ShellQuote(t.startup) + " --words " + ShellQuote(t.dir.File("none.csv"))),
      0);
  EXPECT_EQ(t.out, t.startup +
                       ": 203008 bytes, 2 recognition words with a program\n"
                       "  23  -  offset 0x31800  size 4  (measured)\n"
                       " 300  -  offset 0x31000  size 32  (area header)\n");

  // A start-up image that does not exist ends with status 1, not the usage status 2.
  EXPECT_EQ(t.Zabc("info " + ShellQuote(t.dir.File("missing.BIN"))), 1);
}

TEST(ExtractCommand, TakesAProgramOutThatDumpListsAndWritePutsBackUnchanged) {
  Tools t;
  const std::string prog = t.dir.File("P300.BIN");
  ASSERT_EQ(t.Zabc("extract " + ShellQuote(t.startup) + " --word 300 -o " + ShellQuote(prog)), 0)
      << t.err;
  // Only the 11-byte program is extracted, without the 9-byte header, and its jump operand is now
  // relative (10).
  EXPECT_EQ(ReadBytes(prog), Concat({{0xE0}, LE32(10), {0x82}, LE32(0x1000), {0x83}}));
  EXPECT_NE(t.err.find("[193] 0x5 OP_CALLのジャンプ先0x1000はプログラムの前を指しています。"),
            std::string::npos)
      << t.err;
  ASSERT_EQ(t.Zabc("dump " + ShellQuote(prog)), 0);
  // The dump shows the jump as 0xA, relative to the extracted program's start.
  EXPECT_NE(t.out.find("OP_JUMP_IF 0xA"), std::string::npos) << t.out;

  ASSERT_EQ(t.Zabc("write " + ShellQuote(prog) + " " + ShellQuote(t.startup) +
                   " --word 300 --settings " + ShellQuote(t.settings)),
            0)
      << t.err;
  // Writing the extracted program back relocates its jump to 0x31009 + 10 again, so the image is
  // identical to the built one byte for byte.
  EXPECT_EQ(ReadBytes(t.startup), Image().bytes());

  // Word 7 has no call, word 473 is no recognition number.
  EXPECT_EQ(t.Zabc("extract " + ShellQuote(t.startup) + " --word 7 -o " + ShellQuote(prog)), 1);
  EXPECT_NE(t.err.find("[106]"), std::string::npos) << t.err;
  // 473 is no recognition number, which is a usage error with status 2, unlike the missing call
  // above with status 1.
  EXPECT_EQ(t.Zabc("extract " + ShellQuote(t.startup) + " --word 473 -o " + ShellQuote(prog)), 2);
  // An output named startup.bin is refused as a usage error before anything is written, as the
  // next check confirms.
  EXPECT_EQ(t.Zabc("extract " + ShellQuote(t.startup) + " --word 300 -o " +
                   ShellQuote(t.dir.File("startup.bin"))),
            2);
  EXPECT_FALSE(Exists(t.dir.File("startup.bin")));
}

// A program that cannot be written is reported as every writer reports it: 108 with the file and
// the system's reason under it when not even a file could be made, 141 with them in its text when
// the file may not be written over.
TEST(ExtractCommand, AFailedWriteIsReportedAsTheWriterReportsIt) {
  Tools t;
  const std::string readOnly = t.dir.File("RO.BIN");
  WriteFile(readOnly, "old");
  // The file is made read-only for its owner, so writing over it fails with [141] while its
  // content "old" stays.
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  const struct {
    std::string output;
    std::string expected;
  } cases[] = {
      {t.dir.File("no/P300.BIN"), "[108] バイナリープログラムの書き込みに失敗しました\n" +
                                      t.dir.File("no/P300.BIN") + ": No such file or directory\n"},
      {readOnly, "[141] バイナリープログラムの書き込みに失敗しました\n" + readOnly +
                     " (Permission denied)\n"},
  };
  // Each case must fail with status 1 and carry its expected two-part message somewhere in stderr.
  for (const auto& c : cases) {
    EXPECT_EQ(t.Zabc("extract " + ShellQuote(t.startup) + " --word 300 -o " + ShellQuote(c.output)),
              1);
    EXPECT_NE(t.err.find(c.expected), std::string::npos) << c.output << "\n" << t.err;
  }
  // The failed write into no/P300.BIN must not create the missing folder.
  EXPECT_FALSE(Exists(t.dir.File("no")));
  EXPECT_EQ(ReadText(readOnly), "old");
}

TEST(BackupCommands, AWriteKeepsTheOldImageWhichRestoreBringsBack) {
  Tools t;
  t.WriteProgramForWord23();
  // WriteProgramForWord23 checks with EXPECT_EQ, which does not stop the test, so a failed write
  // has to be caught here before the backup is looked for.
  ASSERT_FALSE(::testing::Test::HasFailure());
  ASSERT_NE(ReadBytes(t.startup), Image().bytes());
  // The backup path is announced on stdout after this prefix and must not appear on stderr.
  const std::string said = "[192] 書き込み前のSTARTUP.BINのバックアップ: ";
  const size_t at = t.out.find(said);
  ASSERT_NE(at, std::string::npos) << t.out;
  EXPECT_EQ(t.err.find(said), std::string::npos) << t.err;
  const std::string backup =
      t.out.substr(at + said.size(), t.out.find('\n', at) - at - said.size());
  EXPECT_EQ(std::filesystem::path(backup).parent_path().string(), t.Backups());
  EXPECT_EQ(ReadBytes(backup), Image().bytes());
  EXPECT_FALSE(Exists(t.dir.File("card/ADDON"))) << "nothing new on the card";
  // The card folder must still hold one entry, STARTUP.BIN: the backup goes to the data folder and
  // not beside the image.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.dir.File("card")),
                          std::filesystem::directory_iterator()),
            1);

  ASSERT_EQ(t.Zabc("backups"), 0);
  // A listing line gives the card folder name, the byte count and the backup's full path.
  EXPECT_NE(t.out.find("  card  203008 bytes  " + backup + "\n"), std::string::npos) << t.out;

  ASSERT_EQ(t.Zabc("restore " + ShellQuote(backup) + " " + ShellQuote(t.startup)), 0) << t.err;
  EXPECT_EQ(ReadBytes(t.startup), Image().bytes());
  // Restoring over an image backs that image up first and announces [192] as a write does.
  EXPECT_NE(t.out.find("[192]"), std::string::npos) << "the replaced image is kept too";

  // A missing backup is reported as [198] with status 1, and the image stays as restored.
  EXPECT_EQ(t.Zabc("restore " + ShellQuote(t.dir.File("none")) + " " + ShellQuote(t.startup)), 1);
  EXPECT_NE(t.err.find("[198]"), std::string::npos) << t.err;
  EXPECT_EQ(ReadBytes(t.startup), Image().bytes());
}

TEST(BackupCommands, ARestoreIntoTheBackupsOrOfAnUnlistedFileIsRefusedOrAskedFirst) {
  Tools t;
  const std::string prog = t.WriteProgramForWord23();
  ASSERT_FALSE(::testing::Test::HasFailure());
  const Bytes written = ReadBytes(t.startup);
  ASSERT_EQ(std::distance(std::filesystem::directory_iterator(t.Backups()),
                          std::filesystem::directory_iterator()),
            1);
  // After one write the backups folder holds exactly one file, so the first entry is that backup.
  const std::string backup = std::filesystem::directory_iterator(t.Backups())->path().string();

  // The arguments swapped: the backup would become the card's image.
  EXPECT_EQ(t.Zabc("restore " + ShellQuote(t.startup) + " " + ShellQuote(backup)), 1);
  EXPECT_NE(t.err.find("[204]"), std::string::npos) << t.err;
  EXPECT_EQ(ReadBytes(backup), Image().bytes());
  EXPECT_EQ(ReadBytes(t.startup), written);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.Backups()),
                          std::filesystem::directory_iterator()),
            1);

  // Files that are no backup of this card: asked first, and unanswered that is no.
  std::filesystem::create_directories(t.dir.File("other"));
  WriteBytes(t.dir.File("other/STARTUP.BIN"), {5});
  const std::string empty = t.dir.File("empty.BIN");
  WriteBytes(empty, {});
  // A backup's name claimed by a writer that died before the copy went in.
  const std::string claimed = t.Backups() + "/backup-000000000007_card_STARTUP.BIN";
  WriteBytes(claimed, {});
  // An empty file, a zero-byte claimed backup name, a written program, and a real backup aimed at
  // a folder named "other" instead of "card" each raise question [205]. Without an answer that
  // counts as no: status 1, and the target keeps its bytes.
  for (const std::string& from : {empty, claimed, prog, backup}) {
    const std::string to = from == backup ? t.dir.File("other/STARTUP.BIN") : t.startup;
    const Bytes was = ReadBytes(to);
    EXPECT_EQ(t.Zabc("restore " + ShellQuote(from) + " " + ShellQuote(to)), 1) << from;
    EXPECT_NE(t.err.find("[205]"), std::string::npos) << t.err;
    EXPECT_NE(t.err.find("--answer 205="), std::string::npos) << t.err;
    EXPECT_EQ(ReadBytes(to), was) << from;
  }
  // Answering 205=yes lets the restore go ahead; the question is still printed on stderr.
  ASSERT_EQ(
      t.Zabc("restore " + ShellQuote(prog) + " " + ShellQuote(t.startup) + " --answer 205=yes"), 0)
      << t.err;
  EXPECT_EQ(ReadBytes(t.startup), ReadBytes(prog));
  EXPECT_NE(t.err.find("[205]"), std::string::npos) << t.err;
}

// A backup named by the time, as earlier versions named them, is listed first and goes back
// without a question.
TEST(BackupCommands, ATimeNamedBackupIsListedFirstAndRestoredWithoutAQuestion) {
  Tools t;
  std::filesystem::create_directories(t.Backups());
  const std::string old = t.Backups() + "/20240101-120000-000_card_STARTUP.BIN";
  WriteBytes(old, {1, 2, 3});
  // A time-named backup raises no [205] question even though its 3 bytes are no image.
  ASSERT_EQ(t.Zabc("restore " + ShellQuote(old) + " " + ShellQuote(t.startup)), 0) << t.err;
  EXPECT_EQ(t.err.find("[205]"), std::string::npos) << t.err;
  EXPECT_EQ(ReadBytes(t.startup), (Bytes{1, 2, 3}));
  ASSERT_EQ(t.Zabc("backups"), 0);
  // rfind with position 0 checks that the listing starts with the time-named backup, its time
  // shown in a readable form.
  EXPECT_EQ(t.out.rfind("2024-01-01 12:00:00  card  3 bytes  " + old + "\n", 0), 0u) << t.out;
  // The restore above backed up the replaced 203008-byte image under the first number,
  // 000000000001.
  EXPECT_NE(t.out.find("  card  203008 bytes  " + t.Backups() +
                       "/backup-000000000001_card_STARTUP.BIN\n"),
            std::string::npos)
      << t.out;
}

TEST(BackupCommands, AFileWhereTheBackupFolderShouldBeIsNamed) {
  Tools t;
  std::filesystem::create_directories(t.dir.File("data/ZabCompiler"));
  // A plain file named like the backups folder makes the listing fail with [203], naming that
  // path, instead of claiming there are no backups.
  WriteFile(t.Backups(), "");
  EXPECT_EQ(t.Zabc("backups"), 1);
  EXPECT_NE(t.err.find("[203]"), std::string::npos) << t.err;
  EXPECT_NE(t.err.find(t.Backups()), std::string::npos) << t.err;
  EXPECT_EQ(t.err.find("no backups"), std::string::npos) << t.err;

  // A file where a folder above it should be.
  std::filesystem::remove(t.Backups());
  std::filesystem::remove(t.dir.File("data/ZabCompiler"));
  // The same holds when a folder above the backups folder is a file; the message then names that
  // file.
  WriteFile(t.dir.File("data/ZabCompiler"), "");
  EXPECT_EQ(t.Zabc("backups"), 1);
  EXPECT_NE(t.err.find("[203]"), std::string::npos) << t.err;
  EXPECT_NE(t.err.find(t.dir.File("data/ZabCompiler")), std::string::npos) << t.err;

  // No folder yet: nothing backed up, which is no failure.
  std::filesystem::remove(t.dir.File("data/ZabCompiler"));
  // With no folder at all there is nothing backed up: status 0 and "no backups" on stderr.
  EXPECT_EQ(t.Zabc("backups"), 0);
  EXPECT_NE(t.err.find("no backups"), std::string::npos) << t.err;
}

#ifndef _WIN32
// Writers in four processes back up four cards in folders of one name at once: as backups of
// one card folder name, each gets a number of its own.
TEST(BackupCommands, WritersAtTheSameTimeTakeNumbersOfTheirOwn) {
  Tools t;
  const std::string prog = t.dir.File("P.BIN");
  WriteBytes(prog, Bytes{0x83});
  std::string line;
  for (int i = 0; i < 4; ++i) {
    const std::string card = t.dir.File("w" + std::to_string(i) + "/card");
    std::filesystem::create_directories(card);
    Image().WriteTo(card + "/STARTUP.BIN");
    // Each write is put into the background with "&", and the trailing "wait" waits for all four.
    // --base 4325376 (0x420000) writes at that position without a word, so each image is backed up
    // and then written.
    line += std::string(ZABC_PATH) + " write " + ShellQuote(prog) + " " +
            ShellQuote(card + "/STARTUP.BIN") + " --base 4325376 --settings " +
            ShellQuote(t.settings) + " & ";
  }
  ASSERT_EQ(RunCommand(line + "wait", &t.out, &t.err), 0) << t.err;
  std::set<std::string> numbers;
  for (const std::string& name : Entries(t.Backups())) {
    // A name is "backup-" (7 characters), then a 12-digit number, then "_card_STARTUP.BIN" from
    // position 19 on.
    ASSERT_EQ(name.compare(0, 7, "backup-"), 0) << name;
    EXPECT_EQ(name.substr(19), "_card_STARTUP.BIN");
    numbers.insert(name.substr(7, 12));
    EXPECT_EQ(ReadBytes(t.Backups() + "/" + name), Image().bytes()) << name;
  }
  // All four share the card folder name "card", yet each takes its own number, 1 to 4.
  EXPECT_EQ(numbers,
            (std::set<std::string>{"000000000001", "000000000002", "000000000003", "000000000004"}))
      << t.err;
}
#endif

TEST(DryRun, WriteCompileAndRunLeaveEveryFileAsItWas) {
  Tools t;
  const std::string prog = t.dir.File("P.BIN");
  // 0x81, a 4-byte operand and 0x83 make the 6 bytes that each write case reports.
  WriteBytes(prog, Concat({{0x81}, LE32(0), {0x83}}));
  WriteFile(t.dir.File("MAIN.ZM4"), "");
  std::filesystem::create_directories(t.dir.File("card/ADDON"));
  const struct {
    std::string arguments;
    std::string expected;  // a line of the report
  } cases[] = {
      {"write " + ShellQuote(prog) + " " + ShellQuote(t.startup) + " --word 300",
       "would write " + t.startup +
           ": 6 bytes in place at 0x31009 (room 32 bytes, area header kept)\n"},
      {"write " + ShellQuote(prog) + " " + ShellQuote(t.startup) + " --word 23 --answer 129=ok",
       "would write " + t.startup +
           ": 6 bytes appended at 0x31909 behind an area header at 0x31900 "
           "(room 262 bytes); the dispatch call would call 0x31900\n"},
      {"compile " + ShellQuote(t.dir.File("MAIN.ZM4")) + " -o " + ShellQuote(t.startup) +
           " --word 300",
       "would write " + t.startup +
           ": 1 bytes in place at 0x31009 (room 32 bytes, area header kept)\n"},
      {"run " + ShellQuote(prog) + " --card " + ShellQuote(t.dir.File("card")),
       "would write " + t.dir.File("card") + "/STARTUP.BIN: 6 bytes at 0x420000\n"},
      {"write " + ShellQuote(prog) + " " + ShellQuote(t.dir.File("OUT.BIN")),
       "would write " + t.dir.File("OUT.BIN") + ": a stand-alone program of 6 bytes\n"},
  };
  for (const auto& c : cases) {
    // Every case runs with --dry-run: it must exit 0, print its "would write" line, and leave the
    // image, the settings, the data folder, REMOTE.LOG and OUT.BIN as they were.
    ASSERT_EQ(t.Zabc(c.arguments + " --dry-run --settings " + ShellQuote(t.settings)), 0)
        << c.arguments << "\n"
        << t.err;
    EXPECT_NE(t.out.find(c.expected), std::string::npos) << t.out;
    EXPECT_EQ(ReadBytes(t.startup), Image().bytes()) << c.arguments;
    EXPECT_FALSE(Exists(t.settings)) << c.arguments;
    EXPECT_FALSE(Exists(t.dir.File("data"))) << c.arguments << ": nothing backed up";
    EXPECT_FALSE(Exists(t.dir.File("card/ADDON/REMOTE.LOG"))) << c.arguments;
    EXPECT_FALSE(Exists(t.dir.File("OUT.BIN"))) << c.arguments;
  }
}

TEST(RunCommandQuiet, TheCardRoadBacksUpAndQuietPrintsNothingButErrors) {
  Tools t;
  const std::string prog = t.dir.File("P.BIN");
  WriteBytes(prog, Bytes{0x83});
  std::filesystem::create_directories(t.dir.File("card/ADDON"));
  const std::string run = "run " + ShellQuote(prog) + " --card " + ShellQuote(t.dir.File("card")) +
                          " --settings " + ShellQuote(t.settings);
  // The run path writes into the card's STARTUP.BIN and announces its backup with [192] on stdout.
  ASSERT_EQ(t.Zabc(run), 0) << t.err;
  EXPECT_NE(t.out.find("[192]"), std::string::npos) << t.out;
  EXPECT_FALSE(t.out.empty());
  ASSERT_EQ(t.Zabc(run + " --quiet"), 0) << t.err;
  EXPECT_EQ(t.out, "");
  // Quiet keeps warnings: the settings file named is not there.
  EXPECT_EQ(t.err, "zabc: warning: the settings file " + t.settings +
                       " does not exist; the defaults are used and it is created when a setting "
                       "is saved\n");
  // Once the settings file exists, -q leaves both streams empty.
  WriteFile(t.settings, "");
  ASSERT_EQ(t.Zabc(run + " -q"), 0) << t.err;
  EXPECT_EQ(t.out, "");
  EXPECT_EQ(t.err, "");
  // Three runs made three backups, one each, quiet or not.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.Backups()),
                          std::filesystem::directory_iterator()),
            3);  // one for each run
}

}  // namespace
}  // namespace zab
