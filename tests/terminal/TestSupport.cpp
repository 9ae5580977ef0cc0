/*
 * Starts the telsim simulator for the tests. It writes the settings into a fresh temporary folder,
 * runs telsim on port 0 and reads the port it chose from its first output line. Any failure along
 * the way leaves the port at 0, which Started() reports.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

std::string SimulatorProcess::DefaultConfig(const std::string& password) {
    return "; Konfiguracja Morvane\r\n;\r\ndownload=SYS:PUBLIC\\DOWNLOAD\r\nupload=SYS:PUBLIC\\UPLOAD\r\npassword=" +
           password +
           "\r\n00000001,0000000080C8,1,Ksi\xEAgowo\x9C\xE6\r\n00000001,00001B2C3D4E,1,Sekretariat\r\n"
           "0000BEEF,00A0C9123456,1,Magazyn\r\n";
}

namespace {
QString TempRoot() {
    const QByteArray fromEnvironment = qgetenv("KELMO_TEST_TMP");
    // KELMO_TEST_TMP, when set, replaces the system temporary folder, and the folder is created
    // first.
    const QString root = fromEnvironment.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(fromEnvironment);
    QDir().mkpath(root);
    // QTemporaryDir replaces the trailing XXXXXX so that each simulator gets a folder of its own.
    return root + QStringLiteral("/telsim-XXXXXX");
}
} // namespace

SimulatorProcess::SimulatorProcess(const QStringList& options, const std::string& config) : dir(TempRoot()) {
    const QString configPath = dir.filePath(QStringLiteral("telsrv.cfg"));
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(config.data(), static_cast<qint64>(config.size()));
    file.close();
    process.setProgram(QStringLiteral(TELSIM_PATH));
    process.setArguments(
        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--clock-ms"), QStringLiteral("0")} +
        options + QStringList{configPath});
    process.start();
    if (!process.waitForStarted(5000))
        return;
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    // Collects output until a newline arrives. The elapsed check caps the whole wait at about 5 s,
    // since each waitForReadyRead could wait that long again.
    while (!output.contains('\n') && timer.elapsed() < 5000 && process.waitForReadyRead(5000))
        output += process.readAllStandardOutput();
    const auto match = QRegularExpression(QStringLiteral(":(\\d+)\\s*$")).match(QString::fromLatin1(output));
    if (match.hasMatch())
        port = static_cast<quint16>(match.captured(1).toUInt());
}

SimulatorProcess::~SimulatorProcess() {
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}
