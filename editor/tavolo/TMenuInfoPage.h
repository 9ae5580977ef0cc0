#pragma once
// "Informacja o menu": read-only facts about the menu, shown when the tree's root is selected.

#include <QWidget>

class QLineEdit;

namespace kelmo::menu {
class TMenuFile;
}

namespace kelmo::editor {

class TMenuInfoPage : public QWidget {
    Q_OBJECT
public:
    explicit TMenuInfoPage(QWidget* parent = nullptr);

    // ShowMenuInfo: the file name, the active source's name, the header's version and mode, the numbers
    // of menus, items, directory nodes and grants. Inf_Rights is left as the reader set it.
    void Show(const QString& fileName, const QString& sourceName, const menu::TMenuFile* file, int directoryNodes);
    // Where the rights were read from, as the reader found them.
    void SetRightsOrigin(const QString& text);

private:
    QLineEdit* Inf_FN;
    QLineEdit* inf_UsrDir;
    QLineEdit* Inf_Ver;
    QLineEdit* Inf_MnuCnt;
    QLineEdit* Inf_PosCnt;
    QLineEdit* Inf_UsrCnt;
    QLineEdit* Inf_RightsCnt;
    QLineEdit* Inf_Rights;
};

} // namespace kelmo::editor
