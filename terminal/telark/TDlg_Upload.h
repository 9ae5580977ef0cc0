#pragma once
// The progress of one file transfer, shown without blocking the main window: the local file, its size, a
// progress bar with the percentage, the elapsed and the estimated time, and a cancel button. One instance
// for sending and one for fetching are made at start and reused.

#include "terminal/session/TFileTransfer.h"

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kelmo::terminal {

class TDlg_Upload : public QDialog {
    Q_OBJECT
public:
    explicit TDlg_Upload(QWidget* parent = nullptr);

    void StartUpload(const QString& host, std::uint16_t port, const QString& localPath, const std::string& remoteName);
    void StartDownload(const QString& host, std::uint16_t port, const std::string& remoteName,
                       const QString& localPath);
    void UpdateProgress();
    bool IsBusy() const { return Sockets1.IsRunning() || isVisible(); }
    // Brings a visible dialog forward.
    void BringForward();

    // A time span shown as a time of day in the system's time format (hours, minutes, seconds).
    static QString TimeText(double seconds);

signals:
    void transferEnded(kelmo::terminal::TTransferOutcome outcome);

public slots:
    void reject() override;

private:
    void Started();
    void Finished(TTransferOutcome outcome, const QString& message);
    void Prepare(const QString& localPath);

    QLineEdit* EFile;
    QLabel* LSize;
    QProgressBar* ProgressBar1;
    QLabel* LPerc;
    QLabel* LElapsed;
    QLabel* LEstimated;
    QPushButton* CancelBtn;
    TFileTransfer Sockets1;
};

class TDlg_Download : public TDlg_Upload {
    Q_OBJECT
public:
    explicit TDlg_Download(QWidget* parent = nullptr);
};

} // namespace kelmo::terminal
