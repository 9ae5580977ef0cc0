/*
 * Builds the shell's header page and one page of settings per SettingPages entry, filling the
 * settings pages from the ShellFields() table. Field i's control is stored at controls[i], so
 * ShowSettings, Settings and control() all pair controls with fields by position. The showing flag
 * is raised while values are loaded into the controls, so their change signals do not count as
 * user edits. The header memo is limited to TShellHeader::LineCount lines: an edit that would add
 * another line is undone by restoring the last accepted text. Strings from the settings cross to
 * Qt as CP1250, and the tables' own texts as UTF-8.
 */
#include "config/ortconf/TShellPages.h"

#include "config/ShellHeader.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

namespace kelmo::config {

namespace {

constexpr const char* MaxLinesText = "Nagłówek może mieć maksymalnie 6 lini.";

// The std::string overload reads settings and header text as CP1250, while the string_view
// overload below reads the built-in name tables as UTF-8. Which overload is chosen depends on the
// argument's type.
QString Q(const std::string& text) {
    return gui::fromCp1250(text);
}

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString& text) {
    return gui::toCp1250(text);
}

// This cast holds only for pages made by MakePage, which gives each page a QVBoxLayout.
QVBoxLayout* PageLayout(QWidget* page) {
    return static_cast<QVBoxLayout*>(page->layout());
}

struct PageText {
    ShellPage page;
    const char* objectName;
    const char* explanation;
};

// Page(ShellPage) indexes the pages in this table's order, so the entries must stay in the order
// of the ShellPage values.
constexpr PageText SettingPages[] = {
    {ShellPage::Emulation, "EmulationPage",
     "Sposób emulacji polskich liter na stacjach, na których nie ma sterownika polskich znaków."},
    {ShellPage::Login, "LoginPage", "Sposób logowania użytkowników do sieci."},
    {ShellPage::Paths, "PathsPage", "Katalogi używane przez menu na stacjach roboczych."},
    {ShellPage::History, "HistoryPage", "Menu może zapisywać historię uruchamianych programów."},
    {ShellPage::Advanced, "AdvancedPage", "Ustawienia zaawansowane menu."},
};

// Makes one field's control on its page. The object name is the field's key, which is how tests
// find the control. Every Choice field is filled with EmulationNames, whatever its key.
QWidget* MakeControl(const ShellField& field, QWidget* page) {
    QWidget* control = nullptr;
    switch (field.kind) {
    case ShellFieldKind::Choice: {
        auto* list = new QComboBox(page);
        for (const std::string_view name : EmulationNames)
            list->addItem(Q(name));
        control = list;
        break;
    }
    case ShellFieldKind::Flag:
        control = new QCheckBox(Q(field.caption), page);
        break;
    case ShellFieldKind::Text: {
        auto* edit = new QLineEdit(page);
        // What the edit holds is what the file can carry: the setting's line has a length limit.
        edit->setMaxLength(static_cast<int>(field.maxLength));
        control = edit;
        break;
    }
    }
    control->setObjectName(Q(field.key));
    return control;
}

} // namespace

QWidget* MakePage(QWidget* parent, const QString& explanation) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    auto* text = new QLabel(explanation, page);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: blue"));
    layout->addWidget(text);
    return page;
}

// The key lookups below expect fields named historyPath, minimalVersion and loadResponder in
// ShellFields(). The final ShowSettings with default settings runs under the showing flag, so the
// first values do not emit signals.
TShellPages::TShellPages(QWidget* pageParent) : QObject(pageParent) {
    buildHeaderPage(pageParent);
    buildSettingPages(pageParent);
    connect(static_cast<QLineEdit*>(control("historyPath")), &QLineEdit::textChanged, this,
            &TShellPages::historyPathEdited);
    auto* minimal = static_cast<QCheckBox*>(control("minimalVersion"));
    auto* responder = control("loadResponder");
    // While the minimal-version box is ticked, the responder option cannot be changed.
    connect(minimal, &QCheckBox::toggled, responder, [responder](bool on) { responder->setEnabled(!on); });
    ShowSettings(TShellSettings{});
}

void TShellPages::buildHeaderPage(QWidget* pageParent) {
    headerPage = MakePage(pageParent, QStringLiteral("Nagłówek wyświetlany przez menu na stacjach roboczych. ") +
                                          QString::fromUtf8(MaxLinesText));
    headerPage->setObjectName(QStringLiteral("HeaderPage"));
    headerNote = new QLabel(headerPage);
    headerNote->setObjectName(QStringLiteral("HeaderNote"));
    headerNote->setWordWrap(true);
    headerNote->setStyleSheet(QStringLiteral("color: darkred"));
    headerNote->hide();
    PageLayout(headerPage)->addWidget(headerNote);
    memo = new QPlainTextEdit(headerPage);
    memo->setObjectName(QStringLiteral("HeaderMemo"));
    memo->setAccessibleName(QStringLiteral("Wiersze nagłówka"));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    shortHeader = new QLineEdit(headerPage);
    shortHeader->setObjectName(QStringLiteral("ShortHeader"));
    shortHeader->setMaxLength(static_cast<int>(TShellHeader::TextLimit));
    PageLayout(headerPage)->addWidget(memo);
    auto* shortForm = new QFormLayout;
    shortForm->addRow(QStringLiteral("Skrót"), shortHeader);
    PageLayout(headerPage)->addLayout(shortForm);
    connect(memo, &QPlainTextEdit::textChanged, this, &TShellPages::memoEdited);
    connect(shortHeader, &QLineEdit::textChanged, this, &TShellPages::headerEdited);
}

void TShellPages::buildSettingPages(QWidget* pageParent) {
    // All pages and their forms are made before any control, because MakeControl needs
    // Page(field.page) to exist already.
    std::vector<QFormLayout*> forms;
    for (const PageText& text : SettingPages) {
        QWidget* page = MakePage(pageParent, QString::fromUtf8(text.explanation));
        page->setObjectName(QString::fromLatin1(text.objectName));
        pages.push_back(page);
        forms.push_back(new QFormLayout);
        PageLayout(page)->addLayout(forms.back());
        PageLayout(page)->addStretch();
    }
    for (const ShellField& field : ShellFields()) {
        QWidget* edit = MakeControl(field, Page(field.page));
        QFormLayout* form = forms.at(static_cast<std::size_t>(field.page));
        // The controls are pushed in ShellFields() order; control(), ShowSettings and Settings
        // rely on this.
        controls.push_back(edit);
        switch (field.kind) {
        case ShellFieldKind::Flag:
            form->addRow(edit);
            connect(static_cast<QCheckBox*>(edit), &QCheckBox::toggled, this, &TShellPages::settingsEdited);
            break;
        case ShellFieldKind::Choice:
            form->addRow(Q(field.caption), edit);
            connect(static_cast<QComboBox*>(edit), &QComboBox::currentIndexChanged, this, &TShellPages::settingsEdited);
            break;
        case ShellFieldKind::Text:
            form->addRow(Q(field.caption), edit);
            // historyPathEdited already emits SettingsEdited. Connecting settingsEdited to this
            // edit as well would report each keystroke twice.
            if (field.key != "historyPath") // its own handler reports the change
                connect(static_cast<QLineEdit*>(edit), &QLineEdit::textChanged, this, &TShellPages::settingsEdited);
            break;
        }
    }
}

QWidget* TShellPages::Page(ShellPage page) const {
    return pages.at(static_cast<std::size_t>(page));
}

// Linear search over the field table by key. It gives nullptr for a key that is not in the table.
QWidget* TShellPages::control(std::string_view key) const {
    const auto& fields = ShellFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].key == key)
            return controls[i];
    return nullptr;
}

void TShellPages::ShowSettings(const TShellSettings& s) {
    showing = true;
    const auto& fields = ShellFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const ShellField& field = fields[i];
        switch (field.kind) {
        case ShellFieldKind::Choice:
            // Each case reads its value through the field's pointer-to-member into the settings
            // struct.
            static_cast<QComboBox*>(controls[i])->setCurrentIndex(s.*field.choice);
            break;
        case ShellFieldKind::Flag:
            static_cast<QCheckBox*>(controls[i])->setChecked(s.*field.flag);
            break;
        case ShellFieldKind::Text:
            static_cast<QLineEdit*>(controls[i])->setText(Q(s.*field.text));
            break;
        }
    }
    // This is set directly because setChecked does not emit toggled when the box already has that
    // state, and the responder's enabled state would then not follow.
    control("loadResponder")->setEnabled(!s.minimalVersion);
    showing = false;
}

TShellSettings TShellPages::Settings() const {
    TShellSettings s;
    const auto& fields = ShellFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const ShellField& field = fields[i];
        switch (field.kind) {
        case ShellFieldKind::Choice:
            // currentIndex is -1 when nothing is selected; that becomes 0, the first emulation.
            s.*field.choice = std::max(0, static_cast<QComboBox*>(controls[i])->currentIndex());
            break;
        case ShellFieldKind::Flag:
            s.*field.flag = static_cast<QCheckBox*>(controls[i])->isChecked();
            break;
        case ShellFieldKind::Text:
            s.*field.text = S(static_cast<QLineEdit*>(controls[i])->text());
            break;
        }
    }
    return s;
}

void TShellPages::SetEmulation(int index) {
    // Under the showing flag, so setting the emulation from code is not reported as an edit.
    showing = true;
    static_cast<QComboBox*>(control("emulation"))->setCurrentIndex(index);
    showing = false;
}

void TShellPages::ShowHeader(const std::vector<std::string>& lines, const std::string& text) {
    showing = true;
    QStringList shown;
    for (const std::string& line : lines)
        shown << Q(line);
    memo->setPlainText(shown.join(QLatin1Char('\n')));
    // The loaded text becomes the base that memoEdited falls back to if the first edit would
    // exceed the line limit.
    acceptedMemo = memo->toPlainText();
    acceptedPosition = 0;
    shortHeader->setText(Q(text));
    memo->setReadOnly(false);
    shortHeader->setReadOnly(false);
    headerNote->hide();
    showing = false;
}

void TShellPages::ShowHeaderUnreadable(const QString& why) {
    // Emptying first under the showing flag keeps the cleared texts from being reported. Read-only
    // is set only afterwards, so ShowHeader's own unlocking does not override it.
    ShowHeader({}, {});
    memo->setReadOnly(true);
    shortHeader->setReadOnly(true);
    headerNote->setText(why);
    headerNote->show();
}

std::vector<std::string> TShellPages::HeaderLines() const {
    std::vector<std::string> lines;
    const QString text = memo->toPlainText();
    // Split would turn an empty memo into one empty line, so an empty memo gives no lines. Text
    // ending in a newline, such as "a\n", gives two lines: "a" and "".
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(S(line));
    return lines;
}

std::string TShellPages::ShortHeader() const {
    return S(shortHeader->text());
}

void TShellPages::settingsEdited() {
    if (!showing)
        emit SettingsEdited();
}

void TShellPages::headerEdited() {
    // A read-only short header means the header could not be read, so no change is reported for
    // it.
    if (!showing && !shortHeader->isReadOnly())
        emit HeaderEdited();
}

void TShellPages::memoEdited() {
    if (showing || memo->isReadOnly())
        return;
    // A memo with six lines that gets a seventh has 7 blocks, more than LineCount, so the edit is
    // undone.
    if (memo->blockCount() > static_cast<int>(TShellHeader::LineCount)) {
        // The record holds six lines: a seventh is refused as it is typed (or pasted), not dropped on save.
        showing = true;
        memo->setPlainText(acceptedMemo);
        QTextCursor cursor = memo->textCursor();
        // The cursor goes back to where it was after the last accepted edit, limited to the
        // restored text's length.
        cursor.setPosition(std::min(acceptedPosition, static_cast<int>(acceptedMemo.size())));
        memo->setTextCursor(cursor);
        showing = false;
        gui::warn(QString::fromUtf8(MaxLinesText));
        return;
    }
    acceptedMemo = memo->toPlainText();
    acceptedPosition = memo->textCursor().position();
    emit HeaderEdited();
}

void TShellPages::historyPathEdited(const QString& text) {
    if (showing)
        return;
    // A non-empty history path ticks the history box and clearing the path unticks it, so history
    // is on exactly when a path is set.
    static_cast<QCheckBox*>(control("history"))->setChecked(!text.isEmpty());
    emit SettingsEdited();
}

} // namespace kelmo::config
