#pragma once
// Shows what the station in session reports about itself.

#include "terminal/protocol/StationInfo.h"

#include <QDialog>

class QLineEdit;

namespace kelmo::terminal {

class TInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit TInfoDlg(QWidget* parent = nullptr);
    void Fill(const TStationInfo& info);

private:
    QLineEdit* UserTxt;
    QLineEdit* ProgTxt;
    QLineEdit* LauncherTxt;
    QLineEdit* DosVerTxt;
    QLineEdit* MemTxt;
    QLineEdit* CPUTxt;
};

} // namespace kelmo::terminal
