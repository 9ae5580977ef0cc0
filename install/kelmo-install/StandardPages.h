#pragma once
// The installer's standard pages: welcome, licence, readme, setup type, components, program folder,
// copying and the two results.

#include "install/kelmo-install/TMainForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTextBrowser>
#include <QTreeWidget>

namespace kelmo::install {

// Licence.PL or Readme.PL beside the installer, else in the suite's data folder; UTF-8, or Windows-1250
// when the bytes are not UTF-8. Empty when neither is a regular file of at most 1 MB.
QString ReadInstallerText(const QString& fileName);

// A text laid out in lines of its own, as paragraphs the view wraps at its width: a line continues the one
// before when both hold text and start at the same indentation; headings, indented paragraphs and blank
// lines keep their breaks.
QString ReflowText(const QString& text);

class TWelcomePage : public QWizardPage {
    Q_OBJECT
public:
    explicit TWelcomePage(TMainForm& wizard);
    int nextId() const override;

private:
    TMainForm& mainForm;
};

// The licence (Licence.PL) and readme (Readme.PL) pages, loaded each time they are shown.
class TTextFilePage : public QWizardPage {
    Q_OBJECT
public:
    TTextFilePage(const QString& caption, const QString& fileName, bool needsAcceptance);
    void initializePage() override;
    bool isComplete() const override;

private:
    QTextBrowser* view = nullptr;
    QCheckBox* accept = nullptr;
    QString fileName;
};

class TInstallTypePage : public QWizardPage {
    Q_OBJECT
public:
    explicit TInstallTypePage(TMainForm& wizard);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;

private:
    TMainForm& mainForm;
    QButtonGroup* types = nullptr;
    QLineEdit* destination = nullptr;
};

class TFileGroupSelectPage : public QWizardPage {
    Q_OBJECT
public:
    explicit TFileGroupSelectPage(TMainForm& wizard);
    void initializePage() override;
    bool validatePage() override;

private:
    TMainForm& mainForm;
    QTreeWidget* groups = nullptr;
};

class TSelectFolderPage : public QWizardPage {
    Q_OBJECT
public:
    explicit TSelectFolderPage(TMainForm& wizard);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;

private:
    TMainForm& mainForm;
    QLineEdit* folder = nullptr;
};

class TCopyPage : public QWizardPage {
    Q_OBJECT
public:
    explicit TCopyPage(TMainForm& wizard);
    void initializePage() override;
    bool isComplete() const override;
    int nextId() const override;

private:
    void runInstallation();

    TMainForm& mainForm;
    QProgressBar* progress = nullptr;
    QLabel* current = nullptr;
    bool finished = false;
};

class TResultPage : public QWizardPage {
    Q_OBJECT
public:
    TResultPage(TMainForm& wizard, bool good);
    void initializePage() override;
    int nextId() const override { return -1; }

private:
    TMainForm& mainForm;
    QLabel* text = nullptr;
    bool good;
};

} // namespace kelmo::install
