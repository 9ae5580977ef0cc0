#pragma once
// The wizard's two pages with libnetpick's panels: the NetWare server (4) and, on an NDS server, the
// bindery context (6). The panels belong to the library: a page takes its panel out before it goes.

#include "install/kelmo-install/TMainForm.h"

#include <QPointer>
#include <QWizardPage>

class QLabel;
class QPushButton;

namespace kelmo::install {

class TNetpickPage : public QWizardPage {
    Q_OBJECT
public:
    TNetpickPage(TMainForm& wizard, const QString& caption, const QString& text);
    ~TNetpickPage() override;

protected:
    // Puts a panel into the page's frame, filling it.
    void Embed(QWidget* form);
    QWidget* Panel() const { return panel; }
    bool HasPanel() const { return !embedded.isNull(); }

    TMainForm& mainForm;

private:
    QWidget* panel = nullptr;
    QPointer<QWidget> embedded;
};

// Without libnetpick the page shows the designed notice and the installation goes on without a server.
// With it, and no server the workstation is logged in to, the page says why the list is empty, offers the
// login, and lets the installation go on locally.
class TSelectServerPage : public TNetpickPage {
    Q_OBJECT
public:
    explicit TSelectServerPage(TMainForm& wizard);
    bool isComplete() const override;
    bool validatePage() override;
    void initializePage() override;

private:
    // Whether the workstation is logged in to any server.
    static bool AnyServerAttached();
    void ShowAttachment();
    void Login();

    QLabel* notice = nullptr;
    QWidget* noServers = nullptr;
};

class TSelectContextPage : public TNetpickPage {
    Q_OBJECT
public:
    explicit TSelectContextPage(TMainForm& wizard);
    bool isComplete() const override;
    bool validatePage() override;
};

} // namespace kelmo::install
