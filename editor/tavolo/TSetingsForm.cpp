#include "editor/tavolo/TSetingsForm.h"

#include "gui/Effects.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kelmo::editor {

namespace {

struct ButtonText {
    const char* caption;
    const char* name;
    const char* hint;
};

// In the order of the sources.
constexpr ButtonText buttonTexts[UserSourceCount] = {
    {"Plik menu", "rbMenu", "Lista użytkowników \"off-line\""},
    {"Lokalna baza (bind.dat)", "rbLocal", nullptr},
    {"Windows NT", "rbNT", "Baza serwera domeny"},
    {"IntraNetWare (NDS)", "rbNDS", "Novell NetWare w trybie NDS"},
    {"NetWare Bindery", "rbBindery", nullptr},
};

} // namespace

TSetingsForm::TSetingsForm(UserSourceChooser& sourceChooser, QWidget* parent)
    : QDialog(parent), chooser(sourceChooser) {
    setObjectName("SetingsForm");
    setWindowTitle(QString::fromUtf8("Katalog użytkowników..."));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    SourceGroup = new QGroupBox(QString::fromUtf8(" Odczytaj dane o użytkownikach z: "));
    SourceGroup->setObjectName("SourceGroup");
    auto* groupLayout = new QVBoxLayout(SourceGroup);
    for (int source = 0; source < UserSourceCount; ++source) {
        const ButtonText& text = buttonTexts[source];
        auto* button = new QRadioButton(QString::fromUtf8(text.caption));
        button->setObjectName(text.name);
        button->setProperty("tag", source + 1);
        if (text.hint)
            button->setToolTip(QString::fromUtf8(text.hint));
        connect(button, &QRadioButton::clicked, this, [this, source] { rbClick(source + 1); });
        groupLayout->addWidget(button);
        Buttons[static_cast<std::size_t>(source)] = button;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SourceGroup);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SyncFromChooser();
}

void TSetingsForm::SyncFromChooser() {
    for (int source = 0; source < UserSourceCount; ++source) {
        QRadioButton* button = Buttons[static_cast<std::size_t>(source)];
        button->setEnabled(chooser.IsEnabled(source));
        button->setChecked(chooser.Choice() == source);
    }
}

void TSetingsForm::SelectSource(int s) {
    chooser.Select(s);
    SyncFromChooser();
}

void TSetingsForm::rbClick(int tag) {
    chooser.SetChoice(tag - 1);
}

bool TSetingsForm::Run() {
    const int before = chooser.Choice();
    SyncFromChooser();
    if (gui::runDialog(*this) == QDialog::Accepted)
        return true;
    chooser.SetChoice(before);
    SyncFromChooser();
    return false;
}

} // namespace kelmo::editor
