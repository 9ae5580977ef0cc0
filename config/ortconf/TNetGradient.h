#pragma once
// The header line over the pages: a horizontal colour gradient painted in vertical bands, with a caption.

#include <QColor>
#include <QWidget>

namespace kelmo::config {

class TNetGradient : public QWidget {
    Q_OBJECT
public:
    enum class FillDirection { LeftToRight, RightToLeft };

    explicit TNetGradient(QWidget* parent = nullptr);

    QColor BeginColor() const { return beginColor; }
    void SetBeginColor(const QColor& color);
    QColor EndColor() const { return endColor; }
    void SetEndColor(const QColor& color);
    int NumberOfColors() const { return numberOfColors; }
    void SetNumberOfColors(std::uint8_t count);
    FillDirection Direction() const { return direction; }
    void SetFillDirection(FillDirection fill);
    QString Caption() const { return caption; }
    void SetCaption(const QString& text);
    void SetCaptionFont(const QFont& captionFont);
    void SetTextPosition(int left, int top);
    int TextLeft() const { return textLeft; }
    int TextTop() const { return textTop; }

    // Band n of width: its left edge and colour. With fewer than two colours there is one band, painted in
    // the begin colour.
    int BandCount() const;
    int BandLeft(int band, int width) const;
    QColor BandColor(int band) const;

    QSize sizeHint() const override { return {400, 25}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor beginColor{0x80, 0x80, 0x80};
    QColor endColor;
    int numberOfColors = 255;
    FillDirection direction = FillDirection::LeftToRight;
    QString caption;
    int textLeft = 12;
    int textTop = 5;
};

} // namespace kelmo::config
