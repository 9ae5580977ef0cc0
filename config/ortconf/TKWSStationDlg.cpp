/*
 * Edits one terminal station (network number, node address and description) and hands it back only
 * after OK passes the description checks. Execute loads the station into the fields and runs the
 * dialog. On acceptance it builds the result through entered(), which normalises both hex numbers
 * and pads them to their fixed widths. Any text change re-evaluates the OK button. Description
 * edits also turn line breaks into spaces and show the current problem under the field. accept()
 * refuses the same problems with a message.
 */
#include "config/ortconf/TKWSStationDlg.h"

#include "gui/Cp1250Codec.h"
#include "gui/Effects.h"
#include "gui/Prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kelmo::config {

namespace {

// Room for a description of this many characters.
constexpr int DescriptionColumns = 40;

// Length and validator both limit the field: at most `digits` hex characters. Typed or pasted text
// with any other character is refused.
QLineEdit* HexEdit(const QString& name, int digits, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(digits);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(digits)), edit));
    return edit;
}

// The characters of a text that Windows-1250 cannot hold, each once, in the order they appear.
QString CharactersOutsideCp1250(const QString& text) {
    QString outside;
    // Each code point is encoded to Windows-1250 and decoded back. One that does not come back as
    // itself cannot be written. For "Stacja ж" the answer is "ж".
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (gui::fromCp1250(gui::toCp1250(one)) != one && !outside.contains(one))
            outside += one;
    }
    return outside;
}

// A single-line field shows a line break as a space: it becomes one.
QString WithoutLineBreaks(QString text) {
    // CRLF pairs are replaced first, so a Windows line break becomes one space rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar lineBreak :
         {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(lineBreak, QLatin1Char(' '));
    return text;
}

// The network number as the numeric field shows it: its value in hexadecimal, zero as empty.
QString NetworkText(const std::string& hex) {
    // The text is parsed as hexadecimal, so leading zeros are dropped: "0000A1B2" shows as "A1B2".
    // Text that does not parse, and zero, show as empty, which keeps OK disabled until a number is
    // typed.
    bool ok = false;
    const quint32 value = QString::fromStdString(hex).toUInt(&ok, 16);
    return ok && value != 0 ? QString::number(value, 16).toUpper() : QString();
}

} // namespace

TKWSStationDlg::TKWSStationDlg(QWidget* parent)
    : QDialog(parent), network(HexEdit(QStringLiteral("Network"), NetworkDigits, this)),
      node(HexEdit(QStringLiteral("Node"), NodeDigits, this)), description(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TKWSStationDlg"));
    setWindowTitle(QStringLiteral("Wpisz parametry stacji"));
    description->setObjectName(QStringLiteral("Description"));
    // The width fits DescriptionColumns average characters of the field's font.
    description->setMinimumWidth(description->fontMetrics().averageCharWidth() * DescriptionColumns);
    problem = new QLabel(this);
    problem->setObjectName(QStringLiteral("DescriptionProblem"));
    problem->setWordWrap(true);
    problem->setStyleSheet(QStringLiteral("color: darkred"));
    problem->hide();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numer sieci (IPX)"), network);
    form->addRow(QStringLiteral("Numer IPX karty sieciowe kontrolowanego komuputera"), node);
    form->addRow(QStringLiteral("Opis"), description);
    // The problem label sits in an unlabelled row under the description. It stays hidden until
    // descriptionEdited finds a problem.
    form->addRow(QString(), problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QLineEdit* edit : {network, node, description})
        connect(edit, &QLineEdit::textChanged, this, &TKWSStationDlg::updateOk);
    // The node is padded only when editing ends, so zeros do not appear while the user is typing.
    connect(node, &QLineEdit::editingFinished, this, &TKWSStationDlg::padNode);
    connect(description, &QLineEdit::textChanged, this, &TKWSStationDlg::descriptionEdited);
    // All fields start empty, so OK starts disabled.
    updateOk();
}

bool TKWSStationDlg::Execute(TTerminalStation& station) {
    load(station);
    network->setFocus();
    if (gui::runDialog(*this) != QDialog::Accepted)
        return false;
    // The caller's station is overwritten only on acceptance.
    station = entered();
    return true;
}

void TKWSStationDlg::accept() {
    // This is the same check the live label shows. Returning without accepting keeps the dialog
    // open, with focus on the description.
    if (const QString refusal = descriptionProblem(); !refusal.isEmpty()) {
        gui::warn(refusal);
        description->setFocus();
        return;
    }
    QDialog::accept();
}

// The checks run in order: characters outside Windows-1250, then StationDescriptionProblem on the
// encoded text, then length. The first one that applies is returned.
QString TKWSStationDlg::descriptionProblem() const {
    const QString text = description->text();
    // Written as "?", a character would be lost without a word.
    if (const QString outside = CharactersOutsideCp1250(text); !outside.isEmpty())
        return QStringLiteral("Opis stacji zawiera znaki, których plik nie może zapisać (strona kodowa "
                              "Windows-1250): %1")
            .arg(outside);
    // A "=" would make the station's line read back as a setting: the station would vanish from the list.
    if (const std::string unwritable = StationDescriptionProblem(gui::toCp1250(text)); !unwritable.empty())
        return QString::fromUtf8(unwritable);
    // The length is counted in UTF-16 units of the field's text.
    if (static_cast<std::size_t>(text.size()) > MaxStationDescription)
        return QStringLiteral("Opis stacji może mieć najwyżej %1 znaki (wpisano %2).")
            .arg(MaxStationDescription)
            .arg(text.size());
    return {};
}

void TKWSStationDlg::descriptionEdited() {
    const QString text = description->text();
    if (const QString shown = WithoutLineBreaks(text); shown != text) {
        const int cursor = description->cursorPosition();
        // setText emits textChanged, so this method runs again with the flattened text and does
        // the checks then. The return keeps them from running twice.
        description->setText(shown); // edits again, with the text as shown
        // The old cursor index stays valid, because flattening replaces one or two characters by
        // one and never makes the text longer.
        description->setCursorPosition(cursor);
        return;
    }
    const QString refusal = descriptionProblem();
    problem->setText(refusal);
    problem->setVisible(!refusal.isEmpty());
}

void TKWSStationDlg::load(const TTerminalStation& station) {
    network->setText(NetworkText(station.network));
    node->setText(QString::fromStdString(station.node));
    description->setText(gui::fromCp1250(station.description));
    updateOk();
}

TTerminalStation TKWSStationDlg::entered() const {
    TTerminalStation station;
    // The network goes through NetworkText again: "00a1b2" becomes "A1B2", and zero becomes empty.
    // It is then padded to NetworkDigits.
    station.network = PadHex(NetworkText(network->text().toStdString()).toStdString(), NetworkDigits);
    // The node is uppercased before padding, so "a1" and "A1" are stored the same.
    station.node = PadHex(node->text().toUpper().toStdString(), NodeDigits);
    station.description = gui::toCp1250(description->text());
    return station;
}

void TKWSStationDlg::updateOk() {
    // OK needs all three fields non-empty. Whether the description can be written is checked in
    // accept().
    okButton->setEnabled(!network->text().isEmpty() && !node->text().isEmpty() && !description->text().isEmpty());
}

void TKWSStationDlg::padNode() {
    // An empty node stays empty, so updateOk keeps OK disabled.
    if (!node->text().isEmpty())
        node->setText(QString::fromStdString(PadHex(node->text().toStdString(), NodeDigits)));
}

} // namespace kelmo::config
