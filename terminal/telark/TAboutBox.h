#pragma once
// "Informacje o terminalu...": the product name and the version this program was built as.

#include <QDialog>

class QLabel;

namespace kelmo::terminal {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

private:
    QLabel* ProductName;
    QLabel* Version;
};

// The version the suite was built as.
QString BuildVersion();

} // namespace kelmo::terminal
