/*
 * Builds a three-tab options dialog whose controls mirror entries in TavoloSettings. The
 * constructor restores the window's placement and then loads the stored values. OK writes every
 * control back and accepts. Cancel, Esc and the close button all go through CancelBtnClick, which
 * reloads the stored values so the controls match what is saved again. Both paths store the
 * placement. The getters read the controls, so after a cancel they give the stored values. The
 * search-path field is enabled only while searching by PATH is off.
 */
#include "editor/tavolo/TSetingsDlg.h"
#include "editor/tavolo/MenuFileDialogs.h"
#include "editor/tavolo/NetworkBrowser.h"
#include "editor/tavolo/TavoloSettings.h"

#include "gui/Prompt.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kelmo::editor {

namespace {
// Makes the label the field's buddy; none of these captions carries a mnemonic.
QLabel* Caption(const char* text, QWidget* buddy) {
    auto* label = new QLabel(QString::fromUtf8(text));
    label->setBuddy(buddy);
    return label;
}
} // namespace

TSetingsDlg::TSetingsDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("SetingsDlg");
    setWindowTitle("Ustawienia...");
    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");
    // The keys go to its tab bar, which a screen reader announces with the pages' names.
    Pages->setFocusPolicy(Qt::NoFocus);
    Pages->addTab(CreateMainTab(), QString::fromUtf8("Główne"));
    Pages->addTab(CreateEditorTab(), "Edytor");
    Pages->addTab(CreateNtTab(), "Windows NT");

    // OK is the default button, so Enter in a field confirms the dialog.
    OKBtn = new QPushButton("OK", this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton("Anuluj", this);
    connect(OKBtn, &QPushButton::clicked, this, &TSetingsDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TSetingsDlg::CancelBtnClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Pages);
    layout->addLayout(buttons);
    setFixedSize(440, 260);
    OKBtn->setObjectName("OKBtn");
    CancelBtn->setObjectName("CancelBtn");
    // The stored placement is applied after the fixed size is set, and the values are loaded only
    // once every tab's controls exist.
    TavoloSettings::RestorePlacement(*this, TavoloKey::SetingsPlacement);
    RestoreValues();
}

QWidget* TSetingsDlg::CreateMainTab() {
    auto* page = new QWidget;
    AllwaysSaveRightsInFile = new QCheckBox("Zawsze zapisuj uprawnienia w pliku menu ", page);
    AllwaysSaveRightsInFile->setObjectName("AllwaysSaveRightsInFile");
    ConfirmMenuOperations = new QCheckBox(QString::fromUtf8("Potwierdzaj operacje na całych menu"), page);
    ConfirmMenuOperations->setObjectName("ConfirmMenuOperations");
    // Stays disabled, so the user cannot change it, but its stored value is still loaded and
    // written back unchanged.
    ConfirmMenuOperations->setEnabled(false);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(AllwaysSaveRightsInFile);
    layout->addWidget(ConfirmMenuOperations);
    layout->addStretch(1);
    return page;
}

QWidget* TSetingsDlg::CreateEditorTab() {
    auto* page = new QWidget;
    SearchOnPath = new QCheckBox(QString::fromUtf8("Szukaj według zmiennej PATH"), page);
    SearchOnPath->setObjectName("SearchOnPath");
    // Connected to clicked, which only a user's click emits; a setChecked from code does not reach
    // the handler.
    connect(SearchOnPath, &QCheckBox::clicked, this, &TSetingsDlg::SearchOnPathClick);
    BatSearchPath = new QLineEdit(page);
    BatSearchPath->setObjectName("BatSearchPath");
    NewBatchPath = new QLineEdit(page);
    NewBatchPath->setObjectName("NewBatchPath");
    NewBatchPathButton = new QPushButton("...", page);
    // The object name matches the handler's name, not the field's.
    NewBatchPathButton->setObjectName("OvcAttachedButton1");
    NewBatchPathButton->setFixedWidth(28);
    connect(NewBatchPathButton, &QPushButton::clicked, this, &TSetingsDlg::OvcAttachedButton1Click);
    auto* newBatchRow = new QHBoxLayout;
    // No spacing, so the browse button sits against the end of the field.
    newBatchRow->setSpacing(0);
    newBatchRow->addWidget(NewBatchPath);
    newBatchRow->addWidget(NewBatchPathButton);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Caption("Scieżka przeszukiwania komend .bat", BatSearchPath));
    layout->addWidget(BatSearchPath);
    layout->addWidget(SearchOnPath);
    layout->addSpacing(8);
    layout->addWidget(Caption("Katalog dla nowo tworzonych plików komend", NewBatchPath));
    layout->addLayout(newBatchRow);
    layout->addStretch(1);
    // Tab follows the fields from top to bottom.
    setTabOrder(BatSearchPath, SearchOnPath);
    setTabOrder(SearchOnPath, NewBatchPath);
    return page;
}

QWidget* TSetingsDlg::CreateNtTab() {
    auto* page = new QWidget;
    NTSynchronize = new QCheckBox(QString::fromUtf8("Synchronizuj bazę użytkowników przy wyjściu z programu"), page);
    NTSynchronize->setObjectName("NTSynchronize");
    ManagedDomains = new QLineEdit(page);
    ManagedDomains->setObjectName("ManagedDomains");
    ManagedDomains->setToolTip(QString::fromUtf8("Wskaż nazwy domen jakie program ma przeglądać\n"
                                                 "w celu utworzenia listy użytkownikow. Nazwy oddziel przecinkami."));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(NTSynchronize);
    layout->addSpacing(8);
    layout->addWidget(Caption("Przeglądaj domeny:", ManagedDomains));
    layout->addWidget(ManagedDomains);
    layout->addStretch(1);
    return page;
}

// Reads each key into its control; what an unset key yields is decided by TavoloSettings::Get.
void TSetingsDlg::RestoreValues() {
    using Key = TavoloKey;
    AllwaysSaveRightsInFile->setChecked(TavoloSettings::Get(Key::AllwaysSaveRightsInFile).toBool());
    ConfirmMenuOperations->setChecked(TavoloSettings::Get(Key::ConfirmMenuOperations).toBool());
    SearchOnPath->setChecked(TavoloSettings::Get(Key::SearchOnPath).toBool());
    BatSearchPath->setText(TavoloSettings::Get(Key::BatSearchPath).toString());
    NewBatchPath->setText(TavoloSettings::Get(Key::NewBatchPath).toString());
    NTSynchronize->setChecked(TavoloSettings::Get(Key::NTSynchronize).toBool());
    ManagedDomains->setText(TavoloSettings::Get(Key::ManagedDomains).toString());
    // Called by hand because setChecked does not emit clicked; without it the path field's enabled
    // state would not follow the loaded box.
    SearchOnPathClick();
}

void TSetingsDlg::StoreValues() const {
    using Key = TavoloKey;
    // Writes all seven keys, including the one the user cannot change.
    TavoloSettings::Set(Key::AllwaysSaveRightsInFile, AllwaysSaveRightsInFile->isChecked());
    TavoloSettings::Set(Key::SearchOnPath, SearchOnPath->isChecked());
    TavoloSettings::Set(Key::BatSearchPath, BatSearchPath->text());
    TavoloSettings::Set(Key::NewBatchPath, NewBatchPath->text());
    TavoloSettings::Set(Key::ConfirmMenuOperations, ConfirmMenuOperations->isChecked());
    TavoloSettings::Set(Key::ManagedDomains, ManagedDomains->text());
    TavoloSettings::Set(Key::NTSynchronize, NTSynchronize->isChecked());
}

// Values first, then placement, then accept, so the caller sees the settings already stored.
void TSetingsDlg::OKBtnClick() {
    StoreValues();
    TavoloSettings::StorePlacement(*this, TavoloKey::SetingsPlacement);
    accept();
}

void TSetingsDlg::CancelBtnClick() {
    // Cancel reloads the stored values, throwing away the edits, so the getters again match what
    // is saved.
    RestoreValues();
    TavoloSettings::StorePlacement(*this, TavoloKey::SetingsPlacement);
    // Calls the base class directly, because this class's own reject calls CancelBtnClick and
    // would recurse without end.
    QDialog::reject();
}

// Esc and the window's close button land here, so both act exactly like Cancel.
void TSetingsDlg::reject() {
    CancelBtnClick();
}

void TSetingsDlg::SearchOnPathClick() {
    // A checked box disables the path field and an unchecked one enables it.
    BatSearchPath->setEnabled(!SearchOnPath->isChecked());
}

void TSetingsDlg::OvcAttachedButton1Click() {
    // The folder is a DOS path of the stations, as the item page's working directory is.
    if (const std::optional<QString> dos = BrowseNetwork(NewBatchPath->text(), NewBatchFolderRequest))
        NewBatchPath->setText(*dos);
}

// Each getter reads the control, not the stored setting.
bool TSetingsDlg::AllwaysSaveRightsInFileChecked() const {
    return AllwaysSaveRightsInFile->isChecked();
}
bool TSetingsDlg::SearchOnPathChecked() const {
    return SearchOnPath->isChecked();
}
QString TSetingsDlg::BatSearchPathText() const {
    return BatSearchPath->text();
}
QString TSetingsDlg::NewBatchPathText() const {
    return NewBatchPath->text();
}
bool TSetingsDlg::NTSynchronizeChecked() const {
    return NTSynchronize->isChecked();
}
QString TSetingsDlg::ManagedDomainsText() const {
    return ManagedDomains->text();
}

} // namespace kelmo::editor
