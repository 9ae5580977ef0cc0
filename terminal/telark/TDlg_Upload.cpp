/*
 * The dialog fronts one TFileTransfer, Sockets1, and is reused across transfers. StartUpload or
 * StartDownload first resets every field through Prepare, then starts the transfer. The transfer's
 * started signal shows the dialog, progressed refreshes the bar, the percentage and both times,
 * and finished hides it, shows any message as an error and emits transferEnded. Any way of closing
 * the dialog passes through reject, which cancels the transfer. TDlg_Download differs only in its
 * title and object name.
 */
#include "terminal/telark/TDlg_Upload.h"

#include "gui/Prompt.h"
#include "terminal/protocol/TransferProgress.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kelmo::terminal {

namespace {
// The system's long time format without its time zone: a span is no time of day anywhere.
QString SystemTimeFormat() {
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Removes each run of the 't' time-zone letters with the whitespace before it, e.g. "HH:mm:ss
    // t" becomes "HH:mm:ss".
    format.remove(QRegularExpression(QStringLiteral("\\s*t+")));
    return format.trimmed();
}

QLabel* NamedLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}
} // namespace

QString TDlg_Upload::TimeText(double seconds) {
    // QTime wraps at midnight, so the span is held within one day: 90000 s shows as 23:59:59, a
    // negative span as 00:00:00, and 59.5 s rounds to 00:01:00.
    const int whole = static_cast<int>(std::lround(std::clamp(seconds, 0.0, 86399.0)));
    return QTime(0, 0).addSecs(whole).toString(SystemTimeFormat());
}

TDlg_Upload::TDlg_Upload(QWidget* parent)
    : QDialog(parent), EFile(new QLineEdit(this)), LSize(NamedLabel(this, "LSize")),
      ProgressBar1(new QProgressBar(this)), LPerc(NamedLabel(this, "LPerc")), LElapsed(NamedLabel(this, "LElapsed")),
      LEstimated(NamedLabel(this, "LEstimated")), CancelBtn(new QPushButton(QStringLiteral("Anuluj"), this)) {
    setWindowTitle(QStringLiteral("Wysyłanie pliku...."));
    setObjectName(QStringLiteral("Dlg_Upload"));
    // Not modal, so the main window stays usable while the transfer runs.
    setModal(false);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    EFile->setReadOnly(true);
    EFile->setObjectName(QStringLiteral("EFile"));
    EFile->setMinimumWidth(320);
    ProgressBar1->setRange(0, 100);
    // The bar's own text is hidden because LPerc shows the percentage beside it.
    ProgressBar1->setTextVisible(false);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Plik:"), EFile);
    form->addRow(QStringLiteral("Wielkość:"), LSize);
    auto* bar = new QHBoxLayout;
    bar->addWidget(ProgressBar1, 1);
    bar->addWidget(LPerc);
    form->addRow(QStringLiteral("Postęp:"), bar);
    form->addRow(QStringLiteral("Upłynęło:"), LElapsed);
    form->addRow(QStringLiteral("Pozostało:"), LEstimated);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(CancelBtn, 0, Qt::AlignHCenter);
    connect(CancelBtn, &QPushButton::clicked, this, &TDlg_Upload::reject);
    // Connected once here; the same Sockets1 serves every later transfer.
    connect(&Sockets1, &TFileTransfer::started, this, &TDlg_Upload::Started);
    connect(&Sockets1, &TFileTransfer::progressed, this, &TDlg_Upload::UpdateProgress);
    connect(&Sockets1, &TFileTransfer::finished, this, &TDlg_Upload::Finished);
}

// Clears what a previous transfer left in the reused dialog. The size stays empty until Started
// fills it for an upload.
void TDlg_Upload::Prepare(const QString& localPath) {
    EFile->setText(localPath);
    LSize->clear();
    ProgressBar1->setValue(0);
    LPerc->setText(QStringLiteral("0%"));
    LElapsed->setText(TimeText(0));
    LEstimated->setText(TimeText(0));
}

void TDlg_Upload::StartUpload(const QString& host, std::uint16_t port, const QString& localPath,
                              const std::string& remoteName) {
    Prepare(localPath);
    Sockets1.StartUpload(host, port, localPath, remoteName);
}

void TDlg_Upload::StartDownload(const QString& host, std::uint16_t port, const std::string& remoteName,
                                const QString& localPath) {
    Prepare(localPath);
    Sockets1.StartDownload(host, port, remoteName, localPath);
}

void TDlg_Upload::Started() {
    // The size of a file to send; a download's stays empty.
    if (Sockets1.IsUpload())
        LSize->setText(QString::fromStdString(SizeInKilobytes(Sockets1.TransferSize())));
    show();
    raise();
}

void TDlg_Upload::UpdateProgress() {
    const std::int64_t size = Sockets1.TransferSize();
    // A negative size leaves the display as it was, so no percentage or estimate is computed from
    // it.
    if (size < 0)
        return;
    const int percent = ProgressPercent(Sockets1.Transferred(), size);
    ProgressBar1->setValue(percent);
    LPerc->setText(QStringLiteral("%1%").arg(percent));
    const double elapsed = Sockets1.ElapsedSeconds();
    LElapsed->setText(TimeText(elapsed));
    const auto left = EstimatedSecondsLeft(elapsed, Sockets1.Transferred(), size);
    // When EstimatedSecondsLeft gives nothing, the remaining time is blanked rather than left
    // stale.
    LEstimated->setText(left ? TimeText(*left) : QString());
}

void TDlg_Upload::Finished(TTransferOutcome outcome, const QString& message) {
    // hide, not close: QDialog's close event would call reject and so Cancel on a transfer that
    // has already finished. Hiding first also keeps the progress window from sitting behind the
    // error prompt.
    hide();
    if (!message.isEmpty())
        gui::ask(gui::PromptKind::Error, message, gui::PromptButton::Ok);
    emit transferEnded(outcome);
}

void TDlg_Upload::reject() {
    // Closing the dialog in any way ends the transfer.
    Sockets1.Cancel();
    // The base reject hides the dialog and sets its result to Rejected.
    QDialog::reject();
}

void TDlg_Upload::BringForward() {
    raise();
    activateWindow();
}

// Same widgets, signals and behaviour as the sending dialog; only the title and the object name
// differ.
TDlg_Download::TDlg_Download(QWidget* parent) : TDlg_Upload(parent) {
    setWindowTitle(QStringLiteral("Odczyt pliku..."));
    setObjectName(QStringLiteral("Dlg_Download"));
}

} // namespace kelmo::terminal
