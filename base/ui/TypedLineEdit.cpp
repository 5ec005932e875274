#include "base/ui/TypedLineEdit.h"

#include <QLineEdit>

namespace qm {

TypedLineEdit::TypedLineEdit(QLineEdit* edit, TypedEdit::Reads reads)
    : QObject(edit), edit_(edit), rule_(std::move(reads), edit->text())
{
    // isModified() is false after setText and true after the user's edits.
    connect(edit, &QLineEdit::textChanged, this, [this] { rule_.changed(edit_->text(), edit_->isModified()); });
    connect(edit, &QLineEdit::editingFinished, this, [this] { rule_.finish(edit_->text(), edit_->isModified()); });
}

bool TypedLineEdit::refused() const { return rule_.refused(edit_->text(), edit_->isModified()); }

QString TypedLineEdit::valueText() const { return rule_.valueText(edit_->text(), edit_->isModified()); }

std::optional<QString> TypedLineEdit::finish()
{
    const QString text = edit_->text();
    if (rule_.finish(text, edit_->isModified()))
        return std::nullopt;
    edit_->setText(rule_.textBeforeEdit());
    // setText with the text the field already holds signals no change.
    rule_.changed(edit_->text(), edit_->isModified());
    return text;
}

} // namespace qm
