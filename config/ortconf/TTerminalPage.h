#pragma once
// "Morvane": the remote terminal server module's settings file telsrv.cfg of the selected server, with the
// download and upload folders, the access password and the stations that may be taken over.

#include "config/TerminalSettings.h"
#include "netware/NetWareTypes.h"

#include <QWidget>
#include <vector>

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kelmo::config {

class TTerminalPage : public QWidget {
    Q_OBJECT
public:
    explicit TTerminalPage(QWidget* parent = nullptr);

    // Empties the controls and shows the file of the server. A missing file leaves them empty, for a new file;
    // a file that exists but cannot be read leaves them empty and disabled, and the page says why: saving
    // would replace what the file holds. The directory buttons browse the server of ref.
    void ReadTerminalSettings(netware::NWConnRef ref, const std::string& server);
    // Writes the file when it was modified. A failure is shown, the page stays modified and false answered.
    bool WriteTerminalSettings(const std::string& server);
    bool Modified() const { return modified; }
    // The file exists but could not be read: the page cannot be edited and is never written.
    bool Unreadable() const { return unreadable; }

signals:
    void ModifiedChanged();

private:
    // "Dodaj", "Skasuj" and a double click: the station dialog "Wpisz parametry stacji" edits one station.
    void addStation();
    void deleteStation();
    void changeStation(QTreeWidgetItem* item);
    void chooseDirectory(QLineEdit* edit);
    void setModified(bool on);
    // Enables the controls, or disables them and says why.
    void showUnreadable(const QString& why);
    QTreeWidgetItem* addRow(const TTerminalStation& station);
    void showRow(QTreeWidgetItem* item, const TTerminalStation& station);
    std::vector<TTerminalStation> listedStations() const;

    QLineEdit* download;
    QLineEdit* upload;
    QLineEdit* password;
    QToolButton* downloadButton;
    QToolButton* uploadButton;
    QTreeWidget* list;
    QLabel* note; // why the page cannot be edited
    std::vector<QWidget*> editors;
    netware::NWConnRef connection = 0;
    TTerminalSettings settings; // what the file held, with the lines kept verbatim
    bool modified = false;
    bool showing = false;
    bool unreadable = false;
};

} // namespace kelmo::config
