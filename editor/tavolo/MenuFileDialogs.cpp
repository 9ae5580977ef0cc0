#include "editor/tavolo/MenuFileDialogs.h"

#include "editor/core/MenuFileNames.h"
#include "gui/QtPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

namespace kelmo::editor {

namespace {

void AddExtrasRow(QFileDialog& dialog, QLayout* row) {
    auto* holder = new QWidget(&dialog);
    holder->setLayout(row);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(holder, grid->rowCount(), 0, 1, grid->columnCount());
    else if (dialog.layout())
        dialog.layout()->addWidget(holder);
}

// Filters match either letter case (menu files are often upper-case), and the dialog shows only their names.
void Relabel(QFileDialog& dialog, const char* lookIn, const char* accept) {
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8(lookIn));
    dialog.setLabelText(QFileDialog::FileName, "Nazwa:");
    dialog.setLabelText(QFileDialog::FileType, "Format:");
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(accept));
    dialog.setLabelText(QFileDialog::Reject, "Anuluj");
}

bool ExtraBool(const gui::FileAnswer& answer, const char* key, bool fallback) {
    return answer.extras.contains(key) ? answer.extras.value(key).toBool() : fallback;
}

// The save dialog's extra controls, shared by the dialog's show and type-change handlers.
struct SaveExtras {
    QCheckBox* saveRights = nullptr;
    QLabel* cpLabel = nullptr;
    QComboBox* codePages = nullptr;
};

// The controls follow the chosen type: the rights check box, the code page list and its label are offered only
// for text menus, and the check box is checked whenever it is not offered.
void FollowSaveType(QFileDialog& dialog, const SaveExtras& extras, int filterIndex) {
    const bool enabled = MenuFileDialogs::SaveRightsEnabled(filterIndex);
    extras.saveRights->setEnabled(enabled);
    if (!enabled)
        extras.saveRights->setChecked(true);
    extras.codePages->setEnabled(enabled);
    extras.cpLabel->setEnabled(enabled);
    dialog.setDefaultSuffix(MenuFileDialogs::SaveSuffix(filterIndex));
}

// SaveDialog1TypeChange: also gives the typed name the chosen type's extension. Only a change of type renames:
// the name offered when the dialog opens is kept as it is, in its letter case, so that saving over the current
// file stays the default. The name keeps its spelling, its extension follows the name's case, and a file of the
// folder that the stations would take for it lends its own spelling ("VELDAR.MNU", never a second "veldar.mnu").
void SaveDialogTypeChange(QFileDialog& dialog, const SaveExtras& extras, int filterIndex) {
    FollowSaveType(dialog, extras, filterIndex);
    // With an empty name field the dialog reports its folder, which is no name to rename.
    const QFileInfo typed(dialog.selectedFiles().value(0));
    if (typed.isDir() || typed.completeBaseName().isEmpty())
        return;
    const QString base = typed.completeBaseName();
    const QString suffix = MenuFileDialogs::SaveSuffix(filterIndex);
    const QString name = base + "." + (base == base.toUpper() && base != base.toLower() ? suffix.toUpper() : suffix);
    const std::string existing = ExistingSpelling(QDir(typed.absolutePath()).filePath(name).toStdString());
    dialog.selectFile(QFileInfo(QString::fromStdString(existing)).fileName());
}

} // namespace

QStringList TextCodePageNames() {
    return {"Mazovia", "Latin2", "Windows 1250", "Iso Latin2"};
}

gui::FileRequest MenuFileDialogs::OpenRequest(const QString& directory, const QString& fileName) const {
    gui::FileRequest request;
    request.mode = gui::FileDialogMode::Open;
    request.title = "Odczyt menu...";
    request.directory = directory;
    request.fileName = fileName;
    request.filters = QStringList{"Standardowy (mnu) (*.mnu *.MNU)", "Tekstowy (txt) (*.txt *.TXT)"};
    request.extras.insert(AppendExtra, AppendChecked);
    const bool appendEnabled = AppendEnabled;
    const bool appendChecked = AppendChecked;
    const std::function<void()> usersClick = UsersClick;
    // OpenDialog1Show.
    request.customize = [appendEnabled, appendChecked, usersClick](QFileDialog& dialog) {
        auto* append = new QCheckBox(QString::fromUtf8("Dołącz do aktualnego menu"));
        append->setObjectName("AppendCheck");
        append->setEnabled(appendEnabled);
        append->setChecked(appendChecked);
        auto* users = new QPushButton(QString::fromUtf8("Użytkownicy"));
        users->setObjectName("UsersButton");
        users->setEnabled(static_cast<bool>(usersClick));
        if (usersClick)
            QObject::connect(users, &QPushButton::clicked, users, usersClick);
        auto* row = new QHBoxLayout;
        row->addWidget(append);
        row->addStretch(1);
        row->addWidget(users);
        AddExtrasRow(dialog, row);
        Relabel(dialog, "Szukaj w:", "Wczytaj");
        return std::function<void(QVariantMap&)>(
            [append](QVariantMap& extras) { extras.insert(AppendExtra, append->isChecked()); });
    };
    return request;
}

void MenuFileDialogs::ReadOpenAnswer(const gui::FileAnswer& answer) {
    AppendChecked = AppendEnabled && ExtraBool(answer, AppendExtra, AppendChecked);
}

gui::FileRequest MenuFileDialogs::SaveRequest(const QString& directory, const QString& fileName) const {
    gui::FileRequest request;
    request.mode = gui::FileDialogMode::Save;
    request.title = "Zapis menu...";
    request.directory = directory;
    request.fileName = fileName;
    request.filters = QStringList{"Standardowy (mnu) OTU v2.3 (*.mnu *.MNU)",
                                  "Kodowany (mnu)     OTU v2.5 (*.mnu *.MNU)", "Tekstowy (txt) (*.txt *.TXT)"};
    request.filterIndex = SavePlainFilter;
    request.defaultSuffix = "MNU";
    request.extras.insert(SaveRightsExtra, true);
    request.extras.insert(CodePageExtra, std::max(0, CodePageIndex));
    auto extras = std::make_shared<SaveExtras>();
    const int codePage = std::max(0, CodePageIndex);
    const int filterIndex = request.filterIndex;
    // SaveDialog1Show.
    request.customize = [extras, codePage, filterIndex, fileName](QFileDialog& dialog) {
        extras->saveRights = new QCheckBox("Zapisz uprawnienia");
        extras->saveRights->setObjectName("SaveRightsCheck");
        extras->saveRights->setChecked(true);
        extras->cpLabel = new QLabel("CP:");
        extras->codePages = new QComboBox;
        extras->codePages->setObjectName("CodePageList");
        extras->codePages->addItems(TextCodePageNames());
        extras->codePages->setCurrentIndex(codePage);
        extras->codePages->setFixedWidth(110);
        auto* row = new QHBoxLayout;
        row->addWidget(extras->saveRights);
        row->addStretch(1);
        row->addWidget(extras->cpLabel);
        row->addWidget(extras->codePages);
        AddExtrasRow(dialog, row);
        Relabel(dialog, "Zapisz w:", "Zapisz");
        // Hiding the filters' patterns sets the filters anew, which selects the first one and gives the offered
        // name that filter's extension in lower case ("VELDAR.mnu" beside "VELDAR.MNU"); both are put back.
        gui::selectNameFilterAt(dialog, filterIndex);
        if (!fileName.isEmpty())
            dialog.selectFile(fileName);
        FollowSaveType(dialog, *extras, filterIndex);
        return std::function<void(QVariantMap&)>([extras](QVariantMap& values) {
            values.insert(SaveRightsExtra, extras->saveRights->isChecked());
            values.insert(CodePageExtra, extras->codePages->currentIndex());
        });
    };
    request.filterChanged = [extras](QFileDialog& dialog, int index) {
        if (extras->saveRights)
            SaveDialogTypeChange(dialog, *extras, index);
    };
    return request;
}

namespace {
// The places of the dialog's side bar: the network's drives, so that the station's view is one click away.
void ShowPlaces(QFileDialog& dialog, const QStringList& places) {
    if (places.isEmpty())
        return;
    QList<QUrl> urls;
    for (const QString& place : places)
        urls << QUrl::fromLocalFile(place);
    dialog.setSidebarUrls(urls);
}

// A folder dialog's Polish words and the station's places beside it.
void ShowFolderChoice(QFileDialog& dialog, const QStringList& places) {
    dialog.setLabelText(QFileDialog::LookIn, "Szukaj w:");
    dialog.setLabelText(QFileDialog::FileName, "Katalog:");
    dialog.setLabelText(QFileDialog::Accept, "OK");
    dialog.setLabelText(QFileDialog::Reject, "Anuluj");
    ShowPlaces(dialog, places);
}

} // namespace

gui::FileRequest WorkDirRequest(const QString& directory, const QStringList& places) {
    gui::FileRequest request;
    request.mode = gui::FileDialogMode::Directory;
    request.title = "Katalogi...";
    request.directory = directory;
    request.customize = [places](QFileDialog& dialog) {
        auto* heading = new QLabel(QString::fromUtf8("Wskaż katalog roboczy dla programu..."));
        heading->setObjectName("BrowseHeading");
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
            // Above everything else of the dialog.
            auto* holder = new QWidget(&dialog);
            auto* column = new QVBoxLayout(holder);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(heading);
            QList<std::tuple<QLayoutItem*, int, int, int, int>> items;
            while (grid->count() > 0) {
                int row = 0, col = 0, rows = 0, cols = 0;
                grid->getItemPosition(0, &row, &col, &rows, &cols);
                items.append({grid->takeAt(0), row, col, rows, cols});
            }
            grid->addWidget(holder, 0, 0, 1, -1);
            for (const auto& [item, row, col, rows, cols] : items)
                grid->addItem(item, row + 1, col, rows, cols);
        }
        ShowFolderChoice(dialog, places);
        return std::function<void(QVariantMap&)>();
    };
    return request;
}

gui::FileRequest NewBatchFolderRequest(const QString& directory, const QStringList& places) {
    gui::FileRequest request;
    request.mode = gui::FileDialogMode::Directory;
    request.title = QString::fromUtf8("Katalog dla nowo tworzonych plików komend");
    request.directory = directory;
    request.customize = [places](QFileDialog& dialog) {
        ShowFolderChoice(dialog, places);
        return std::function<void(QVariantMap&)>();
    };
    return request;
}

gui::FileRequest CommandFileRequest(const QString& directory, const QStringList& places) {
    gui::FileRequest request;
    request.mode = gui::FileDialogMode::Open;
    request.title = QString::fromUtf8("Wskaż plik...");
    request.directory = directory;
    request.filters = QStringList{"Pliki wykonywalne (*.EXE *.COM *.BAT *.exe *.com *.bat)"};
    request.customize = [places](QFileDialog& dialog) {
        Relabel(dialog, "Szukaj w:", "Wskaż");
        ShowPlaces(dialog, places);
        // One filter only: its label and list are hidden.
        for (const char* name : {"fileTypeLabel", "fileTypeCombo"})
            if (QWidget* widget = dialog.findChild<QWidget*>(name))
                widget->hide();
        return std::function<void(QVariantMap&)>();
    };
    return request;
}

void MenuFileDialogs::ReadSaveAnswer(const gui::FileAnswer& answer) {
    SaveRightsChecked = !SaveRightsEnabled(answer.filterIndex) || ExtraBool(answer, SaveRightsExtra, true);
    const int index = answer.extras.value(CodePageExtra, std::max(0, CodePageIndex)).toInt();
    CodePageIndex = std::clamp(index, 0, static_cast<int>(TextCodePageNames().size()) - 1);
}

} // namespace kelmo::editor
