#pragma once
// Keeps out of a line edit what its field of the DOS side's files may not hold (config/FieldText.h) as it is
// typed, pasted or dropped, and then says why, naming the field. A value the program puts in (read from a file) is
// not checked: it is written back as it was read, and editing such a field is not refused until the value is one
// the field may hold.

#include "config/FieldText.h"

#include <QString>
#include <QValidator>

class QLineEdit;

namespace kelmo::config {

class TFieldValidator : public QValidator {
    Q_OBJECT
public:
    // Guards the edit; the caption names the field in the message.
    static void Guard(QLineEdit* edit, const QString& caption);

    State validate(QString& input, int& position) const override;

private:
    TFieldValidator(QLineEdit* edit, const QString& caption);
    void rejected();

    QLineEdit* edit;
    QString caption;
    mutable FieldTextProblem refused; // what the last refused change would have brought, until it is said
};

} // namespace kelmo::config
