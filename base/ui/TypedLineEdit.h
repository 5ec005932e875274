#pragma once
// A line edit checked as it is typed, under the TypedEdit rule
// (base/core/LocaleNumber.h): setText is the program's write, keystrokes,
// pastes and insert() are the user's. Tab or Return takes a text that
// reads; the window says when an edit ends on a refused text (finish()),
// and the field then goes back to its text from before the edit.
#include "base/core/LocaleNumber.h"

#include <QObject>

#include <optional>

class QLineEdit;

namespace qm {

class TypedLineEdit : public QObject {
    Q_OBJECT
public:
    // Lives as long as edit; reads: whether a typed text is taken.
    TypedLineEdit(QLineEdit* edit, TypedEdit::Reads reads);

    QLineEdit* edit() const { return edit_; }
    // The field holds typed text that does not read.
    bool refused() const;
    // The field's text, or the text from before the edit while it is refused.
    QString valueText() const;
    QString textBeforeEdit() const { return rule_.textBeforeEdit(); }
    // Ends the edit: a text that reads is taken (nothing returned); a
    // refused one is replaced by the text from before the edit, which runs
    // the field's change handlers again so that what they applied goes back
    // too, and is returned for the message.
    std::optional<QString> finish();

private:
    QLineEdit* edit_;
    TypedEdit rule_;
};

} // namespace qm
