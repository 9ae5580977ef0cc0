/*
 * Builds a column of read-only captioned fields and fills them from a loaded menu file. Show
 * always writes the file's name and the source's name, and writes the counts only when a file is
 * given, clearing them otherwise. The rights-origin field is written only by SetRightsOrigin, so
 * Show leaves it as it was. The grants figure adds up the entries of every lock list for users and
 * for groups.
 */
#include "editor/tavolo/TMenuInfoPage.h"

#include "menu/TMenuFile.h"

#include <QFormLayout>
#include <QLineEdit>

namespace kelmo::editor {

namespace {

// Each field is read-only and named for lookup; the caption goes through UTF-8 because it holds
// Polish letters.
QLineEdit* InfoField(QFormLayout* form, const char* caption, const char* name) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setReadOnly(true);
    form->addRow(QString::fromUtf8(caption), field);
    return field;
}

// Adds up the sizes of every lock list in the set, and a null set counts 0; lists of 2 and 3
// entries give 5.
int CountGrants(const menu::TMenuLocks* locks) {
    int grants = 0;
    if (locks)
        for (std::size_t i = 0; i < locks->Count(); ++i)
            grants += static_cast<int>(locks->Locks(i).Count());
    return grants;
}

} // namespace

TMenuInfoPage::TMenuInfoPage(QWidget* parent) : QWidget(parent) {
    setObjectName("InfoPage");
    auto* form = new QFormLayout(this);
    Inf_FN = InfoField(form, "Plik menu:", "Inf_FN");
    Inf_Ver = InfoField(form, "Wersja pliku:", "Inf_Ver");
    Inf_MnuCnt = InfoField(form, "Liczba menu:", "Inf_MnuCnt");
    Inf_PosCnt = InfoField(form, "Liczba pozycji:", "Inf_PosCnt");
    inf_UsrDir = InfoField(form, "Katalog użytkowników:", "inf_UsrDir");
    Inf_UsrCnt = InfoField(form, "Węzły katalogu:", "Inf_UsrCnt");
    Inf_RightsCnt = InfoField(form, "Przydzielone uprawnienia:", "Inf_RightsCnt");
    Inf_Rights = InfoField(form, "Uprawnienia zapisane w:", "Inf_Rights");
}

void TMenuInfoPage::SetRightsOrigin(const QString& text) {
    Inf_Rights->setText(text);
}

void TMenuInfoPage::Show(const QString& fileName, const QString& sourceName, const menu::TMenuFile* file,
                         int directoryNodes) {
    Inf_FN->setText(fileName);
    inf_UsrDir->setText(sourceName);
    // Without a file only the two names stay filled; the other fields are emptied, so nothing from
    // an earlier menu is left showing.
    if (!file) {
        for (QLineEdit* field : {Inf_Ver, Inf_MnuCnt, Inf_PosCnt, Inf_UsrCnt, Inf_RightsCnt})
            field->clear();
        return;
    }
    // The version and the mode joined by a dot, so 3 and 1 show as "3.1".
    Inf_Ver->setText(QString::asprintf("%d.%d", file->Header.Version, file->Header.Mode));
    Inf_MnuCnt->setText(QString::number(file->Count()));
    Inf_PosCnt->setText(QString::number(file->ItemCount()));
    Inf_UsrCnt->setText(QString::number(directoryNodes));
    Inf_RightsCnt->setText(QString::number(CountGrants(file->UserLocks.get()) + CountGrants(file->GroupLocks.get())));
}

} // namespace kelmo::editor
