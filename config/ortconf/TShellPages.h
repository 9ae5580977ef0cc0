#pragma once
// The pages of the DOS shell's settings: "Nagłówek", "Emulacja polskich znaków", "Logowanie", "Ścieżki",
// "Historia wykonań" and "Zaawansowane". The VELDAR.CFG pages are built from the settings' field table (each
// control named by its field's key); the header page holds the memo ("HeaderMemo") and the short header
// ("ShortHeader"). They show a TShellSettings and the header's lines, and tell when the user changed either.

#include "config/ShellFields.h"

#include <QObject>
#include <QString>
#include <vector>

class QPlainTextEdit;
class QLabel;
class QLineEdit;
class QWidget;

namespace kelmo::config {

class TShellPages : public QObject {
    Q_OBJECT
public:
    explicit TShellPages(QWidget* pageParent);

    QWidget* HeaderPage() const { return headerPage; }
    QWidget* Page(ShellPage page) const;

    // Shows values without reporting them as changes.
    void ShowSettings(const TShellSettings& settings);
    TShellSettings Settings() const;
    void SetEmulation(int index);
    // Shows the header's lines, editable.
    void ShowHeader(const std::vector<std::string>& lines, const std::string& shortHeader);
    // The header file could not be read: the page empties, says why and cannot be edited (it is never saved).
    void ShowHeaderUnreadable(const QString& why);
    std::vector<std::string> HeaderLines() const;
    std::string ShortHeader() const;

signals:
    // A control of VELDAR.CFG changed.
    void SettingsEdited();
    // The header memo or the short header changed.
    void HeaderEdited();

private:
    void buildHeaderPage(QWidget* pageParent);
    void buildSettingPages(QWidget* pageParent);
    QWidget* control(std::string_view key) const;
    void settingsEdited();
    void headerEdited();
    void memoEdited();
    void historyPathEdited(const QString& text);

    QWidget* headerPage;
    std::vector<QWidget*> pages;    // by ShellPage
    std::vector<QWidget*> controls; // by field, in the order of ShellFields()
    QPlainTextEdit* memo;
    QLineEdit* shortHeader;
    QLabel* headerNote;   // why the header cannot be edited
    QString acceptedMemo; // the memo's text before an edit that was refused
    int acceptedPosition = 0;
    bool showing = false;
};

// A page: a caption-less widget with a blue explanatory text on top.
QWidget* MakePage(QWidget* parent, const QString& explanation);

} // namespace kelmo::config
