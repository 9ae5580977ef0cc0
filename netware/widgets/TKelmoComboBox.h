#pragma once
// A drop-down list with a typed-text history and inline auto-completion: in an editable box, each
// change of the text not made by Backspace or Delete completes it with the rest of the first item that
// begins with it (ignoring case) and selects the completed part.

#include <QComboBox>
#include <functional>

namespace kelmo::netware {

class TKelmoComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int HistoryLen READ HistoryLen WRITE setHistoryLen)
    Q_PROPERTY(bool Complete READ Complete WRITE setComplete)
    Q_PROPERTY(int MinLengthComplete READ MinLengthComplete WRITE setMinLengthComplete)

public:
    explicit TKelmoComboBox(QWidget* parent = nullptr);

    int HistoryLen() const { return historyLen; }
    void setHistoryLen(int length) { historyLen = static_cast<quint8>(length); }
    bool Complete() const { return complete; }
    void setComplete(bool on) { complete = on; }
    int MinLengthComplete() const { return minLengthComplete; }
    void setMinLengthComplete(int length) { minLengthComplete = length; }
    // Asked before a completion (typed text, item); false refuses it.
    std::function<bool(const QString& text, const QString& item)> OnComplete;

    // Hides QComboBox::setEditable so that the line edit it creates gets the completion.
    void setEditable(bool editable);
    // Puts the typed text first in the list, dropping the last item beyond HistoryLen.
    void AddToHistory();
    void hidePopup() override;

signals:
    // The drop-down part closed.
    void OnCloseUp();

protected:
    // Keys reach the box (the line edit's focus is the box's) or, sent directly, the line edit.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void completeTypedText(const QString& text);
    void noteKey(int key);

    quint8 historyLen = 0;
    bool complete = true;
    int minLengthComplete = 0;
    bool deleting = false;
};

} // namespace kelmo::netware
