#pragma once
// The typed fields of a window that checks them together (the Calculate or
// Update button, or leaving a field): each follows the TypedLineEdit rule,
// and refuse() puts back the text from before the edit into every field
// that ends on typed text without a value, naming each in one message.
#include "base/ui/TypedLineEdit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

namespace qm::prop {

class TypedFields {
public:
    using Reads = std::function<bool(const QString&)>;
    // label names the field in the message ("MHz:"), what says what it must hold ("a number").
    void watch(QLineEdit* edit, const QString& label, const QString& what, Reads reads);
    // True while the field holds typed text that does not read.
    bool unread(const QLineEdit* edit) const;
    // The text that stands for the field's value: its own, or the text from
    // before the edit while it holds unread text.
    QString valueText(const QLineEdit* edit) const;
    // Ends the edit of every field: text that reads is taken; unread text
    // gives way to the text from before the edit (which runs the field's
    // own change handler). One line per field put back; empty when every
    // field reads.
    QStringList restore();
    // restore(), then one message box on parent naming the fields; false
    // when parent's window was closed while the box was up (nothing more
    // is to be done then).
    bool refuse(QWidget* parent);

    // A number at the start of the text; an empty text keeps the meaning the window gives it.
    static bool numberOrEmpty(const QString& text);
    static bool number(const QString& text);

private:
    struct Field {
        TypedLineEdit* typed;
        QString label;
        QString what;
    };
    const Field* find(const QLineEdit* edit) const;
    std::vector<Field> fields_;
};

} // namespace qm::prop
