#pragma once
// Runs the current test again in a network namespace of its own, with loopback up and
// any addresses the test asks for on it, so that what it sends never leaves the
// namespace. The run inside sees the variable inside set; a machine that cannot make a
// namespace skips the test.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

// addresses: "198.51.100.1/32", "2001:db8::1/128", ... put on lo.
inline void RunInPrivateNetwork(const char* inside, const QStringList& addresses = {}) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(inside), QStringLiteral("1"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    QString setup = QStringLiteral("ip link set lo up");
    for (const QString& address : addresses)
        setup += QStringLiteral(" && ip addr add %1 dev lo").arg(address);
    QStringList args{QStringLiteral("--net")};
    if (geteuid() != 0)
        args << QStringLiteral("--map-root-user");
    args << QStringLiteral("sh") << QStringLiteral("-c")
         << setup + QStringLiteral(" && exec \"$@\"") << QStringLiteral("sh")
         << QCoreApplication::applicationFilePath()
         << QStringLiteral("--gtest_filter=%1.%2")
                .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()));
    run.start(QStringLiteral("unshare"), args);
    ASSERT_TRUE(run.waitForStarted(10000)) << "unshare (util-linux) is not installed";
    ASSERT_TRUE(run.waitForFinished(240000));
    const std::string output = run.readAll().toStdString();
    if (output.find("unshare: ") != std::string::npos)
        GTEST_SKIP() << "no private network namespace here:\n" << output;
    EXPECT_EQ(run.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
