#pragma once
// The station overview's tiles as a list for the grid view: each station's name, its thumbnail and a line that says
// how it is doing. Thumbnails are drawn by the terminal display at a small font and kept; a changed screen redraws
// only the rows that changed.

#include "terminal/session/DisplayCells.h"

#include <QAbstractListModel>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

namespace kelmo::crt {
class TCrtThumbnail;
}

namespace kelmo::terminal {

class TOverviewScheduler;

class TOverviewModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ThumbnailRole = Qt::UserRole + 1, // QImage
        StatusRole,                       // QString: live, the screen's age, or why not
        ConditionRole,                    // int: TTileCondition
        EntryRole,                        // QByteArray: the station list entry
        HasScreenRole,                    // bool
        VisitingRole,                     // bool: visited right now on the one connection
    };

    TOverviewModel(TOverviewScheduler& scheduler, int thumbnailPixels, QObject* parent = nullptr);
    ~TOverviewModel() override;

    // The thumbnails' font height in pixels; every thumbnail is drawn again.
    void SetThumbnailPixels(int pixels);
    int ThumbnailPixels() const;
    QSize ThumbnailSize() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The lines that tell an age are told anew (called every second).
    void RefreshAges();
    // "przed chwilą", "12 s temu", "3 min temu", "2 godz. temu".
    static QString AgeText(std::int64_t milliseconds);

private:
    struct TShown {
        QImage image;
        TDisplayCells cells{};
        std::uint64_t updates = 0;
        bool drawn = false;
    };

    void Reset();
    void TileChanged(int row);
    void Draw(int row);
    QString StatusText(int row) const;
    bool TellsAge(int row) const;

    TOverviewScheduler& scheduler;
    std::unique_ptr<crt::TCrtThumbnail> thumbnail;
    std::vector<TShown> shown;
};

} // namespace kelmo::terminal
