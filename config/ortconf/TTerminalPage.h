#pragma once
// "Morvane": the remote terminal server module's settings file telsrv.cfg of the selected server, with the
// download and upload folders, the access password and the stations that may be taken over.

#include "config/TerminalSettings.h"

#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelmo::config {

class TTerminalPage : public QWidget {
    Q_OBJECT
public:
    explicit TTerminalPage(QWidget* parent = nullptr);

    // Empties the controls and shows the file of the server; a file that cannot be read leaves them empty.
    void ReadTerminalSettings(const std::string& server);
    // Writes the file when it was modified. A failure is shown, the page stays modified and false answered.
    bool WriteTerminalSettings(const std::string& server);
    bool Modified() const { return modified; }

    // Edits a station (the dialog "Wpisz parametry stacji" unless replaced); true on OK.
    std::function<bool(TTerminalStation&)> EditStation;
    // Picks a server directory from an initial path (a directory button is shown only when set).
    std::function<QString(const QString& initial)> ChooseDirectory;
    void SetChooseDirectory(std::function<QString(const QString&)> choose);

    void AddStation();
    void DeleteStation();
    void ChangeStation(QTreeWidgetItem* item);

    QTreeWidget* Stations() const { return list; }
    QLineEdit* DownloadEdit() const { return download; }
    QLineEdit* PasswordEdit() const { return password; }

signals:
    void ModifiedChanged();

private:
    void setModified(bool on);
    QTreeWidgetItem* addRow(const TTerminalStation& station);
    void showRow(QTreeWidgetItem* item, const TTerminalStation& station);
    std::vector<TTerminalStation> listedStations() const;

    QLineEdit* download;
    QLineEdit* upload;
    QLineEdit* password;
    QToolButton* downloadButton;
    QToolButton* uploadButton;
    QTreeWidget* list;
    TTerminalSettings settings; // what the file held, with the lines kept verbatim
    bool modified = false;
    bool showing = false;
};

} // namespace kelmo::config
