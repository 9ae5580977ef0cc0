#pragma once
// "Podgląd stacji": every listed station as a live thumbnail with its name, in a grid that reflows with the
// window. The thumbnails only watch: no key is sent, no keyboard locked, no control asked for. A double click or
// Enter on a tile asks for the normal session on that station. Arrows move between tiles.
//
// Its controls are its own: tests find them by their object names.

#include "terminal/overview/TOverviewScheduler.h"

#include <QByteArray>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;

namespace kelmo::terminal {

class TControlConnection;
class TOverviewModel;

class TOverviewForm : public QWidget {
    Q_OBJECT
public:
    explicit TOverviewForm(QWidget* parent = nullptr);
    ~TOverviewForm() override;

    TOverviewScheduler& Scheduler() { return *scheduler; }
    // Watches the stations of the list entries of the module at hostText (as the scheduler does).
    void Start(const QString& hostText, const std::vector<std::string>& entries, TControlConnection* shared,
               std::function<bool()> ownerBusy);
    // The operator's connection closed: the tiles keep their last screens.
    void Stop();

signals:
    // The operator wants the normal session on this station.
    void openStation(const QByteArray& entry);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLayout();
    void OpenCurrent();
    void AskPassword();
    void ShowMode();
    void ShowSummary();
    void ThumbnailSizeChosen(int index);
    void LoadSettings();
    void SaveSettings() const;

    TOverviewScheduler* scheduler;
    TOverviewModel* model;
    QListView* Tiles = nullptr;
    QComboBox* TileSize = nullptr;
    QPushButton* Btn_Password = nullptr;
    QPushButton* Btn_Open = nullptr;
    QLabel* LMode = nullptr;
    QLabel* LSummary = nullptr;
    QTimer ageTimer;
    QString host;
};

} // namespace kelmo::terminal
