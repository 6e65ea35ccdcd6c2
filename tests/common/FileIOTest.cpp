/*
 * Checks arrays and lines written to and read from numbered files that are named by DOS paths,
 * often by comparing the exact bytes on disk. In the array formats a separator follows each header
 * number and each element, and the header holds upper bounds rather than counts, so an empty list
 * is stored as -1. A test typically opens a file in a numbered mode, writes, closes, and reopens
 * it in mode 2 to read. Failed opens and array calls give 0 and show a message, which the
 * fixture's scripted dialogs collect for checking.
 */
#include "core/c_FileIO.h"
#include "tests/TestSupport.h"

#include "core/platform/DosPath.h"
#include "core/platform/PlatformError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {
// Three bytes: a pipe, a backslash and a double quote. The first test spells them out in raw form,
// so a changed separator is noticed there.
const std::string S = c_FileIO::Separator;

class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The DOS path of a file in the test folder, and its native path.
    std::string dos(const std::string& name) const { return DosPath(dir.path()) + "\\" + name; }
    QString native(const std::string& name) const {
        return dir.path() + QLatin1Char('/') + QString::fromStdString(name);
    }
    // Gives an empty text when nothing was shown, so a missing message fails the comparison
    // instead of reading the end of an empty list.
    std::string lastMessage() const {
        return dialogs.messages.empty() ? std::string() : dialogs.messages.back().text;
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};
} // namespace

TEST_F(FileIOTest, WriteArrayWritesTheOneDimensionalFormatAndReadsItBack) {
    c_FileIO io;
    ASSERT_NE(io.OpenFile(dos("plist.txt"), 1), 0);
    EXPECT_EQ(io.WriteArray({"alpha", "beta"}), 1);
    io.CloseFile();
    EXPECT_EQ(io.FileNumber(), 0);
    const std::string bytes = readBytes(native("plist.txt"));
    EXPECT_EQ(bytes, "1|\\\"alpha|\\\"beta|\\\"");
    // The header 1 is the upper bound of two elements. The size adds up as 1 + 5 + 4 bytes of text
    // and three separators of 3 bytes each, 19 in all, so no line end is written.
    EXPECT_EQ(bytes.size(), 19u);

    // The old entry must be gone afterwards: reading replaces the list and does not append to it.
    std::vector<std::string> read{"stale"};
    ASSERT_NE(io.OpenFile(dos("plist.txt"), 2), 0);
    EXPECT_EQ(io.ReadArray(read), 1);
    io.CloseFile();
    EXPECT_EQ(read, (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FileIOTest, ModeOneReplacesTheFileInOneStepAtClose) {
    c_FileIO io;
    ASSERT_NE(io.OpenFile(dos("plist.txt"), 1), 0);
    // Five elements make the first file longer than the second one, so a tail left over from the
    // old content would show up in the byte comparison.
    io.WriteArray({"one", "two", "three", "four", "five"});
    io.CloseFile();
    const std::string before = readBytes(native("plist.txt"));

    ASSERT_NE(io.OpenFile(dos("plist.txt"), 1), 0);
    io.WriteArray({"x\r\ny", "z"});
    // Until the close, readers see the old file whole.
    EXPECT_EQ(readBytes(native("plist.txt")), before);
    io.CloseFile();
    EXPECT_EQ(readBytes(native("plist.txt")), "1" + S + "x\r\ny" + S + "z" + S);
    // Hidden files are listed too, so that a leftover with a leading dot would also be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("plist.txt")}); // no new file left beside it

    std::vector<std::string> read;
    ASSERT_NE(io.OpenFile(dos("plist.txt"), 2), 0);
    EXPECT_EQ(io.ReadArray(read), 1);
    EXPECT_EQ(read, (std::vector<std::string>{"x\r\ny", "z"}));
    EXPECT_TRUE(dialogs.messages.empty());

    // New files of writers that were killed go once they are old; a recent one may
    // belong to a writer at work.
    writeBytes(native("plist.txt.tmp-old123"), "1" + S + "x");
    writeBytes(native("plist.txt.tmp-new123"), "1" + S + "y");
    // Qt changes a file's time only while the file is open. Setting it back by 7200 seconds makes
    // this leftover two hours old, while its neighbour keeps the current time.
    QFile old(native("plist.txt.tmp-old123"));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-7200),
                                QFileDevice::FileModificationTime));
    old.close();
    ASSERT_NE(io.OpenFile(dos("plist.txt"), 1), 0);
    io.WriteArray({"z"});
    io.CloseFile();
    EXPECT_FALSE(QFile::exists(native("plist.txt.tmp-old123")));
    EXPECT_TRUE(QFile::exists(native("plist.txt.tmp-new123")));

    // A file the user may not write is refused as before, and stays as it is.
    QFile::setPermissions(native("plist.txt"), QFile::ReadOwner);
    // The superuser may write regardless of the permission bits, so the refusal can be expected
    // only for other users.
    if (::geteuid() != 0) {
        EXPECT_EQ(io.OpenFile(dos("plist.txt"), 1), 0);
        EXPECT_NE(lastMessage().find("Number:70"), std::string::npos) << lastMessage();
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_EQ(io.OpenFile(dos("folder"), 1), 0);
}

// A separator inside an element would split it on reading, so it is stored with one more
// backslash, which reading takes off again. Texts that already look like the stored form must
// survive as well, hence the entries with two and three backslashes. Others end in a pipe, or in a
// pipe and a backslash, and so touch the real separator with a part of one.
TEST_F(FileIOTest, ElementsHoldingTheSeparatorComeBackExactly) {
    // A server's name, its 6-byte address record 124.92.34.1 and texts that look like the
    // stored form of those.
    const std::vector<std::string> texts = {"a|\\\"b",
                                            std::string("|\\\"\x01\x6d\x38", 6),
                                            "|\\\"",
                                            "|\\\\\"",
                                            "|\\\\\\\"x",
                                            "x|",
                                            "|\\",
                                            "\\\"",
                                            "|",
                                            "",
                                            "|\\|\\\"|\\\"",
                                            "plain"};
    c_FileIO io;
    ASSERT_NE(io.OpenFile(dos("plist.txt"), 1), 0);
    ASSERT_EQ(io.WriteArray(texts), 1);
    io.CloseFile();
    std::vector<std::string> list;
    ASSERT_NE(io.OpenFile(dos("plist.txt"), 2), 0);
    // The result is the upper bound: twelve texts give 11.
    EXPECT_EQ(io.ReadArray(list), int32_t(texts.size()) - 1);
    EXPECT_EQ(list, texts);

    TextArray2 table;
    table.rows = {texts, std::vector<std::string>(texts.size(), "skipped"), texts};
    // The reversed order gives the texts other neighbours than in the first row, which matters for
    // those that begin or end with part of a separator.
    std::reverse(table.rows[2].begin(), table.rows[2].end());
    ASSERT_NE(io.OpenFile(dos("slist.txt"), 1), 0);
    ASSERT_EQ(io.WriteArray2(table, 1), 1);
    io.CloseFile();
    TextArray2 read;
    ASSERT_NE(io.OpenFile(dos("slist.txt"), 2), 0);
    EXPECT_EQ(io.ReadArray2(read, 1), int32_t(texts.size()) - 1);
    EXPECT_EQ(read.rows[0], table.rows[0]);
    // The row left out of the file comes back at its own index, filled with empty texts, so the
    // rows after it keep their positions.
    EXPECT_EQ(read.rows[1], std::vector<std::string>(texts.size()));
    EXPECT_EQ(read.rows[2], table.rows[2]);
    EXPECT_TRUE(dialogs.messages.empty());

    // Only such runs change: one backslash more in the file.
    ASSERT_NE(io.OpenFile(dos("one.txt"), 1), 0);
    io.WriteArray({"a|\\\"b", "c|\\d\"e"});
    io.CloseFile();
    EXPECT_EQ(readBytes(native("one.txt")), "1" + S + "a|\\\\\"b" + S + "c|\\d\"e" + S);
}

// A header is accepted only if the parts behind it can fill the table it announces; otherwise a
// few bytes could ask for an enormous one. In the case with too few cells, the bounds 1 and 1
// announce 2 * 2 = 4 cells, but only a, b and c follow.
TEST_F(FileIOTest, HeadersThatTheirPartsDoNotJustifyAreDamaged) {
    struct Case {
        const char* what;
        std::string bytes;
        int32_t skip;
    };
    const Case cases[] = {
        {"no rows but a billion columns", "-1" + S + "33333333" + S, 10},
        {"only the skipped row", S + "33333333", 0},
        {"a huge count of rows without columns", "2147483646" + S + "-1" + S, -1},
        {"fewer cells than announced", "1" + S + "1" + S + "a" + S + "b" + S + "c", -1},
        {"no rows but columns", "-1" + S + "0" + S, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(native("slist.txt"), c.bytes);
        TextArray2 table;
        // A refused read must leave the caller's table as it was, so the table starts with a
        // recognisable row.
        table.rows = {{"kept"}};
        c_FileIO io;
        ASSERT_NE(io.OpenFile(dos("slist.txt"), 2), 0);
        // The expected text is the same for each case, so a message from the case before could
        // hide that this one showed none.
        dialogs.messages.clear();
        EXPECT_EQ(io.ReadArray2(table, c.skip), 0);
        EXPECT_EQ(lastMessage(),
                  "Error reading array from file.\r\nError:Subscript out of range:9");
        EXPECT_EQ(table.rows, (std::vector<std::vector<std::string>>{{"kept"}}));
    }
    // A skipped row of a few columns still reads back.
    writeBytes(native("slist.txt"), "0" + S + "2" + S);
    TextArray2 table;
    c_FileIO io;
    ASSERT_NE(io.OpenFile(dos("slist.txt"), 2), 0);
    // The bounds 0 and 2 mean one row of three columns. That row is the skipped one, so no cells
    // are needed, and the result is the column bound 2.
    EXPECT_EQ(io.ReadArray2(table, 0), 2);
    EXPECT_EQ(table.rows, (std::vector<std::vector<std::string>>{{"", "", ""}}));
}

TEST_F(FileIOTest, TwoDimensionalFormatWithASkippedRow) {
    TextArray2 table;
    table.rows = {{"a00", "a01"}, {"a10", "a11"}, {"a20", "a21"}};
    c_FileIO io;
    ASSERT_NE(io.OpenFile(dos("slist.txt"), 1), 0);
    EXPECT_EQ(io.WriteArray2(table, 1), 1);
    io.CloseFile();
    // The header still counts the skipped row: its first number is 2 for three rows, although the
    // cells of only two rows follow.
    EXPECT_EQ(readBytes(native("slist.txt")),
              "2" + S + "1" + S + "a00" + S + "a01" + S + "a20" + S + "a21" + S);

    TextArray2 read;
    ASSERT_NE(io.OpenFile(dos("slist.txt"), 2), 0);
    // ReadArray2 returns the upper bound of the second dimension, here 1 for two columns. The
    // caller must pass the same row to skip as was given when writing, because the file does not
    // record it.
    EXPECT_EQ(io.ReadArray2(read, 1), 1);
    io.CloseFile();
    ASSERT_EQ(read.ub1(), 2);
    ASSERT_EQ(read.ub2(), 1);
    EXPECT_EQ(read.rows[0], (std::vector<std::string>{"a00", "a01"}));
    EXPECT_EQ(read.rows[1], (std::vector<std::string>{"", ""}));
    EXPECT_EQ(read.rows[2], (std::vector<std::string>{"a20", "a21"}));

    // Read without the skip, the file holds one row fewer than its header announces.
    ASSERT_NE(io.OpenFile(dos("slist.txt"), 2), 0);
    // Without the skip, 3 * 2 = 6 cells are expected and only four are there.
    EXPECT_EQ(io.ReadArray2(read), 0);
    EXPECT_EQ(lastMessage(), "Error reading array from file.\r\nError:Subscript out of range:9");
}

TEST_F(FileIOTest, EmptyArraysRoundTripAsUpperBoundMinusOne) {
    c_FileIO io;
    ASSERT_NE(io.OpenFile(dos("empty1.txt"), 4), 0);
    EXPECT_EQ(io.WriteArray({}), 1);
    io.CloseFile();
    EXPECT_EQ(readBytes(native("empty1.txt")), "-1" + S);
    std::vector<std::string> list{"old"};
    ASSERT_NE(io.OpenFile(dos("empty1.txt"), 2), 0);
    // Here -1 is the bound of an empty list and not an error; a failure would give 0 and a
    // message.
    EXPECT_EQ(io.ReadArray(list), -1);
    EXPECT_TRUE(list.empty());

    // A server table header with no server columns reads as -1, the "no servers" result.
    writeBytes(native("slist.txt"), "19" + S + "-1" + S);
    TextArray2 table;
    ASSERT_NE(io.OpenFile(dos("slist.txt"), 2), 0);
    // Bounds 19 and -1 describe twenty rows without columns. Unlike the huge row count refused
    // above, this is a valid table, and the result is again its column bound.
    EXPECT_EQ(io.ReadArray2(table, 10), -1);
    EXPECT_EQ(table.ub1(), 19);
    EXPECT_EQ(table.ub2(), -1);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FileIOTest, ReadLinesSplitsAtCrLf) {
    writeBytes(native("updates.txt"), "a\r\nb\r\n");
    writeBytes(native("empty.txt"), "");
    writeBytes(native("bare.txt"), "one\ntwo\rthree\r\nfour");
    c_FileIO io;
    std::vector<std::string> lines;
    ASSERT_NE(io.OpenFile(dos("updates.txt"), 2), 0);
    // The text after the last line end counts as a line even when it is empty, so two ended lines
    // give three entries and the bound 2.
    EXPECT_EQ(io.ReadLines(lines), 2);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", ""}));

    ASSERT_NE(io.OpenFile(dos("empty.txt"), 2), 0);
    // An empty file has no lines at all, not one empty line, and the entries from the previous
    // read are dropped.
    EXPECT_EQ(io.ReadLines(lines), -1);
    EXPECT_TRUE(lines.empty());

    ASSERT_NE(io.OpenFile(dos("bare.txt"), 2), 0);
    // A lone line feed or carriage return stays inside its line; only the pair separates, which
    // leaves two lines and the bound 1.
    EXPECT_EQ(io.ReadLines(lines), 1);
    EXPECT_EQ(lines, (std::vector<std::string>{"one\ntwo\rthree", "four"}));
    io.CloseFile();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(FileIOTest, FailuresShowTheirMessageAndGiveZero) {
    c_FileIO io;
    const std::string missing = dos("nothere.txt");
    EXPECT_EQ(io.OpenFile(missing, 2), 0);
    EXPECT_EQ(io.FileNumber(), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const auto& open = dialogs.messages.back();
    EXPECT_EQ(open.text,
              "Error Trying to open file:" + missing + "\r\nError:File not found\r\nNumber:53");
    EXPECT_EQ(open.title, AppTitle());
    EXPECT_EQ(open.icon, MsgIcon::None);
    EXPECT_EQ(open.buttons, MsgButtons::Ok);

    // The browser goes on writing after a failed open; the writes report, closing is silent.
    io.WriteLine("bind x");
    EXPECT_EQ(lastMessage(), "Error Trying to write to File:Bad file name or number:52");
    // The count is taken after the failed write, so any message from closing a file that was never
    // opened would raise it.
    const size_t shown = dialogs.messages.size();
    io.CloseFile();
    EXPECT_EQ(dialogs.messages.size(), shown);

    // An empty file has no header; the other two announce six and three elements but hold one.
    const std::vector<std::string> cases[] = {{""}, {"5" + S + "a" + S}, {"2" + S + "a" + S}};
    for (const auto& content : cases) {
        writeBytes(native("bad.txt"), content[0]);
        std::vector<std::string> read;
        ASSERT_NE(io.OpenFile(dos("bad.txt"), 2), 0);
        EXPECT_EQ(io.ReadArray(read), 0) << content[0];
        EXPECT_EQ(lastMessage(), "Error reading array from file.\r\nError:Subscript out of range:9")
            << content[0];
        TextArray2 table;
        EXPECT_EQ(io.ReadArray2(table), 0) << content[0];
        EXPECT_EQ(lastMessage(),
                  "Error reading array from file.\r\nError:Subscript out of range:9");
        io.CloseFile();
    }

    // A header beyond the whole numbers overflows.
    writeBytes(native("bad.txt"), "1e12" + S);
    std::vector<std::string> read;
    ASSERT_NE(io.OpenFile(dos("bad.txt"), 2), 0);
    // Exponent notation is read as a number, so this header gets as far as the range check: 1e12
    // is far above 2147483647, the largest 32-bit bound. That is why the message differs from the
    // one for missing elements.
    EXPECT_EQ(io.ReadArray(read), 0);
    EXPECT_EQ(lastMessage(), "Error reading array from file.\r\nError:Overflow:6");

    // Reading a file opened for writing, writing one opened for reading.
    EXPECT_EQ(io.WriteArray({"a"}), 0);
    EXPECT_EQ(lastMessage(), "Error writing to file in WriteArray.\r\nBad file mode:54");
    TextArray2 ragged;
    ragged.rows = {{"a", "b"}, {"c"}};
    // The file is still open for reading, yet the short second row is what gets reported: the
    // shape of the table is checked before the file mode.
    EXPECT_EQ(io.WriteArray2(ragged), 0);
    EXPECT_EQ(lastMessage(), "Error writing to file in WriteArray2.\r\nSubscript out of range:9");
    ASSERT_NE(io.OpenFile(dos("out.txt"), 4), 0);
    EXPECT_EQ(io.ReadLines(read), 0);
    EXPECT_EQ(lastMessage(), "Error reading lines from file.\r\nError:Bad file mode:54");

    // There is no mode 9, which is reported as a bad argument and not as a problem with the file.
    EXPECT_EQ(io.OpenFile(dos("x.txt"), 9), 0);
    EXPECT_EQ(lastMessage(), "Error Trying to open file:" + dos("x.txt") +
                                 "\r\nError:Invalid procedure call or argument\r\nNumber:5");
    // A missing folder is told apart from a missing file: number 76 here, 53 at the start of this
    // test.
    EXPECT_EQ(io.OpenFile(dos("no folder\\x.txt"), 4), 0);
    EXPECT_EQ(lastMessage(), "Error Trying to open file:" + dos("no folder\\x.txt") +
                                 "\r\nError:Path not found\r\nNumber:76");
}

TEST_F(FileIOTest, ModesTable) {
    struct Case {
        int mode;
        const char* before; // nullptr: the file is missing
        const char* line;   // written with WriteLine
        const char* after;  // nullptr: the open fails with "File not found"
    };
    // Mode 0 appends, modes 1 and 4 leave only the new text, and modes 2 and 3 need an existing
    // file. Mode 5 writes from the start without shortening the file: ab and its line end cover
    // the first four of ten bytes, so 456789 remains.
    const Case cases[] = {
        {0, nullptr, "new", "new\r\n"},    {0, "old\r\n", "new", "old\r\nnew\r\n"},
        {1, "0123456789", "ab", "ab\r\n"}, // the new file replaces the old one whole
        {3, nullptr, nullptr, nullptr},    {3, "kept", nullptr, "kept"},
        {4, nullptr, "new", "new\r\n"},    {4, "a much longer old text", "new", "new\r\n"},
        {5, nullptr, "new", "new\r\n"},    {5, "0123456789", "ab", "ab\r\n456789"},
        {2, nullptr, nullptr, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a file of its own, because several rows depend on the file being absent
        // at first.
        const std::string name = "mode" + std::to_string(n++) + ".txt";
        if (c.before)
            writeBytes(native(name), c.before);
        c_FileIO io;
        const int16_t number = io.OpenFile(dos(name), c.mode);
        if (!c.after) {
            EXPECT_EQ(number, 0) << c.mode;
            // A failed open must not leave an empty file behind.
            EXPECT_FALSE(QFile::exists(native(name))) << c.mode;
            continue;
        }
        ASSERT_NE(number, 0) << c.mode;
        if (c.line)
            io.WriteLine(c.line);
        std::vector<std::string> lines;
        // Modes 3 and 5 also allow reading. In mode 5 this happens after the write and on the same
        // open file, and the bytes checked below must not change through it.
        if (c.mode == 3 || c.mode == 5) {
            EXPECT_GE(io.ReadLines(lines), 0) << c.mode;
        }
        io.CloseFile();
        EXPECT_EQ(readBytes(native(name)), c.after) << c.mode;
    }
    // The two messages belong to the rows for modes 3 and 2 whose file is missing; no other row
    // may show one.
    EXPECT_EQ(dialogs.messages.size(), 2u);
}

TEST_F(FileIOTest, FileNumbersAreTheLowestFree) {
    c_FileIO a, b, c;
    const int16_t first = a.OpenFile(dos("a.txt"), 4);
    const int16_t second = b.OpenFile(dos("b.txt"), 4);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    a.CloseFile();
    // The number freed by the first object is handed out again although the second object still
    // holds its own.
    EXPECT_EQ(c.OpenFile(dos("c.txt"), 4), first);
    // Reopening an object closes its earlier file first.
    const int16_t again = c.OpenFile(dos("d.txt"), 4);
    // The earlier file is closed before a number is chosen; otherwise its number would still be
    // taken and the new one would differ.
    EXPECT_EQ(again, first);
}

TEST_F(FileIOTest, BytesStayBytes) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(char(b));
    c_FileIO io;
    ASSERT_NE(io.OpenFile(dos("bytes.txt"), 4), 0);
    io.WriteLine(all);
    io.CloseFile();
    EXPECT_EQ(readBytes(native("bytes.txt")), all + "\r\n");
    std::vector<std::string> lines;
    ASSERT_NE(io.OpenFile(dos("BYTES.TXT"), 2), 0); // names match without regard to case
    // The 256 bytes hold one line feed and one carriage return, but never as a pair in that order,
    // so they stay one line. The line end added by WriteLine gives a second, empty entry and thus
    // the bound 1.
    EXPECT_EQ(io.ReadLines(lines), 1);
    EXPECT_EQ(lines[0], all);
}

TEST_F(FileIOTest, ExistsFindsEntriesOfEveryKind) {
    QDir(dir.path()).mkpath(QStringLiteral("baseq3"));
    writeBytes(native("slist.txt"), "x");
    writeBytes(native(".hidden"), "x");
    c_FileIO io;
    EXPECT_TRUE(io.Exists(dos("slist.txt")));
    EXPECT_TRUE(io.Exists(dos("SLIST.TXT")));
    EXPECT_TRUE(io.Exists(dos("baseq3")));
    EXPECT_TRUE(io.Exists(dos("baseq3\\")));
    EXPECT_TRUE(io.Exists(dos(".hidden")));
    EXPECT_TRUE(io.Exists(dos("*.txt")));
    EXPECT_TRUE(io.Exists(dos("*.TXT")));
    EXPECT_TRUE(io.Exists(dos("s?ist.*")));
    EXPECT_TRUE(io.Exists(dos("base*")));
    EXPECT_TRUE(io.Exists(dos("*.*")));
    EXPECT_FALSE(io.Exists(dos("*.exe")));
    EXPECT_FALSE(io.Exists(dos("plist.txt")));
    // A folder that does not exist, or a file used as a folder, simply means no; neither throws.
    EXPECT_FALSE(io.Exists(dos("nowhere\\slist.txt")));
    EXPECT_FALSE(io.Exists(dos("nowhere\\*.txt")));
    EXPECT_FALSE(io.Exists(dos("slist.txt\\x")));
    EXPECT_TRUE(dialogs.messages.empty());

    // Exists reports a name it cannot look up by throwing, not by a message. This returns the
    // error number, or 0 when nothing was thrown.
    auto failure = [&](const std::string& path) {
        try {
            io.Exists(path);
        } catch (const PlatformError& error) {
            return error.number();
        }
        return 0;
    };
    EXPECT_EQ(failure(dos("a|b")), 52);
    // A wildcard is allowed in the last part of a path but not in a folder name.
    EXPECT_EQ(failure(dos("*\\slist.txt")), 52);
    EXPECT_EQ(failure(""), 52);
    EXPECT_EQ(failure("Q:\\games\\quake3.exe"), 68); // a drive the prefix does not have
}

TEST_F(FileIOTest, KillFileDeletesQuietly) {
    c_FileIO io;
    // Exists throws for the unknown drive and for the empty path, but KillFile must let no error
    // out and show no message.
    io.KillFile(dos("missing.txt"));
    io.KillFile(dos("missing\\*.txt"));
    io.KillFile("Q:\\x.txt");
    io.KillFile("");

    writeBytes(native("locked.txt"), "x");
    // Being read-only does not protect the file: on Unix, deleting needs write permission on the
    // folder, not on the file. The name is also given in another case than on disk.
    QFile::setPermissions(native("locked.txt"), QFile::ReadOwner);
    io.KillFile(dos("LOCKED.txt"));
    EXPECT_FALSE(QFile::exists(native("locked.txt")));

    // A folder counts as existing but is never deleted; a wildcard deletes nothing.
    QDir(dir.path()).mkpath(QStringLiteral("baseq3"));
    io.KillFile(dos("baseq3"));
    EXPECT_TRUE(QFileInfo(native("baseq3")).isDir());
    writeBytes(native("keep.txt"), "x");
    io.KillFile(dos("*.txt"));
    EXPECT_TRUE(QFile::exists(native("keep.txt")));
    EXPECT_TRUE(dialogs.messages.empty());
}
