#pragma once
// The server's download directory: the files the module listed, and the local folder a chosen file is
// fetched into. The folder is only chosen through its folder browser and is kept between runs.

#include "terminal/protocol/DirectoryListing.h"

#include <QDialog>
#include <string>

class QLineEdit;
class QToolButton;
class QTreeWidget;

namespace kelmo::terminal {

class TDownload_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit TDownload_Dlg(QWidget* parent = nullptr);

    void Fill(const TDirectoryListing& listing);
    // The chosen file's name as the module sent it (Windows-1250); empty when none is chosen.
    std::string SelectedName() const;
    // The local folder the file goes to ("." until one was chosen).
    QString Destination() const;

public slots:
    void accept() override;

private:
    void BrowseDestination();
    // Wide enough for every column's longest text and never narrower than the columns always were.
    void FitColumns();

    QLineEdit* FSrcDir;
    QTreeWidget* Files;
    QLineEdit* FDstDir;
    QToolButton* FDstDirBrowse;
};

} // namespace kelmo::terminal
