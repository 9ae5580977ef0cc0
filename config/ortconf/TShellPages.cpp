#include "config/ortconf/TShellPages.h"

#include "gui/Cp1250Codec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace kelmo::config {

namespace {

QString Q(const std::string& text) {
    return gui::fromCp1250(text);
}

std::string S(const QString& text) {
    return gui::toCp1250(text);
}

QVBoxLayout* PageLayout(QWidget* page) {
    return static_cast<QVBoxLayout*>(page->layout());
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

TShellPages::TShellPages(QWidget* pageParent) : QObject(pageParent) {
    headerPage = MakePage(pageParent, QStringLiteral("Nagłówek wyświetlany przez menu na stacjach roboczych. "
                                                     "Nagłówek może mieć maksymalnie 6 lini."));
    memo = new QPlainTextEdit(headerPage);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    shortHeader = new QLineEdit(headerPage);
    shortHeader->setMaxLength(255);
    PageLayout(headerPage)->addWidget(memo);
    auto* shortForm = new QFormLayout;
    shortForm->addRow(QStringLiteral("Skrót"), shortHeader);
    PageLayout(headerPage)->addLayout(shortForm);

    emulationPage = MakePage(pageParent, QStringLiteral("Sposób emulacji polskich liter na stacjach, na których "
                                                        "nie ma sterownika polskich znaków."));
    emulation = new QComboBox(emulationPage);
    for (const std::string_view name : EmulationNames)
        emulation->addItem(Q(std::string(name)));
    leftAlt = new QCheckBox(QStringLiteral("Polskie znaki również z lewym klawiszem ALT"), emulationPage);
    auto* emulationForm = new QFormLayout;
    emulationForm->addRow(QStringLiteral("Domyślna emulacja polskich liter"), emulation);
    PageLayout(emulationPage)->addLayout(emulationForm);
    PageLayout(emulationPage)->addWidget(leftAlt);
    PageLayout(emulationPage)->addStretch();

    loginPage = MakePage(pageParent, QStringLiteral("Sposób logowania użytkowników do sieci."));
    binderyLogin = new QCheckBox(QStringLiteral("Logowanie w trybie bindery"), loginPage);
    showLoginScript = new QCheckBox(QStringLiteral("Pokaż okno loginscryptu"), loginPage);
    loginServer = new QLineEdit(loginPage);
    PageLayout(loginPage)->addWidget(binderyLogin);
    PageLayout(loginPage)->addWidget(showLoginScript);
    auto* loginForm = new QFormLayout;
    loginForm->addRow(QStringLiteral("Loguj zawsze do serwera:"), loginServer);
    PageLayout(loginPage)->addLayout(loginForm);
    PageLayout(loginPage)->addStretch();

    pathsPage = MakePage(pageParent, QStringLiteral("Katalogi używane przez menu na stacjach roboczych."));
    batchPath = new QLineEdit(pathsPage);
    defaultDirectory = new QLineEdit(pathsPage);
    switcherDirectory = new QLineEdit(pathsPage);
    auto* pathsForm = new QFormLayout;
    pathsForm->addRow(QStringLiteral("Katalog plików wsadowych (.bat)"), batchPath);
    pathsForm->addRow(QStringLiteral("Domyślny katalog roboczy"), defaultDirectory);
    pathsForm->addRow(QStringLiteral("Katalog plików roboczych przełącznika programów"), switcherDirectory);
    PageLayout(pathsPage)->addLayout(pathsForm);
    PageLayout(pathsPage)->addStretch();

    historyPage = MakePage(pageParent, QStringLiteral("Menu może zapisywać historię uruchamianych programów."));
    history = new QCheckBox(QStringLiteral("Włącz globalny zapis histori wykonań programów"), historyPage);
    historyPath = new QLineEdit(historyPage);
    PageLayout(historyPage)->addWidget(history);
    auto* historyForm = new QFormLayout;
    historyForm->addRow(QStringLiteral("Plik historii"), historyPath);
    PageLayout(historyPage)->addLayout(historyForm);
    PageLayout(historyPage)->addStretch();

    advancedPage = MakePage(pageParent, QStringLiteral("Ustawienia zaawansowane menu."));
    graphicFrames = new QCheckBox(QStringLiteral("Graficzne ramki"), advancedPage);
    noMasterEnvironment = new QCheckBox(QStringLiteral("Nie używaj głównej kopi środowiska pod Windows"), advancedPage);
    minimalVersion = new QCheckBox(QStringLiteral("Wersja minimalna"), advancedPage);
    loadResponder = new QCheckBox(QStringLiteral("Ładuj responder"), advancedPage);
    for (QCheckBox* box : {graphicFrames, noMasterEnvironment, minimalVersion, loadResponder})
        PageLayout(advancedPage)->addWidget(box);
    PageLayout(advancedPage)->addStretch();

    for (QCheckBox* box : {leftAlt, binderyLogin, showLoginScript, history, graphicFrames, noMasterEnvironment,
                           minimalVersion, loadResponder})
        connect(box, &QCheckBox::toggled, this, &TShellPages::settingsEdited);
    for (QLineEdit* edit : {loginServer, batchPath, defaultDirectory, switcherDirectory})
        connect(edit, &QLineEdit::textChanged, this, &TShellPages::settingsEdited);
    connect(emulation, &QComboBox::currentIndexChanged, this, &TShellPages::settingsEdited);
    connect(historyPath, &QLineEdit::textChanged, this, &TShellPages::historyPathEdited);
    connect(minimalVersion, &QCheckBox::toggled, loadResponder, [this](bool on) { loadResponder->setEnabled(!on); });
    connect(memo, &QPlainTextEdit::textChanged, this, &TShellPages::headerEdited);
    connect(shortHeader, &QLineEdit::textChanged, this, &TShellPages::headerEdited);

    ShowSettings(TShellSettings{});
}

void TShellPages::ShowSettings(const TShellSettings& s) {
    showing = true;
    emulation->setCurrentIndex(s.emulation);
    leftAlt->setChecked(s.leftAlt);
    binderyLogin->setChecked(s.binderyLogin);
    showLoginScript->setChecked(s.showLoginScript);
    loginServer->setText(Q(s.loginServer));
    batchPath->setText(Q(s.batchPath));
    defaultDirectory->setText(Q(s.defaultDirectory));
    switcherDirectory->setText(Q(s.switcherDirectory));
    historyPath->setText(Q(s.historyPath));
    history->setChecked(s.history);
    graphicFrames->setChecked(s.graphicFrames);
    noMasterEnvironment->setChecked(s.noMasterEnvironment);
    minimalVersion->setChecked(s.minimalVersion);
    loadResponder->setChecked(s.loadResponder);
    loadResponder->setEnabled(!s.minimalVersion);
    showing = false;
}

TShellSettings TShellPages::Settings() const {
    TShellSettings s;
    s.emulation = std::max(0, emulation->currentIndex());
    s.leftAlt = leftAlt->isChecked();
    s.binderyLogin = binderyLogin->isChecked();
    s.showLoginScript = showLoginScript->isChecked();
    s.loginServer = S(loginServer->text());
    s.batchPath = S(batchPath->text());
    s.defaultDirectory = S(defaultDirectory->text());
    s.switcherDirectory = S(switcherDirectory->text());
    s.history = history->isChecked();
    s.historyPath = S(historyPath->text());
    s.graphicFrames = graphicFrames->isChecked();
    s.noMasterEnvironment = noMasterEnvironment->isChecked();
    s.minimalVersion = minimalVersion->isChecked();
    s.loadResponder = loadResponder->isChecked();
    return s;
}

void TShellPages::SetEmulation(int index) {
    showing = true;
    emulation->setCurrentIndex(index);
    showing = false;
}

void TShellPages::ShowHeader(const std::vector<std::string>& lines, const std::string& text) {
    showing = true;
    QStringList shown;
    for (const std::string& line : lines)
        shown << Q(line);
    memo->setPlainText(shown.join(QLatin1Char('\n')));
    shortHeader->setText(Q(text));
    showing = false;
}

std::vector<std::string> TShellPages::HeaderLines() const {
    std::vector<std::string> lines;
    const QString text = memo->toPlainText();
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
    if (!showing)
        emit HeaderEdited();
}

void TShellPages::historyPathEdited(const QString& text) {
    if (showing)
        return;
    history->setChecked(!text.isEmpty());
    emit SettingsEdited();
}

} // namespace kelmo::config
