/*
 * Builds a dialog of six read-only fields, one for each fact the station reports, and fills them
 * from a TStationInfo. The constructor lays out the labelled rows and a single Zamknij button with
 * the accept role, then sets a minimum width from the caption. Fill may be called at any time
 * after construction, and again later, and it replaces the text of every field. Text fields arrive
 * in Windows-1250 and are converted, while the launcher flag becomes one of two fixed words.
 */
#include "terminal/telark/TInfoDlg.h"

#include "gui/Cp1250Codec.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelmo::terminal {

namespace {
// Room the window manager takes beside the caption: the icon and the close button, with margins.
constexpr int TitleBarButtonsWidth = 140;

// The field is read-only, so a value can be selected and copied but not changed, and tests find it
// by its object name.
QLineEdit* ReadOnlyField(QWidget* parent, const char* name) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}
} // namespace

TInfoDlg::TInfoDlg(QWidget* parent)
    : QDialog(parent), UserTxt(ReadOnlyField(this, "UserTxt")), ProgTxt(ReadOnlyField(this, "ProgTxt")),
      LauncherTxt(ReadOnlyField(this, "LauncherTxt")), DosVerTxt(ReadOnlyField(this, "DosVerTxt")),
      MemTxt(ReadOnlyField(this, "MemTxt")), CPUTxt(ReadOnlyField(this, "CPUTxt")) {
    setWindowTitle(QStringLiteral("Informacja o przejętej stacji"));
    setObjectName(QStringLiteral("TInfoDlg"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Użytkownik:"), UserTxt);
    form->addRow(QStringLiteral("Program:"), ProgTxt);
    form->addRow(QStringLiteral("Launcher:"), LauncherTxt);
    form->addRow(QStringLiteral("DOS wersja:"), DosVerTxt);
    form->addRow(QStringLiteral("Wolna pamięć:"), MemTxt);
    form->addRow(QStringLiteral("Typ procesora:"), CPUTxt);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Wide enough for the caption in the title bar (window managers set it bold) beside its buttons.
    QFont title = font();
    title.setBold(true);
    // For example, a bold caption 300 pixels wide gives the dialog a minimum width of 440 pixels.
    setMinimumWidth(QFontMetrics(title).horizontalAdvance(windowTitle()) + TitleBarButtonsWidth);
}

void TInfoDlg::Fill(const TStationInfo& info) {
    UserTxt->setText(gui::fromCp1250(info.user));
    ProgTxt->setText(gui::fromCp1250(info.program));
    MemTxt->setText(gui::fromCp1250(info.memory));
    DosVerTxt->setText(gui::fromCp1250(info.dosVersion));
    // launcherLoaded is a flag rather than text, so it is shown as one of two fixed words instead
    // of being converted.
    LauncherTxt->setText(info.launcherLoaded ? QStringLiteral("załadowany") : QStringLiteral("nie ma"));
    CPUTxt->setText(gui::fromCp1250(info.cpu));
}

} // namespace kelmo::terminal
