/*
 * Starts the devsim program for a test, learns its UDP and TCP ports from its first stdout line,
 * and stops it when the object is destroyed. The constructor fills in port 0 for any port option
 * the caller left out and starts the process. WaitForReadyLine then parses the ready line into
 * m_udpPort and m_tcpPort and sets m_ready, or it stores the reason in m_error. executablePath is
 * static, so tests that run devsim to its end use the same lookup.
 */
#include "tests/devsim/DevsimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Bounds each wait while stopping devsim: up to 5 s after terminate and 5 s more after kill.
constexpr int kStopTimeoutMs = 5000;

} // namespace

DevsimProcess::DevsimProcess(const QStringList& arguments, int readyTimeoutMs)
{
    // contains matches only the exact option word. A port the caller gave, together with its
    // value, is left alone.
    QStringList all = arguments;
    if (!all.contains(QStringLiteral("--udp-port")))
        all << QStringLiteral("--udp-port") << QStringLiteral("0");
    if (!all.contains(QStringLiteral("--tcp-port")))
        all << QStringLiteral("--tcp-port") << QStringLiteral("0");
    // Logs go straight to the test's stderr: nobody has to drain a pipe for devsim.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString path = executablePath();
    m_process.start(path, all);
    // readyTimeoutMs bounds starting and waiting for the ready line separately, so the constructor
    // can take up to twice that long.
    if (!m_process.waitForStarted(readyTimeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(path, m_process.errorString());
        return;
    }
    WaitForReadyLine(readyTimeoutMs);
}

DevsimProcess::~DevsimProcess()
{
    // Nothing to stop if devsim never started or has already exited.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks devsim to end first and kills it only if it is still running after 5 s.
    m_process.terminate();
    if (!m_process.waitForFinished(kStopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopTimeoutMs);
    }
}

QString DevsimProcess::executablePath()
{
    // An environment variable overrides the search below.
    const QString fromEnvironment = qEnvironmentVariable("LANVISTA_DEVSIM");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Test binaries sit in <build>/tests/<folder>/ or a folder below it; devsim in <build>/.
    const QDir here(QCoreApplication::applicationDirPath());
    const QStringList candidates{here.filePath(QStringLiteral("../../lanvista-devsim")),
                                 here.filePath(QStringLiteral("../lanvista-devsim")),
                                 here.filePath(QStringLiteral("../../../lanvista-devsim"))};
    // The first candidate that exists as an executable wins.
    for (const QString& candidate : candidates)
        if (QFileInfo(candidate).isExecutable())
            return QDir::cleanPath(candidate);
    // If none is found, the first candidate is returned anyway, so the start error names a real
    // location.
    return QDir::cleanPath(candidates.first());
}

void DevsimProcess::WaitForReadyLine(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The remaining time is recomputed on each round, so the total wait stays within timeoutMs.
    // For example, with 10000 ms and 3000 elapsed, the next wait is at most 7000 ms.
    while (!m_process.canReadLine() && m_process.state() == QProcess::Running) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        m_process.waitForReadyRead(static_cast<int>(left));
    }
    if (!m_process.canReadLine()) {
        // An exit before the deadline is reported at once with its exit code, not as a timeout.
        m_error = m_process.state() == QProcess::Running
                      ? QStringLiteral("no ready line within %1 ms").arg(timeoutMs)
                      : QStringLiteral("devsim exited with code %1 before it was ready (see its stderr)")
                            .arg(m_process.exitCode());
        return;
    }
    const QString line = QString::fromLatin1(m_process.readLine()).trimmed();
    // The pattern is anchored, so "devsim ready udp=40001 tcp=40002" yields ports 40001 and 40002,
    // and any extra text makes the line unexpected.
    static const QRegularExpression readyLine(QStringLiteral("^devsim ready udp=(\\d+) tcp=(\\d+)$"));
    const QRegularExpressionMatch match = readyLine.match(line);
    if (!match.hasMatch()) {
        m_error = QStringLiteral("unexpected first line from devsim: %1").arg(line);
        return;
    }
    m_udpPort = static_cast<quint16>(match.captured(1).toUInt());
    m_tcpPort = static_cast<quint16>(match.captured(2).toUInt());
    m_ready = true;
}
