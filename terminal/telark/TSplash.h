#pragma once
// The start-up splash: a borderless window on top with the product name while the program starts. The
// main window stays disabled until the splash has been up for a moment, without holding the event loop.

#include <QWidget>
#include <memory>

namespace kelmo::gui {
class WaitCursor;
}

namespace kelmo::terminal {

class TSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinimumShownMs = 1728;

    explicit TSplash(QWidget& mainWindow);
    ~TSplash() override;

    // Shows the splash and disables the main window; both end by themselves after MinimumShownMs.
    void Start();

private:
    void Finish();

    QWidget& mainWindow;
    std::unique_ptr<gui::WaitCursor> waitCursor;
};

} // namespace kelmo::terminal
