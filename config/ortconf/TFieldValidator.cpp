#include "config/ortconf/TFieldValidator.h"

#include "config/FieldText.h"
#include "gui/Cp1250Codec.h"
#include "gui/Prompt.h"

#include <QLineEdit>

namespace kelmo::config {

void TFieldValidator::Guard(QLineEdit* edit, const QString& caption) {
    edit->setValidator(new TFieldValidator(edit, caption));
}

TFieldValidator::TFieldValidator(QLineEdit* edit_, const QString& caption_)
    : QValidator(edit_), edit(edit_), caption(caption_) {
    // Queued: the line edit takes back the refused change first, so the message is told over the field as it stays.
    connect(edit, &QLineEdit::inputRejected, this, &TFieldValidator::rejected, Qt::QueuedConnection);
}

QValidator::State TFieldValidator::validate(QString& input, int& /*position*/) const {
    const FieldTextProblem problem = CheckFieldText(gui::toCp1250(input));
    if (!problem)
        return Acceptable;
    refused = problem;
    return Invalid;
}

void TFieldValidator::rejected() {
    const FieldTextProblem problem = refused;
    refused = {};
    // The edit holds the text it had before: a change refused for what it brought is told. A field that held a
    // control character already (read from a file) took the change; it is not told again at every key.
    if (!problem || CheckFieldText(gui::toCp1250(edit->text())))
        return;
    gui::warn(QString::fromUtf8(FieldTextMessage(caption.toStdString(), problem)));
}

} // namespace kelmo::config
