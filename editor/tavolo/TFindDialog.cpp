/*
 * Builds the find dialog from the previous query: its Windows 1250 text goes into the field and
 * its two flags into the check boxes. Query reads the controls back, turning the field's text into
 * Windows 1250 again. The Find button is kept enabled only while the field holds text, through the
 * textChanged connection and one call at the end of the constructor. The button box's accept and
 * reject roles close the dialog with the matching result.
 */
#include "editor/tavolo/TFindDialog.h"

#include "gui/Cp1250Codec.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelmo::editor {

namespace {
// Titles, commands and folders hold at most this many characters.
constexpr int MaxSearchText = 255;
} // namespace

TFindDialog::TFindDialog(const SearchQuery& previous, QWidget* parent) : QDialog(parent) {
    setObjectName("FindDialog");
    setWindowTitle(QString::fromUtf8("Znajdź"));
    FindText = new QLineEdit(gui::fromCp1250(previous.text), this);
    FindText->setObjectName("FindText");
    // Keeps a typed question no longer than the menu fields it is compared with.
    FindText->setMaxLength(MaxSearchText);
    // Selected so that typing replaces the previous question instead of adding to it.
    FindText->selectAll();
    IgnoreCase = new QCheckBox(QString::fromUtf8("Nie rozróżniaj &wielkości liter"), this);
    IgnoreCase->setObjectName("IgnoreCase");
    IgnoreCase->setChecked(previous.ignoreCase);
    IgnoreDiacritics = new QCheckBox(QString::fromUtf8("Pomijaj &polskie znaki (ą = a, ł = l...)"), this);
    IgnoreDiacritics->setObjectName("IgnoreDiacritics");
    IgnoreDiacritics->setChecked(previous.ignoreDiacritics);

    auto* buttons = new QDialogButtonBox(this);
    FindBtn = buttons->addButton(QString::fromUtf8("&Znajdź"), QDialogButtonBox::AcceptRole);
    FindBtn->setObjectName("FindBtn");
    // Default button, so Enter accepts the dialog when Find is enabled.
    FindBtn->setDefault(true);
    QPushButton* cancel = buttons->addButton("Anuluj", QDialogButtonBox::RejectRole);
    cancel->setObjectName("CancelBtn");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FindText, &QLineEdit::textChanged, this, &TFindDialog::UpdateButtons);

    auto* label = new QLabel(QString::fromUtf8("&Szukany tekst:"), this);
    label->setBuddy(FindText);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(FindText);
    layout->addWidget(
        new QLabel(QString::fromUtf8("Przeszukuje tytuły, komendy, uprawnienia i katalogi robocze."), this));
    layout->addWidget(IgnoreCase);
    layout->addWidget(IgnoreDiacritics);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Needed once here: setting the text in the QLineEdit constructor emits no textChanged, so an
    // empty previous question would otherwise leave Find enabled.
    UpdateButtons();
}

SearchQuery TFindDialog::Query() const {
    SearchQuery query;
    query.text = gui::toCp1250(FindText->text());
    query.ignoreCase = IgnoreCase->isChecked();
    query.ignoreDiacritics = IgnoreDiacritics->isChecked();
    return query;
}

void TFindDialog::UpdateButtons() {
    FindBtn->setEnabled(!FindText->text().isEmpty());
}

} // namespace kelmo::editor
