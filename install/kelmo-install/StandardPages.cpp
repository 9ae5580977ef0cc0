/*
 * Builds the wizard's ordinary pages and the helpers they share: welcome, licence and readme text,
 * setup type and destination, components, start-menu folder, copying and the two result pages.
 * Each page keeps a reference to the main form and writes the user's choices into its installation
 * plan in validatePage, so later pages and the installer see them. nextId picks the route,
 * skipping the components page unless Custom is chosen and the context page unless the server is
 * NDS. The place is checked after the setup type and again after the menu folder. The copy page
 * then runs the Installer and moves on by itself to the good or bad result page.
 */
#include "install/kelmo-install/StandardPages.h"

#include "base/FileBytes.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"
#include "gui/SuitePaths.h"
#include "install/engine/InstallationPlace.h"
#include "install/kelmo-install/DesktopDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

namespace kelmo::install {

namespace {

// The largest licence or readme shown.
constexpr std::size_t MaxInstallerTextBytes = 1024 * 1024;

QLabel* WrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// For example, 500 gives "500 B"; 1025 rounds up to "2 KB" through (1025 + 1023) / 1024; 1572864
// gives "1.5 MB" with one decimal.
QString SizeText(std::uint64_t bytes) {
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
    return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

void ShowError(const QString& text) {
    gui::prompt().message({gui::PromptKind::Error, {}, text, gui::PromptButton::Ok, gui::PromptButton::Ok});
}

// Whether the plan may install where it would write; says why not.
bool PlaceAccepted(TMainForm& wizard) {
    // Only PlaceError is caught and shown; any other exception from the check passes on to the
    // caller.
    try {
        CheckInstallationPlace(wizard.plan(), wizard.desktop());
        return true;
    } catch (const PlaceError& error) {
        ShowError(QString::fromStdString(error.what()));
        return false;
    }
}

} // namespace

QString ReadInstallerText(const QString& fileName) {
    // The program folder is tried before the data folder; a read there that throws
    // std::system_error moves on to the next folder.
    for (const QString& folder : {gui::programFolder(), gui::dataFolder()}) {
        std::string bytes;
        try {
            bytes = base::ReadFileBytes(QDir(folder).filePath(fileName).toStdString(), MaxInstallerTextBytes);
        } catch (const std::system_error&) {
            continue;
        }
        // Bytes that are not valid UTF-8 are decoded as CP1250 instead; a fresh decoder per file
        // means its error state starts clear.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        return utf8.hasError() ? gui::fromCp1250(bytes) : text;
    }
    // Neither folder had a readable file. An empty file also yields an empty text, and the text
    // page shows both as not found.
    return {};
}

// Joins the hard-wrapped lines of a paragraph into one so that the view can wrap them to its
// width. Two neighbouring lines merge only when both are prose and have the same leading spaces,
// and blank lines stay as paragraph breaks. For example, "Read this\nagreement" becomes "Read this
// agreement", while "1. First\n2. Second" stays as two lines.
QString ReflowText(const QString& text) {
    const auto indentOf = [](const QString& line) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == QLatin1Char(' '))
            ++indent;
        return indent;
    };
    // Rows of a table (columns spaced apart) and list items keep their own lines.
    static const QRegularExpression ownLine(QStringLiteral("^\\s*(-|\\d+\\.)\\s|\\S {2,}\\S"));
    const auto prose = [&](const QString& line) {
        return !line.trimmed().isEmpty() && !ownLine.match(line).hasMatch();
    };
    // Carriage returns are dropped first, so CRLF texts split into the same lines as LF ones.
    const QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    QString result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The test looks at the previous original line, not the joined result, so a whole run of
        // prose lines collapses into one.
        if (i > 0 && prose(lines[i - 1]) && prose(line) && indentOf(line) == indentOf(lines[i - 1]))
            result += QLatin1Char(' ') + line.trimmed();
        else
            result += (i == 0 ? QString() : QStringLiteral("\n")) + line;
    }
    return result;
} // --- welcome ---

TWelcomePage::TWelcomePage(TMainForm& wizard) : mainForm(wizard) {
    setTitle(QStringLiteral("Welcome"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel(
        QStringLiteral("Welcome to the Kelmo Ortana Setup program. This program will install Kelmo Ortana on your "
                       "computer and on the chosen NetWare server.\n\n"
                       "It is strongly recommended that you exit all programs before running this Setup program.\n\n"
                       "Click Cancel to quit Setup and then close any programs you have running. Click Next to "
                       "continue with the Setup program."),
        this));
    layout->addStretch();
}

int TWelcomePage::nextId() const {
    // The bindery-context page is only for NDS servers.
    return mainForm.netpick().IsNDS() ? ContextPageId : LicensePageId;
}

// --- licence and readme ---

TTextFilePage::TTextFilePage(const QString& caption, const QString& file, bool needsAcceptance) : fileName(file) {
    setTitle(caption);
    auto* layout = new QVBoxLayout(this);
    view = new QTextBrowser(this);
    view->setObjectName("View");
    // Long lines wrap at the view's edge; the texts' own line breaks stay.
    view->setLineWrapMode(QTextEdit::WidgetWidth);
    layout->addWidget(view, 1);
    // Only the licence page gets the box; without one, isComplete is always true.
    if (needsAcceptance) {
        accept = new QCheckBox(QStringLiteral("I &accept the terms of the license agreement"), this);
        accept->setObjectName("Accept");
        layout->addWidget(accept);
        connect(accept, &QCheckBox::toggled, this, &QWizardPage::completeChanged);
    }
}

void TTextFilePage::initializePage() {
    // Read again each time the page is shown.
    const QString text = ReadInstallerText(fileName);
    view->setPlainText(text.isEmpty() ? QStringLiteral("(%1 not found)").arg(fileName) : ReflowText(text));
}

bool TTextFilePage::isComplete() const {
    return !accept || accept->isChecked();
}

// --- setup type ---

TInstallTypePage::TInstallTypePage(TMainForm& wizard) : mainForm(wizard) {
    setTitle(QStringLiteral("Setup type"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel(QStringLiteral("Click the type of Setup you prefer, then click Next."), this));
    types = new QButtonGroup(this);
    const std::pair<SetupType, QString> choices[] = {
        {SetupType::Typical, QStringLiteral("&Typical: programs, libraries, data and the sample menus on the server")},
        {SetupType::Compact, QStringLiteral("C&ompact: programs and libraries only")},
        {SetupType::Full, QStringLiteral("&Full: everything, with the command-line tools")},
        {SetupType::Custom, QStringLiteral("C&ustom: choose the components on the next page")},
    };
    // Indexed by the enum value, as are the button ids, so the order must follow SetupType;
    // checkedId() then maps straight back to a type.
    const char* const names[] = {"Typical", "Compact", "Full", "Custom"};
    for (const auto& [type, text] : choices) {
        auto* radio = new QRadioButton(text, this);
        radio->setObjectName(names[static_cast<int>(type)]);
        types->addButton(radio, static_cast<int>(type));
        layout->addWidget(radio);
    }
    // With a default checked in the exclusive group, checkedId() never returns -1.
    types->button(static_cast<int>(SetupType::Typical))->setChecked(true);
    layout->addSpacing(12);
    auto* label = new QLabel(QStringLiteral("&Destination folder:"), this);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    destination = new QLineEdit(this);
    destination->setObjectName("Destination");
    label->setBuddy(destination);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName("Browse");
    row->addWidget(destination, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addStretch();
    connect(browse, &QPushButton::clicked, this, [this] {
        gui::FileRequest request;
        request.mode = gui::FileDialogMode::Directory;
        request.title = QStringLiteral("Destination folder");
        request.directory = destination->text();
        // A cancelled dialog or an empty answer leaves the field as it was.
        if (const auto answer = gui::prompt().file(request); answer && !answer->file().isEmpty())
            destination->setText(answer->file());
    });
}

void TInstallTypePage::initializePage() {
    // Filled only while empty, so a folder typed by the user survives going back to this page.
    if (destination->text().isEmpty())
        destination->setText(QString::fromStdString(mainForm.plan().destination));
}

bool TInstallTypePage::validatePage() {
    // For example, " /opt/kelmo/ " becomes "/opt/kelmo", while "kelmo" is rejected as relative.
    const QString folder = QDir::cleanPath(destination->text().trimmed());
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        ShowError(QStringLiteral("The destination folder must be given as a full path."));
        return false;
    }
    // The plan takes the folder and type before the place check so that the check sees them; a
    // rejected place leaves them in the plan while the page stays.
    mainForm.plan().destination = folder.toStdString();
    mainForm.plan().applySetupType(static_cast<SetupType>(types->checkedId()));
    return PlaceAccepted(mainForm);
}

int TInstallTypePage::nextId() const {
    return types->checkedId() == static_cast<int>(SetupType::Custom) ? ComponentsPageId : FolderPageId;
}

// --- components ---

TFileGroupSelectPage::TFileGroupSelectPage(TMainForm& wizard) : mainForm(wizard) {
    setTitle(QStringLiteral("Select components to install"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel(QStringLiteral("Select the components you want to install, clear the components "
                                                  "you do not want to install."),
                                   this));
    groups = new QTreeWidget(this);
    groups->setObjectName("Groups");
    groups->setColumnCount(2);
    groups->setHeaderLabels({QStringLiteral("Component"), QStringLiteral("Size")});
    groups->setRootIsDecorated(false);
    groups->setTextElideMode(Qt::ElideNone);
    // The names take the room they need; the sizes stay narrow at the right.
    groups->header()->setStretchLastSection(false);
    groups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    groups->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(groups, 1);
}

void TFileGroupSelectPage::initializePage() {
    // Rebuilt from the plan on each visit, so it reflects the plan's current selection.
    groups->clear();
    for (const FileGroup& group : mainForm.plan().groups) {
        auto* item = new QTreeWidgetItem(groups, {QString::fromStdString(group.caption), SizeText(group.size())});
        // The group id travels with the item so that validatePage can find the group again.
        item->setData(0, Qt::UserRole, QString::fromStdString(group.id));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(0, QString::fromStdString(group.caption));
        // A group that needs a server is unavailable until one is chosen: it shows unchecked and
        // greyed out, even when required. Required groups that are available stay checked and
        // cannot be changed.
        const bool available = !group.needsServer || !mainForm.selectedServerName().isEmpty();
        item->setCheckState(0, (group.selected || group.required) && available ? Qt::Checked : Qt::Unchecked);
        if (!available || group.required)
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        if (!available)
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
}

bool TFileGroupSelectPage::validatePage() {
    bool any = false;
    for (int i = 0; i < groups->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = groups->topLevelItem(i);
        // Items whose id matches no group are skipped, and unavailable groups are written back as
        // not selected.
        if (FileGroup* group = mainForm.plan().group(item->data(0, Qt::UserRole).toString().toStdString())) {
            group->selected = item->checkState(0) == Qt::Checked;
            any = any || group->selected;
        }
    }
    if (!any)
        ShowError(QStringLiteral("Select at least one component."));
    return any;
}

// --- program folder ---

TSelectFolderPage::TSelectFolderPage(TMainForm& wizard) : mainForm(wizard) {
    setTitle(QStringLiteral("Select folder in start menu"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel(QStringLiteral("Setup will add the programs to the program folder below. You may "
                                                  "type a new folder name; leave it empty to add no menu entries."),
                                   this));
    auto* label = new QLabel(QStringLiteral("Program &folder:"), this);
    folder = new QLineEdit(this);
    folder->setObjectName("Folder");
    label->setBuddy(folder);
    layout->addWidget(label);
    layout->addWidget(folder);
    layout->addStretch();
    // Copying starts from here; there is no way back afterwards.
    setCommitPage(true);
}

void TSelectFolderPage::initializePage() {
    if (folder->text().isEmpty())
        folder->setText(QString::fromStdString(mainForm.plan().menuFolder));
}

bool TSelectFolderPage::validatePage() {
    const QString name = folder->text().trimmed();
    for (const QChar c : name) {
        // For example, "Kelmo/Tools" is rejected, while an empty name passes and is stored as it
        // is.
        if (c.unicode() < 0x20 || c == QLatin1Char('/')) {
            ShowError(QStringLiteral("The folder name may not contain \"/\" or control characters."));
            return false;
        }
    }
    mainForm.plan().menuFolder = name.toStdString();
    // The last look before copying: the components and the menu folder are chosen now.
    return PlaceAccepted(mainForm);
}

int TSelectFolderPage::nextId() const {
    return CopyPageId;
}

// --- copying ---

TCopyPage::TCopyPage(TMainForm& wizard) : mainForm(wizard) {
    setTitle(QStringLiteral("Copying installation files"));
    auto* layout = new QVBoxLayout(this);
    current = new QLabel(this);
    current->setObjectName("Current");
    progress = new QProgressBar(this);
    progress->setObjectName("Progress");
    progress->setRange(0, 100);
    layout->addWidget(current);
    layout->addWidget(progress);
    layout->addStretch();
}

void TCopyPage::initializePage() {
    finished = false;
    progress->setValue(0);
    // Deferred by a zero timer so the page is painted before the installation, which runs on this
    // thread, starts.
    QTimer::singleShot(0, this, &TCopyPage::runInstallation);
}

void TCopyPage::runInstallation() {
    mainForm.BeginCopying();
    const DesktopFolders& desktop = mainForm.desktop();
    Installer installer(mainForm.settings(), desktop);
    InstallCallbacks callbacks;
    callbacks.progress = [this](int percent, const std::string& file) {
        progress->setValue(percent);
        current->setText(QString::fromStdString(file));
        // Lets the window repaint and a Cancel click arrive during the copy; returning false asks
        // the installer to stop.
        QApplication::processEvents();
        return !mainForm.CancelRequested();
    };
    // The installer decides when to call this, so the main form's server changes are written only
    // at that point.
    callbacks.commit = [this] { return mainForm.CommitServerChanges(); };
    mainForm.EndCopying(installer.run(mainForm.plan(), callbacks));
    // Runs after every installation, whether complete or not.
    RefreshDesktopDatabase(desktop);
    finished = true;
    emit completeChanged();
    // Moves on by itself; nextId picks the good or bad result page.
    wizard()->next();
}

bool TCopyPage::isComplete() const {
    // False until the run ends, so Next stays disabled while copying.
    return finished;
}

int TCopyPage::nextId() const {
    return mainForm.installResult().complete ? GoodInstallPageId : BadInstallPageId;
}

// --- results ---

TResultPage::TResultPage(TMainForm& wizard, bool goodResult) : mainForm(wizard), good(goodResult) {
    setTitle(good ? QStringLiteral("Setup complete") : QStringLiteral("Setup incomplete"));
    auto* layout = new QVBoxLayout(this);
    text = WrappedLabel({}, this);
    text->setObjectName("ResultText");
    // Selectable so that the reason or the warning can be copied.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    layout->addStretch();
    setFinalPage(true);
}

void TResultPage::initializePage() {
    const QString destination = QString::fromStdString(mainForm.plan().destination);
    if (good) {
        QString message = QStringLiteral("Setup has finished installing Kelmo Ortana in %1.").arg(destination);
        const FileGroup* server = mainForm.plan().group("server");
        // The server line appears only when a server was chosen and the plan's group with id
        // "server" is selected.
        if (!mainForm.selectedServerName().isEmpty() && server && server->selected)
            message += QStringLiteral("\n\nServer: %1.").arg(mainForm.selectedServerName());
        if (!mainForm.installResult().warning.empty())
            message += QStringLiteral("\n\n") + QString::fromStdString(mainForm.installResult().warning);
        message += QStringLiteral("\n\nTo remove it again, run: kelmo-install --uninstall");
        text->setText(message);
    } else {
        text->setText(QStringLiteral("Setup could not install Kelmo Ortana:\n\n%1\n\nEverything Setup had written was "
                                     "removed again.")
                          .arg(QString::fromStdString(mainForm.installResult().reason)));
    }
}

} // namespace kelmo::install
