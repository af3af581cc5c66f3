// devsim's command line: help, refusal of bad values, and a port that is taken.

#include "tests/devsim/DevsimProcess.h"

#include "lanvista/Version.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Bounds both starting and finishing, each on its own.
constexpr int kTimeoutMs = 10000;

// finished stays false if devsim failed to start or to end in time. exitCode stays -1 unless
// devsim exited normally.
struct DevsimRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
};

// Runs devsim to its end; options that make it listen must not be given here.
DevsimRun RunDevsim(const QStringList& arguments)
{
    QProcess process;
    // stderr goes to the test's output, so out holds stdout alone.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(DevsimProcess::executablePath(), arguments);
    DevsimRun run;
    // waitForFinished runs only once the start has succeeded.
    run.finished = process.waitForStarted(kTimeoutMs) && process.waitForFinished(kTimeoutMs);
    if (!run.finished) {
        // A devsim that is still running is killed so it does not outlive the test.
        process.kill();
        process.waitForFinished(kTimeoutMs);
        return run;
    }
    // A crash gives -1, so it can never pass for code 0 or 1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

TEST(DevsimOptionsTest, VersionNamesTheLicence)
{
    const DevsimRun run = RunDevsim({"--version"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // LANVISTA_VERSION is joined into the string literal, so the first line must be exactly the
    // program name, the version and a newline.
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("lanvista-devsim " LANVISTA_VERSION "\n"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QLatin1String("License GPL-3.0-or-later"))) << run.out.toStdString();
}

TEST(DevsimOptionsTest, HelpNamesEveryOption)
{
    const DevsimRun run = RunDevsim({"--help"});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // Only the options listed here are checked. A new option missing from the help text would not
    // fail this test.
    for (const char* option :
         {"--devices", "--first-mac", "--first-ip", "--dhcp", "--firmware-version", "--version-after-update", "--bind", "--udp-port",
          "--tcp-port", "--no-tcp", "--quiet", "--bad-checksum", "--lowercase-checksum", "--unknown-command",
          "--empty-datagram", "--duplicate", "--delay", "--short-reply", "--nak-before-request",
          "--split-status", "--unknown-status", "--close-mid-transfer", "--refuse", "--slow-reader", "--reset",
          "--garbage-status", "--version"})
        EXPECT_TRUE(run.out.contains(QLatin1String(option))) << option;
}

class BadOptionTest : public testing::TestWithParam<QStringList> {};

TEST_P(BadOptionTest, EndsWithAnErrorInsteadOfListening)
{
    // Exit code 1 and no ready line on stdout mean devsim refused the values before it began
    // listening.
    const DevsimRun run = RunDevsim(GetParam());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(run.out.contains(QLatin1String("devsim ready")));
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadOptionTest,
    testing::Values(QStringList{"--devices", "0"}, QStringList{"--devices", "many"},
                    QStringList{"--first-mac", "00:1A:2B:3C:4D"}, QStringList{"--first-mac", "00:1A:2B:3C:4D:0G"},
                    // The second device would need a MAC beyond FF:FF:FF:FF:FF:FF.
                    QStringList{"--first-mac", "FF:FF:FF:FF:FF:FF", "--devices", "2"},
                    QStringList{"--first-ip", "192.168.0.256"}, QStringList{"--first-ip", "255.255.255.255", "--devices", "2"},
                    QStringList{"--firmware-version", "3.7"}, QStringList{"--version-after-update", "newest"},
                    QStringList{"--udp-port", "65536"},
                    QStringList{"--duplicate", "0"}, QStringList{"--delay", "-1"}, QStringList{"--garbage-status", "0"},
                    QStringList{"--refuse", "--no-tcp"}, QStringList{"--no-such-option"}));

TEST(DevsimOptionsTest, TakenUdpPortEndsDevsimAndTheHelperSaysSoAtOnce)
{
    DevsimProcess first;
    ASSERT_TRUE(first.isReady()) << first.errorText().toStdString();

    QElapsedTimer clock;
    clock.start();
    // The second devsim asks for the UDP port the first one already holds.
    DevsimProcess second({"--udp-port", QString::number(first.udpPort())}, kTimeoutMs);
    EXPECT_FALSE(second.isReady());
    EXPECT_TRUE(second.errorText().contains(QLatin1String("exited with code 1"))) << second.errorText().toStdString();
    // The helper stops waiting once devsim leaves the running state, so it should report the exit
    // well before its 10 s deadline.
    EXPECT_LT(clock.elapsed(), kTimeoutMs) << "the helper waited out its deadline for a devsim that had ended";
}

} // namespace
