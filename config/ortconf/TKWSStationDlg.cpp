#include "config/ortconf/TKWSStationDlg.h"

#include "config/ortconf/TFieldValidator.h"
#include "gui/Cp1250Codec.h"
#include "gui/Effects.h"
#include "gui/Prompt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kelmo::config {

namespace {

// Room for a description of this many characters.
constexpr int DescriptionColumns = 40;

QLineEdit* HexEdit(const QString& name, int digits, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(digits);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,%1}").arg(digits)), edit));
    return edit;
}

// The network number as the numeric field shows it: its value in hexadecimal, zero as empty.
QString NetworkText(const std::string& hex) {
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
    TFieldValidator::Guard(description, QStringLiteral("Opis"));
    description->setMinimumWidth(description->fontMetrics().averageCharWidth() * DescriptionColumns);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numer sieci (IPX)"), network);
    form->addRow(QStringLiteral("Numer IPX karty sieciowe kontrolowanego komuputera"), node);
    form->addRow(QStringLiteral("Opis"), description);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QLineEdit* edit : {network, node, description})
        connect(edit, &QLineEdit::textChanged, this, &TKWSStationDlg::updateOk);
    connect(node, &QLineEdit::editingFinished, this, &TKWSStationDlg::padNode);
    updateOk();
}

bool TKWSStationDlg::Execute(TTerminalStation& station) {
    load(station);
    network->setFocus();
    if (gui::runDialog(*this) != QDialog::Accepted)
        return false;
    station = entered();
    return true;
}

void TKWSStationDlg::accept() {
    // A "=" would make the station's line read back as a setting: the station would vanish from the list.
    if (const std::string problem = StationDescriptionProblem(gui::toCp1250(description->text())); !problem.empty()) {
        gui::warn(QString::fromUtf8(problem));
        description->setFocus();
        return;
    }
    QDialog::accept();
}

void TKWSStationDlg::load(const TTerminalStation& station) {
    network->setText(NetworkText(station.network));
    node->setText(QString::fromStdString(station.node));
    description->setText(gui::fromCp1250(station.description));
    updateOk();
}

TTerminalStation TKWSStationDlg::entered() const {
    TTerminalStation station;
    station.network = PadHex(NetworkText(network->text().toStdString()).toStdString(), NetworkDigits);
    station.node = PadHex(node->text().toUpper().toStdString(), NodeDigits);
    station.description = gui::toCp1250(description->text());
    return station;
}

void TKWSStationDlg::updateOk() {
    okButton->setEnabled(!network->text().isEmpty() && !node->text().isEmpty() && !description->text().isEmpty());
}

void TKWSStationDlg::padNode() {
    if (!node->text().isEmpty())
        node->setText(QString::fromStdString(PadHex(node->text().toStdString(), NodeDigits)));
}

} // namespace kelmo::config
