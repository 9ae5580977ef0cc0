#pragma once
// The pages of the DOS shell's settings: "Nagłówek", "Emulacja polskich znaków", "Logowanie", "Ścieżki",
// "Historia wykonań" and "Zaawansowane". They show a TShellSettings and the header's lines, and tell when
// the user changed either.

#include "config/ShellSettings.h"

#include <QObject>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace kelmo::config {

class TShellPages : public QObject {
    Q_OBJECT
public:
    explicit TShellPages(QWidget* pageParent);

    QWidget* HeaderPage() const { return headerPage; }
    QWidget* EmulationPage() const { return emulationPage; }
    QWidget* LoginPage() const { return loginPage; }
    QWidget* PathsPage() const { return pathsPage; }
    QWidget* HistoryPage() const { return historyPage; }
    QWidget* AdvancedPage() const { return advancedPage; }

    // Shows values without reporting them as changes.
    void ShowSettings(const TShellSettings& settings);
    TShellSettings Settings() const;
    void SetEmulation(int index);
    void ShowHeader(const std::vector<std::string>& lines, const std::string& shortHeader);
    std::vector<std::string> HeaderLines() const;
    std::string ShortHeader() const;

    // The controls, for the window's tests.
    QPlainTextEdit* HeaderMemo() const { return memo; }
    QLineEdit* ShortHeaderEdit() const { return shortHeader; }
    QComboBox* EmulationList() const { return emulation; }
    QCheckBox* MinimalVersionBox() const { return minimalVersion; }
    QCheckBox* LoadResponderBox() const { return loadResponder; }
    QCheckBox* HistoryBox() const { return history; }
    QLineEdit* HistoryPathEdit() const { return historyPath; }
    QLineEdit* LoginServerEdit() const { return loginServer; }

signals:
    // A control of VELDAR.CFG changed.
    void SettingsEdited();
    // The header memo or the short header changed.
    void HeaderEdited();

private:
    void settingsEdited();
    void headerEdited();
    void historyPathEdited(const QString& text);

    QWidget* headerPage;
    QWidget* emulationPage;
    QWidget* loginPage;
    QWidget* pathsPage;
    QWidget* historyPage;
    QWidget* advancedPage;

    QPlainTextEdit* memo;
    QLineEdit* shortHeader;
    QComboBox* emulation;
    QCheckBox* leftAlt;
    QCheckBox* binderyLogin;
    QCheckBox* showLoginScript;
    QLineEdit* loginServer;
    QLineEdit* batchPath;
    QLineEdit* defaultDirectory;
    QLineEdit* switcherDirectory;
    QCheckBox* history;
    QLineEdit* historyPath;
    QCheckBox* graphicFrames;
    QCheckBox* noMasterEnvironment;
    QCheckBox* minimalVersion;
    QCheckBox* loadResponder;
    bool showing = false;
};

// A page: a caption-less widget with a blue explanatory text on top.
QWidget* MakePage(QWidget* parent, const QString& explanation);

} // namespace kelmo::config
