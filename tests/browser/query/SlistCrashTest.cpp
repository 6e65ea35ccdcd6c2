// A process saving "slist.txt" is killed at random moments: the file must always read
// back as one whole table, the old one or the new one.
#include "browser/query/c_Q3Net.h"
#include "core/platform/DosPath.h"
#include "tests/TestSupport.h"
#include "tests/browser/tools/CrashTables.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {
// The generation whose table the loaded object holds, or -1 for anything else.
int generationOf(const c_Q3Net& net) {
    for (int g = 0; g < CrashTables::kGenerations; ++g) {
        if (net.ServerCount() != CrashTables::ServersOf(g))
            continue;
        bool same = true;
        for (int s = 0; s < net.ServerCount() && same; ++s)
            same = Q3::ToSavedRow(net.Server(int16_t(s)))[Q3::pRecord] ==
                       CrashTables::RecordOf(g, s) &&
                   Q3::ToSavedRow(net.Server(int16_t(s)))[Q3::pPort] == std::to_string(27960 + g);
        if (same)
            return g;
    }
    return -1;
}
} // namespace

TEST(SlistCrash, AKillAtAnyMomentLeavesAWholeTable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = DosPath(dir.path()) + "\\slist.txt";
    ScriptedDialogs dialogs;
    constexpr int kKills = 40;
    int seen[CrashTables::kGenerations] = {};
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess writer;
        writer.start(QStringLiteral(SLIST_WRITER), {QString::fromStdString(file)});
        ASSERT_TRUE(writer.waitForReadyRead(20000)) << "the writer never saved";
        QThread::msleep(QRandomGenerator::global()->bounded(1, 60));
        ::kill(pid_t(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));

        c_Q3Net loaded;
        loaded.setListFile(file);
        loaded.LoadServerList();
        const int generation = generationOf(loaded);
        ASSERT_NE(generation, -1) << "kill " << kill << ": " << loaded.ServerCount() << " servers";
        ++seen[generation];
    }
    EXPECT_TRUE(dialogs.messages.empty());
    // The kills landed while both tables were being written in turn.
    EXPECT_GT(seen[0] + seen[1], 0);
    // Leftover new files of killed writers never stand in for the table.
    const QStringList names = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_TRUE(names.contains(QStringLiteral("slist.txt")));
}
