#pragma once
// "Ustawienia...": the editor's program-wide options. The dialog works on the stored copy of its values
// and writes them only on OK; Cancel (or closing the window) reads the stored values back.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kelmo::editor {

class TSetingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetingsDlg(QWidget* parent = nullptr);

    // Reads the stored values (the defaults where nothing is stored) into the controls.
    void RestoreValues();
    // Writes the controls' values.
    void StoreValues() const;

    void OKBtnClick();
    void CancelBtnClick();
    void SearchOnPathClick();
    // The directory browser for NewBatchPath.
    void OvcAttachedButton1Click();

    // The values that the rest of the editor reads.
    bool AllwaysSaveRightsInFileChecked() const;
    bool SearchOnPathChecked() const;
    QString BatSearchPathText() const;
    QString NewBatchPathText() const;
    bool NTSynchronizeChecked() const;
    QString ManagedDomainsText() const;

public slots:
    void reject() override;

private:
    QWidget* CreateMainTab();
    QWidget* CreateEditorTab();
    QWidget* CreateNtTab();

    QCheckBox* AllwaysSaveRightsInFile;
    QCheckBox* ConfirmMenuOperations;
    QLineEdit* BatSearchPath;
    QCheckBox* SearchOnPath;
    QLineEdit* NewBatchPath;
    QPushButton* NewBatchPathButton;
    QCheckBox* NTSynchronize;
    QLineEdit* ManagedDomains;
    QTabWidget* Pages;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

} // namespace kelmo::editor
